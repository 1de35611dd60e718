#pragma once
// The installation a benchmark against hand-written SQLite works on: its
// directory (--home=DIR, else one of the temporary directory named after the
// sizes, kept for later runs), filled once with every table of the catalogue,
// the plain read-only connection of the hand-written queries to the same
// file, and the key column the embedded engine keeps for a tag.

#include "AllTables.h"
#include "Installation.h"

#include <sqlite3.h>
#include <QDir>
#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace kovario {

// The text after "--NAME=" among the arguments, or `fallback`.
inline QString benchArgument(int argc, char** argv, const char* name,
                             const QString& fallback = {}) {
    const QString prefix = QStringLiteral("--%1=").arg(QString::fromLatin1(name));
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(prefix)) return a.mid(prefix.size());
    }
    return fallback;
}

// The installation's directory: --home=DIR, else `defaultName` in the
// temporary directory.
inline QString benchHome(int argc, char** argv, const QString& defaultName) {
    return benchArgument(argc, argv, "home", QDir::temp().filePath(defaultName));
}

// Opens the installation at `home`; when it has no `table` yet, every table
// is created and `fill` (run with the session current) writes the data.
inline std::unique_ptr<DataSession> openBenchInstallation(const QString& home, const QString& table,
                                                          const std::function<void()>& fill) {
    QDir().mkpath(home);
    auto session = Installation::open(home);
    if (!session->engine().tableExists(QStringLiteral("BASES"), table)) {
        Installation::createTables(*session, declareAllTables());
        fill();
    }
    return session;
}

// The installation's tables through SQLite alone, read-only (opened once).
inline sqlite3* rawDatabase(const QString& home) {
    static sqlite3* db = [&] {
        sqlite3* d = nullptr;
        sqlite3_open_v2(
            QDir(home).filePath(QStringLiteral("BASES/kovario.db")).toUtf8().constData(), &d,
            SQLITE_OPEN_READONLY, nullptr);
        return d;
    }();
    return db;
}

// The column holding the key of `tag` of `table` in the embedded engine.
inline std::string keyColumn(const char* table, const char* tag) {
    const auto& tags = declareAllTables().find(QString::fromLatin1(table))->tags();
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (tags[i].name == QString::fromLatin1(tag)) return "_k" + std::to_string(i);
    return "_k0";
}

}  // namespace kovario
