#pragma once
// The database server's version and its connected clients, for the server
// screens. Only a server engine answers; the embedded engine has no server.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kovario {

struct ServerConnection {
    QString user;
    QString address;
    QString application;
    QString state;
    QString query;  // what the client runs, or ran last
};

struct ServerStatus {
    QString version;
    std::vector<ServerConnection> connections;
};

// Installed with the server engine; empty (or answering nothing) otherwise.
inline std::function<std::optional<ServerStatus>()>& serverStatusProvider() {
    static std::function<std::optional<ServerStatus>()> provider;
    return provider;
}

inline std::optional<ServerStatus> SERVER_STATUS() {
    const auto& p = serverStatusProvider();
    return p ? p() : std::nullopt;
}

}  // namespace kovario
