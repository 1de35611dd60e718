/*
 * Stores the layer's tables in SQLite: one connection opens the BASES database as main, and every
 * other directory is attached as its own schema on first use. A table is a SQL table with `_recno`
 * as rowid, a `_deleted` flag, one column per field and one key column `_kN` per tag, each indexed
 * on (`_kN`,`_recno`), with the definitions kept in each schema's `_kov_tables` catalogue.
 * SqliteTable serves navigation in batches, writes, record locks and shared change counters.
 * SqliteSetReader answers set reads and sums in one cached statement per form. A read-snapshot
 * depth on the connection makes readPoint open a read transaction, and writePoint closes it before
 * any write.
 */
#include "SqliteEngine.h"

#include "LockFile.h"
#include "Text.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <sqlite3.h>

namespace kovario {

namespace {

// Always throws. Busy or locked results, including extended codes whose low byte is SQLITE_BUSY,
// become EngineBusy so the caller can retry. A unique-constraint failure becomes DuplicateKey, and
// anything else becomes DataError. Without a connection the text comes from the result code alone.
[[noreturn]] void fail(sqlite3* db, int rc, const QString& what) {
    const QString msg = QStringLiteral("Error de base de datos (%1): %2")
                            .arg(what, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || (rc & 0xff) == SQLITE_BUSY) throw EngineBusy(msg);
    if (db && sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_UNIQUE) throw DuplicateKey(msg);
    throw DataError(msg);
}

// Double quotes make SQL read the text as an identifier. Embedded quotes are not doubled, so the
// names that reach it are table, field and tag names from the definitions, which createIn passes
// through checkIdent.
QString quoted(const QString& ident) { return u'"' + ident + u'"'; }

// Identifiers come only from the catalogue; anything else is refused before it
// reaches SQL text.
void checkIdent(const QString& ident) {
    // Only ASCII letters, digits and underscores pass. For example "SALDO_1" passes, while a name
    // with an accented letter or a space is refused because that character is either at or above
    // 128 or is not a letter or digit.
    if (ident.isEmpty()) throw DataError(QStringLiteral("Nombre vacío"));
    for (QChar c : ident)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            throw DataError(QStringLiteral("Nombre inválido: %1").arg(ident));
}

// Reads the 8-character YYYYMMDD text that DTOSfast writes. Any other length, including the empty
// text stored for a blank date, gives a null QDate. The digits are converted as they stand, and
// each one is taken as its byte minus '0'.
QDate decodeDate(const unsigned char* t, int n) {
    if (n != 8) return QDate();
    auto dig = [&](int i, int k) {
        int v = 0;
        for (int j = 0; j < k; ++j) v = v * 10 + (t[i + j] - '0');
        return v;
    };
    return QDate(dig(0, 4), dig(4, 2), dig(6, 2));
}

}  // namespace

// State shared by the engine and by every table opened through it. It holds the handle, the
// installation directory, the map from location to attached schema, the change counters and the
// read-snapshot bookkeeping.
struct SqliteConnection {
    sqlite3* db = nullptr;
    QString home;
    bool isPrivate = false;
    // Locations are keyed in normLocation form. The engine's constructor enters "BASES" as main so
    // that the main file is never attached a second time.
    std::map<QString, QString> schemas;  // location -> schema name
    // Keyed by "schema.NAME". Every SqliteTable for the same table holds the same pointer, so a
    // write through one is seen in the generation() of all the others.
    std::map<QString, std::shared_ptr<unsigned long long>> generations;
    // Numbers the attached schemas loc1, loc2 and so on. Numbers are never reused while the
    // connection lives.
    int nextSchema = 1;
    // Read snapshots (ReadSnapshot): how many scopes are open, and whether
    // their read transaction is. It opens at the first read, ends before any
    // write or write transaction (which then run as they always do) and opens
    // again at the next read while a scope remains.
    int readDepth = 0;
    // True only while a BEGIN issued by readPoint is still open. inTransaction uses it to tell
    // that snapshot apart from a write transaction.
    bool readOpen = false;

    // sqlite3_close_v2 lets the close wait until statements still owned by tables or readers are
    // finalized.
    ~SqliteConnection() {
        if (db) sqlite3_close_v2(db);
    }

    // Before a read: the snapshot's read transaction, when a scope asks for
    // one and no transaction is open (inside a write transaction reads join it).
    void readPoint() {
        // All three conditions are needed: a scope must be open, the snapshot must not be open
        // already, and the connection must be in autocommit. The last one keeps reads inside a
        // write transaction from issuing a nested BEGIN, which SQLite refuses.
        if (readDepth > 0 && !readOpen && sqlite3_get_autocommit(db)) {
            exec(QStringLiteral("BEGIN"));
            readOpen = true;
        }
    }

    // Before a write, a write transaction or an attach: the snapshot ends, so
    // that the write commits (or joins its transaction) as without one.
    void writePoint() {
        // Without an open snapshot, writes go straight through.
        if (!readOpen) return;
        readOpen = false;
        // The snapshot is a deferred BEGIN that only read, so COMMIT merely ends it. It is skipped
        // when the transaction has already ended some other way.
        if (!sqlite3_get_autocommit(db)) exec(QStringLiteral("COMMIT"));
    }

    // Any error text from sqlite3_exec is freed here. The failure is reported through fail with
    // the first 40 characters of the SQL as context.
    void exec(const QString& sql) {
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
        if (err) sqlite3_free(err);
        if (rc != SQLITE_OK) fail(db, rc, sql.left(40));
    }

    // The caller owns the returned statement and must finalize it. SQLITE_PREPARE_PERSISTENT tells
    // SQLite that the statement will be kept and reused. On error it throws, with the first 60
    // characters of the SQL as context.
    sqlite3_stmt* prepare(const QString& sql) {
        sqlite3_stmt* st = nullptr;
        const QByteArray u = sql.toUtf8();
        int rc = sqlite3_prepare_v3(db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) fail(db, rc, sql.left(60));
        return st;
    }

