#pragma once
// The embedded engine: SQLite, one database file per table directory
// (<home>/BASES/kovario.db, <home>/BASES/<sub>/kovario.db, <home>/PROFILE/kovario.db),
// all attached to one connection so that a transaction spans them, in WAL mode.
// Each table keeps its record number, its deleted mark, its fields and one key
// column per tag. Record locks are byte-range locks on <dir>/<TABLE>.LCK.

#include "StorageEngine.h"

#include <map>

namespace kovario {

struct SqliteConnection;

class SqliteEngine : public StorageEngine {
public:
    static constexpr const char* kFileName = "kovario.db";

    explicit SqliteEngine(const QString& home);
    ~SqliteEngine() override;

    // A private single-table file (temporary working copies): no sharing, no
    // journal, no lock file. Creates the table when the file is new.
    static std::shared_ptr<EngineTable> createPrivate(const QString& filePath, const TableDef& def);

    QString rdd() const override { return QStringLiteral("SQLITE"); }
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
    std::shared_ptr<EngineTable> reader(const QString& location, const QString& name) override;

    // The raw connection, for the benchmarks' baseline.
    void* rawHandle() const;

private:
    void forgetReader(const QString& location, const QString& name);

    std::shared_ptr<SqliteConnection> conn_;
    // Set-read tables by location and name, dropped before the connection.
    std::map<QString, std::shared_ptr<EngineTable>> readers_;
};

}  // namespace kovario
