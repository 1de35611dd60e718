/*
 * Implements the work area over an EngineTable: one record buffer, navigation along the active tag
 * through FetchRequests, and writes through the session's wait loop. Each forward or backward step
 * fetches a batch that doubles up to a cap. The extra rows wait in ahead_ and are used only while
 * the direction and the table's generation are unchanged. Rows may arrive raw and be decoded one
 * field at a time by at(), so materialize() must run before the buffer is copied, keyed or
 * written. Moves, locks and order changes call flush() first, so a changed or pending record is
 * stored before the position changes.
 */
#include "WDBTABLE.h"

#include "DataSession.h"
#include "Text.h"

namespace kovario {

namespace {
constexpr int kMaxBatch = 512;

// The read-ahead limit: the record cache of ADS.DEF line 22 when set.
int maxBatch(const DataSession& s) {
    // A cache setting of 0 or less means unset, giving 512; a set value is capped at 4096.
    return s.XADSCACHERECORDS > 0 ? std::min(s.XADSCACHERECORDS, 4096) : kMaxBatch;
}
}  // namespace

WDBTABLE::WDBTABLE(DataSession& session, std::shared_ptr<EngineTable> table, int area, const QString& location,
                   const void* owner)
    : Area(area), oParent(owner), session_(session), table_(std::move(table)), location_(location) {
    Name = table_->def().name();
    // Table "CLI" in area 5 gets the alias "CLI0000005": the name is cut or zero-padded to 7
    // characters, then followed by the area as 3 digits.
    Alias = Name.left(7).leftJustified(7, u'0') + QStringLiteral("%1").arg(area, 3, 10, QChar(u'0'));
    // The buffer starts blank, and eof_ starts true until the first move.
    current_.values = table_->def().blankRow();
}

WDBTABLE::~WDBTABLE() = default;

const TableDef& WDBTABLE::Def() const { return table_->def(); }
const std::vector<FieldDef>& WDBTABLE::DBStruct() const { return table_->def().fields(); }

// ---------------------------------------------------------------- navigation

void WDBTABLE::becomePhantom() {
    // This sets end of file with a blank buffer and no key, and it leaves bof_ as it was.
    Row blank;
    blank.values = table_->def().blankRow();
    setRow(std::move(blank));
    key_.clear();
    eof_ = true;
}

void WDBTABLE::setRow(Row&& row) {
    // Dropping raw_ means every slot of the new row already holds its value.
    raw_.reset();
    current_ = std::move(row);
}

void WDBTABLE::setCurrent(FetchedRow&& row) {
    if (row.raw) {
        // The buffer keeps its slots; each is filled when its field is read.
        current_.recno = row.row.recno;
        current_.deleted = row.row.deleted;
        // Old slot contents remain until decoded, but decoded_ is all zeros, so at() replaces each
        // slot on its first read.
        const size_t n = table_->def().fields().size();
        current_.values.resize(n);
        decoded_.assign(n, 0);
        raw_ = std::move(row.raw);
        rawRow_ = row.rawRow;
    } else {
        setRow(std::move(row.row));
    }
    key_ = std::move(row.key);
    eof_ = false;
}

const Value& WDBTABLE::at(int i) const {
    // current_ and decoded_ are mutable, so const reads can fill the cache.
    if (raw_ && !decoded_[i]) {
        current_.values[i] = raw_->value(rawRow_, i);
        decoded_[i] = 1;
    }
    return current_.values[i];
}

void WDBTABLE::materialize() const {
    if (!raw_) return;
    for (size_t i = 0; i < current_.values.size(); ++i)
        if (!decoded_[i]) current_.values[i] = raw_->value(rawRow_, int(i));
    // Once raw_ is gone, at() stops consulting decoded_.
    raw_.reset();
}

void WDBTABLE::load(const FetchRequest& req, bool forward) {
    ahead_.clear();
    aheadPos_ = 0;
    std::vector<FetchedRow> rows;
    table_->fetch(req, rows);
    aheadGen_ = table_->generation();
    aheadDir_ = forward ? 1 : -1;
    // A short batch, such as 5 rows for a limit of 8, marks this direction as exhausted.
    aheadEnd_ = int(rows.size()) < req.limit;
    // With no rows, the phantom the caller set stays, and eof_ remains true.
    if (rows.empty()) return;
    setCurrent(std::move(rows.front()));
    for (size_t i = 1; i < rows.size(); ++i) ahead_.push_back(std::move(rows[i]));
}

void WDBTABLE::GoTop() {
    flush();
    bof_ = false;
    found_ = false;
    // The batch restarts at 1, so the following steps fetch 2, 4, 8 and so on.
    batch_ = 1;
    FetchRequest req{tag_, FetchRequest::Start::Top, {}, 0, scope_, 1};
    becomePhantom();
    load(req, true);
    // An empty table or scope is at both end and beginning of file.
    if (eof_) bof_ = true;
}

void WDBTABLE::GoBottom() {
    flush();
    bof_ = false;
    found_ = false;
    batch_ = 1;
    FetchRequest req{tag_, FetchRequest::Start::Bottom, {}, 0, scope_, 1};
    becomePhantom();
    load(req, false);
    if (eof_) bof_ = true;
}

void WDBTABLE::GoTo(long long recno) {
    flush();
    bof_ = false;
    found_ = false;
    // Read-ahead is dropped, so the next step fetches afresh from this record.
    ahead_.clear();
    aheadDir_ = 0;
    Row row;
    // Deleted records are invisible, so a deleted record ends like a missing one, at end of file.
    if (table_->read(recno, row) && !row.deleted) {
        FetchedRow fr{std::move(row), {}};
        // The key lets later After and Before requests continue from this record.
        if (tag_ >= 0) fr.key = table_->def().keyOf(tag_, fr.row.values);
        setCurrent(std::move(fr));
    } else {
        becomePhantom();
    }
}

bool WDBTABLE::takeAhead(int dir) {
    // Queued rows are stale after a direction change or any change to the table's generation.
    if (aheadDir_ != dir || aheadGen_ != table_->generation()) return false;
    if (aheadPos_ < ahead_.size()) {
        setCurrent(std::move(ahead_[aheadPos_++]));
        return true;
    }
    return false;
}

void WDBTABLE::step(int dir) {
    if (dir > 0) {
        if (eof_) return;
        bof_ = false;
        if (takeAhead(1)) return;
        // The queue is used up, and the last forward fetch was short and still current, so end of
        // file is reached without another fetch.
        if (aheadDir_ == 1 && aheadEnd_ && aheadGen_ == table_->generation()) {
            becomePhantom();
            return;
        }
        // Each refetch doubles the batch, up to maxBatch.
        batch_ = std::min(batch_ * 2, maxBatch(session_));
        FetchRequest req{tag_, FetchRequest::Start::After, key_, current_.recno, scope_, batch_};
        becomePhantom();
        load(req, true);
    } else {
        if (eof_) {  // from end of file back to the last record
            GoBottom();
            return;
        }
        if (takeAhead(-1)) return;
        const bool atStart = aheadDir_ == -1 && aheadEnd_ && aheadGen_ == table_->generation();
        // The row must be complete before it is copied, because it is restored if nothing lies
        // before it.
        materialize();
        Row keep = current_;
        QString keepKey = key_;
        if (!atStart) {
            batch_ = std::min(batch_ * 2, maxBatch(session_));
            FetchRequest req{tag_, FetchRequest::Start::Before, key_, current_.recno, scope_, batch_};
            load(req, false);
            // load replaces the current row only when something came back. An unchanged recno and
            // key therefore mean nothing precedes this record.
            if (current_.recno != keep.recno || key_ != keepKey) return;  // moved back one record
        }
        // Nothing before: beginning of file, positioned on the first record.
        setRow(std::move(keep));
        key_ = std::move(keepKey);
        eof_ = false;
        bof_ = true;
        ahead_.clear();
        aheadDir_ = -1;
        aheadEnd_ = true;
        aheadGen_ = table_->generation();
    }
}

void WDBTABLE::Skip(long long count) {
    flush();
    found_ = false;
    // Skip(0) reads the current record again from the table, and at end of file it does nothing.
    if (count == 0) {
        if (!eof_) GoTo(current_.recno);
        return;
    }
    // Moving forward from end of file does nothing, while moving backward still reaches the last
    // record.
    if (eof_ && count > 0) return;
    const int dir = count > 0 ? 1 : -1;
    for (long long i = 0; i < (count > 0 ? count : -count); ++i) {
        step(dir);
        // With two records left, Skip(5) stops at end of file on the third step.
        if (eof_ || bof_) break;
    }
}

bool WDBTABLE::Seek(const QString& key, bool soft) {
    flush();
    bof_ = false;
    batch_ = 1;
    if (tag_ < 0) throw DataError(QStringLiteral("%1: búsqueda sin índice activo").arg(Name));
    FetchRequest req{tag_, FetchRequest::Start::AtOrAfterKey, key, 0, scope_, 1};
    becomePhantom();
    load(req, true);
    // The comparison is by prefix, so seeking "C00" finds a stored "C001". A soft miss stays where
    // AtOrAfterKey landed.
    found_ = !eof_ && key_.startsWith(key);
    // An exact miss forces end of file and discards the read-ahead.
    if (!found_ && !soft) {
        becomePhantom();
        ahead_.clear();
        aheadDir_ = 0;
    }
    return found_;
}

void WDBTABLE::SetOrder(const QString& tag) {
    flush();
    const QString t = tag.trimmed();
    if (t.isEmpty()) {
        tag_ = -1;
    } else {
        const int pos = table_->def().tagPos(t);
        // An unknown tag throws after the flush and leaves the previous order in force.
        if (pos < 0) throw DataError(QStringLiteral("Índice inexistente: %1 en %2").arg(t, Name));
        tag_ = pos;
    }
    // Changing order drops the scope and read-ahead but keeps the record, whose key is recomputed
    // for the new tag.
    scope_ = Scope();
    ahead_.clear();
    aheadDir_ = 0;
    materialize();
    key_ = (!eof_ && tag_ >= 0) ? table_->def().keyOf(tag_, current_.values) : QString();
}

QString WDBTABLE::OrdName() const { return tag_ < 0 ? QString() : table_->def().tags()[tag_].name; }

void WDBTABLE::SetScope(const QString& top, const QString& bottom) {
    scope_ = Scope{top, bottom, true};
    ahead_.clear();
    aheadDir_ = 0;
}

void WDBTABLE::ClearScope() {
    scope_ = Scope();
    ahead_.clear();
    aheadDir_ = 0;
}

void WDBTABLE::resetPosition() {
    // Pending changes are thrown away, not written, before repositioning.
    discardChanges();
    ClearScope();
    GoTop();
}

// -------------------------------------------------------------------- fields

int WDBTABLE::FCount() const { return int(table_->def().fields().size()); }

QString WDBTABLE::FieldName(int pos) const { return field(pos).name; }

// This converts the definition's 0-based index to the 1-based position.
int WDBTABLE::FieldPos(const QString& name) const { return table_->def().fieldPos(name) + 1; }

const FieldDef& WDBTABLE::field(int pos) const {
    const auto& f = table_->def().fields();
    if (pos < 1 || pos > int(f.size()))
        throw DataError(QStringLiteral("%1: campo número %2 inexistente").arg(Name).arg(pos));
    return f[pos - 1];
}

int WDBTABLE::posOf(const QString& name) const {
    for (const auto& [n, p] : positions_)
        if (n == name) return p;
    const int p = FieldPos(name);
    // Only found names are cached, at most 64 of them; an unknown name throws every time.
    if (p > 0 && positions_.size() < 64) positions_.emplace_back(name, p);
    if (p <= 0) throw DataError(QStringLiteral("%1: campo inexistente %2").arg(Name, name));
    return p;
}

Value WDBTABLE::FieldGet(int pos) const {
    const FieldDef& f = field(pos);
    const Value& v = at(pos - 1);
    // Char values are stored without trailing blanks and handed back padded to the field width.
    if (f.type == FieldType::Char) return Value(PADR(v.toText(), f.width));
    return v;
}

Value WDBTABLE::FieldGet(const QString& name) const { return FieldGet(posOf(name)); }

QString WDBTABLE::Str(const QString& name) const {
    QString t = at(posOf(name) - 1).toText();
    // Only trailing blanks are removed; leading blanks stay.
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == u' ') --n;
    return t.left(n);
}
Decimal WDBTABLE::Num(const QString& name) const { return at(posOf(name) - 1).toNumber(); }
QDate WDBTABLE::Date(const QString& name) const { return at(posOf(name) - 1).toDate(); }
bool WDBTABLE::Log(const QString& name) const { return at(posOf(name) - 1).toLogical(); }