    // A private copy is used only by this process, so it gets an in-memory journal and no syncing.
    // Shared databases get WAL and full sync so that other workstations read while one writes.
    // Every schema gets its catalogue table if it lacks one.
    void configure(const QString& schema) {
        if (isPrivate) {
            exec(QStringLiteral("PRAGMA %1.journal_mode=MEMORY").arg(schema));
            exec(QStringLiteral("PRAGMA %1.synchronous=OFF").arg(schema));
        } else {
            exec(QStringLiteral("PRAGMA %1.journal_mode=WAL").arg(schema));
            exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(schema));
        }
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1._kov_tables(name TEXT PRIMARY KEY, def TEXT NOT NULL)")
                 .arg(schema));
    }

    // "BASES", "BASES/SB1", "PROFILE" relative to the installation, or an
    // absolute directory.
    static QString normLocation(const QString& location) {
        QString l = location.trimmed();
        l.replace(u'\\', u'/');
        l = QDir::cleanPath(l.startsWith(u'/') ? l : l.toUpper());
        while (l.size() > 1 && l.endsWith(u'/')) l.chop(1);
        return l;
    }

    // Relative locations are resolved under the installation directory given to the engine.
    QString directoryOf(const QString& loc) const { return loc.startsWith(u'/') ? loc : home + u'/' + loc; }

    // The schema of a location, attaching its database file on first use.
    QString schemaFor(const QString& location) {
        // A private connection holds only its own file, so every location maps to main. Otherwise
        // a cached schema is returned, and a new location is attached once.
        const QString loc = normLocation(location);
        if (isPrivate) return QStringLiteral("main");
        auto it = schemas.find(loc);
        if (it != schemas.end()) return it->second;
        // ATTACH cannot run inside a transaction, so an open read snapshot is ended first. A write
        // transaction still open is refused instead.
        writePoint();
        if (!sqlite3_get_autocommit(db))
            throw DataError(QStringLiteral("No se puede abrir el directorio %1 dentro de una transacción").arg(loc));
        const QString dir = directoryOf(loc);
        // Creates the directory so that ATTACH can create the database file in it.
        QDir().mkpath(dir);
        const QString schema = QStringLiteral("loc%1").arg(nextSchema++);
        // The path is bound as a parameter. Only the generated schema name is placed in the SQL
        // text.
        sqlite3_stmt* st = prepare(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(schema));
        const QByteArray path = (dir + u'/' + QLatin1String(SqliteEngine::kFileName)).toUtf8();
        sqlite3_bind_text(st, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) fail(db, rc, QStringLiteral("ATTACH"));
        configure(schema);
        schemas[loc] = schema;
        return schema;
    }

    // Builds "<directory>/<NAME>.LCK", whose byte ranges carry the open marker and the record
    // locks for the table.
    QString lockPath(const QString& location, const QString& name) const {
        return directoryOf(normLocation(location)) + u'/' + name + QStringLiteral(".LCK");
    }

    // A counter starts at 1 the first time its table is asked for, and that same counter is shared
    // with every later caller.
    std::shared_ptr<unsigned long long> generation(const QString& schema, const QString& name) {
        auto& g = generations[schema + u'.' + name];
        if (!g) g = std::make_shared<unsigned long long>(1);
        return g;
    }

    // After a rollback, any table may have lost writes, so every counter moves.
    void bumpAll() {
        for (auto& [k, g] : generations) ++*g;
    }
};

