#pragma once
// An installation directory: BASES/ (tables), PROFILE/ (templates), TEMP/,
// BMP/, AYUDA/, and ADS.DEF when the tables live on a server.

#include "Catalogue.h"
#include "DataSession.h"

#include <functional>
#include <memory>

namespace kovario {

class Installation {
public:
    // --home, else KOVARIO_HOME, else the directory of the executable.
    static QString resolveHome(const QString& fromArgument, const QString& executableDir);

    // Lines 1..27 of ADS.DEF: lines end with CR, LF is ignored, text after the
    // last CR is a last line; lines beyond 27 are ignored. Empty when absent.
    static std::array<QString, 28> readAdsDef(const QString& home);
    static bool hasAdsDef(const QString& home);
    // Writes ADS.DEF with `lines` as lines 1, 2, ...
    static void writeAdsDef(const QString& home, const QStringList& lines);

    // Builds the engine for a server installation (set by the server engine's library).
    using ServerEngineFactory =
        std::function<std::unique_ptr<StorageEngine>(const QString& home, const std::array<QString, 28>& params)>;
    static void setServerEngineFactory(ServerEngineFactory f);

    // Opens the installation's data session (the engine chosen by ADS.DEF) and
    // makes it current. Throws ServerUnreachable when ADS.DEF names a server
    // that cannot be reached: the program shows its message and ends.
    static std::unique_ptr<DataSession> open(const QString& home);

    // Whether `home` already holds an installation (its embedded database or ADS.DEF).
    static bool exists(const QString& home);
    // Makes the installation readable and writable by its owner and group only:
    // directories 2770 (new files take the group), files 0660, private files kept
    // as they are. Workstation users share that group.
    static void restrictToGroup(const QString& home);

    // Creates the directories and every table of the catalogue that does not
    // exist yet (templates in PROFILE/); existing tables are left as they are.
    // Returns the names of the tables created.
    static QStringList createTables(DataSession& session, const Catalogue& catalogue);
};

}  // namespace kovario
