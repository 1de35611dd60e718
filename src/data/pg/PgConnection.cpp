/*
 * Wraps one libpq session for the table layer. PgParams turns values into text parameters, and
 * PgResult owns a result through a shared pointer and reads its cells. PgConnection sends
 * statements and routes every result through check, which counts the round trip and turns failures
 * into the table layer's exceptions. Read snapshots are transactions that readPoint opens lazily
 * and that writePoint, endRead, begin or a failed statement close; readOpen_ tells them apart from
 * write transactions. Advisory locks are tracked per owner in locks_, so only the first holder
 * asks the server for a key and only the last releases it; releases made while a transaction has
 * failed wait in deferred_ until commit or rollback.
 */
#include "PgConnection.h"

#include "StorageEngine.h"

#include <libpq-fe.h>
#include <cstdlib>

namespace kovario {

namespace {

// SQLSTATEs of a busy server: a lock that could not be had within lock_timeout,
// a deadlock or serialization failure, or a transaction already failed by one of
// them. The table layer waits and retries; inside a transaction it gives up
// after 5000 ms and rolls back.
bool isBusy(const char* state) {
    // A null state comes from a result without a SQLSTATE or from no result at all, and it is
    // never treated as busy.
    if (!state) return false;
    const QByteArray s(state);
    // Only these four codes become EngineBusy in check; every other code goes on to the
    // duplicate-key test or the generic DataError.
    return s == "55P03" || s == "40001" || s == "40P01" || s == "25P02";
}

// Notice processor that does nothing, installed by the constructor so that server notices are
// dropped instead of reaching libpq's default output.
void quietNotices(void*, const char*) {}

}  // namespace

// ------------------------------------------------------------------ params

PgParams& PgParams::text(const QString& s) {
    // Stored as UTF-8 bytes, which matches the UTF8 client_encoding the constructor sets.
    values_.push_back(s.toUtf8());
    return *this;
}

// Taken by value and moved in; the bytes reach the server exactly as given, as releaseOnServer
// does with an array literal.
PgParams& PgParams::bytes(QByteArray b) {
    values_.push_back(std::move(b));
    return *this;
}

PgParams& PgParams::integer(long long v) {
    // Decimal digits with a leading minus for negatives, e.g. -42 becomes "-42"; the casts in the
    // SQL ($1::int8 and the like) parse it back.
    values_.push_back(QByteArray::number(v));
    return *this;
}

PgParams& PgParams::boolean(bool b) {
    // The server's text form of booleans, which is also what PgResult::boolean tests for.
    values_.push_back(b ? QByteArrayLiteral("t") : QByteArrayLiteral("f"));
    return *this;
}

// The pointers address the stored byte arrays, so they stay valid only while this PgParams lives
// unchanged; callers build the vector right before the libpq call. QByteArray data is
// NUL-terminated, as text-format parameters need.
std::vector<const char*> PgParams::pointers() const {
    std::vector<const char*> out;
    out.reserve(values_.size());
    for (const QByteArray& v : values_) out.push_back(v.constData());
    return out;
}

// ------------------------------------------------------------------ result

void PgResult::clear(pg_result* r) {
    // Deleter of the shared pointer, so the result is freed when the last PgResult copy goes away.
    PQclear(r);
}
int PgResult::rows() const {
    // A default-constructed result reports no rows, so loops over rows() on it do nothing.
    return r_ ? PQntuples(r_.get()) : 0;
}
const char* PgResult::value(int row, int col) const {
    // libpq gives an empty string for a NULL cell; row and column are not range-checked here.
    return PQgetvalue(r_.get(), row, col);
}
int PgResult::length(int row, int col) const {
    return PQgetlength(r_.get(), row, col);
}
QString PgResult::text(int row, int col) const {
    // Uses the reported length instead of the terminator, so the cell is read exactly as long as
    // the server sent it.
    return QString::fromUtf8(value(row, col), length(row, col));
}
long long PgResult::integer(int row, int col) const {
    // Base-10 parse of the text cell; text that does not begin with a number gives 0.
    return std::strtoll(value(row, col), nullptr, 10);
}
bool PgResult::boolean(int row, int col) const {
    // True only when the text begins with 't'; "f" and an empty cell both give false.
    return value(row, col)[0] == 't';
}
QString PgResult::commandStatus() const {
    // Tag of the finished command, e.g. "COMMIT" or "ROLLBACK"; commit() relies on it to learn
    // whether the transaction really committed.
    return r_ ? QString::fromLatin1(PQcmdStatus(r_.get())) : QString();
}

// -------------------------------------------------------------- connection

PgConnection::PgConnection(const QString& conninfo) {
    // Defaults first: the connection string, expanded last, overrides them.
    const QByteArray info = conninfo.trimmed().toUtf8();
    // Both arrays end in nullptr, the terminator PQconnectdbParams expects, and keys and values
    // must stay aligned position by position.
    const char* keys[] = {"connect_timeout", "client_encoding", "application_name", "dbname",
                          nullptr};
    // values[3] points into info, which stays alive until the connect call returns.
    const char* values[] = {"10", "UTF8", "kovario", info.constData(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    // A null handle means libpq could not allocate one; any other failing status means the server
    // was not reached or refused the session.
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString detail = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed()
                                     : QStringLiteral("sin memoria");
        // The failed handle is freed here because the destructor never runs when a constructor
        // throws.
        if (conn_) PQfinish(conn_);
        conn_ = nullptr;
        // libpq reports no number for a failed connection: the SQL standard's
        // "unable to establish connection".
        throw ServerUnreachable(QStringLiteral("08001"), detail);
    }
    // Set before the first statement, so the notices of the SET below are dropped too.
    PQsetNoticeProcessor(conn_, &quietNotices, nullptr);
    // Every lock wait is bounded so that the table layer keeps its own waiting
    // policy; plans are made for the actual values (key ranges, batch sizes).
    exec(QStringLiteral("SET lock_timeout = '100ms'; SET plan_cache_mode = force_custom_plan"));
}

PgConnection::~PgConnection() {
    // Ending the session also ends any open transaction and drops every advisory lock it held on
    // the server.
    if (conn_) PQfinish(conn_);
}

// Takes ownership of r first, so the result is freed on every path, the throws included; a null r
// counts as a fatal error whose text comes from the connection.
PgResult PgConnection::check(pg_result* r, const QString& what) {
    // Counted before the status is looked at, so failed statements count as round trips too.
    ++roundTrips_;
    PgResult res(r);
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return res;
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QString text =
        QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn_)).trimmed();
    // A lost connection is reported as a plain DataError, never as busy or duplicate, and no
    // ROLLBACK is attempted because nothing can be sent.
    if (PQstatus(conn_) != CONNECTION_OK)
        throw DataError(
            QStringLiteral("Se perdió la conexión con el servidor de base de datos: %1").arg(text));
    // A failed statement ends a read snapshot's transaction (the server would
    // refuse every later statement of it): the next read begins another.
    if (readOpen_) {
        readOpen_ = false;
        // The ROLLBACK's own result and any error are discarded: this is cleanup before the
        // original error is thrown.
        PQclear(PQexec(conn_, "ROLLBACK"));
    }
    // `what` is the first 40 or 60 characters of the statement, as passed by exec, run and
    // runOnce.
    const QString msg = QStringLiteral("Error de base de datos (%1): %2").arg(what, text);
    if (isBusy(state)) throw EngineBusy(msg);
    if (state && QByteArray(state) == "23505") throw DuplicateKey(msg);  // unique_violation
    throw DataError(msg);
}