namespace {

// Wraps a statement that someone else owns and keeps. The destructor resets it and clears its
// bindings so the next use starts fresh, but it does not finalize it.
class Stmt {
public:
    Stmt(sqlite3* db, sqlite3_stmt* st) : db_(db), st_(st) {}
    ~Stmt() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local UTF-8 buffer is gone when
    // this returns.
    void text(int i, const QString& s) {
        const QByteArray u = s.toUtf8();
        sqlite3_bind_text(st_, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    void bytes(int i, const QByteArray& u) { sqlite3_bind_text(st_, i, u.constData(), int(u.size()), SQLITE_TRANSIENT); }
    void integer(int i, long long v) { sqlite3_bind_int64(st_, i, v); }
    // Returns true for a row and false when the statement is done. Any other result throws through
    // fail, with `what` as context.
    bool step(const QString& what) {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(db_, rc, what);
    }
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3* db_;
    sqlite3_stmt* st_;
};

// Set reads over one table: a statement per form of read, prepared once and
// kept; only the asked columns are read, sums are made by the engine.
class SqliteSetReader {
public:
    // Shares the table's connection, its schema-qualified SQL name and its definition. Statements
    // are prepared only when a form of read is first asked for.
    SqliteSetReader(std::shared_ptr<SqliteConnection> conn, QString table, TableDefPtr def)
        : conn_(std::move(conn)), table_(std::move(table)), def_(std::move(def)) {}
    // Finalizes every kept statement. Leases still in use must end before the reader does.
    ~SqliteSetReader() {
        for (auto& [k, c] : stmts_) sqlite3_finalize(c.st);
    }

    // Column 0 is `_recno`, followed by the asked fields in their asked order. Rows come in tag
    // key order then record number, or by record number alone when there is no tag.
    void rows(const SetPlan& plan, const SetRowSink& sink) {
        Lease st(*this, plan.shape(false), [&] {
            QString cols = QStringLiteral("_recno");
            for (int f : plan.fields) cols += u',' + quoted(def_->fields()[f].name);
            return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                .arg(cols, table_, where(plan),
                     plan.tag < 0 ? QStringLiteral("_recno")
                                  : QStringLiteral("_k%1,_recno").arg(plan.tag));
        });
        bindWhere(st.get(), plan, 1);
        // A single SetRow is reused for every row. The sink sees the same object refilled each
        // time and must copy anything it keeps.
        SetRow row;
        row.values.resize(plan.fields.size());
        while (step(st.get())) {
            row.recno = sqlite3_column_int64(st.get(), 0);
            for (size_t i = 0; i < plan.fields.size(); ++i)
                decodeInto(st.get(), int(i) + 1, plan.fields[i], row.values[i]);
            // A false from the sink stops the loop. The Lease destructor then resets the
            // statement, which ends the read part way through.
            if (!sink(row)) break;
        }
    }

    std::vector<SetGroup> sums(const SetPlan& plan) {
        // The engine's own sum is exact and refuses to overflow 64 bits; only
        // then are the sums made again in two parts each.
        std::vector<SetGroup> out;
        // Plain sums are tried first. Only an overflow makes the second, split pass, which clears
        // whatever the first pass had already added to `out`.
        if (!sums(plan, false, out)) sums(plan, true, out);
        return out;
    }

    // False when a sum overflowed 64 bits.
    bool sums(const SetPlan& plan, bool split, std::vector<SetGroup>& out) {
        out.clear();
        // groupWidth 0 means one total over every row, with no GROUP BY.
        const bool grouped = plan.groupWidth > 0;
        const bool byFields = !plan.groupFields.empty();
        // A read of many groups goes through the table in its own order (one
        // pass, then the groups sorted); a total of a narrow range through
        // the tag's index.
        qsizetype fixed = 0;
        // `fixed` is the length of the common prefix of the two bounds. For example, with top
        // "0110" and bottom "0119", fixed is 3.
        if (plan.ranged)
            while (fixed < plan.top.size() && fixed < plan.bottom.size() && plan.top[fixed] == plan.bottom[fixed])
                ++fixed;
        // A range whose fixed prefix is shorter than the group width spans several groups, so it
        // scans the table. With the bounds above, groupWidth 3 stays on the index, while
        // groupWidth 4 scans.
        const bool broad = grouped && (!plan.ranged || fixed < plan.groupWidth);
        // Grouping by whole fields uses one key column per field. Grouping by a key prefix uses
        // one substr column.
        const int keyCols = byFields ? int(plan.groupFields.size()) : 1;
        // The shape also carries broad or narrow and split or whole, so that each variant keeps
        // its own statement.
        Lease st(*this, plan.shape(true) + (broad ? u'b' : u'n') + (split ? u's' : u'w'), [&] {
            QString cols;
            if (byFields) {
                for (int f : plan.groupFields) cols += quoted(def_->fields()[f].name) + u',';
                cols.chop(1);
            } else {
                // The ungrouped case puts a constant '' in the key position, so the count and the
                // sums sit in the same columns as when grouped.
                cols = grouped ? QStringLiteral("substr(_k%1,1,?)").arg(plan.tag)
                               : QStringLiteral("''");
            }
            cols += QStringLiteral(",count(*)");
            for (int f : plan.sums) {
                const QString c = quoted(def_->fields()[f].name);
                // Split: above and below 10^9, joined exactly afterwards.
                cols += split ? QStringLiteral(",sum(") + c + QStringLiteral("/1000000000),sum(") +
                                    c + QStringLiteral("%1000000000)")
                              : QStringLiteral(",sum(") + c + QStringLiteral("),0");
            }
            QString groupBy;
            // Builds positional references "1,2,..." to the key columns, used for both GROUP BY
            // and ORDER BY so the groups come out in key order.
            for (int i = 1; i <= keyCols; ++i) groupBy += QString::number(i) + u',';
            groupBy.chop(1);
            // Without GROUP BY, an aggregate over no rows still returns one row, with count 0 and
            // a NULL sum that reads as 0. This is why groups(0) always has a front() for total().
            return QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
                .arg(cols, table_, where(plan, broad),
                     grouped ? QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(groupBy) : QString());
        });
        int i = 1;
        // The width parameter comes first because substr's ? appears before those of the WHERE
        // clause in the SQL text.
        if (grouped && !byFields) sqlite3_bind_int(st.get(), i++, plan.groupWidth);
        bindWhere(st.get(), plan, i);
        const Decimal billion(1000000000LL);
        for (;;) {
            const int rc = sqlite3_step(st.get());
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                // SQLite's sum() stops with an "integer overflow" error instead of wrapping. Only
                // the unsplit pass turns that into a retry; the split pass reports it as an error.
                if (!split && rc == SQLITE_ERROR &&
                    std::strstr(sqlite3_errmsg(conn_->db), "integer overflow"))
                    return false;
                fail(conn_->db, rc, def_->name());
            }
            SetGroup g;
            if (byFields) {
                g.key.reserve(plan.groupWidth);
                for (int k = 0; k < keyCols; ++k)
                    g.key += PADR(text(st.get(), k), def_->fields()[plan.groupFields[k]].width);
            } else {
                g.key = text(st.get(), 0);
            }
            // The count sits right after the key columns.
            g.count = sqlite3_column_int64(st.get(), keyCols);
            g.sums.reserve(plan.sums.size());
            for (size_t k = 0; k < plan.sums.size(); ++k) {
                // Each sum's first column comes after the keys, the count and two columns for
                // every earlier sum. For example, with one key column, the sum at index 1 starts
                // at column 1+1+2 = 4.
                const int c = keyCols + 1 + 2 * int(k);
                const int d = def_->fields()[plan.sums[k]].decimals;
                if (!split) {
                    // Sums of stored integers are scaled by 10^decimals, just like a single stored
                    // value.
                    g.sums.push_back(Decimal::fromScaled(sqlite3_column_int64(st.get(), c), d));
                    continue;
                }
                // The parts are joined in Decimal so the result may exceed 64 bits. For example,
                // parts 3 and 5 with 2 decimals give 3000000005, which scales to 30000000.05.
                const Decimal whole = Decimal(sqlite3_column_int64(st.get(), c)) * billion +
                                      Decimal(sqlite3_column_int64(st.get(), c + 1));
                g.sums.push_back((whole * Decimal::fromScaled(1, d)).round(d));
            }
            out.push_back(std::move(g));
        }
        return true;
    }

private:
    // A kept statement, and whether a Lease is currently stepping it.
    struct Cached {
        sqlite3_stmt* st = nullptr;
        bool busy = false;
    };

    // The kept statement of a form, or a fresh one while an outer read of the
    // same form (from inside its row callback) is still stepping it.
    class Lease {
    public:
        // The first use prepares and keeps the statement. If a sink reads the same form again
        // while its outer read is still stepping, the inner read gets its own statement, prepared
        // here and finalized by this Lease.
        template <class MakeSql>
        Lease(SqliteSetReader& r, const QString& shape, MakeSql makeSql) {
            Cached& c = r.stmts_[shape];
            if (!c.st) c.st = r.conn_->prepare(makeSql());
            if (c.busy) {
                st_ = r.conn_->prepare(makeSql());
                own_ = true;
            } else {
                c.busy = true;
                cached_ = &c;
                st_ = c.st;
            }
        }
        // A kept statement is reset and unbound and then marked free. Reset also ends its part in
        // any read it held open.
        ~Lease() {
            if (own_) {
                sqlite3_finalize(st_);
                return;
            }
            sqlite3_reset(st_);
            sqlite3_clear_bindings(st_);
            cached_->busy = false;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        sqlite3_stmt* get() const { return st_; }

    private:
        sqlite3_stmt* st_ = nullptr;
        Cached* cached_ = nullptr;
        bool own_ = false;
    };

    // `scan`: the key bounds filter a pass through the table instead of
    // ranging over the index ("+" hides the column from the planner).
    QString where(const SetPlan& plan, bool scan = false) const {
        QString w = QStringLiteral("_deleted=0");
        if (plan.tag >= 0 && (plan.ranged || plan.from)) {
            // One lower and one upper bound on the key (the range merged with
            // the starting point in the bound values), so the planner ranges
            // over the tag's index.
            const QString k = (scan ? QStringLiteral("+_k%1") : QStringLiteral("_k%1")).arg(plan.tag);
            w += QStringLiteral(" AND %1>=? AND %1<?").arg(k);
            if (plan.from) w += QStringLiteral(" AND (%1,_recno)>=(?,?)").arg(k);
        } else if (plan.from) {
            w += QStringLiteral(" AND _recno>=?");
        }
        // Indexed by SetOp's numeric value, so the order here must follow that enum's order.
        static const char* ops[] = {"=", "<>", "<", "<=", ">", ">="};
        for (const SetCondition& c : plan.where)
            w += QStringLiteral(" AND %1%2?")
                     .arg(quoted(def_->fields()[c.field].name), QLatin1String(ops[int(c.op)]));
        return w;
    }

    void bindText(sqlite3_stmt* st, int i, const QByteArray& u) {
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }

    // Binds in the order that where() writes its placeholders, starting at `i`: low, high, start
    // key and recno, then the conditions. `i` is 2 when the group width took parameter 1.
    void bindWhere(sqlite3_stmt* st, const SetPlan& plan, int i) {
        if (plan.tag >= 0 && (plan.ranged || plan.from)) {
            QString lo = plan.ranged ? plan.top : QString();
            // The lower bound is the later of the range top and the start key, which merges the
            // two into one bound.
            if (plan.from && plan.fromKey > lo) lo = plan.fromKey;
            QByteArray hi = plan.ranged ? plan.bottom.toUtf8() : QByteArray();
            // No UTF-8 text contains the byte 0xFF. With bottom "01", for example, the keys "01"
            // and "0199" fall below "01\xFF" and "02" falls above it. Without a range, the byte
            // alone is above every key.
            hi.append(char(0xFF));  // above every key that begins with the bottom value
            bindText(st, i++, lo.toUtf8());
            bindText(st, i++, hi);
            if (plan.from) {
                bindText(st, i++, plan.fromKey.toUtf8());
                sqlite3_bind_int64(st, i++, plan.fromRecno);
            }
        } else if (plan.from) {
            sqlite3_bind_int64(st, i++, plan.fromRecno);
        }
        for (const SetCondition& c : plan.where) {
            // Each condition is bound as text or as an integer according to its isText flag, so
            // the comparison matches the column's stored type.
            if (c.isText)
                bindText(st, i++, c.text.toUtf8());
            else
                sqlite3_bind_int64(st, i++, c.integer);
        }
    }

    bool step(sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(conn_->db, rc, def_->name());
    }

    // Reads the column's bytes with their length, as UTF-8.
    static QString text(sqlite3_stmt* st, int c) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                 sqlite3_column_bytes(st, c));
    }

