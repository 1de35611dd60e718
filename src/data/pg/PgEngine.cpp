/*
 * Implements the server storage engine over one shared PgConnection. A catalogue table records
 * each table's location, name, id and serialized definition; each stored table has a _recno
 * identity, a _deleted flag, one column per field and one text key column _kN per tag. PgEngine
 * creates, drops and looks up tables through the catalogue and hands out PgTable objects, which
 * read by record or in key order and write with every value bound. Record and file locks are
 * advisory keys built from the table id, and set reads and server-side sums go through a
 * PgSetReader created on first use. Writes raise their table's shared generation counter, while
 * catalogue changes and rollbacks raise every counter.
 */
#include "PgEngine.h"

#include "PgConnection.h"
#include "Text.h"

#include <QCryptographicHash>
#include <QDir>
#include <set>

namespace kovario {

namespace {

// Keys stay distinct across tables only while record numbers stay below 2^40; e.g. table 3, record
// 7 gives 3<<40 | 7 = 3298534883335.
constexpr int kRecordBits = 40;  // record lock key: table id << 40 | record number
constexpr int kOpenMarker = 0;   // pair key (table id, 0): shared or exclusive open
// Record holders take this key shared, so an exclusive FLock succeeds only while no other owner
// holds any record of the table.
constexpr int kFileLock = 1;     // pair key (table id, 1): record holders share it, FLock owns it

// Above every key: keys are text of the catalogue's fields, never this
// non-character.
const QString kAboveAll = QString::fromUcs4(U"\U0010FFFF");

// Wraps the name in double quotes and doubles any quote inside it, e.g. a"b becomes "a""b";
// quoting also keeps the name's case as given.
QString quoted(const QString& ident) {
    QString q = ident;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Identifiers come only from the catalogue; anything else is refused before it
// reaches SQL text.
void checkIdent(const QString& ident) {
    // Only ASCII letters, digits and underscores pass: ITEMS_2 passes, while a name with a space,
    // a hyphen or an accented letter throws.
    if (ident.isEmpty()) throw DataError(QStringLiteral("Nombre vacío"));
    for (QChar c : ident)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            throw DataError(QStringLiteral("Nombre inválido: %1").arg(ident));
}

QString normLocation(const QString& location) {
    QString l = location.trimmed();
    l.replace(u'\\', u'/');
    // Backslashes become slashes, and relative locations are upper-cased while absolute paths keep
    // their case; e.g. " data\sub/ " becomes DATA/SUB.
    l = QDir::cleanPath(l.startsWith(u'/') ? l : l.toUpper());
    while (l.size() > 1 && l.endsWith(u'/')) l.chop(1);
    return l;
}

// The smallest text above every text that begins with `prefix` (in code point
// order, which is the byte order of UTF-8): the prefix with its last character
// incremented, trailing maximal characters dropped. Empty when there is none.
QString successor(const QString& prefix) {
    // Works in code points, so a character outside the BMP counts as one.
    std::u32string cps = prefix.toStdU32String();
    while (!cps.empty() && cps.back() >= 0x10FFFF) cps.pop_back();
    // An empty prefix, or one made only of maximal characters, has no successor, and callers then
    // keep kAboveAll.
    if (cps.empty()) return QString();
    char32_t& last = cps.back();
    // E.g. "ABC" becomes "ABD", which sorts above every text beginning with "ABC" under the C
    // collation of the key columns.
    ++last;
    if (last >= 0xD800 && last <= 0xDFFF) last = 0xE000;  // no surrogates in text
    return QString::fromStdU32String(cps);
}

QDate decodeDate(const char* t, int n) {
    // Only eight-character text is parsed; anything else, including the empty text bindRow stores
    // for an invalid date, gives an invalid QDate.
    if (n != 8) return QDate();
    return STOD(QString::fromLatin1(t, n));
}

// The catalogue table that the PgEngine constructor creates.
const QString kMeta = QStringLiteral("kovario.tables");

}  // namespace

// The schema holding a location's tables; every spelling that normalizes to the same location maps
// to the same schema.
QString PgEngine::schemaOf(const QString& location) {
    const QString loc = normLocation(location);
    // Long absolute directories (working copies outside the installation) get a
    // stable short name: identifiers are at most 63 bytes.
    if (loc.toUtf8().size() <= 63) return loc;
    // Hashing the normalized location keeps the name stable across runs: "loc_" plus 32 hex digits
    // is 36 bytes.
    return QStringLiteral("loc_") +
           QString::fromLatin1(
               QCryptographicHash::hash(loc.toUtf8(), QCryptographicHash::Sha1).toHex().left(32));
}

// ------------------------------------------------------------------- table

namespace {

// Set reads over one table: one statement per read (large sets in batches
// of kSetBatch rows, each continuing after the last row of the one before),
// values bound, sums and counts made by the server in exact numeric.
constexpr int kSetBatch = 5000;

// Created by PgTable::setReader and kept for the table object's lifetime, so its statement cache
// lasts as long as the table does.
class PgSetReader {
  public:
    PgSetReader(std::shared_ptr<PgConnection> conn, QString table, TableDefPtr def)
        : conn_(std::move(conn)), table_(std::move(table)), def_(std::move(def)) {}

