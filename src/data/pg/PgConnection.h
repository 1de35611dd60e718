#pragma once
// One libpq connection of the server engine: statements prepared once and
// reused, every value bound as a parameter, SQLSTATEs mapped to the table
// layer's errors, a round-trip counter, and the process's view of its advisory
// locks (two work areas of one process conflict like two workstations, which
// the server alone would not do: a session never conflicts with itself).

#include "DataError.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <set>
#include <vector>

struct pg_conn;
struct pg_result;

namespace kovario {

// Values of one statement, in text format.
class PgParams {
  public:
    PgParams& text(const QString& s);
    PgParams& bytes(QByteArray b);
    PgParams& integer(long long v);
    PgParams& boolean(bool b);
    int size() const { return int(values_.size()); }
    std::vector<const char*> pointers() const;

  private:
    std::vector<QByteArray> values_;
};

class PgResult {
  public:
    PgResult() = default;
    explicit PgResult(pg_result* r) : r_(r, &clear) {}
    int rows() const;
    const char* value(int row, int col) const;
    int length(int row, int col) const;
    QString text(int row, int col) const;
    long long integer(int row, int col) const;
    bool boolean(int row, int col) const;
    QString commandStatus() const;

  private:
    static void clear(pg_result* r);
    std::shared_ptr<pg_result> r_;
};

// An advisory lock: a 64-bit key (records) or a pair of 32-bit keys (open
// markers and file locks). The two key spaces never overlap on the server.
struct PgLockKey {
    bool pair = false;
    long long key = 0;
    int second = 0;
    auto operator<=>(const PgLockKey&) const = default;
};

class PgConnection {
  public:
    // Connects with the libpq connection string (its password file and
    // environment supply credentials). Throws ServerUnreachable.
    explicit PgConnection(const QString& conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Statements without values (DDL, transaction control); may hold several.
    PgResult exec(const QString& sql);
    // A statement prepared on first use under `name` and reused afterwards.
    PgResult run(const QString& name, const QString& sql, const PgParams& params);
    // A one-off statement with values.
    PgResult runOnce(const QString& sql, const PgParams& params);

    // A write transaction is open (a read snapshot is none).
    bool inTransaction() const;
    bool transactionFailed() const;
    // Read snapshots: while a scope is open, reads run in one REPEATABLE READ
    // transaction, begun at the first read (readPoint) and ended before any
    // write or write transaction (writePoint) or when the last scope ends; the
    // next read begins another. Inside a write transaction reads belong to it.
    void beginRead() { ++readDepth_; }
    void endRead();
    void readPoint();
    void writePoint();
    // Increases at each BEGIN; rows appended inside one transaction are
    // invisible to others until it ends.
    unsigned long long transactionSerial() const { return txSerial_; }
    void begin();
    void commit();
    void rollback();

    // Server round trips made so far by this connection.
    long long roundTrips() const { return roundTrips_; }

    // Advisory locks held for `owner` (an open table). Never waits.
    bool tryLock(const PgLockKey& key, bool exclusive, const void* owner);
    // Marks the key as held by `owner` in this process only (no server call).
    void holdLocally(const PgLockKey& key, const void* owner);
    void unlock(const PgLockKey& key, const void* owner);
    void unlockMany(const std::vector<PgLockKey>& keys, const void* owner);

    // Per-table write generations of this process.
    std::shared_ptr<unsigned long long> generation(long long tableId);
    void bumpAll();

  private:
    struct Holders {
        std::map<const void*, bool> owners;  // owner -> exclusive
        bool serverShared = false;
        bool serverExclusive = false;
    };
    PgResult check(pg_result* r, const QString& what);
    void releaseOnServer(const std::vector<std::pair<PgLockKey, Holders>>& released);
    void releaseDeferred();

    pg_conn* conn_ = nullptr;
    long long roundTrips_ = 0;
    unsigned long long txSerial_ = 0;
    int readDepth_ = 0;
    bool readOpen_ = false;
    std::set<QString> prepared_;
    std::map<PgLockKey, Holders> locks_;
    // Released while the transaction had failed: sent after it ends.
    std::vector<std::pair<PgLockKey, Holders>> deferred_;
    std::map<long long, std::shared_ptr<unsigned long long>> generations_;
};

}  // namespace kovario