    // A Numeric value is the stored integer scaled by the field's decimals. A Date that is stored
    // blank decodes to a null date, and a Logical is true for any nonzero value.
    void decodeInto(sqlite3_stmt* st, int c, int field, Value& v) const {
        const FieldDef& f = def_->fields()[field];
        switch (f.type) {
            case FieldType::Char:
            case FieldType::Memo:
                v = Value(text(st, c));
                break;
            case FieldType::Numeric:
                v = Value(Decimal::fromScaled(sqlite3_column_int64(st, c), f.decimals));
                break;
            case FieldType::Date:
                v = Value(decodeDate(sqlite3_column_text(st, c), sqlite3_column_bytes(st, c)));
                break;
            case FieldType::Logical:
                v = Value(sqlite3_column_int(st, c) != 0);
                break;
        }
    }

    std::shared_ptr<SqliteConnection> conn_;
    QString table_;
    TableDefPtr def_;
    std::map<QString, Cached> stmts_;
};

// A fetched batch kept as the statement gave it: numbers and logicals as
// integers, text and dates as bytes in one buffer. A field becomes a Value
// only when it is read.
class SqliteRawRows : public RawRows {
  public:
    // Space for the cells of the whole batch is reserved up front.
    SqliteRawRows(TableDefPtr def, int rows) : def_(std::move(def)), width_(def_->fields().size()) {
        cells_.reserve(width_ * size_t(rows));
    }

    // Copies the current row of `st`, whose fields start at column `first`.
    void add(sqlite3_stmt* st, int first) {
        const auto& fields = def_->fields();
        for (size_t f = 0; f < width_; ++f) {
            const int c = int(f) + first;
            switch (fields[f].type) {
                case FieldType::Numeric:
                case FieldType::Logical:
                    cells_.push_back({sqlite3_column_int64(st, c), 0});
                    break;
                default: {
                    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    const int n = sqlite3_column_bytes(st, c);
                    cells_.push_back({static_cast<long long>(text_.size()), n});
                    text_.append(t, size_t(n));
                    break;
                }
            }
        }
    }

    // Cells are stored row by row, so a cell is at row × field count + field. It is decoded only
    // when asked for, by the same rules as SqliteTable::decode.
    Value value(size_t row, int field) const override {
        const Cell& c = cells_[row * width_ + size_t(field)];
        const FieldDef& f = def_->fields()[size_t(field)];
        switch (f.type) {
            case FieldType::Numeric:
                return Value(Decimal::fromScaled(c.number, f.decimals));
            case FieldType::Logical:
                return Value(c.number != 0);
            case FieldType::Date:
                return Value(decodeDate(
                    reinterpret_cast<const unsigned char*>(text_.data()) + c.number, c.length));
            default:
                return Value(QString::fromUtf8(text_.data() + c.number, c.length));
        }
    }

  private:
    struct Cell {
        // `length` is 0 for an integer cell. For a text cell it is the byte count in text_.
        long long number;  // the integer, or the offset of the bytes in text_
        int length;
    };
    TableDefPtr def_;
    size_t width_;
    std::vector<Cell> cells_;
    std::string text_;
};

// One table as an open work area. It gives batched navigation along a tag or by record number,
// reads by record number, writes that each move the shared change counter, and record and file
// locks held as bytes of the table's lock file.
class SqliteTable : public EngineTable {
public:
    SqliteTable(std::shared_ptr<SqliteConnection> conn, QString schema, TableDefPtr def, OpenMode mode,
                std::unique_ptr<LockFile> lock)
        : conn_(std::move(conn)), schema_(std::move(schema)), def_(std::move(def)), mode_(mode),
          lock_(std::move(lock)) {
        // The SQL name is "schema"."NAME". columns_ is the column list used by every read, with
        // `_recno` and `_deleted` first so decode finds the fields from column 2.
        table_ = schema_ + u'.' + quoted(def_->name());
        generation_ = conn_->generation(schema_, def_->name());
        QStringList cols{QStringLiteral("_recno"), QStringLiteral("_deleted")};
        for (const FieldDef& f : def_->fields()) cols << quoted(f.name);
        columns_ = cols.join(u',');
    }

    // Finalizes every statement this table kept.
    ~SqliteTable() override {
        for (auto& [k, st] : stmts_) sqlite3_finalize(st);
    }

    // Keeping the marker's LockFile with the table keeps the private copy marked for as long as
    // the table lives.
    void holdOwnerMarker(std::unique_ptr<LockFile> owner) { owner_ = std::move(owner); }

    const TableDef& def() const override { return *def_; }