    // Walks the rows that match plan in key order, or in record order when plan.tag is negative,
    // and hands each row to sink until sink returns false or the rows run out.
    void rows(const SetPlan& plan, const SetRowSink& sink) {
        const bool keyed = plan.tag >= 0;
        SetRow row;
        // One row object is reused for every row, its values overwritten field by field.
        row.values.resize(plan.fields.size());
        QString lastKey;
        long long lastRecno = 0;
        for (bool first = true;; first = false) {
            // The first batch starts at the beginning (0) or at plan.from (1); later batches use
            // 2, resuming after the previous batch's last row. E.g. 12000 matching rows come in
            // batches of 5000, 5000 and 2000, and the short last batch ends the loop.
            const int position = first ? (plan.from ? 1 : 0) : 2;  // none, from (inclusive), after
            // shape(false) plus the position selects the cached statement; the lambda builds the
            // SQL only the first time that combination is seen.
            const auto& [sql, name] = statement(plan.shape(false) + QString::number(position), [&] {
                QString cols = QStringLiteral("_recno");
                if (keyed) cols += QStringLiteral(",_k%1").arg(plan.tag);
                for (int f : plan.fields) cols += u',' + quoted(def_->fields()[f].name);
                // Placeholders start at $1, and where() advances n in the same order in which
                // bind() adds the values.
                int n = 1;
                return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5")
                    .arg(cols, table_, where(plan, position, n),
                         keyed ? QStringLiteral("_k%1,_recno").arg(plan.tag)
                               : QStringLiteral("_recno"))
                    .arg(kSetBatch);
            });
            PgParams p;
            bind(p, plan, position, lastKey, lastRecno);
            const PgResult r = conn_->run(name, sql, p);
            // Field values start after _recno, and also after the key column when the walk is
            // keyed.
            const int first_col = keyed ? 2 : 1;
            for (int i = 0; i < r.rows(); ++i) {
                row.recno = r.integer(i, 0);
                for (size_t f = 0; f < plan.fields.size(); ++f)
                    decodeInto(r, i, first_col + int(f), plan.fields[f], row.values[f]);
                // The sink can stop the walk partway through a batch.
                if (!sink(row)) return;
            }
            // A short batch is the last one; a full batch always leads to another query, which may
            // return no rows.
            if (r.rows() < kSetBatch) return;
            lastRecno = r.integer(r.rows() - 1, 0);
            // The resume cursor is the (key, recno) pair of the batch's last row, which position 2
            // continues strictly after.
            if (keyed) lastKey = r.text(r.rows() - 1, 1);
        }
    }

    // Returns one SetGroup per group, holding its row count and the server's sums of the plan.sums
    // fields.
    std::vector<SetGroup> sums(const SetPlan& plan) {
        const bool grouped = plan.groupWidth > 0;
        const bool byFields = !plan.groupFields.empty();
        // Position of the count column: after every group field, or after the single key
        // expression.
        const int keyCols = byFields ? int(plan.groupFields.size()) : 1;
        const auto& [sql, name] = statement(plan.shape(true), [&] {
            int n = 1;
            QString cols;
            QString groupBy;
            if (byFields) {
                for (int i = 0; i < keyCols; ++i) {
                    cols += quoted(def_->fields()[plan.groupFields[i]].name) + u',';
                    // GROUP BY and ORDER BY refer to select-list positions 1 through keyCols.
                    groupBy += QString::number(i + 1) + u',';
                }
                cols.chop(1);
                groupBy.chop(1);
            } else {
                // Groups by the first groupWidth characters of the key, bound as the first
                // parameter; without grouping, one row covers the whole set with an empty key.
                cols = grouped ? QStringLiteral("left(_k%1,$%2::int4)").arg(plan.tag).arg(n++)
                               : QStringLiteral("''::text");
                groupBy = QStringLiteral("1");
            }
            cols += QStringLiteral(",count(*)");
            for (int f : plan.sums)
                cols += QStringLiteral(",coalesce(sum(%1),0)").arg(quoted(def_->fields()[f].name));
            // n continues past the groupWidth placeholder, so the where placeholders follow it.
            const QString w = where(plan, plan.from ? 1 : 0, n);
            return QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
                .arg(cols, table_, w,
                     grouped ? QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(groupBy) : QString());
        });
        PgParams p;
        // Bound first, matching the $1 taken for it when the SQL was built.
        if (grouped && !byFields) p.integer(plan.groupWidth);
        // Sums run as one statement, so no resume cursor is passed.
        bind(p, plan, plan.from ? 1 : 0, QString(), 0);
        const PgResult r = conn_->run(name, sql, p);
        std::vector<SetGroup> out;
        out.reserve(r.rows());
        for (int i = 0; i < r.rows(); ++i) {
            SetGroup g;
            if (byFields) {
                g.key.reserve(plan.groupWidth);
                for (int k = 0; k < keyCols; ++k)
                    g.key += PADR(r.text(i, k), def_->fields()[plan.groupFields[k]].width);
            } else {
                g.key = r.text(i, 0);
            }
            // The count follows the key columns.
            g.count = r.integer(i, keyCols);
            for (size_t k = 0; k < plan.sums.size(); ++k) {
                const int d = def_->fields()[plan.sums[k]].decimals;
                const Decimal whole =
                    Decimal::parse(r.text(i, keyCols + 1 + int(k))).value_or(Decimal());
                // The sum of stored integers comes back as numeric text, is multiplied by
                // Decimal::fromScaled(1, d) and rounded to the field's d decimals; text that fails
                // to parse counts as the default Decimal.
                g.sums.push_back((whole * Decimal::fromScaled(1, d)).round(d));
            }
            out.push_back(std::move(g));
        }
        return out;
    }

  private:
    // The statement of a form: its text and its prepared name (the same text
    // gets the same name, whichever table object prepared it).
    template <class MakeSql>
    const std::pair<QString, QString>& statement(const QString& shape, MakeSql makeSql) {
        // Keyed by shape, so the SQL is built only once per shape for this reader.
        auto it = stmts_.find(shape);
        if (it == stmts_.end()) {
            const QString sql = makeSql();
            // The name is derived from the SQL text, so two table objects with identical text
            // reuse one prepared statement on the shared connection.
            const QString name =
                QStringLiteral("set_") +
                QString::fromLatin1(QCryptographicHash::hash(sql.toUtf8(), QCryptographicHash::Sha1)
                                        .toHex()
                                        .left(24));
            it = stmts_.emplace(shape, std::make_pair(sql, name)).first;
        }
        return it->second;
    }

    // position: 0 none, 1 from (key, recno) on, 2 after (key, recno).
    QString where(const SetPlan& plan, int position, int& n) const {
        // Deleted rows are always excluded, matching the partial indexes that createTable builds.
        QString w = QStringLiteral("NOT _deleted");
        const QString k = QStringLiteral("_k%1").arg(plan.tag);
        if (plan.tag >= 0) {
            // Bounds lo <= key < hi are added for a ranged plan and also for a from-plan, whose
            // lower bound bind raises to fromKey.
            if (plan.ranged || plan.from) {
                w += QStringLiteral(" AND %1>=$%2 AND %1<$%3").arg(k).arg(n).arg(n + 1);
                n += 2;
            }
            if (position > 0) {
                // The row comparison orders by key and then by record number, like ORDER BY
                // _kN,_recno, so a batch resumes exactly after its predecessor even when keys
                // repeat.
                w += QStringLiteral(" AND (%1,_recno)%2($%3,$%4::int8)")
                         .arg(k, position == 1 ? QStringLiteral(">=") : QStringLiteral(">"))
                         .arg(n)
                         .arg(n + 1);
                n += 2;
            }
        } else if (position > 0) {
            // Without a tag the order is _recno alone, so a single bound suffices.
            w += QStringLiteral(" AND _recno%1$%2::int8")
                     .arg(position == 1 ? QStringLiteral(">=") : QStringLiteral(">"))
                     .arg(n++);
        }
        // Indexed by the value of c.op, so the enum's order must match this table.
        static const char* ops[] = {"=", "<>", "<", "<=", ">", ">="};
        for (const SetCondition& c : plan.where)
            w += QStringLiteral(" AND %1%2$%3")
                     .arg(quoted(def_->fields()[c.field].name), QLatin1String(ops[int(c.op)]))
                     .arg(n++);
        return w;
    }

