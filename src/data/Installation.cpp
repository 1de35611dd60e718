/*
 * Locates an installation directory, reads and writes its ADS.DEF settings file, opens a data
 * session on the engine that file selects, and prepares the directory tree and tables. open checks
 * for ADS.DEF first: when present, its lines go to a server engine built by the factory given to
 * setServerEngineFactory; otherwise an embedded SQLite engine serves the directory. The factory
 * sits in one function-local static shared by every call, so it must be set before open meets a
 * server installation. restrictToGroup and createTables act on a home directory that has already
 * been chosen.
 */
#include "Installation.h"

#include "SqliteEngine.h"
#include "TableLayer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace kovario {

namespace {
// The function-local static is constructed on first use, whatever order the static objects of
// other files are initialised in, and it stays empty until setServerEngineFactory is called.
Installation::ServerEngineFactory& serverFactory() {
    static Installation::ServerEngineFactory f;
    return f;
}
}  // namespace

// A blank or whitespace-only value falls through to the next source. A relative path is made
// absolute against the current working directory, e.g. "demo" run from /opt gives /opt/demo.
QString Installation::resolveHome(const QString& fromArgument, const QString& executableDir) {
    if (!fromArgument.trimmed().isEmpty()) return QDir(fromArgument).absolutePath();
    const QString env = qEnvironmentVariable("KOVARIO_HOME");
    if (!env.trimmed().isEmpty()) return QDir(env).absolutePath();
    return QDir(executableDir).absolutePath();
}

bool Installation::hasAdsDef(const QString& home) { return QFile::exists(QDir(home).filePath(QStringLiteral("ADS.DEF"))); }

// Slot 0 is never filled, so index i holds line i of the file. Removing every LF first makes CRLF
// and bare CR files read the same. A file written by writeAdsDef ends in an empty part after its
// last CR, and the blank test skips it. An unreadable file yields 28 empty strings, the same as a
// missing one.
std::array<QString, 28> Installation::readAdsDef(const QString& home) {
    std::array<QString, 28> lines;
    QFile f(QDir(home).filePath(QStringLiteral("ADS.DEF")));
    if (!f.open(QIODevice::ReadOnly)) return lines;
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);  // a byte-order mark is no setting
    text.remove(u'\n');
    const QStringList parts = text.split(u'\r');
    for (int i = 0; i < parts.size() && i < 27; ++i) {
        // A blank line leaves the setting unchanged (its default: empty).
        if (!parts[i].trimmed().isEmpty()) lines[i + 1] = parts[i];
    }
    return lines;
}

// Element k of `lines` is read back as setting k + 1, because readAdsDef fills from slot 1. A
// short write throws, like a failed open.
void Installation::writeAdsDef(const QString& home, const QStringList& lines) {
    QFile f(QDir(home).filePath(QStringLiteral("ADS.DEF")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DataError(QStringLiteral("No se puede escribir %1").arg(f.fileName()));
    // CR ends each line; the LF after it is ignored when read and keeps the
    // file readable in a Linux editor.
    QByteArray out;
    for (const QString& line : lines) out += line.toUtf8() + "\r\n";
    if (f.write(out) != out.size()) throw DataError(QStringLiteral("No se puede escribir %1").arg(f.fileName()));
}

void Installation::setServerEngineFactory(ServerEngineFactory f) { serverFactory() = std::move(f); }

// Without ADS.DEF the parameters stay 28 empty strings, and applyAdsDef still receives them. The
// missing-factory check throws before any session or engine exists.
std::unique_ptr<DataSession> Installation::open(const QString& home) {
    std::unique_ptr<StorageEngine> engine;
    std::array<QString, 28> params;
    if (hasAdsDef(home)) {
        params = readAdsDef(home);
        if (!serverFactory())
            throw DataError(QStringLiteral("Esta instalación usa un servidor de base de datos (ADS.DEF) y el motor de servidor no está disponible"));
        engine = serverFactory()(home, params);
    } else {
        engine = std::make_unique<SqliteEngine>(home);
    }
    auto session = std::make_unique<DataSession>(home, std::move(engine));
    session->applyAdsDef(params);
    // Working copies left by sessions that were killed go at the next start.
    removeDeadTemporaryCopies(session->tempDirectory());
    return session;
}

// False for a directory that holds neither the embedded database file nor ADS.DEF.
bool Installation::exists(const QString& home) {
    return QFileInfo::exists(QDir(home).filePath(QStringLiteral("BASES/kovario.db"))) || hasAdsDef(home);
}

// lstat is used so symbolic links are never followed or changed, and chmod failures are ignored.
// Directories also get the setgid bit, the 2 in 02770. A file with any group bit becomes 0660, and
// one with only other-user bits becomes 0600, e.g. 0644 -> 0660, 0604 -> 0600, while 0600 is left
// alone.
void Installation::restrictToGroup(const QString& home) {
    auto fix = [](const QString& path, bool dir) {
        const QByteArray p = QFile::encodeName(path);
        struct stat st;
        if (::lstat(p.constData(), &st) != 0 || S_ISLNK(st.st_mode)) return;
        if (dir)
            ::chmod(p.constData(), 02770);
        else if (st.st_mode & 0060 || st.st_mode & 0007)  // owner-only files stay so
            ::chmod(p.constData(), st.st_mode & 0060 ? 0660 : 0600);
    };
    fix(home, true);
    // Hidden and system entries are included so dot files are restricted too. The home directory
    // is fixed separately, before the walk, because the iterator does not return it.
    QDirIterator it(home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        fix(path, it.fileInfo().isDir() && !it.fileInfo().isSymLink());
    }
}

// mkpath succeeds on an existing directory, so running this on an existing installation only adds
// what is missing. Each table is looked up in its own location before it is created.
QStringList Installation::createTables(DataSession& session, const Catalogue& catalogue) {
    for (const char* dir : {"BASES", "PROFILE", "TEMP", "BMP", "AYUDA"})
        QDir(session.home()).mkpath(QLatin1String(dir));
    QStringList created;
    for (const TableDefPtr& def : catalogue.all()) {
        const QString location = def->isTemplate() ? QStringLiteral("PROFILE") : QStringLiteral("BASES");
        if (session.engine().tableExists(location, def->name())) continue;
        session.engine().createTable(location, *def);
        created << def->name();
    }
    return created;
}

}  // namespace kovario