    // Fills `out` with up to req.limit rows, starting as req.start says. It reads along a tag
    // within the scope, or by record number when the tag is -1. A seek needs an index, so it is
    // refused without a tag.
    void fetch(const FetchRequest& req, std::vector<FetchedRow>& out) override {
        using S = FetchRequest::Start;
        const bool natural = req.tag < 0;
        if (natural && req.start == S::AtOrAfterKey)
            throw DataError(QStringLiteral("%1: búsqueda sin índice activo").arg(def_->name()));
        // Each pairing of tag and start gets its own kept statement. For example, tag -1 uses ids
        // 0 to 7, and tag 2 with start value 3 uses 27. These ids never meet the negative ids of
        // the other statements.
        const int id = (req.tag + 1) * 8 + int(req.start);
        conn_->readPoint();
        sqlite3_stmt*& st = stmts_[id];
        if (!st) {
            // Parameters: ?1 and ?2 are the scope bounds, ?3 the limit, ?4 the current key (or
            // recno when there is no tag) and ?5 the current recno. Natural order selects NULL in
            // the key position so the column layout stays the same.
            const QString k = natural ? QStringLiteral("NULL") : QStringLiteral("_k%1").arg(req.tag);
            const bool back = req.start == S::Bottom || req.start == S::Before;
            // One lower and one upper bound on the key, merging the scope with
            // the starting point: given two, the planner may range over the
            // scope's and filter the rest, which turns a walk quadratic.
            QString where = QStringLiteral("_deleted=0");
            switch (req.start) {
                // After the current record, the key starts at the later of the scope top and the
                // current key, and the row comparison excludes the current record itself.
                case S::After:
                    where += natural ? QStringLiteral(" AND _recno>?4")
                                     : QStringLiteral(" AND %1>=max(?1,?4) AND %1<?2 AND (%1,_recno)>(?4,?5)").arg(k);
                    break;
                // Before the current record, the key goes up to the earlier of the scope's upper
                // bound and the current key, in descending order.
                case S::Before:
                    where += natural ? QStringLiteral(" AND _recno<?4")
                                     : QStringLiteral(" AND %1>=?1 AND %1<=min(?2,?4) AND (%1,_recno)<(?4,?5)").arg(k);
                    break;
                case S::AtOrAfterKey: where += QStringLiteral(" AND %1>=max(?1,?4) AND %1<?2").arg(k); break;
                default:
                    // Every other start, Bottom included, is bounded by the scope alone, and the
                    // direction comes from the ORDER BY.
                    if (!natural) where += QStringLiteral(" AND %1>=?1 AND %1<?2").arg(k);
                    break;
            }
            const QString order = natural ? (back ? QStringLiteral("_recno DESC") : QStringLiteral("_recno"))
                                          : (back ? QStringLiteral("%1 DESC,_recno DESC").arg(k)
                                                  : QStringLiteral("%1,_recno").arg(k));
            st = conn_->prepare(QStringLiteral("SELECT %1,%2 FROM %3 WHERE %4 ORDER BY %5 LIMIT ?3")
                                    .arg(columns_, k, table_, where, order));
        }
        Stmt s(conn_->db, st);
        if (!natural) {
            // Without a scope, the bounds are empty and 0xFF, so every key falls within them.
            // Scopes have no effect in natural order.
            if (req.scope.active) {
                s.text(1, req.scope.top);
                QByteArray hi = req.scope.bottom.toUtf8();
                hi.append(char(0xFF));  // above every key that begins with the bottom value
                s.bytes(2, hi);
            } else {
                s.bytes(1, QByteArray());
                s.bytes(2, QByteArray(1, char(0xFF)));
            }
        }
        s.integer(3, req.limit);
        if (req.start == S::After || req.start == S::Before) {
            if (natural) {
                s.integer(4, req.recno);
            } else {
                s.text(4, req.key);
                s.integer(5, req.recno);
            }
        } else if (req.start == S::AtOrAfterKey) {
            s.text(4, req.key);
        }
        // The key column follows `_recno`, `_deleted` and the fields, at nf + 2.
        const int nf = int(def_->fields().size());
        // A batch keeps its rows raw; a single row (a seek, a first record)
        // is decoded at once.
        std::shared_ptr<SqliteRawRows> raw;
        // A batch keeps its rows raw in one shared SqliteRawRows. Each FetchedRow holds a pointer
        // to it and its row index, and only the record number and the deleted flag are filled in
        // at once.
        if (req.limit > 1) raw = std::make_shared<SqliteRawRows>(def_, req.limit);
        size_t n = 0;
        while (s.step(def_->name())) {
            FetchedRow fr;
            if (raw) {
                fr.row.recno = sqlite3_column_int64(st, 0);
                fr.row.deleted = sqlite3_column_int(st, 1) != 0;
                raw->add(st, 2);
                fr.raw = raw;
                fr.rawRow = n++;
            } else {
                decode(st, fr.row);
            }
            if (!natural) {
                const unsigned char* t = sqlite3_column_text(st, nf + 2);
                fr.key = QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, nf + 2));
            }
            out.push_back(std::move(fr));
        }
    }

    // Finds a record by number whether or not it is deleted. Returns false when there is no such
    // record.
    bool read(long long recno, Row& out) override {
        conn_->readPoint();
        sqlite3_stmt*& st = stmts_[-1];
        if (!st) st = conn_->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE _recno=?1").arg(columns_, table_));
        Stmt s(conn_->db, st);
        s.integer(1, recno);
        if (!s.step(def_->name())) return false;
        decode(st, out);
        return true;
    }

    // `_recno` is the rowid, so SQLite assigns it, and last_insert_rowid returns it. The tag key
    // columns are written along with the fields.
    long long appendRow(const Row& row) override {
        checkWritable();
        sqlite3_stmt*& st = stmts_[-2];
        if (!st) {
            QStringList cols, marks;
            int i = 1;
            for (const FieldDef& f : def_->fields()) {
                cols << quoted(f.name);
                marks << QStringLiteral("?%1").arg(i++);
            }
            for (size_t t = 0; t < def_->tags().size(); ++t) {
                cols << QStringLiteral("_k%1").arg(t);
                marks << QStringLiteral("?%1").arg(i++);
            }
            st = conn_->prepare(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table_, cols.join(u','), marks.join(u',')));
        }
        auto insert = [&] {
            Stmt s(conn_->db, st);
            bindRow(s, row, 1);
            s.step(def_->name());
            return sqlite3_last_insert_rowid(conn_->db);
        };
        long long recno = 0;
        // Without a lock file, as for a private copy or a reader, the insert stands alone.
        if (!lock_) {
            recno = insert();  // a private copy: nobody else sees it
        } else {
            // The record is locked before its insert commits, so no other
            // session finds it unlocked; a lock that cannot be had undoes it.
            conn_->exec(QStringLiteral("SAVEPOINT kov_append"));
            try {
                recno = insert();
                if (!held_.count(recno) && !lock_->tryExclusive(LockFile::kFirstRecord + recno, 1))
                    throw EngineBusy(QStringLiteral("El dato se encuentra bloqueado: %1/%2").arg(def_->name()).arg(recno));
                held_.insert(recno);
                conn_->exec(QStringLiteral("RELEASE kov_append"));
            } catch (...) {
                // A record lock is given back only when this call had taken it, and not while the
                // whole file is locked, because the file lock spans every record's byte.
                if (recno > 0 && held_.erase(recno) && !fileLocked_) lock_->release(LockFile::kFirstRecord + recno, 1);
                // Errors from the rollback itself are swallowed so that the exception that caused
                // it is the one rethrown.
                try {
                    conn_->exec(QStringLiteral("ROLLBACK TO kov_append"));
                    conn_->exec(QStringLiteral("RELEASE kov_append"));
                } catch (...) {
                }
                throw;
            }
        }
        // The new record counts as held by this session on both paths. The counter then moves.
        held_.insert(recno);
        ++*generation_;
        return recno;
    }

    // Rewrites every field and key column of the record by number. The record number is bound
    // last, after the row's values and keys.
    void write(const Row& row) override {
        checkWritable();
        sqlite3_stmt*& st = stmts_[-3];
        if (!st) {
            QStringList sets;
            int i = 1;
            for (const FieldDef& f : def_->fields()) sets << QStringLiteral("%1=?%2").arg(quoted(f.name)).arg(i++);
            for (size_t t = 0; t < def_->tags().size(); ++t) sets << QStringLiteral("_k%1=?%2").arg(t).arg(i++);
            st = conn_->prepare(
                QStringLiteral("UPDATE %1 SET %2 WHERE _recno=?%3").arg(table_, sets.join(u',')).arg(i));
        }
        Stmt s(conn_->db, st);
        int next = bindRow(s, row, 1);
        s.integer(next, row.recno);
        s.step(def_->name());
        ++*generation_;
    }

    // Only sets the flag. Reads then leave the record out, and pack removes it.
    void setDeleted(long long recno, bool deleted) override {
        checkWritable();
        sqlite3_stmt*& st = stmts_[-4];
        if (!st) st = conn_->prepare(QStringLiteral("UPDATE %1 SET _deleted=?1 WHERE _recno=?2").arg(table_));
        Stmt s(conn_->db, st);
        s.integer(1, deleted ? 1 : 0);
        s.integer(2, recno);
        s.step(def_->name());
        ++*generation_;
    }

    // lastRec returns the highest record number, or 0 when the table is empty. recCount counts
    // deleted records as well.
    long long lastRec() override { return scalar(-5, QStringLiteral("SELECT coalesce(max(_recno),0) FROM %1")); }
    long long recCount() override { return scalar(-6, QStringLiteral("SELECT count(*) FROM %1")); }

    // A record already held succeeds again. Without a lock file, a record is only noted as held.
    // Otherwise it takes the record's own byte of the lock file.
    bool tryLockRecord(long long recno) override {
        if (held_.count(recno)) return true;
        if (lock_ && !lock_->tryExclusive(LockFile::kFirstRecord + recno, 1)) return false;
        held_.insert(recno);
        return true;
    }
    // A record not held is ignored. While the file is locked, the byte stays covered by the file
    // lock, so only the note is dropped.
    void unlockRecord(long long recno) override {
        if (!held_.erase(recno)) return;
        if (lock_ && !fileLocked_) lock_->release(LockFile::kFirstRecord + recno, 1);
    }
    // One release over the whole record span drops every record lock and the file lock together.
    void unlockAll() override {
        if (lock_) lock_->release(LockFile::kFirstRecord, LockFile::kRecordSpan);
        held_.clear();
        fileLocked_ = false;
    }
    // Fails while another session holds any record's byte within the span.
    bool tryLockFile() override {
        if (lock_ && !lock_->tryExclusive(LockFile::kFirstRecord, LockFile::kRecordSpan)) return false;
        fileLocked_ = true;
        return true;
    }
    // Holding the whole file counts as holding every record.
    bool holdsRecord(long long recno) const override { return fileLocked_ || held_.count(recno) > 0; }
    bool holdsFile() const override { return fileLocked_; }
    bool exclusive() const override { return !mode_.shared; }

    // Reports progress as 0, 50 and 100. Deleted rows are removed and the indexes rebuilt, while
    // the remaining rows keep their record numbers.
    void pack(const std::function<void(double)>& progress) override {
        checkWritable();
        if (progress) progress(0.0);
        conn_->exec(QStringLiteral("DELETE FROM %1 WHERE _deleted=1").arg(table_));
        if (progress) progress(50.0);
        conn_->exec(QStringLiteral("REINDEX %1").arg(table_));
        ++*generation_;
        if (progress) progress(100.0);
    }

    // Removes every row, deleted or not.
    void zap() override {
        checkWritable();
        conn_->exec(QStringLiteral("DELETE FROM %1").arg(table_));
        ++*generation_;
    }

    unsigned long long generation() const override { return *generation_; }

    // Set reads join an open snapshot or start one before reading.
    void readSet(const SetPlan& plan, const SetRowSink& sink) override {
        conn_->readPoint();
        setReader().rows(plan, sink);
    }
    std::vector<SetGroup> sumSet(const SetPlan& plan) override {
        conn_->readPoint();
        return setReader().sums(plan);
    }