PgResult PgConnection::exec(const QString& sql) {
    // PQexec accepts several statements separated by semicolons and returns the last result; an
    // error stops the statements after it.
    return check(PQexec(conn_, sql.toUtf8().constData()), sql.left(40));
}

PgResult PgConnection::run(const QString& name, const QString& sql, const PgParams& params) {
    const QByteArray n = name.toUtf8();
    // Each name is prepared once per connection. If PQprepare fails, check throws before the
    // insert, so the next call tries to prepare again.
    if (!prepared_.count(name)) {
        // Parameter types are left for the server to infer (nullptr), which is why the statements
        // cast their placeholders explicitly.
        check(PQprepare(conn_, n.constData(), sql.toUtf8().constData(), params.size(), nullptr),
              sql.left(60));
        prepared_.insert(name);
    }
    const auto p = params.pointers();
    // Every parameter goes in text format and results come back in text (last argument 0).
    return check(PQexecPrepared(conn_, n.constData(), params.size(), p.data(), nullptr, nullptr, 0),
                 sql.left(60));
}

PgResult PgConnection::runOnce(const QString& sql, const PgParams& params) {
    const auto p = params.pointers();
    // Like run but unnamed and unprepared, so the text is parsed on every call.
    return check(PQexecParams(conn_, sql.toUtf8().constData(), params.size(), nullptr, p.data(),
                              nullptr, nullptr, 0),
                 sql.left(60));
}

