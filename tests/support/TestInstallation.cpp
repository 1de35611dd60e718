/*
 * Builds throwaway test installations on the embedded engine or on a PostgreSQL server. A server
 * test gets a database of its own, named from the process id and a counter, and an ADS.DEF that
 * points at it. The connection string comes from KOVARIO_TEST_PG and has its dbname replaced by
 * that database's name. TestInstallation installs the server engine factory and writes ADS.DEF
 * before it opens the session, then attaches its recording UI to the session.
 */
#include "TestInstallation.h"

#include "Installation.h"
#include "PgConnection.h"
#include "PgEngine.h"

#include <libpq-fe.h>
#include <unistd.h>
#include <QCoreApplication>
#include <atomic>

namespace kovario::test {

namespace {

// `conninfo` with its database replaced by `dbname`, as keyword=value pairs.
QString withDatabase(const QString& conninfo, const QString& dbname) {
    char* err = nullptr;
    // PQconninfoParse accepts both the keyword=value and the URI forms; on failure it returns null
    // and may set `err`, which must be freed with PQfreemem.
    PQconninfoOption* opts = PQconninfoParse(conninfo.toUtf8().constData(), &err);
    if (!opts) {
        const QString msg = QString::fromUtf8(err ? err : "");
        PQfreemem(err);
        throw DataError(QStringLiteral("KOVARIO_TEST_PG inválida: %1").arg(msg));
    }
    QStringList parts;
    // The options array ends at a null keyword; options the string left unset have a null value
    // and are skipped, and dbname is dropped here so that only the one appended below remains.
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (!o->val || qstrcmp(o->keyword, "dbname") == 0) continue;
        QString v = QString::fromUtf8(o->val);
        // Backslashes are doubled before quotes are escaped, so the escapes added for quotes are
        // not doubled again.
        v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        parts << QStringLiteral("%1='%2'").arg(QString::fromUtf8(o->keyword), v);
    }
    PQconninfoFree(opts);
    // The name is not escaped because the constructor builds it only from letters, digits and
    // underscores.
    parts << QStringLiteral("dbname='%1'").arg(dbname);
    return parts.join(u' ');
}

}  // namespace

QString pgTestServer() {
    return qEnvironmentVariable("KOVARIO_TEST_PG").trimmed();
}

PgTestDatabase::PgTestDatabase() {
    static std::atomic<int> counter{0};
    // Generated here, never from input: safe as an identifier.
    name_ = QStringLiteral("kovario_t%1_%2").arg(getpid()).arg(++counter);
    PgConnection admin(pgTestServer());
    // Dropping first clears a leftover from an earlier process that had the same pid.
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_));
    admin.exec(QStringLiteral("CREATE DATABASE %1").arg(name_));
    conninfo_ = withDatabase(pgTestServer(), name_);
}

PgTestDatabase::~PgTestDatabase() {
    try {
        PgConnection admin(pgTestServer());
        // WITH (FORCE) also ends connections that are still open; errors are swallowed because a
        // destructor must not throw.
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    } catch (...) {
    }
}

std::vector<QString> testEngines() {
    std::vector<QString> engines{QStringLiteral("sqlite")};
    if (!pgTestServer().isEmpty()) engines.push_back(QStringLiteral("postgresql"));
    return engines;
}

TestInstallation::TestInstallation(const QString& engine, const QStringList& adsLines) : engine_(engine) {
    if (!dir_.isValid()) throw DataError(QStringLiteral("No se puede crear un directorio temporal"));
    if (engine == u"postgresql") {
        // The factory is set before ADS.DEF is written and the session opens below.
        Installation::setServerEngineFactory(pgEngineFactory());
        database_ = std::make_unique<PgTestDatabase>();
        // The connection string is the first line of ADS.DEF, followed by `adsLines`.
        Installation::writeAdsDef(home(), QStringList{database_->conninfo()} + adsLines);
    } else if (engine != u"sqlite") {
        throw DataError(QStringLiteral("Motor desconocido: %1").arg(engine));
    }
    session_ = Installation::open(home());
    session_->setUi(&ui_);
}

// The session closes before the database is dropped and the directory removed.
TestInstallation::~TestInstallation() { session_.reset(); }

void TestInstallation::create(const Catalogue& cat) { Installation::createTables(*session_, cat); }

void TestInstallation::createIn(const QString& location, const TableDef& def) {
    session_->engine().createTable(location, def);
}

std::unique_ptr<DataSession> TestInstallation::openAgain() const { return Installation::open(home()); }

std::unique_ptr<TestInstallation> openTestInstallation(const std::string& engine, const QStringList& adsLines) {
    return std::make_unique<TestInstallation>(QString::fromStdString(engine), adsLines);
}

}  // namespace kovario::test