private:
    // Created on the first set read and kept for the table's life, so that its statements are
    // reused.
    SqliteSetReader& setReader() {
        if (!sets_) sets_ = std::make_unique<SqliteSetReader>(conn_, table_, def_);
        return *sets_;
    }

    // Every write begins here.
    void checkWritable() const {
        if (mode_.readOnly) throw DataError(QStringLiteral("%1 está abierta sólo para lectura").arg(def_->name()));
        conn_->writePoint();
    }

    // Runs a kept one-row query whose %1 is the table name and returns its first column.
    long long scalar(int id, const QString& sqlPattern) {
        conn_->readPoint();
        sqlite3_stmt*& st = stmts_[id];
        if (!st) st = conn_->prepare(sqlPattern.arg(table_));
        Stmt s(conn_->db, st);
        s.step(def_->name());
        return sqlite3_column_int64(st, 0);
    }

    // Binds the fields in definition order from `i`, then each tag's key, and returns the next
    // free parameter index. For example, "AB  " is stored as "AB", a Memo is kept whole, and a
    // date becomes YYYYMMDD or '' when invalid.
    int bindRow(Stmt& s, const Row& row, int i) {
        const auto& fields = def_->fields();
        for (size_t f = 0; f < fields.size(); ++f, ++i) {
            const Value& v = row.values[f];
            switch (fields[f].type) {
                case FieldType::Char: {
                    QString t = v.toText();
                    qsizetype n = t.size();
                    while (n > 0 && t.at(n - 1) == u' ') --n;
                    s.text(i, t.left(n));
                    break;
                }
                case FieldType::Memo: s.text(i, v.toText()); break;
                case FieldType::Numeric:
                    s.integer(i, storedNumber(v, fields[f]));
                    break;
                case FieldType::Date: {
                    QDate d = v.toDate();
                    s.text(i, d.isValid() ? DTOSfast(d) : QString());
                    break;
                }
                case FieldType::Logical: s.integer(i, v.toLogical() ? 1 : 0); break;
            }
        }
        // Each key column stores keyOf as it is given, so the key columns keep their padding while
        // Char values lose theirs.
        for (size_t t = 0; t < def_->tags().size(); ++t, ++i) s.text(i, def_->keyOf(int(t), row.values));
        return i;
    }

    // Builds a zero-padded year, month and day, which is the 8-character form decodeDate expects.
    static QString DTOSfast(const QDate& d) {
        return QStringLiteral("%1%2%3")
            .arg(d.year(), 4, 10, QChar(u'0'))
            .arg(d.month(), 2, 10, QChar(u'0'))
            .arg(d.day(), 2, 10, QChar(u'0'));
    }

    // Follows the columns_ layout: column 0 is `_recno`, column 1 is `_deleted`, and field f is at
    // column f + 2.
    void decode(sqlite3_stmt* st, Row& row) const {
        row.recno = sqlite3_column_int64(st, 0);
        row.deleted = sqlite3_column_int(st, 1) != 0;
        const auto& fields = def_->fields();
        row.values.resize(fields.size());
        for (size_t f = 0; f < fields.size(); ++f) {
            const int c = int(f) + 2;
            switch (fields[f].type) {
                case FieldType::Char:
                case FieldType::Memo: {
                    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    row.values[f] = Value(QString::fromUtf8(t, sqlite3_column_bytes(st, c)));
                    break;
                }
                case FieldType::Numeric:
                    row.values[f] = Value(Decimal::fromScaled(sqlite3_column_int64(st, c), fields[f].decimals));
                    break;
                case FieldType::Date:
                    row.values[f] = Value(decodeDate(sqlite3_column_text(st, c), sqlite3_column_bytes(st, c)));
                    break;
                case FieldType::Logical: row.values[f] = Value(sqlite3_column_int(st, c) != 0); break;
            }
        }
    }

    // Declared first, so it is destroyed after every other member, including the connection
    // reference and the lock file.
    std::unique_ptr<LockFile> owner_;  // a temporary copy's in-use marker, released last
    std::shared_ptr<SqliteConnection> conn_;
    QString schema_;
    TableDefPtr def_;
    OpenMode mode_;
    std::unique_ptr<LockFile> lock_;
    QString table_;
    QString columns_;
    std::shared_ptr<unsigned long long> generation_;
    // Keeps fetch statements under ids of 0 and above. read uses -1, appendRow -2, write -3,
    // setDeleted -4, lastRec -5 and recCount -6.
    std::map<int, sqlite3_stmt*> stmts_;
    // The record numbers this table holds locks on, or has noted as held when there is no lock
    // file.
    std::set<long long> held_;
    bool fileLocked_ = false;
    std::unique_ptr<SqliteSetReader> sets_;
};