void WDBTABLE::checkWrite() const {
    if (eof_) throw DataError(QStringLiteral("%1: no hay registro actual para modificar").arg(Name));
    // A pending append and an exclusive table both need no record lock.
    if (!appending_ && !table_->exclusive() && !table_->holdsRecord(current_.recno))
        throw DataError(QStringLiteral("%1: se requiere bloquear el registro %2 antes de modificarlo")
                            .arg(Alias)
                            .arg(current_.recno));
}

void WDBTABLE::FieldPut(int pos, const Value& value) {
    const FieldDef& f = field(pos);
    checkWrite();
    Value stored;
    switch (f.type) {
        case FieldType::Char:
        case FieldType::Memo: {
            if (!value.isText() && !value.isNull())
                throw DataError(QStringLiteral("El campo %1 de %2 es de texto").arg(f.name, Name));
            QString t = value.toText();
            if (f.type == FieldType::Char) {
                qsizetype n = t.size();
                while (n > 0 && t.at(n - 1) == u' ') --n;
                // Trailing blanks do not count: "AB" followed by three blanks fits a width of 2
                // and is stored as "AB".
                if (n > f.width)
                    throw DataError(QStringLiteral("El valor no cabe en el campo %1 de %2 (%3 caracteres): %4")
                                        .arg(f.name, Name)
                                        .arg(f.width)
                                        .arg(t.trimmed()));
                t.truncate(n);
            }
            stored = Value(t);
            break;
        }
        case FieldType::Numeric: {
            if (!value.isNumber() && !value.isNull())
                throw DataError(QStringLiteral("El campo %1 de %2 es numérico").arg(f.name, Name));
            // Rounding happens before the fit check, so 12.345 in a (6,2) field is checked as
            // 12.35.
            Decimal d = value.toNumber().round(f.decimals);
            if (!d.fitsField(f.width, f.decimals))
                throw DataError(QStringLiteral("El valor %1 no cabe en el campo %2 de %3 (%4,%5)")
                                    .arg(d.toString(), f.name, Name)
                                    .arg(f.width)
                                    .arg(f.decimals));
            stored = Value(d);
            break;
        }
        case FieldType::Date:
            if (!value.isDate() && !value.isNull())
                throw DataError(QStringLiteral("El campo %1 de %2 es una fecha").arg(f.name, Name));
            // A null value stores the default of the field's kind here and in the other branches:
            // an empty date, false, empty text or Decimal().
            stored = Value(value.toDate());
            break;
        case FieldType::Logical:
            if (!value.isLogical() && !value.isNull())
                throw DataError(QStringLiteral("El campo %1 de %2 es lógico").arg(f.name, Name));
            stored = Value(value.toLogical());
            break;
    }
    // Without this, a later lazy decode of the same slot would overwrite the new value with the
    // raw one.
    materialize();
    current_.values[pos - 1] = std::move(stored);
    dirty_ = true;
}