bool PgConnection::inTransaction() const {
    // A read snapshot is also a server transaction, so it is excluded: while a snapshot is open,
    // the server reports a transaction but this returns false.
    return PQtransactionStatus(conn_) != PQTRANS_IDLE && !readOpen_;
}

void PgConnection::endRead() {
    // Extra calls at depth 0 are ignored; the snapshot closes only when the outermost scope ends.
    if (readDepth_ > 0 && --readDepth_ == 0) writePoint();
}

void PgConnection::readPoint() {
    // Opens at most one snapshot, only inside a read scope, and never inside a write transaction,
    // whose reads already belong to it.
    if (readDepth_ == 0 || readOpen_ || PQtransactionStatus(conn_) != PQTRANS_IDLE) return;
    exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
    readOpen_ = true;
    // Rows appended in an earlier transaction are no longer "appended in the open one".
    ++txSerial_;
}

void PgConnection::writePoint() {
    // Returns at once when no snapshot is open, so every write path can call it unconditionally.
    if (!readOpen_) return;
    // Cleared before COMMIT is sent, so a COMMIT that throws does not leave the flag set.
    readOpen_ = false;
    // If the server transaction already ended (status idle), nothing is sent.
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) exec(QStringLiteral("COMMIT"));
}

bool PgConnection::transactionFailed() const {
    return PQtransactionStatus(conn_) == PQTRANS_INERROR;
}

void PgConnection::begin() {
    // Any open read snapshot is committed first, so that BEGIN starts a fresh transaction.
    writePoint();
    exec(QStringLiteral("BEGIN"));
    // The new serial makes records appended under an earlier serial count as outside this
    // transaction in PgTable's record locking.
    ++txSerial_;
}

void PgConnection::commit() {
    // On a hard error check throws before releaseDeferred runs; otherwise the deferred releases go
    // out as soon as the transaction has ended and the server accepts statements again.
    const PgResult r = exec(QStringLiteral("COMMIT"));
    releaseDeferred();
    // COMMIT of a failed transaction rolls it back and says so.
    if (r.commandStatus() != u"COMMIT") {
        // The rollback undid this session's writes, so every table's generation rises to make
        // cached state stale.
        bumpAll();
        throw DataError(QStringLiteral("La transacción no se pudo confirmar y fue deshecha"));
    }
}

void PgConnection::rollback() {
    writePoint();
    // writePoint runs first so that inTransaction here means a write transaction; with none open,
    // no ROLLBACK is sent.
    if (inTransaction()) exec(QStringLiteral("ROLLBACK"));
    // Every generation rises even when there was nothing to roll back.
    bumpAll();
    releaseDeferred();
}

std::shared_ptr<unsigned long long> PgConnection::generation(long long tableId) {
    // operator[] inserts an empty pointer for a new id; the counter then starts at 1 and is shared
    // with each PgTable of that id.
    auto& g = generations_[tableId];
    if (!g) g = std::make_shared<unsigned long long>(1);
    return g;
}

void PgConnection::bumpAll() {
    // Raises every table's counter at once, for changes that are not tracked table by table.
    for (auto& [k, g] : generations_) ++*g;
}

// ------------------------------------------------------------------- locks