    void bind(PgParams& p, const SetPlan& plan, int position, const QString& lastKey,
              long long lastRecno) const {
        if (plan.tag >= 0) {
            QString lo = plan.ranged ? plan.top : QString();
            // Lower bound: the range top, raised to fromKey when that is higher; e.g. top "B" and
            // fromKey "D" give "D".
            if (plan.from && plan.fromKey > lo) lo = plan.fromKey;
            // Upper bound: the successor of the range bottom, so keys that begin with the bottom
            // stay inside; e.g. bottom "M" gives "N".
            QString hi = kAboveAll;
            if (plan.ranged) {
                const QString s = successor(plan.bottom);
                if (!s.isEmpty()) hi = s;
            }
            // Values follow the order in which where() wrote placeholders: bounds first, then the
            // resume pair, then the conditions.
            if (plan.ranged || plan.from) p.text(lo).text(hi);
            if (position == 1) p.text(plan.fromKey).integer(plan.fromRecno);
            if (position == 2) p.text(lastKey).integer(lastRecno);
        } else if (position > 0) {
            // Natural order binds a single record number: plan.fromRecno for a from-start,
            // otherwise the previous batch's last record.
            p.integer(position == 1 ? plan.fromRecno : lastRecno);
        }
        for (const SetCondition& c : plan.where) {
            const FieldType t = def_->fields()[c.field].type;
            // Text conditions bind text, conditions on logical fields bind t or f from a nonzero
            // test, and every other condition binds the integer as given.
            if (c.isText)
                p.text(c.text);
            else if (t == FieldType::Logical)
                p.boolean(c.integer != 0);
            else
                p.integer(c.integer);
        }
    }

    // Same per-type decoding as PgTable::decode, but into one value taken from column c.
    void decodeInto(const PgResult& r, int i, int c, int field, Value& v) const {
        const FieldDef& f = def_->fields()[field];
        switch (f.type) {
            case FieldType::Char:
            case FieldType::Memo:
                v = Value(r.text(i, c));
                break;
            case FieldType::Numeric:
                v = Value(Decimal::fromScaled(r.integer(i, c), f.decimals));
                break;
            case FieldType::Date:
                v = Value(decodeDate(r.value(i, c), r.length(i, c)));
                break;
            case FieldType::Logical:
                v = Value(r.boolean(i, c));
                break;
        }
    }

    std::shared_ptr<PgConnection> conn_;
    QString table_;
    TableDefPtr def_;
    std::map<QString, std::pair<QString, QString>> stmts_;
};

// Holds its open marker from construction until destruction. held_ and appendedIn_ track this
// object's record locks, and fileLocked_ and fileShared_ its exclusive or shared hold on the file
// lock key.
class PgTable : public EngineTable {
  public:
    PgTable(std::shared_ptr<PgConnection> conn, long long id, const QString& schema,
            TableDefPtr def, OpenMode mode, bool setReadsOnly = false)
        : conn_(std::move(conn)), id_(id), def_(std::move(def)), mode_(mode) {
        table_ = quoted(schema) + u'.' + quoted(def_->name());
        generation_ = conn_->generation(id_);
        // Select list shared by fetch and read: _recno, then _deleted, then every field in
        // definition order, the layout decode depends on.
        QStringList cols{QStringLiteral("_recno"), QStringLiteral("_deleted")};
        for (const FieldDef& f : def_->fields()) cols << quoted(f.name);
        columns_ = cols.join(u',');
        const PgLockKey marker{true, id_, kOpenMarker};
        // Shared modes take the marker shared and other modes exclusive, so an exclusive open
        // fails while any other owner has the table open, in this process or in another session.
        // Set-read-only tables take no marker.
        if (!setReadsOnly && !conn_->tryLock(marker, !mode.shared, this))
            throw EngineBusy(QStringLiteral("No se puede abrir archivo: %1").arg(def_->name()));
    }

    ~PgTable() override {
        try {
            // Record and file locks are released first, then the open marker.
            unlockAll();
            conn_->unlock(PgLockKey{true, id_, kOpenMarker}, this);
        } catch (...) {
            // The connection is gone: so are its locks.
        }
    }

    const TableDef& def() const override { return *def_; }