// SQLITE_OPEN_NOMUTEX leaves out SQLite's own locking, so each connection is used from one thread
// at a time. The database file is created when missing.
std::shared_ptr<SqliteConnection> openConnection(const QString& file, bool isPrivate) {
    auto conn = std::make_shared<SqliteConnection>();
    conn->isPrivate = isPrivate;
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &conn->db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) fail(conn->db, rc, file);
    // Each attempt waits at most 100 ms; the table layer repeats and tells the user.
    sqlite3_busy_timeout(conn->db, 100);
    conn->configure(QStringLiteral("main"));
    return conn;
}

// Builds the table, one index per tag on (`_kN`,`_recno`) to match the read order, and the
// catalogue entry. A savepoint makes them all appear or none do.
void createIn(SqliteConnection& conn, const QString& schema, const TableDef& def) {
    checkIdent(def.name());
    QStringList cols{QStringLiteral("_recno INTEGER PRIMARY KEY"), QStringLiteral("_deleted INTEGER NOT NULL DEFAULT 0")};
    for (const FieldDef& f : def.fields()) {
        checkIdent(f.name);
        const bool integer = f.type == FieldType::Numeric || f.type == FieldType::Logical;
        cols << quoted(f.name) + (integer ? QStringLiteral(" INTEGER NOT NULL DEFAULT 0")
                                          : QStringLiteral(" TEXT NOT NULL DEFAULT ''"));
    }
    // Every tag gets a key column that is not null and defaults to ''.
    for (size_t t = 0; t < def.tags().size(); ++t) cols << QStringLiteral("_k%1 TEXT NOT NULL DEFAULT ''").arg(t);
    conn.exec(QStringLiteral("SAVEPOINT kov_create"));
    try {
        conn.exec(QStringLiteral("CREATE TABLE %1.%2(%3)").arg(schema, quoted(def.name()), cols.join(u',')));
        for (size_t t = 0; t < def.tags().size(); ++t) {
            checkIdent(def.tags()[t].name);
            conn.exec(QStringLiteral("CREATE INDEX %1.%2 ON %3(_k%4,_recno)")
                          .arg(schema, quoted(def.name() + QStringLiteral("__") + def.tags()[t].name),
                               quoted(def.name()))
                          .arg(t));
        }
        // Unique tags: one record per key among those not deleted.
        for (size_t t = 0; t < def.tags().size(); ++t)
            if (def.tags()[t].unique && !def.isTemplate())
                conn.exec(QStringLiteral("CREATE UNIQUE INDEX %1.%2 ON %3(_k%4) WHERE _deleted=0")
                              .arg(schema, quoted(def.name() + QStringLiteral("__") + def.tags()[t].name + QStringLiteral("_U")),
                                   quoted(def.name()))
                              .arg(t));
        // OR REPLACE overwrites an older entry of the same name in the catalogue.
        sqlite3_stmt* st = conn.prepare(QStringLiteral("INSERT OR REPLACE INTO %1._kov_tables(name,def) VALUES(?1,?2)").arg(schema));
        {
            Stmt s(conn.db, st);
            s.text(1, def.name());
            s.text(2, def.serialize());
            s.step(def.name());
        }
        sqlite3_finalize(st);
        conn.exec(QStringLiteral("RELEASE kov_create"));
    } catch (...) {
        conn.exec(QStringLiteral("ROLLBACK TO kov_create"));
        conn.exec(QStringLiteral("RELEASE kov_create"));
        throw;
    }
}

// Looks the definition up by upper-cased name in the schema's catalogue. Returns null when the
// table is not there.
TableDefPtr structureIn(SqliteConnection& conn, const QString& schema, const QString& name) {
    sqlite3_stmt* st = conn.prepare(QStringLiteral("SELECT def FROM %1._kov_tables WHERE name=?1").arg(schema));
    TableDefPtr out;
    {
        Stmt s(conn.db, st);
        s.text(1, name.toUpper());
        if (s.step(name)) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out = std::make_shared<TableDef>(TableDef::deserialize(name.toUpper(), QString::fromUtf8(t)));
        }
    }
    sqlite3_finalize(st);
    return out;
}

}  // namespace

// Creates `<home>/BASES` and its database file when missing. Maps the location "BASES" to main so
// it is never attached.
SqliteEngine::SqliteEngine(const QString& home) {
    const QString bases = home + QStringLiteral("/BASES");
    QDir().mkpath(bases);
    conn_ = openConnection(bases + u'/' + QLatin1String(kFileName), false);
    conn_->home = home;
    conn_->schemas[QStringLiteral("BASES")] = QStringLiteral("main");
}

SqliteEngine::~SqliteEngine() = default;

// A private copy gets its own connection and file rather than the shared one. The definition used
// is the one read back from the file, so a copy that already exists keeps its stored structure.
std::shared_ptr<EngineTable> SqliteEngine::createPrivate(const QString& filePath, const TableDef& def) {
    auto conn = openConnection(filePath, true);
    if (!structureIn(*conn, QStringLiteral("main"), def.name())) createIn(*conn, QStringLiteral("main"), def);
    auto stored = structureIn(*conn, QStringLiteral("main"), def.name());
    // The copy is marked as in use for as long as this session has it open.
    auto owner = std::make_unique<LockFile>(filePath);
    // The result of taking the marker is not checked, so the copy opens whether or not the marker
    // was taken.
    owner->tryExclusive(LockFile::kOwnerMarker, 1);
    // Neither read-only nor shared, so exclusive() is true, and with no lock file every record
    // lock succeeds.
    auto table = std::make_shared<SqliteTable>(conn, QStringLiteral("main"), stored, OpenMode{false, false}, nullptr);
    table->holdOwnerMarker(std::move(owner));
    return table;
}

// Asking about a location attaches it if needed.
bool SqliteEngine::tableExists(const QString& location, const QString& name) {
    return structureIn(*conn_, conn_->schemaFor(location), name) != nullptr;
}