void WDBTABLE::FieldPut(const QString& name, const Value& value) { FieldPut(posOf(name), value); }

// ------------------------------------------------------------------- records

long long WDBTABLE::RecNo() const {
    // A pending append takes its number when it is written.
    if (appending_) const_cast<WDBTABLE*>(this)->flush();
    // At end of file the number is one past the last record.
    return eof_ ? table_->lastRec() + 1 : current_.recno;
}
long long WDBTABLE::LastRec() const { return table_->lastRec(); }
long long WDBTABLE::RecCount() const { return table_->recCount(); }

void WDBTABLE::flush() {
    // There is nothing to write, or the table is detached.
    if (!(dirty_ || appending_) || !table_) return;
    materialize();
    // Written even when the wait is cancelled later: a write that cannot get the
    // database keeps the buffer so that nothing typed is lost silently.
    bool ok = false;
    try {
        // The closure either inserts a pending append or writes the changed record. When waitFor
        // returns false, DataError is raised with dirty_ still set, so the buffer stays for
        // another try.
        ok = session_.waitFor(
            [&] {
                if (appending_) {
                    // The record number is known only once the row is inserted.
                    current_.recno = table_->appendRow(current_);
                    appending_ = false;
                    // The new record's lock is the open transaction's to release.
                    if (session_.XADSTRANS) session_.registerLock(*this);
                } else {
                    table_->write(current_);
                }
                return true;
            },
            [] { return QStringLiteral("Base de datos ocupada por otra estación"); }, 1,
            [] { return QStringLiteral("Base de datos ocupada por otra estación"); });
    } catch (const DuplicateKey&) {
        // The write is refused whole: an append is dropped, a change forgotten
        // and the record shown as stored.
        dirty_ = false;
        // After a refused write the state is reset, and the DuplicateKey is then passed on to the
        // caller.
        if (appending_) {
            appending_ = false;
            becomePhantom();
        } else {
            Row stored;
            if (table_->read(current_.recno, stored)) setRow(std::move(stored));
        }
        throw;
    }
    if (!ok) throw DataError(QStringLiteral("No se pudo grabar el registro %1 de %2").arg(current_.recno).arg(Name));
    dirty_ = false;
    // Edited fields may change the record's key, so the key is computed again.
    if (tag_ >= 0) key_ = table_->def().keyOf(tag_, current_.values);
}