    void fetch(const FetchRequest& req, std::vector<FetchedRow>& out) override {
        using S = FetchRequest::Start;
        const bool natural = req.tag < 0;
        // A key search needs an active tag.
        if (natural && req.start == S::AtOrAfterKey)
            throw DataError(QStringLiteral("%1: búsqueda sin índice activo").arg(def_->name()));
        // Inside a read scope, this opens the snapshot before the first query.
        conn_->readPoint();
        // One prepared name per table, tag and start kind, and the SQL built below is the same for
        // each such combination.
        const QString name = QStringLiteral("f%1_%2_%3").arg(id_).arg(req.tag).arg(int(req.start));
        const QString k = natural ? QString() : QStringLiteral("_k%1").arg(req.tag);
        // Bottom and Before walk backwards: the ORDER BY is reversed and LIMIT takes rows from
        // that end.
        const bool back = req.start == S::Bottom || req.start == S::Before;
        PgParams p;
        p.integer(req.limit);  // $1
        QString where = QStringLiteral("NOT _deleted");
        if (!natural) {
            // $2 <= key < $3: the scope, whose bottom admits every key that
            // begins with it.
            where += QStringLiteral(" AND %1>=$2 AND %1<$3").arg(k);
            QString hi = kAboveAll;
            if (req.scope.active) {
                const QString s = successor(req.scope.bottom);
                if (!s.isEmpty()) hi = s;
            }
            // Without an active scope, the range runs from the empty text to kAboveAll and admits
            // every key.
            p.text(req.scope.active ? req.scope.top : QString()).text(hi);
        }
        // Where the next value lands: right after $1 in natural order, or after the bound pair
        // $2,$3 with a tag.
        const QString next = natural ? QStringLiteral("$2") : QStringLiteral("$4");
        switch (req.start) {
            case S::After:
                where += natural ? QStringLiteral(" AND _recno>$2")
                                 : QStringLiteral(" AND (%1,_recno)>($4,$5::int8)").arg(k);
                break;
            case S::Before:
                where += natural ? QStringLiteral(" AND _recno<$2")
                                 : QStringLiteral(" AND (%1,_recno)<($4,$5::int8)").arg(k);
                break;
            case S::AtOrAfterKey:
                where += QStringLiteral(" AND %1>=%2").arg(k, next);
                break;
            default:
                break;
        }
        // Values are pushed in placeholder order, the key before the record number on a tagged
        // walk.
        if (req.start == S::After || req.start == S::Before) {
            if (!natural) p.text(req.key);
            p.integer(req.recno);
        } else if (req.start == S::AtOrAfterKey) {
            p.text(req.key);
        }
        const QString order =
            natural ? (back ? QStringLiteral("_recno DESC") : QStringLiteral("_recno"))
                    : (back ? QStringLiteral("%1 DESC,_recno DESC").arg(k)
                            : QStringLiteral("%1,_recno").arg(k));
        const QString sql =
            QStringLiteral("SELECT %1%2 FROM %3 WHERE %4 ORDER BY %5 LIMIT $1")
                .arg(columns_, natural ? QString() : u',' + k, table_, where, order);
        const PgResult r = conn_->run(name, sql, p);
        const int nf = int(def_->fields().size());
        out.reserve(out.size() + r.rows());
        for (int i = 0; i < r.rows(); ++i) {
            FetchedRow fr;
            decode(r, i, fr.row);
            // Column nf+2 comes after _recno, _deleted and the nf fields.
            if (!natural) fr.key = r.text(i, nf + 2);
            out.push_back(std::move(fr));
        }
    }

    // Deleted records are read too, with their flag returned in Row::deleted.
    bool read(long long recno, Row& out) override {
        conn_->readPoint();
        const PgResult r =
            conn_->run(QStringLiteral("r%1").arg(id_),
                       QStringLiteral("SELECT %1 FROM %2 WHERE _recno=$1").arg(columns_, table_),
                       PgParams().integer(recno));
        // False for a record number that is not in the table.
        if (r.rows() == 0) return false;
        decode(r, 0, out);
        return true;
    }

    long long appendRow(const Row& row) override {
        // Throws before anything is sent when the table is read-only, and closes any open read
        // snapshot.
        checkWritable();
        QStringList cols, marks;
        int i = 1;
        for (const FieldDef& f : def_->fields()) {
            cols << quoted(f.name);
            marks << QStringLiteral("$%1").arg(i++);
        }
        // Each tag's key goes into its own column, computed by bindRow from the row's values.
        for (size_t t = 0; t < def_->tags().size(); ++t) {
            cols << QStringLiteral("_k%1").arg(t);
            marks << QStringLiteral("$%1").arg(i++);
        }
        PgParams p;
        bindRow(p, row);
        // Outside a transaction the insert and its lock are one: the record is
        // locked before it commits, so no other session finds it unlocked.
        const bool outer = !conn_->inTransaction();
        long long recno = 0;
        guarded(outer, [&] {
            const PgResult r =
                conn_->run(QStringLiteral("a%1").arg(id_),
                           QStringLiteral("INSERT INTO %1(%2) VALUES(%3) RETURNING _recno")
                               .arg(table_, cols.join(u','), marks.join(u',')),
                           p);
            recno = r.integer(0, 0);
            // Inside a caller's transaction, the record is remembered with the current serial so
            // that tryLockRecord can hold it locally.
            if (!outer) appendedIn_[recno] = conn_->transactionSerial();
            // A refused lock throws inside guarded, so when the write runs in its own transaction
            // the insert is rolled back with it.
            if (!tryLockRecord(recno))
                throw EngineBusy(QStringLiteral("El dato se encuentra bloqueado: %1/%2").arg(def_->name()).arg(recno));
        });
        // The generation rises only after the write succeeded.
        ++*generation_;
        return recno;
    }

    void write(const Row& row) override {
        checkWritable();
        QStringList sets;
        int i = 1;
        for (const FieldDef& f : def_->fields())
            sets << QStringLiteral("%1=$%2").arg(quoted(f.name)).arg(i++);
        for (size_t t = 0; t < def_->tags().size(); ++t)
            sets << QStringLiteral("_k%1=$%2").arg(t).arg(i++);
        PgParams p;
        bindRow(p, row);
        p.integer(row.recno);
        // Never a transaction of its own; a savepoint only when the table has a unique tag and a
        // transaction is open.
        guarded(false, [&] {
            conn_->run(
                QStringLiteral("w%1").arg(id_),
                QStringLiteral("UPDATE %1 SET %2 WHERE _recno=$%3").arg(table_, sets.join(u',')).arg(i),
                p);
        });
        ++*generation_;
    }

    void setDeleted(long long recno, bool deleted) override {
        checkWritable();
        // Not run through guarded, so it never takes a savepoint.
        conn_->run(QStringLiteral("d%1").arg(id_),
                   QStringLiteral("UPDATE %1 SET _deleted=$1 WHERE _recno=$2").arg(table_),
                   PgParams().boolean(deleted).integer(recno));
        ++*generation_;
    }

    long long lastRec() override {
        conn_->readPoint();
        // Highest record number, deleted rows included; 0 for an empty table.
        return conn_
            ->run(QStringLiteral("l%1").arg(id_),
                  QStringLiteral("SELECT coalesce(max(_recno),0) FROM %1").arg(table_), PgParams())
            .integer(0, 0);
    }

    long long recCount() override {
        conn_->readPoint();
        // Deleted rows are counted too.
        return conn_
            ->run(QStringLiteral("c%1").arg(id_),
                  QStringLiteral("SELECT count(*) FROM %1").arg(table_), PgParams())
            .integer(0, 0);
    }