bool PgConnection::tryLock(const PgLockKey& key, bool exclusive, const void* owner) {
    // Creates the entry when it is absent; the failure paths below erase it again if nobody holds
    // it.
    Holders& h = locks_[key];
    // Conflicts within this process: another owner holding exclusively, or any other owner when
    // exclusive is asked. An owner never conflicts with itself, so an owner holding shared can
    // move to exclusive when no one else holds the key.
    for (const auto& [o, ex] : h.owners)
        if (o != owner && (ex || exclusive)) return false;
    // The server is asked only when this session holds no strong enough server lock: an exclusive
    // one covers both kinds, a shared one only shared requests. E.g. shared then exclusive on one
    // key sends two requests and leaves both flags set.
    const bool need = exclusive ? !h.serverExclusive : !(h.serverExclusive || h.serverShared);
    if (need) {
        // The try variants return false at once instead of waiting.
        const QString fn = exclusive ? QStringLiteral("pg_try_advisory_lock")
                                     : QStringLiteral("pg_try_advisory_lock_shared");
        PgResult r;
        try {
            // The one-key and two-key forms get separate prepared names; the int4 and int8 casts
            // select the matching server function.
            if (key.pair)
                r = run(fn + QStringLiteral("2"),
                        QStringLiteral("SELECT %1($1::int4,$2::int4)").arg(fn),
                        PgParams().integer(key.key).integer(key.second));
            else
                r = run(fn + QStringLiteral("1"), QStringLiteral("SELECT %1($1::int8)").arg(fn),
                        PgParams().integer(key.key));
        } catch (...) {
            // On an error, an entry that was just created and is still empty is removed before
            // rethrowing.
            if (h.owners.empty() && !h.serverShared && !h.serverExclusive) locks_.erase(key);
            throw;
        }
        // False means another session holds a conflicting lock on the server.
        if (!r.boolean(0, 0)) {
            if (h.owners.empty() && !h.serverShared && !h.serverExclusive) locks_.erase(key);
            return false;
        }
        (exclusive ? h.serverExclusive : h.serverShared) = true;
    }
    // Records the owner and keeps exclusive once granted, so a later shared request from the same
    // owner does not downgrade it.
    h.owners[owner] = h.owners[owner] || exclusive;
    return true;
}

void PgConnection::holdLocally(const PgLockKey& key, const void* owner) {
    // No server request and no conflict check; the owner is marked exclusive with no server flag,
    // so unlockMany later drops the key without a server call.
    locks_[key].owners[owner] = true;
}

void PgConnection::unlock(const PgLockKey& key, const void* owner) {
    // One-key form of unlockMany.
    unlockMany({key}, owner);
}

void PgConnection::unlockMany(const std::vector<PgLockKey>& keys, const void* owner) {
    std::vector<std::pair<PgLockKey, Holders>> released;
    for (const PgLockKey& key : keys) {
        auto it = locks_.find(key);
        // Skips keys not held, owners that are not holders, and keys that other owners still hold:
        // the server lock goes only with the last local holder.
        if (it == locks_.end() || !it->second.owners.erase(owner) || !it->second.owners.empty())
            continue;
        // Keys held only locally, through holdLocally, need no server release.
        if (it->second.serverShared || it->second.serverExclusive) released.emplace_back(*it);
        locks_.erase(it);
    }
    if (released.empty()) return;
    // A failed transaction refuses every statement until it ends.
    if (transactionFailed()) {
        // Already erased from locks_; commit or rollback sends them to the server through
        // releaseDeferred.
        deferred_.insert(deferred_.end(), released.begin(), released.end());
        return;
    }
    releaseOnServer(released);
}

void PgConnection::releaseOnServer(const std::vector<std::pair<PgLockKey, Holders>>& released) {
    // Record keys in one statement; pair keys (open markers, file locks) one by one.
    QByteArray records = "{";
    for (const auto& [key, h] : released) {
        if (!key.pair) {
            if (records.size() > 1) records += ',';
            records += QByteArray::number(key.key);
            continue;
        }
        // A pair key may hold both a shared and an exclusive server lock (see tryLock), and each
        // is released by its own call.
        if (h.serverExclusive)
            run(QStringLiteral("unlock_pair_x"),
                QStringLiteral("SELECT pg_advisory_unlock($1::int4,$2::int4)"),
                PgParams().integer(key.key).integer(key.second));
        if (h.serverShared)
            run(QStringLiteral("unlock_pair_s"),
                QStringLiteral("SELECT pg_advisory_unlock_shared($1::int4,$2::int4)"),
                PgParams().integer(key.key).integer(key.second));
    }
    // count() makes the aggregate call the unlock once per array element, all in one round trip.
    if (records.size() > 1)
        run(QStringLiteral("unlock_records"),
            QStringLiteral("SELECT count(pg_advisory_unlock(k)) FROM unnest($1::int8[]) AS k"),
            PgParams().bytes(records + '}'));
}

void PgConnection::releaseDeferred() {
    if (deferred_.empty()) return;
    // The list is emptied before any request goes out, so keys whose release throws are not sent
    // again.
    auto pending = std::move(deferred_);
    deferred_.clear();
    releaseOnServer(pending);
}

}  // namespace kovario
