#include "Installation.h"

#include "SqliteEngine.h"

#include <QDir>
#include <QFile>

namespace kovario {

namespace {
Installation::ServerEngineFactory& serverFactory() {
    static Installation::ServerEngineFactory f;
    return f;
}
}  // namespace

QString Installation::resolveHome(const QString& fromArgument, const QString& executableDir) {
    if (!fromArgument.trimmed().isEmpty()) return QDir(fromArgument).absolutePath();
    const QString env = qEnvironmentVariable("KOVARIO_HOME");
    if (!env.trimmed().isEmpty()) return QDir(env).absolutePath();
    return QDir(executableDir).absolutePath();
}

bool Installation::hasAdsDef(const QString& home) { return QFile::exists(QDir(home).filePath(QStringLiteral("ADS.DEF"))); }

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
    return session;
}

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