    bool tryLockRecord(long long recno) override {
        // Under the file lock every record counts as held, and relocking a held record succeeds at
        // once.
        if (fileLocked_ || held_.count(recno)) {
            held_.insert(recno);
            return true;
        }
        // Each record holder first takes the file lock key shared, which makes another owner's
        // exclusive tryLockFile fail.
        if (!holdFileShared()) return false;
        const PgLockKey key{false, (id_ << kRecordBits) | recno, 0};
        auto fresh = appendedIn_.find(recno);
        // Local holding applies only to a record appended in the transaction still open: a serial
        // from an earlier BEGIN means other sessions can already see it.
        if (fresh != appendedIn_.end() && fresh->second == conn_->transactionSerial() &&
            conn_->inTransaction()) {
            // Appended inside the open transaction: no other session sees it
            // before the commit, so the lock need not go to the server (whose
            // lock table would not hold a bulk load's records).
            conn_->holdLocally(key, this);
        } else if (!conn_->tryLock(key, true, this)) {
            // On refusal, the shared file hold is given up again if no held record still needs it.
            releaseFileSharedIfIdle();
            return false;
        }
        held_.insert(recno);
        return true;
    }

    void unlockRecord(long long recno) override {
        // The append marker is forgotten even when the record was not held.
        appendedIn_.erase(recno);
        if (!held_.erase(recno)) return;
        if (!fileLocked_) {
            conn_->unlock(PgLockKey{false, (id_ << kRecordBits) | recno, 0}, this);
            releaseFileSharedIfIdle();
        }
    }

    void unlockAll() override {
        std::vector<PgLockKey> keys;
        for (long long recno : held_)
            keys.push_back(PgLockKey{false, (id_ << kRecordBits) | recno, 0});
        // Listed once, this key releases whichever shared or exclusive hold this owner has on it.
        keys.push_back(PgLockKey{true, id_, kFileLock});
        held_.clear();
        appendedIn_.clear();
        fileLocked_ = false;
        fileShared_ = false;
        // The local state is cleared before the release is sent, so a throw still leaves this
        // object holding nothing.
        conn_->unlockMany(keys, this);
    }

    bool tryLockFile() override {
        if (fileLocked_) return true;
        // The file lock excludes every record lock of other holders, which
        // share the same key while they hold records.
        if (!conn_->tryLock(PgLockKey{true, id_, kFileLock}, true, this)) return false;
        fileLocked_ = true;
        return true;
    }

    bool holdsRecord(long long recno) const override {
        return fileLocked_ || held_.count(recno) > 0;
    }
    bool holdsFile() const override { return fileLocked_; }
    bool exclusive() const override { return !mode_.shared; }

    void pack(const std::function<void(double)>& progress) override {
        checkWritable();
        if (progress) progress(0.0);
        // Removes deleted rows for good; the surviving records keep their numbers.
        conn_->exec(QStringLiteral("DELETE FROM %1 WHERE _deleted").arg(table_));
        if (progress) progress(50.0);
        // Skipped inside a transaction; the deletion itself still belongs to that transaction.
        if (!conn_->inTransaction()) conn_->exec(QStringLiteral("REINDEX TABLE %1").arg(table_));
        ++*generation_;
        if (progress) progress(100.0);
    }

    void zap() override {
        checkWritable();
        // Removes every row, deleted or not; the identity is not reset, so new records continue
        // the numbering.
        conn_->exec(QStringLiteral("DELETE FROM %1").arg(table_));
        ++*generation_;
    }

    unsigned long long generation() const override { return *generation_; }

  private:
    // Every write begins here.
    void checkWritable() const {
        if (mode_.readOnly)
            throw DataError(QStringLiteral("%1 está abierta sólo para lectura").arg(def_->name()));
        conn_->writePoint();
    }

    // Runs a write as one step: in a transaction of its own when `outer`, or,
    // on a table with unique tags, under a savepoint of the open transaction,
    // so that a refused key leaves that transaction usable.
    void guarded(bool outer, const std::function<void()>& work) {
        // E.g. appending a duplicate key inside an open transaction rolls back to kov_write,
        // DuplicateKey reaches the caller, and the transaction stays usable.
        const bool savepoint = !outer && def_->hasUniqueTag() && conn_->inTransaction();
        if (outer) conn_->exec(QStringLiteral("BEGIN"));
        if (savepoint) conn_->exec(QStringLiteral("SAVEPOINT kov_write"));
        try {
            work();
            if (outer) conn_->exec(QStringLiteral("COMMIT"));
            if (savepoint) conn_->exec(QStringLiteral("RELEASE kov_write"));
        } catch (...) {
            // Errors raised while undoing are swallowed, so the original exception is the one
            // rethrown.
            try {
                if (outer) conn_->exec(QStringLiteral("ROLLBACK"));
                if (savepoint) conn_->exec(QStringLiteral("ROLLBACK TO kov_write; RELEASE kov_write"));
            } catch (...) {
            }
            throw;
        }
    }

    // Taken once per object and reused until releaseFileSharedIfIdle gives it up.
    bool holdFileShared() {
        if (fileShared_) return true;
        if (!conn_->tryLock(PgLockKey{true, id_, kFileLock}, false, this)) return false;
        fileShared_ = true;
        return true;
    }

    void releaseFileSharedIfIdle() {
        // Kept while any record is held or while the exclusive file lock is held.
        if (!fileShared_ || !held_.empty() || fileLocked_) return;
        fileShared_ = false;
        conn_->unlock(PgLockKey{true, id_, kFileLock}, this);
    }

    void bindRow(PgParams& p, const Row& row) const {
        const auto& fields = def_->fields();
        for (size_t f = 0; f < fields.size(); ++f) {
            const Value& v = row.values[f];
            switch (fields[f].type) {
                case FieldType::Char: {
                    QString t = v.toText();
                    qsizetype n = t.size();
                    while (n > 0 && t.at(n - 1) == u' ') --n;
                    p.text(t.left(n));
                    break;
                }
                case FieldType::Memo:
                    p.text(v.toText());
                    break;
                case FieldType::Numeric:
                    // Numeric values are stored as bigint through storedNumber, and decode scales
                    // them back by the field's decimals.
                    p.integer(storedNumber(v, fields[f]));
                    break;
                case FieldType::Date: {
                    const QDate d = v.toDate();
                    // An invalid date is stored as empty text.
                    p.text(d.isValid() ? DTOS(d) : QString());
                    break;
                }
                case FieldType::Logical:
                    p.boolean(v.toLogical());
                    break;
            }
        }
        // One key per tag, in the order of the _kN columns.
        for (size_t t = 0; t < def_->tags().size(); ++t) p.text(def_->keyOf(int(t), row.values));
    }

