#pragma once
// The server engine: PostgreSQL through libpq. Each location ("BASES",
// "BASES/SB1", "PROFILE") is a schema of the same name; the table catalogue
// kovario.tables keeps each table's id and stored structure. A table keeps its
// record number, its deleted mark, its fields and one key column per tag (TEXT
// with C collation: blank-padded keys compare byte by byte). Record locks, file
// locks and open markers are session advisory locks keyed by table id and
// record number, so they die with the connection.

#include "Installation.h"
#include "ServerStatus.h"
#include "StorageEngine.h"

#include <map>

namespace kovario {

class PgConnection;

class PgEngine : public StorageEngine {
  public:
    static constexpr const char* kRdd = "POSTGRESQL";

    // Throws ServerUnreachable when the server cannot be reached.
    explicit PgEngine(const QString& conninfo);
    ~PgEngine() override;

    QString rdd() const override { return QString::fromLatin1(kRdd); }
    bool tableExists(const QString& location, const QString& name) override;
    QStringList tables(const QString& location) override;
    TableDefPtr structure(const QString& location, const QString& name) override;
    void createTable(const QString& location, const TableDef& def) override;
    void dropTable(const QString& location, const QString& name) override;
    UniqueTagOutcome addUniqueTag(const QString& location, const QString& name, const QString& tag) override;
    std::shared_ptr<EngineTable> open(const QString& location, const QString& name,
                                      OpenMode mode) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void beginRead() override;
    void endRead() override;
    std::optional<QDateTime> serverNow() override;
    std::shared_ptr<EngineTable> reader(const QString& location, const QString& name) override;
    // The server's version and the clients of this database (pg_stat_activity).
    std::optional<ServerStatus> serverStatus();
    // The tables client `pid` of this database holds open, sorted.
    QStringList clientTables(long long pid);
    // Terminates the backend of client `pid` of this database and waits (up to
    // 5 s) until it is gone; never this session's own. False with the reason.
    bool disconnectClient(long long pid, QString* error);

    // Server round trips made by this engine's connection so far.
    long long roundTrips() const;

    // The schema that holds a location's tables.
    static QString schemaOf(const QString& location);

  private:
    struct Entry {
        long long id = 0;
        TableDefPtr def;
    };
    std::optional<Entry> lookup(const QString& location, const QString& name);
    void forgetReader(const QString& location, const QString& name);

    std::shared_ptr<PgConnection> conn_;
    // Set-read tables by location and name.
    std::map<QString, std::shared_ptr<EngineTable>> readers_;
};

// The factory Installation::open uses when ADS.DEF exists: line 1 is the
// connection string.
Installation::ServerEngineFactory pgEngineFactory();

}  // namespace kovario
