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
    long long pid = 0;  // the server process serving the client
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

// The administration of the clients of the installation's own database.
struct ServerClients {
    // The tables a client has open (those it holds open markers on), as
    // "NAME" for the main tables and "LOCATION/NAME" for the others.
    std::function<QStringList(long long pid)> openTables;
    // Ends a client's connection; false with the server's reason in `error`
    // (a client of another database, or the session itself, is refused).
    std::function<bool(long long pid, QString* error)> disconnect;
    static ServerClients& get() {
        static ServerClients clients;
        return clients;
    }
};

}  // namespace kovario