    void decode(const PgResult& r, int i, Row& row) const {
        // Column layout of columns_: 0 is _recno, 1 is _deleted, and the fields start at 2.
        row.recno = r.integer(i, 0);
        row.deleted = r.boolean(i, 1);
        const auto& fields = def_->fields();
        row.values.resize(fields.size());
        for (size_t f = 0; f < fields.size(); ++f) {
            const int c = int(f) + 2;
            switch (fields[f].type) {
                case FieldType::Char:
                case FieldType::Memo:
                    row.values[f] = Value(r.text(i, c));
                    break;
                case FieldType::Numeric:
                    row.values[f] = Value(Decimal::fromScaled(r.integer(i, c), fields[f].decimals));
                    break;
                case FieldType::Date:
                    row.values[f] = Value(decodeDate(r.value(i, c), r.length(i, c)));
                    break;
                case FieldType::Logical:
                    row.values[f] = Value(r.boolean(i, c));
                    break;
            }
        }
    }

    std::shared_ptr<PgConnection> conn_;
    long long id_;
    TableDefPtr def_;
    OpenMode mode_;
    QString table_;
    QString columns_;
    std::shared_ptr<unsigned long long> generation_;
    std::set<long long> held_;
    std::map<long long, unsigned long long> appendedIn_;  // record -> transaction serial
    bool fileLocked_ = false;
    bool fileShared_ = false;
    // Created on the first set read.
    std::unique_ptr<PgSetReader> sets_;

  public:
    void readSet(const SetPlan& plan, const SetRowSink& sink) override {
        conn_->readPoint();
        setReader().rows(plan, sink);
    }
    std::vector<SetGroup> sumSet(const SetPlan& plan) override {
        conn_->readPoint();
        return setReader().sums(plan);
    }