void WDBTABLE::discardChanges() {
    dirty_ = false;
    // A changed existing record keeps its edited values in the buffer; only the dirty mark is
    // cleared.
    if (appending_) {  // the append never reached the table
        appending_ = false;
        becomePhantom();
    }
}

// The new record lives in the buffer until its first write, which inserts it
// with its fields and its lock in one step: no blank record is ever stored.
bool WDBTABLE::Append() {
    flush();
    Row blank;
    blank.values = table_->def().blankRow();
    setRow(std::move(blank));
    appending_ = true;
    // The key comes from the blank row, and the record is neither at end nor at beginning of file.
    key_ = tag_ >= 0 ? table_->def().keyOf(tag_, current_.values) : QString();
    eof_ = bof_ = found_ = false;
    ahead_.clear();
    aheadDir_ = 0;
    return true;
}

void WDBTABLE::Delete() {
    // flush() stores a pending append first, so the record has a number before it is marked.
    checkWrite();
    flush();
    table_->setDeleted(current_.recno, true);
    current_.deleted = true;
}

void WDBTABLE::Recall() {
    checkWrite();
    flush();
    table_->setDeleted(current_.recno, false);
    current_.deleted = false;
}

void WDBTABLE::Commit() { flush(); }

bool WDBTABLE::RLock() {
    if (eof_) return false;
    flush();
    // On failure the buffer is left as read before the attempt.
    if (!table_->tryLockRecord(current_.recno)) return false;
    // Another workstation may have changed the record since it was read.
    Row fresh;
    if (table_->read(current_.recno, fresh)) {
        setRow(std::move(fresh));
        if (tag_ >= 0) key_ = table_->def().keyOf(tag_, current_.values);
    }
    return true;
}

bool WDBTABLE::FLock() {
    flush();
    return table_->tryLockFile();
}

void WDBTABLE::Unlock() {
    flush();
    table_->unlockAll();
}

// A pending append counts as locked.
bool WDBTABLE::HoldsLock() const { return !eof_ && (appending_ || table_->holdsRecord(current_.recno)); }

void WDBTABLE::Zap() {
    // Pending changes are dropped, so nothing is written into the emptied table.
    discardChanges();
    table_->zap();
    becomePhantom();
    ahead_.clear();
    aheadDir_ = 0;
}

// Afterwards Used() is false and flush() does nothing.
void WDBTABLE::detach() { table_.reset(); }

}  // namespace kovario