// Lists the catalogue's table names in name order.
QStringList SqliteEngine::tables(const QString& location) {
    const QString schema = conn_->schemaFor(location);
    sqlite3_stmt* st = conn_->prepare(QStringLiteral("SELECT name FROM %1._kov_tables ORDER BY name").arg(schema));
    QStringList out;
    {
        Stmt s(conn_->db, st);
        while (s.step(QStringLiteral("tables")))
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return out;
}

TableDefPtr SqliteEngine::structure(const QString& location, const QString& name) {
    return structureIn(*conn_, conn_->schemaFor(location), name);
}

// Drops any cached reader first, so a later reader() call loads the new definition.
void SqliteEngine::createTable(const QString& location, const TableDef& def) {
    forgetReader(location, def.name());
    createIn(*conn_, conn_->schemaFor(location), def);
}

// The table's indexes go with it, and its catalogue entry is deleted. The counter moves so that
// tables still holding it can see that it changed.
void SqliteEngine::dropTable(const QString& location, const QString& name) {
    forgetReader(location, name);
    const QString schema = conn_->schemaFor(location);
    checkIdent(name);
    conn_->exec(QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(schema, quoted(name.toUpper())));
    sqlite3_stmt* st = conn_->prepare(QStringLiteral("DELETE FROM %1._kov_tables WHERE name=?1").arg(schema));
    {
        Stmt s(conn_->db, st);
        s.text(1, name.toUpper());
        s.step(name);
    }
    sqlite3_finalize(st);
    ++*conn_->generation(schema, name.toUpper());
}

// An unknown tag or a template gives added false with no counts. A tag that is already unique
// gives added true.
UniqueTagOutcome SqliteEngine::addUniqueTag(const QString& location, const QString& name,
                                            const QString& tag) {
    UniqueTagOutcome out;
    const QString schema = conn_->schemaFor(location);
    const TableDefPtr def = structureIn(*conn_, schema, name);
    const int t = def ? def->tagPos(tag) : -1;
    if (t < 0 || def->isTemplate()) return out;
    if (def->tags()[t].unique) {
        out.added = true;
        return out;
    }
    forgetReader(location, def->name());
    const QString table = schema + u'.' + quoted(def->name());
    // The index is built over the stored keys in one step: a duplicate stored
    // meanwhile by another workstation makes it fail, never half-built.
    conn_->exec(QStringLiteral("SAVEPOINT kov_unique"));
    try {
        conn_->exec(QStringLiteral("CREATE UNIQUE INDEX %1.%2 ON %3(_k%4) WHERE _deleted=0")
                        .arg(schema,
                             quoted(def->name() + QStringLiteral("__") + def->tags()[t].name +
                                    QStringLiteral("_U")),
                             quoted(def->name()))
                        .arg(t));
        sqlite3_stmt* st = conn_->prepare(
            QStringLiteral("UPDATE %1._kov_tables SET def=?2 WHERE name=?1").arg(schema));
        {
            Stmt s(conn_->db, st);
            s.text(1, def->name());
            s.text(2, withUniqueTag(*def, t).serialize());
            s.step(def->name());
        }
        sqlite3_finalize(st);
        conn_->exec(QStringLiteral("RELEASE kov_unique"));
        ++*conn_->generation(schema, def->name());
        out.added = true;
        return out;
    } catch (const EngineBusy&) {
        conn_->exec(QStringLiteral("ROLLBACK TO kov_unique"));
        conn_->exec(QStringLiteral("RELEASE kov_unique"));
        throw;
    } catch (const DataError&) {
        conn_->exec(QStringLiteral("ROLLBACK TO kov_unique"));
        conn_->exec(QStringLiteral("RELEASE kov_unique"));
    }
    // Each group of a key with more than one record is a duplicate. Five of these keys are kept as
    // examples, and the records in all of them are counted.
    sqlite3_stmt* st = conn_->prepare(
        QStringLiteral("SELECT _k%1, COUNT(*) FROM %2 WHERE _deleted=0 GROUP BY _k%1 "
                       "HAVING COUNT(*)>1 ORDER BY _k%1")
            .arg(t)
            .arg(table));
    {
        Stmt s(conn_->db, st);
        while (s.step(def->name())) {
            ++out.duplicateKeys;
            out.records += sqlite3_column_int64(st, 1);
            if (out.examples.size() < 5)
                out.examples << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
    }
    sqlite3_finalize(st);
    // With no duplicates, the failure had some other cause and is reported.
    if (out.duplicateKeys == 0)
        throw DataError(
            QStringLiteral("No se pudo crear la clave única %1 de %2").arg(tag, def->name()));
    return out;
}

// The open marker byte is taken shared in shared mode and exclusive otherwise. An exclusive open
// fails while any other session has the table open, and a shared open fails while one holds it
// exclusive.
std::shared_ptr<EngineTable> SqliteEngine::open(const QString& location, const QString& name, OpenMode mode) {
    const QString schema = conn_->schemaFor(location);
    TableDefPtr def = structureIn(*conn_, schema, name);
    if (!def) throw DataError(QStringLiteral("No existe la tabla %1 en %2").arg(name.toUpper(), location));
    auto lock = std::make_unique<LockFile>(conn_->lockPath(location, def->name()));
    const bool ok = mode.shared ? lock->tryShared(LockFile::kOpenMarker, 1) : lock->tryExclusive(LockFile::kOpenMarker, 1);
    if (!ok) throw EngineBusy(QStringLiteral("No se puede abrir archivo: %1").arg(def->name()));
    return std::make_shared<SqliteTable>(conn_, schema, def, mode, std::move(lock));
}

// Returns a read-only table with no lock file. It is kept and reused for each spelling of the
// location and name as given.
std::shared_ptr<EngineTable> SqliteEngine::reader(const QString& location, const QString& name) {
    // Kept by the names as given: a read finds its table without normalising them.
    const QString key = location + u'|' + name;
    auto it = readers_.find(key);
    if (it != readers_.end()) return it->second;
    const QString schema = conn_->schemaFor(location);
    TableDefPtr def = structureIn(*conn_, schema, name.trimmed());
    if (!def)
        throw DataError(
            QStringLiteral("No existe la tabla %1 en %2").arg(name.trimmed().toUpper(), location));
    auto t = std::make_shared<SqliteTable>(conn_, schema, def, OpenMode{true, true}, nullptr);
    readers_[key] = t;
    return t;
}

// Normalizes both names, so every cached spelling of the same table is dropped.
void SqliteEngine::forgetReader(const QString& location, const QString& name) {
    const QString loc = SqliteConnection::normLocation(location);
    const QString n = name.trimmed().toUpper();
    for (auto it = readers_.begin(); it != readers_.end();) {
        const QString given = it->first.section(u'|', 0, 0);
        if (SqliteConnection::normLocation(given) == loc && it->first.section(u'|', 1).trimmed().toUpper() == n)
            it = readers_.erase(it);
        else
            ++it;
    }
}

// A BEGIN inside the open snapshot would fail, so the snapshot ends first. IMMEDIATE takes the
// write lock at once, so a busy database fails here rather than at the first write.
void SqliteEngine::begin() {
    conn_->writePoint();
    conn_->exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void SqliteEngine::commit() { conn_->exec(QStringLiteral("COMMIT")); }

// Rolls back only when a transaction is open. All counters move whether or not one was open.
void SqliteEngine::rollback() {
    conn_->writePoint();
    if (!sqlite3_get_autocommit(conn_->db)) conn_->exec(QStringLiteral("ROLLBACK"));
    conn_->bumpAll();
}

// The read snapshot is not counted as a transaction.
bool SqliteEngine::inTransaction() const {
    return !sqlite3_get_autocommit(conn_->db) && !conn_->readOpen;
}

// Only counts; the read transaction opens at the next read.
void SqliteEngine::beginRead() { ++conn_->readDepth; }

// The last scope to end closes the snapshot, and an extra call finds the depth at 0 and does
// nothing.
void SqliteEngine::endRead() {
    if (conn_->readDepth > 0 && --conn_->readDepth == 0) conn_->writePoint();
}

void* SqliteEngine::rawHandle() const { return conn_->db; }

}  // namespace kovario