  private:
    PgSetReader& setReader() {
        if (!sets_) sets_ = std::make_unique<PgSetReader>(conn_, table_, def_);
        return *sets_;
    }
};

}  // namespace

// ------------------------------------------------------------------ engine

PgEngine::PgEngine(const QString& conninfo) : conn_(std::make_shared<PgConnection>(conninfo)) {
    // The catalogue of tables, created once per database; the transaction-level
    // lock keeps two workstations starting together from racing.
    conn_->exec(
        QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(7405, 1);"
                       "CREATE SCHEMA IF NOT EXISTS kovario;"
                       "CREATE TABLE IF NOT EXISTS kovario.tables("
                       " id bigint GENERATED ALWAYS AS IDENTITY UNIQUE,"
                       " location text COLLATE \"C\" NOT NULL, name text COLLATE \"C\" NOT NULL,"
                       " def text NOT NULL, PRIMARY KEY(location, name));"
                       "COMMIT"));
}

PgEngine::~PgEngine() = default;

long long PgEngine::roundTrips() const {
    return conn_->roundTrips();
}

std::optional<PgEngine::Entry> PgEngine::lookup(const QString& location, const QString& name) {
    // Names are compared trimmed and upper-cased, locations after normLocation.
    const QString n = name.trimmed().toUpper();
    const PgResult r = conn_->run(
        QStringLiteral("meta_get"),
        QStringLiteral("SELECT id, def FROM %1 WHERE location=$1 AND name=$2").arg(kMeta),
        PgParams().text(normLocation(location)).text(n));
    if (r.rows() == 0) return std::nullopt;
    // The definition is rebuilt from the stored text on every lookup.
    return Entry{r.integer(0, 0),
                 std::make_shared<TableDef>(TableDef::deserialize(n, r.text(0, 1)))};
}

bool PgEngine::tableExists(const QString& location, const QString& name) {
    return lookup(location, name).has_value();
}

QStringList PgEngine::tables(const QString& location) {
    const PgResult r =
        conn_->run(QStringLiteral("meta_list"),
                   QStringLiteral("SELECT name FROM %1 WHERE location=$1 ORDER BY name").arg(kMeta),
                   PgParams().text(normLocation(location)));
    QStringList out;
    // Names come back in the C collation order of the catalogue column.
    for (int i = 0; i < r.rows(); ++i) out << r.text(i, 0);
    return out;
}

TableDefPtr PgEngine::structure(const QString& location, const QString& name) {
    auto e = lookup(location, name);
    return e ? e->def : nullptr;
}

void PgEngine::createTable(const QString& location, const TableDef& def) {
    // Closes any read snapshot before the DDL runs.
    conn_->writePoint();
    // A cached reader under this name would keep its old definition, so it is dropped first.
    forgetReader(location, def.name());
    checkIdent(def.name());
    const QString schema = schemaOf(location);
    const QString table = quoted(schema) + u'.' + quoted(def.name());
    // BY DEFAULT accepts an explicit _recno; appends leave it to the identity.
    QStringList cols{QStringLiteral("_recno bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"),
                     QStringLiteral("_deleted boolean NOT NULL DEFAULT false")};
    for (const FieldDef& f : def.fields()) {
        checkIdent(f.name);
        switch (f.type) {
            case FieldType::Numeric:
                // Numeric fields hold the bigint that bindRow binds through storedNumber.
                cols << quoted(f.name) + QStringLiteral(" bigint NOT NULL DEFAULT 0");
                break;
            case FieldType::Logical:
                cols << quoted(f.name) + QStringLiteral(" boolean NOT NULL DEFAULT false");
                break;
            default:
                // Char, memo and date fields are all text, dates as eight characters.
                cols << quoted(f.name) + QStringLiteral(" text NOT NULL DEFAULT ''");
                break;
        }
    }
    // Never CHAR(n): its comparisons ignore trailing blanks.
    for (size_t t = 0; t < def.tags().size(); ++t)
        cols << QStringLiteral("_k%1 text COLLATE \"C\" NOT NULL DEFAULT ''").arg(t);
    QStringList ddl{QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(quoted(schema)),
                    QStringLiteral("CREATE TABLE %1(%2)").arg(table, cols.join(u','))};
    for (size_t t = 0; t < def.tags().size(); ++t) {
        checkIdent(def.tags()[t].name);
        // Deleted records are invisible to every walk, so the index leaves them out.
        ddl << QStringLiteral("CREATE INDEX %1 ON %2(_k%3,_recno) WHERE NOT _deleted")
                   .arg(quoted(def.name() + QStringLiteral("__") + def.tags()[t].name), table)
                   .arg(t);
        // Templates get no unique index, so their keys may repeat.
        if (def.tags()[t].unique && !def.isTemplate())
            ddl << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2(_k%3) WHERE NOT _deleted")
                       .arg(quoted(def.name() + QStringLiteral("__") + def.tags()[t].name + QStringLiteral("_U")), table)
                       .arg(t);
    }
    const bool outer = !conn_->inTransaction();
    // A transaction of its own when none is open, otherwise a savepoint: a failure then undoes the
    // table, its indexes and its catalogue row together and leaves the caller's transaction
    // usable.
    conn_->exec(outer ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT kov_create"));
    try {
        // All the DDL goes in one exec, and the first failing statement stops the rest.
        conn_->exec(ddl.join(u';'));
        // The catalogue row goes in the same step as the DDL, so the two stay in agreement.
        conn_->run(QStringLiteral("meta_put"),
                   QStringLiteral("INSERT INTO %1(location,name,def) VALUES($1,$2,$3)").arg(kMeta),
                   PgParams().text(normLocation(location)).text(def.name()).text(def.serialize()));
        conn_->exec(outer ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE kov_create"));
    } catch (...) {
        try {
            conn_->exec(outer ? QStringLiteral("ROLLBACK")
                              : QStringLiteral("ROLLBACK TO kov_create; RELEASE kov_create"));
        } catch (...) {
        }
        throw;
    }
}

UniqueTagOutcome PgEngine::addUniqueTag(const QString& location, const QString& name,
                                        const QString& tag) {
    conn_->writePoint();
    UniqueTagOutcome out;
    // Refused inside a transaction because this method commits one of its own.
    if (conn_->inTransaction())
        throw DataError(
            QStringLiteral("No se puede crear una clave única dentro de una transacción"));
    const auto entry = lookup(location, name);
    const int t = entry ? entry->def->tagPos(tag) : -1;
    // An unknown table or tag, or a template, returns the outcome untouched: not added and no
    // duplicates.
    if (t < 0 || entry->def->isTemplate()) return out;
    const TableDef& def = *entry->def;
    // Already unique: reported as added without any work.
    if (def.tags()[t].unique) {
        out.added = true;
        return out;
    }
    checkIdent(def.name());
    checkIdent(def.tags()[t].name);
    forgetReader(location, def.name());
    const QString table = quoted(schemaOf(location)) + u'.' + quoted(def.name());
    // Built in one transaction over the stored keys: a duplicate stored
    // meanwhile makes it fail whole.
    conn_->exec(QStringLiteral("BEGIN"));
    try {
        conn_->exec(
            QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2(_k%3) WHERE NOT _deleted")
                .arg(quoted(def.name() + QStringLiteral("__") + def.tags()[t].name +
                            QStringLiteral("_U")),
                     table)
                .arg(t));
        conn_->run(QStringLiteral("meta_set"),
                   QStringLiteral("UPDATE %1 SET def=$3 WHERE location=$1 AND name=$2").arg(kMeta),
                   PgParams()
                       .text(normLocation(location))
                       .text(def.name())
                       .text(withUniqueTag(def, t).serialize()));
        conn_->exec(QStringLiteral("COMMIT"));
        // The definition changed, so every generation rises.
        conn_->bumpAll();
        out.added = true;
        return out;
    } catch (const DuplicateKey&) {
        // A duplicate among live keys aborts the index; after the rollback the duplicates are
        // counted below.
        conn_->exec(QStringLiteral("ROLLBACK"));
    } catch (...) {
        try {
            conn_->exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
    // Runs outside any transaction. E.g. live keys A, A, B, B, B, C give duplicateKeys 2, records
    // 5 and examples A and B.
    const PgResult r =
        conn_->exec(QStringLiteral("SELECT _k%1, COUNT(*) FROM %2 WHERE NOT _deleted GROUP BY _k%1 "
                                   "HAVING COUNT(*)>1 ORDER BY _k%1")
                        .arg(t)
                        .arg(table));
    for (int i = 0; i < r.rows(); ++i) {
        ++out.duplicateKeys;
        out.records += r.integer(i, 1);
        if (out.examples.size() < 5) out.examples << r.text(i, 0);
    }
    // When no duplicate is found now, the failure is reported as an error.
    if (out.duplicateKeys == 0)
        throw DataError(
            QStringLiteral("No se pudo crear la clave única %1 de %2").arg(tag, def.name()));
    return out;
}

void PgEngine::dropTable(const QString& location, const QString& name) {
    conn_->writePoint();
    forgetReader(location, name);
    const QString n = name.trimmed().toUpper();
    checkIdent(n);
    const bool outer = !conn_->inTransaction();
    if (outer) conn_->exec(QStringLiteral("BEGIN"));
    try {
        conn_->exec(QStringLiteral("DROP TABLE IF EXISTS %1.%2")
                        .arg(quoted(schemaOf(location)), quoted(n)));
        conn_->run(QStringLiteral("meta_drop"),
                   QStringLiteral("DELETE FROM %1 WHERE location=$1 AND name=$2").arg(kMeta),
                   PgParams().text(normLocation(location)).text(n));
        if (outer) conn_->exec(QStringLiteral("COMMIT"));
    } catch (...) {
        if (outer) {
            try {
                conn_->exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
        throw;
    }
    // Reached only on success; open tables then see a new generation.
    conn_->bumpAll();
}

std::shared_ptr<EngineTable> PgEngine::open(const QString& location, const QString& name,
                                            OpenMode mode) {
    auto e = lookup(location, name);
    if (!e)
        throw DataError(
            QStringLiteral("No existe la tabla %1 en %2").arg(name.trimmed().toUpper(), location));
    // Each open makes a new PgTable, whose constructor takes the open marker and throws EngineBusy
    // on a conflict.
    return std::make_shared<PgTable>(conn_, e->id, schemaOf(location), e->def, mode);
}

std::shared_ptr<EngineTable> PgEngine::reader(const QString& location, const QString& name) {
    // Kept by the names as given: a read finds its table without normalising them.
    const QString key = location + u'|' + name;
    auto it = readers_.find(key);
    if (it != readers_.end()) return it->second;
    auto e = lookup(location, name);
    if (!e)
        throw DataError(
            QStringLiteral("No existe la tabla %1 en %2").arg(name.trimmed().toUpper(), location));
    // Built with setReadsOnly set, so it takes no open marker and cannot conflict with other
    // opens.
    auto t = std::make_shared<PgTable>(conn_, e->id, schemaOf(location), e->def,
                                       OpenMode{true, true}, true);
    // Cached until forgetReader drops it.
    readers_[key] = t;
    return t;
}

void PgEngine::forgetReader(const QString& location, const QString& name) {
    const QString loc = normLocation(location);
    const QString n = name.trimmed().toUpper();
    for (auto it = readers_.begin(); it != readers_.end();) {
        // Matches by normalized location and name, so entries cached under any spelling of the
        // same table are dropped.
        if (normLocation(it->first.section(u'|', 0, 0)) == loc &&
            it->first.section(u'|', 1).trimmed().toUpper() == n)
            it = readers_.erase(it);
        else
            ++it;
    }
}

void PgEngine::begin() {
    conn_->begin();
}
void PgEngine::commit() {
    conn_->commit();
}
void PgEngine::rollback() {
    conn_->rollback();
}
bool PgEngine::inTransaction() const {
    return conn_->inTransaction();
}
void PgEngine::beginRead() {
    conn_->beginRead();
}
void PgEngine::endRead() {
    conn_->endRead();
}

std::optional<ServerStatus> PgEngine::serverStatus() {
    try {
        ServerStatus st;
        st.version = conn_->run(QStringLiteral("version"), QStringLiteral("SHOW server_version"), PgParams()).text(0, 0);
        // The clients of this database: the sessions of every workstation.
        const PgResult r = conn_->run(
            QStringLiteral("clients"),
            QStringLiteral("SELECT coalesce(usename,''), coalesce(host(client_addr),'local'), "
                           "coalesce(application_name,''), coalesce(state,''), coalesce(left(query,200),''), pid "
                           "FROM pg_stat_activity WHERE datname = current_database() AND backend_type = 'client backend' ORDER BY backend_start"),
            PgParams());
        for (int i = 0; i < r.rows(); ++i)
            st.connections.push_back(
                {r.text(i, 0), r.text(i, 1), r.text(i, 2), r.text(i, 3), r.text(i, 4), r.integer(i, 5)});
        return st;
    } catch (const DataError&) {
        // Errors of the query, a lost connection included, since check reports it as DataError,
        // give no status instead of throwing.
        return std::nullopt;
    }
}

QStringList PgEngine::clientTables(long long pid) {
    QStringList out;
    try {
        // Open markers are advisory locks on the pair (table id, kOpenMarker):
        // the server shows them with the table id in classid and objsubid 2.
        const PgResult r = conn_->run(
            QStringLiteral("client_tables"),
            QStringLiteral("SELECT DISTINCT t.location, t.name FROM pg_locks l JOIN %1 t ON t.id = l.classid::int8 "
                           "WHERE l.pid = $1::int4 AND l.locktype = 'advisory' AND l.objsubid = 2 AND l.objid = $2::int4 "
                           "AND l.granted AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                           "ORDER BY 1, 2")
                .arg(kMeta),
            PgParams().integer(pid).integer(kOpenMarker));
        for (int i = 0; i < r.rows(); ++i) {
            const QString location = r.text(i, 0);
            // A location equal to "BASES" is shown by the table name alone; others as
            // location/name.
            out << (location == u"BASES" ? r.text(i, 1) : location + u'/' + r.text(i, 1));
        }
    } catch (const DataError&) {
    }
    return out;
}

bool PgEngine::disconnectClient(long long pid, QString* error) {
    try {
        const PgResult r = conn_->run(
            QStringLiteral("disconnect_client"),
            QStringLiteral("SELECT pid = pg_backend_pid(), CASE WHEN pid = pg_backend_pid() THEN false "
                           "ELSE pg_terminate_backend(pid, 5000) END FROM pg_stat_activity "
                           "WHERE pid = $1::int4 AND datname = current_database() AND backend_type = 'client backend'"),
            PgParams().integer(pid));
        // No row: the pid is not a client session of this database.
        if (r.rows() == 0) {
            if (error) *error = QStringLiteral("La sesión ya no está conectada a esta base de datos");
            return false;
        }
        // First column true: the pid is this connection's own session.
        if (r.boolean(0, 0)) {
            if (error) *error = QStringLiteral("No se puede desconectar la sesión propia");
            return false;
        }
        // With a timeout of 5000 ms, pg_terminate_backend returns false when the session has not
        // ended within it.
        if (!r.boolean(0, 1)) {
            if (error) *error = QStringLiteral("El servidor no terminó la sesión");
            return false;
        }
        return true;
    } catch (const DataError& e) {
        if (error) *error = e.message();
        return false;
    }
}

std::optional<QDateTime> PgEngine::serverNow() {
    try {
        // The date as text and the time as milliseconds since midnight, both
        // from one reading of the server's clock in its own time zone.
        const PgResult r = conn_->run(
            QStringLiteral("now"),
            QStringLiteral("SELECT to_char(t,'YYYYMMDD'), (extract(epoch FROM t::time)*1000)::int8 "
                           "FROM (SELECT clock_timestamp()::timestamp AS t) AS s"),
            PgParams());
        const QDate d = STOD(r.text(0, 0));
        // Taken modulo one day before the int conversion; e.g. 45296789 ms is 12:34:56.789.
        const QTime t = QTime::fromMSecsSinceStartOfDay(int(r.integer(0, 1) % 86400000));
        // An unparseable date gives no result rather than an invalid QDateTime.
        if (!d.isValid()) return std::nullopt;
        return QDateTime(d, t);
    } catch (const DataError&) {
        return std::nullopt;
    }
}

Installation::ServerEngineFactory pgEngineFactory() {
    return [](const QString&,
              const std::array<QString, 28>& params) -> std::unique_ptr<StorageEngine> {
        // Only params[1] is used, trimmed, as the libpq connection string.
        return std::make_unique<PgEngine>(params[1].trimmed());
    };
}

}  // namespace kovario
