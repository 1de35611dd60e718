/*
 * Browse is a paging grid over a WDBTABLE that tracks the current record (cur_, curKey_), the
 * first visible record (top_, topKey_) and the current row's offset in the window (curRow_). Every
 * move re-finds records through goRow, by record number and then by key, so edits and deletions
 * done elsewhere are tolerated. visibleRows reads the window for the form, which is bound through
 * attach and repainted through refreshGrid. Around this sit up to 8 sort entries, a scope, marks,
 * quick and pattern searches, cell editing, a context menu and a one-minute repaint timer.
 * DISABLE_BROWSE freezes the last rows read until ENABLE_BROWSE refreshes.
 */
#include "Browse.h"

#include "Clock.h"
#include "GridReports.h"

#include "Form.h"
#include "FrontEnd.h"
#include "Picture.h"
#include "QuickSearch.h"
#include "TableLayer.h"
#include "Text.h"
#include "Traduct.h"
#include "WDBTABLE.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace kovario {

namespace {
const QString kNoSort = QStringLiteral(
    "No se puede realizar la búsqueda rápida\rpues esta ventana no permite ordenamientos sobre "
    "columnas");
}

Browse::Browse(WDBTABLE* table) : table_(table) {}

// Stops the timer and unbinds the grid from its form.
Browse::~Browse() {
    CLOSEBROWSE();
}

void Browse::attach(Form* form, int id) {
    form_ = form;
    id_ = id;
    if (form_) form_->bindGrid(id_, this);
}

void Browse::AGREGARCOL(const QString& heading, const QString& field, const QString& picture,
                        int align) {
    // The field name is upper-cased, and the heading goes through CHECK_TRADUCT.
    columns_.push_back({CHECK_TRADUCT(heading), field.toUpper(), picture, {}, align});
}

void Browse::AGREGARCOL(const QString& heading, std::function<Value(WDBTABLE&)> compute,
                        int align) {
    // A computed column has an empty field, so canSearch refuses quick search on it.
    columns_.push_back({CHECK_TRADUCT(heading), QString(), QString(), std::move(compute), align});
}

QStringList Browse::headings() const {
    QStringList out;
    for (const BrowseColumn& c : columns_) out << c.heading;
    return out;
}

void Browse::BROWMARKS(const BrowseOptions& o) {
    opts_ = o;
    // Only 8 sort entries are kept; SET_INDEXCOL also limits entries to 1..8.
    if (opts_.sortable.size() > 8) opts_.sortable.resize(8);
    // The high bound defaults to the low one, so a single prefix such as "A" scopes keys from "A"
    // to "A".
    if (!opts_.scopeLow.isEmpty() || opts_.scopeHigh) {
        scopeOn_ = true;
        scopeLow_ = opts_.scopeLow;
        scopeHigh_ = opts_.scopeHigh.value_or(opts_.scopeLow);
    }
    // The initial sort is clamped into 1..size; for example, 0 with 3 entries gives 1. It is 0
    // when there are no entries.
    sortEntry_ =
        opts_.sortable.empty() ? 0 : std::clamp(opts_.initialSort, 1, int(opts_.sortable.size()));
    // Without goTop, only the scope is applied, and the table and cur_ stay where they are.
    if (opts_.goTop) {
        applySortEntry(true);
        if (!opts_.initialSearch.isEmpty()) seekText(opts_.initialSearch);
    } else if (scopeOn_) {
        table_->SetScope(scopeLow_, scopeHigh_);
    }
    // The timer starts only once, firing every 60000 ms, and only when a front end exists.
    if (timer_ == 0 && FrontEnd::hasCurrent())
        timer_ = FrontEnd::current().startTimer(60000, [this] { timerTick(); });
    repaint();
}

void Browse::SIMPLEBROWSE(bool noContextMenu, int markWidth) {
    BrowseOptions o;
    o.markWidth = markWidth;
    contextMenuOn_ = !noContextMenu;
    BROWMARKS(o);
}

void Browse::CLOSEBROWSE() {
    // Zeroing timer_ and form_ makes a later call, such as from the destructor, do nothing more.
    if (timer_ != 0 && FrontEnd::hasCurrent()) FrontEnd::current().stopTimer(timer_);
    timer_ = 0;
    if (form_) form_->bindGrid(id_, nullptr);
    form_ = nullptr;
}

void Browse::applySortEntry(bool goTop) {
    // sortEntry_ is 1-based; the second member of the pair is the tag.
    if (sortEntry_ > 0) table_->SetOrder(opts_.sortable[size_t(sortEntry_ - 1)].second);
    if (scopeOn_) table_->SetScope(scopeLow_, scopeHigh_);
    // The current row is kept under the new order by looking it up by record number only, and it
    // becomes the top of the window at row 0. The top of the table is used if the row is gone.
    if (goTop || cur_ == 0) {
        positionAtTop();
    } else if (goRow(cur_, QString())) {
        setCurrent();
        top_ = cur_;
        topKey_ = curKey_;
        curRow_ = 0;
    } else {
        positionAtTop();
    }
}

namespace {

// The record is still visible but its key changed (an edited code moved it).
bool movedInScope(WDBTABLE& t, long long recno, const QString& key) {
    if (key.isEmpty()) return false;
    t.GoTo(recno);
    if (t.Eof()) return false;
    const QString now = t.CurrentKey();
    if (now == key) return false;
    const Scope& s = t.CurrentScope();
    return !s.active || (now.left(s.top.size()) >= s.top && now.left(s.bottom.size()) <= s.bottom);
}

}  // namespace

// On an empty table everything is zeroed; cur_ 0 means there is no current row.
void Browse::positionAtTop() {
    table_->GoTop();
    curRow_ = 0;
    if (table_->Eof()) {
        cur_ = top_ = 0;
        curKey_.clear();
        topKey_.clear();
        return;
    }
    setCurrent();
    top_ = cur_;
    topKey_ = curKey_;
}

// Tells the screen, once a navigation ends, that the current row may have changed.
struct Browse::MoveNotice {
    // onMove fires on every exit from the navigation, including early returns and moves that
    // changed nothing.
    explicit MoveNotice(Browse* b) : b_(b) {}
    ~MoveNotice() {
        if (b_->onMove) b_->onMove();
    }
    Browse* b_;
};

void Browse::setCurrent() {
    // The table must already stand on the record.
    cur_ = table_->RecNo();
    curKey_ = table_->CurrentKey();
}

// The top becomes the last record. Skip(1) then leaves the table past the end, so callers see no
// row.
void Browse::noRow() {
    cur_ = 0;
    curKey_.clear();
    curRow_ = 0;
    // The grid shows its end.
    table_->GoBottom();
    top_ = table_->Eof() ? 0 : table_->RecNo();
    topKey_ = table_->Eof() ? QString() : table_->CurrentKey();
    table_->Skip(1);
}

// Record 0 is never found. An empty key accepts the record as it is. With a key, a soft seek can
// land on the nearest following key, so true may mean a different record.
bool Browse::goRow(long long recno, const QString& key) {
    if (recno == 0) return false;
    table_->GoTo(recno);
    if (!table_->Eof() && (key.isEmpty() || table_->CurrentKey() == key)) return true;
    if (key.isEmpty()) return false;
    // The row went away or changed its key: the nearest following key.
    table_->Seek(key, true);
    return !table_->Eof();
}

void Browse::SET_SCOPE(const QString& low, const std::optional<QString>& high, bool repaintNow,
                       const QString& extra) {
    // extra is not part of the scope; scopePrefix adds it to seeks.
    scopeOn_ = true;
    scopeLow_ = low;
    scopeHigh_ = high.value_or(low);
    scopeExtra_ = extra;
    table_->SetScope(scopeLow_, scopeHigh_);
    positionAtTop();
    if (repaintNow) repaint();
}

// Neither repositions nor repaints.
void Browse::CLEAR_SCOPE() {
    scopeOn_ = false;
    table_->ClearScope();
}

void Browse::SET_INDEXCOL(int entry, const QString& tag, int column) {
    // The list grows to the entry; a column of 0 or less keeps the existing one. The entry becomes
    // active only if none was.
    if (entry < 1 || entry > 8) return;
    if (int(opts_.sortable.size()) < entry) opts_.sortable.resize(size_t(entry));
    auto& e = opts_.sortable[size_t(entry - 1)];
    e.second = tag;
    if (column > 0) e.first = column;
    if (sortEntry_ == 0) sortEntry_ = entry;
}

bool Browse::sortByColumn(int column, bool goTop) {
    // The first entry bound to the column wins; false means the column cannot be sorted.
    if (detached_) return false;
    for (size_t i = 0; i < opts_.sortable.size(); ++i) {
        if (opts_.sortable[i].first != column) continue;
        if (beforeSort) beforeSort();
        sortEntry_ = int(i) + 1;
        applySortEntry(goTop);
        repaint();
        if (form_) form_->setFocus(id_);
        return true;
    }
    return false;
}

int Browse::sortColumn() const {
    return sortEntry_ > 0 ? opts_.sortable[size_t(sortEntry_ - 1)].first : 0;
}

void Browse::ORDERSHOW() {
    // Returns to the initial sort entry while keeping the current row.
    sortEntry_ =
        opts_.sortable.empty() ? 0 : std::clamp(opts_.initialSort, 1, int(opts_.sortable.size()));
    applySortEntry(false);
    repaint();
}

GridRow Browse::readRow() {
    GridRow r;
    // Reads the record the table stands on, so callers position it first. The colour selector gets
    // the 1-based column, and the colour is 0 without a selector.
    r.recno = table_->RecNo();
    r.marked = ISOBMARK2(r.recno);
    for (size_t c = 0; c < columns_.size(); ++c) {
        const BrowseColumn& col = columns_[c];
        const Value v = col.compute ? col.compute(*table_) : table_->FieldGet(col.field);
        r.cells << TRANSFORM(v, col.picture);
        r.colours.push_back(colourSel_ ? colourSel_(*table_, int(c) + 1) : 0);
    }
    ++rowsRead_;
    return r;
}

std::vector<GridRow> Browse::visibleRows(int count) {
    // While detached, the frozen cache is returned and the table is not touched.
    if (detached_) return cache_;
    // visible_ is reused by commitEdit when it steps rows down.
    if (count > 0) visible_ = count;
    std::vector<GridRow> out;
    // A current row without a top becomes the top.
    if (top_ == 0 && cur_ != 0) {
        top_ = cur_;
        topKey_ = curKey_;
    }
    if (top_ == 0 && cur_ == 0 && !table_->Eof()) positionAtTop();
    if (top_ != 0 && !goRow(top_, topKey_)) {
        positionAtTop();
        if (top_ != 0) goRow(top_, topKey_);
    }
    if (top_ != 0) {
        // goRow may have landed on a following key, so the top is read back from the table.
        top_ = table_->RecNo();
        topKey_ = table_->CurrentKey();
        // At most count rows are read, fewer near the end.
        for (int i = 0; i < count && !table_->Eof(); ++i) {
            out.push_back(readRow());
            table_->Skip(1);
        }
    }
    // The current row must be in the window.
    bool seen = false;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i].recno == cur_) {
            curRow_ = int(i);
            seen = true;
        }
    // If the current record is not in the window, for example after the top moved past it, the
    // first row becomes current.
    if (!seen && cur_ != 0 && !out.empty()) {
        cur_ = out.front().recno;
        curRow_ = 0;
        goRow(cur_, QString());
        curKey_ = table_->CurrentKey();
    }
    // Leaves the table on the current row, or past the end, for later field reads.
    syncTable();
    cache_ = out;
    return out;
}

void Browse::setCurrentColumn(int c) {
    if (c >= 1 && c <= int(columns_.size())) curCol_ = c;
}

bool Browse::DELETE_CURRENT(const QString& question, int kind) {
    // The table is synced before the question so a row exists. It is synced again after the
    // answer, just before locking. A failed lock returns false without deleting.
    if (!syncTable()) return false;
    const int answer = MESSAGE_BOX(question, QStringLiteral("Advertencia"), kind);
    if (answer != IDOK && answer != IDYES) return false;
    if (!syncTable() || !LOCK_FOR_MODIFY(table_)) return false;
    table_->Delete();
    UNLOCK_FOR_MODIFY(table_);
    // Adjusts rowCount_, which is part of the key bounds cache, and refresh moves the cursor off
    // the deleted row.
    addToRowCount(-1);
    refresh();
    return true;
}

bool Browse::syncTable() {
    // On failure cur_ becomes 0 and the table is left past the end.
    if (cur_ != 0 && goRow(cur_, curKey_)) {
        setCurrent();
        return true;
    }
    if (cur_ != 0) cur_ = 0;
    table_->GoBottom();
    table_->Skip(1);
    return false;
}

void Browse::refresh() {
    // Clearing the cache key forces keyBounds to reread.
    bounds_.of.clear();  // writes may have moved the first or last key
    // An edited row that moved along the tag stays current where its new key
    // puts it, instead of leaving the view: the top stays where it was unless
    // the row moved above it or far below it.
    if (cur_ != 0 && movedInScope(*table_, cur_, curKey_)) {
        setCurrent();
        const long long moved = cur_;
        const QString movedKey = curKey_;
        // Restores the top so the walk below starts from it.
        if (top_ == 0 || !goRow(top_, topKey_))
            positionAtTop();
        else
            setCurrent();
        top_ = cur_;
        topKey_ = curKey_;
        curRow_ = 0;
        // Walks up to 15 rows from the top looking for the moved record. If it is found, the top
        // stays and curRow_ is its distance, so a row now 3 below the top gets curRow_ 3.
        // Otherwise the moved record becomes the top.
        for (; curRow_ < 15 && !table_->Eof() && table_->RecNo() != moved; ++curRow_)
            table_->Skip(1);
        if (table_->Eof() || table_->RecNo() != moved) {
            top_ = moved;
            topKey_ = movedKey;
            curRow_ = 0;
        }
        cur_ = moved;
        curKey_ = movedKey;
        table_->GoTo(moved);
        repaint();
        return;
    }
    // The current row is gone: the last record becomes current, or the top when the table is
    // empty.
    if (cur_ != 0 && !goRow(cur_, curKey_)) {
        // Gone: the nearest row before the end, else the top.
        table_->GoBottom();
        if (table_->Eof()) {
            positionAtTop();
        } else {
            setCurrent();
        }
    } else if (cur_ != 0) {
        setCurrent();
    }
    // A vanished top is replaced by the current row at offset 0.
    if (top_ != 0 && !goRow(top_, topKey_)) {
        top_ = cur_;
        topKey_ = curKey_;
        curRow_ = 0;
    }
    if (top_ == 0) positionAtTop();
    repaint();
}

bool Browse::down(int visible) {
    const MoveNotice notice(this);
    // At the end, the current row is restored and the result is false.
    if (detached_ || cur_ == 0 || !goRow(cur_, curKey_)) return false;
    table_->Skip(1);
    if (table_->Eof()) {
        goRow(cur_, curKey_);
        return false;
    }
    setCurrent();
    // Reaching the window's height scrolls by one record. With visible 10 and curRow_ 9, the top
    // advances and curRow_ stays 9.
    if (++curRow_ >= visible) {
        if (goRow(top_, topKey_)) {
            table_->Skip(1);
            top_ = table_->RecNo();
            topKey_ = table_->CurrentKey();
        }
        curRow_ = visible - 1;
    }
    return true;
}

bool Browse::up(int visible) {
    const MoveNotice notice(this);
    (void)visible;
    if (detached_ || cur_ == 0 || !goRow(cur_, curKey_)) return false;
    table_->Skip(-1);
    if (table_->Bof()) {
        goRow(cur_, curKey_);
        return false;
    }
    setCurrent();
    // Stepping above row 0 makes the new current row the top, scrolling by one.
    if (curRow_ == 0) {
        top_ = cur_;
        topKey_ = curKey_;
    } else {
        --curRow_;
    }
    return true;
}

void Browse::pageDown(int visible) {
    // Takes at most visible - 1 single steps, stopping at either end; each step fires onMove.
    for (int i = 0; i < visible - 1 && down(visible); ++i) {
    }
}

void Browse::pageUp(int visible) {
    for (int i = 0; i < visible - 1 && up(visible); ++i) {
    }
}

void Browse::goTop() {
    const MoveNotice notice(this);
    if (!detached_) positionAtTop();
}

void Browse::goBottom(int visible) {
    const MoveNotice notice(this);
    if (detached_) return;
    table_->GoBottom();
    if (table_->Eof()) {
        positionAtTop();
        return;
    }
    setCurrent();
    // Walks back up to visible - 1 records to find the top. With visible 10 and 4 records, back
    // ends at 3, the top is record 1 and curRow_ is 3.
    int back = 0;
    while (back < visible - 1) {
        table_->Skip(-1);
        if (table_->Bof()) break;
        ++back;
    }
    if (table_->Bof()) table_->GoTop();
    top_ = table_->RecNo();
    topKey_ = table_->CurrentKey();
    curRow_ = back;
}

namespace {

// A key's place between two others, as a number: the characters after the
// prefix both bounds share are digits of a mixed base. A position where both
// bounds hold a digit or a blank counts in tens (a blank as a zero, so
// right-aligned numbers read as numbers); any other position counts in the
// ordered alphabet of blank, digits and capitals. Enough to place a row.
constexpr int kKeyDigits = 6;
const QString kAlphabet = QStringLiteral(" 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

struct KeyScale {
    qsizetype from = 0;        // length of the shared prefix
    std::vector<bool> digits;  // per position: counts in tens
};

bool digitOrBlank(QChar c) {
    return c == u' ' || (c >= u'0' && c <= u'9');
}

QChar at(const QString& key, qsizetype i) {
    return i < key.size() ? key[i] : QChar(u' ');
}

KeyScale scaleOf(const QString& first, const QString& last) {
    KeyScale s;
    while (s.from < first.size() && s.from < last.size() && first[s.from] == last[s.from]) ++s.from;
    for (int i = 0; i < kKeyDigits; ++i)
        s.digits.push_back(digitOrBlank(at(first, s.from + i)) &&
                           digitOrBlank(at(last, s.from + i)));
    return s;
}

// The rank of a character in the alphabet: the nearest entry not above it.
int rankOf(QChar c) {
    int rank = 0;
    for (int i = 0; i < int(kAlphabet.size()); ++i)
        if (kAlphabet[i] <= c) rank = i;
    return rank;
}

// For example, with bounds "C 10" and "C 90", from is 2 and every position counts in tens. The
// keys read 100000 and 900000, so "C 50" reads 500000, which is halfway.
double keyValue(const KeyScale& s, const QString& key) {
    double v = 0;
    for (int i = 0; i < kKeyDigits; ++i) {
        const QChar c = at(key, s.from + i);
        if (s.digits[size_t(i)]) {
            // A non-digit in a tens position counts as 9 above '9' and as 0 otherwise.
            v = v * 10 + (c >= u'0' && c <= u'9' ? c.unicode() - u'0' : c > u'9' ? 9 : 0);
        } else {
            v = v * double(kAlphabet.size()) + rankOf(c);
        }
    }
    return v;
}

// The key text of a value, after the shared prefix of `first`. Leading zeros
// of a run of digit positions are written as `first` writes them there, so a
// right-aligned number seeks among its blanks.
QString keyOfValue(const KeyScale& s, const QString& first, double v) {
    // Digits are written from the right, each in its position's base, and are clamped when v
    // overflows the six positions.
    QString out(kKeyDigits, u' ');
    for (int i = kKeyDigits - 1; i >= 0; --i) {
        const int base = s.digits[size_t(i)] ? 10 : int(kAlphabet.size());
        const int digit = std::clamp(int(std::fmod(v, double(base))), 0, base - 1);
        out[i] = s.digits[size_t(i)] ? QChar(char16_t(u'0' + digit)) : kAlphabet[digit];
        v = std::floor(v / base);
    }
    bool leading = true;
    for (int i = 0; i < kKeyDigits; ++i) {
        if (!s.digits[size_t(i)]) {
            leading = true;
            continue;
        }
        if (leading && out[i] == u'0' && at(first, s.from + i) == u' ') {
            out[i] = u' ';
        } else {
            leading = false;
        }
    }
    // The result is the shared prefix plus 6 characters.
    return first.left(s.from) + out;
}

}  // namespace

const Browse::KeyBounds& Browse::keyBounds() {
    const Scope& scope = table_->CurrentScope();
    // The cache key joins the order name, the scope bounds and the row count with \x1f separators,
    // so a change to any of them rereads the bounds.
    const QString of = table_->OrdName() + u'\x1f' +
                       (scope.active ? scope.top + u'\x1f' + scope.bottom : QString()) + u'\x1f' +
                       QString::number(rowCount_);
    if (bounds_.of == of && !bounds_.first.isEmpty()) return bounds_;
    const long long back = table_->RecNo();
    bounds_ = {of, {}, {}};
    table_->GoTop();
    if (!table_->Eof()) {
        bounds_.first = table_->CurrentKey();
        table_->GoBottom();
        bounds_.last = table_->CurrentKey();
    }
    // Restores the record the table stood on.
    if (back > 0) table_->GoTo(back);
    return bounds_;
}

double Browse::position() {
    if (detached_ || cur_ == 0) return 0;
    // A negative order number is treated as record order; record 51 of 101 gives (51 - 1) / (101 -
    // 1) = 0.5.
    if (table_->OrdNumber() < 0) {
        // Record order: the record number among all of them.
        const long long last = table_->LastRec();
        return last > 1 ? std::clamp(double(cur_ - 1) / double(last - 1), 0.0, 1.0) : 0;
    }
    const KeyBounds& b = keyBounds();
    // Keys at or before the first give 0, keys at or after the last give 1, and anything between
    // is linear in the key values.
    if (b.first.isEmpty() || curKey_ <= b.first) return 0;
    if (curKey_ >= b.last) return 1;
    const KeyScale s = scaleOf(b.first, b.last);
    const double low = keyValue(s, b.first), high = keyValue(s, b.last);
    if (high <= low) return 0;
    return std::clamp((keyValue(s, curKey_) - low) / (high - low), 0.0, 1.0);
}

void Browse::goPosition(double fraction, int visible) {
    if (detached_) return;
    if (fraction <= 0) {
        goTop();
        return;
    }
    if (fraction >= 1) {
        goBottom(visible);
        return;
    }
    if (table_->OrdNumber() < 0) {
        const MoveNotice notice(this);
        // The nearest live record at or after the record number.
        const long long last = table_->LastRec();
        // A fraction of 0.5 over 101 records goes to 1 + 50 = 51. A missing record is skipped
        // forward to the next live one up to the last.
        table_->GoTo(std::clamp<long long>(1 + std::llround(fraction * double(last - 1)), 1, last));
        for (long long n = table_->RecNo() + 1; table_->Eof() && n <= last; ++n) table_->GoTo(n);
        if (table_->Eof()) table_->GoBottom();
        if (table_->Eof()) return noRow();
        setCurrent();
        top_ = cur_;
        topKey_ = curKey_;
        curRow_ = 0;
        return;
    }
    const KeyBounds& b = keyBounds();
    if (b.first.isEmpty()) return;
    const MoveNotice notice(this);
    const KeyScale s = scaleOf(b.first, b.last);
    const double low = keyValue(s, b.first), high = keyValue(s, b.last);
    // The target key is floored and never seeks below the first key. If the soft seek finds
    // nothing, the grid goes to the bottom.
    const QString key = keyOfValue(s, b.first, std::floor(low + fraction * (high - low)));
    if (!seekKey(std::max(key, b.first), true)) goBottom(visible);
}

void Browse::clickRow(int row, int visible) {
    const MoveNotice notice(this);
    // row counts from the top of the window; rows outside it, or past the table's end, are
    // ignored.
    if (detached_ || row < 0 || row >= visible || !goRow(top_, topKey_)) return;
    if (row > 0) table_->Skip(row);
    if (table_->Eof()) return;
    setCurrent();
    curRow_ = row;
}

bool Browse::ISOBMARK2(long long recno) const {
    return std::find(marks_.begin(), marks_.end(), recno) != marks_.end();
}

bool Browse::ADD_MARK(long long recno, bool notify, bool repaintNow) {
    // A record number of 0 means the current row. Duplicates are refused, and onMark gets 1 on add
    // and 0 on remove.
    if (recno == 0) recno = cur_;
    if (recno == 0 || ISOBMARK2(recno)) return false;
    marks_.push_back(recno);
    if (notify && onMark) onMark(recno, 1);
    if (repaintNow) repaint();
    return true;
}

bool Browse::DEL_MARK(long long recno, bool notify, bool repaintNow) {
    if (recno == 0) recno = cur_;
    auto it = std::find(marks_.begin(), marks_.end(), recno);
    if (it == marks_.end()) return false;
    marks_.erase(it);
    if (notify && onMark) onMark(recno, 0);
    if (repaintNow) repaint();
    return true;
}

void Browse::TOGGLEMARK() {
    if (cur_ == 0) return;
    // DEL_MARK fails when the row is unmarked, and only then is the mark added.
    if (!DEL_MARK(cur_)) ADD_MARK(cur_);
}

void Browse::NUBCLEAR() {
    marks_.clear();
    repaint();
}

QString Browse::markHeading() const {
    // The mark column's heading shows the count of marks with picture "999".
    return formatNumber(Decimal(qint64(marks_.size())), QStringLiteral("999"));
}

void Browse::COLOR_BLOCK(std::function<int(WDBTABLE&, int)> selector,
                         std::vector<std::pair<unsigned, unsigned>> palette) {
    colourSel_ = std::move(selector);
    palette_ = std::move(palette);
}

int Browse::DISABLE_BROWSE() {
    // Reads the window one last time, keeping at least one row, then freezes it. It returns 1 when
    // there is a current row; ENABLE_BROWSE does not use that value.
    cache_ = visibleRows(int(std::max<size_t>(cache_.size(), 1)));
    detached_ = true;
    return int(cur_ > 0);
}

void Browse::ENABLE_BROWSE(int saved) {
    (void)saved;
    detached_ = false;
    refresh();
}

QString Browse::scopePrefix() const {
    // Seeks are prefixed with this so typed text searches inside the scope; scope "07" and typed
    // "AB" seek "07AB".
    return opts_.searchPrefix + (scopeOn_ ? scopeLow_ + scopeExtra_ : QString());
}

bool Browse::seekKey(const QString& key, bool soft) {
    // A soft seek accepts the nearest following key, while a hard one needs Found. On failure,
    // noRow clears the cursor; on success, the row found heads the window.
    table_->Seek(key, soft);
    if (table_->Eof() || (!soft && !table_->Found())) {
        noRow();
        return false;
    }
    setCurrent();
    top_ = cur_;
    topKey_ = curKey_;
    curRow_ = 0;
    return true;
}

bool Browse::canSearch() {
    // The current column must be a field column, not a computed one.
    if (curCol_ < 1 || curCol_ > int(columns_.size()) ||
        columns_[size_t(curCol_ - 1)].field.isEmpty()) {
        MESSAGE_BOX(QStringLiteral("Debe posicionarse sobre una columna diferente"),
                    QStringLiteral("Error"), MB_ERROR);
        return false;
    }
    return true;
}

bool Browse::cellEditable(int column) const {
    const auto& cols = cellEditing_.columns;
    // Needs both the accept callback and the column in the editable list.
    return cellEditing_.accept && std::find(cols.begin(), cols.end(), column) != cols.end();
}

bool Browse::startEdit(const QString& text) {
    if (detached_ || cur_ == 0 || !cellEditable(curCol_)) return false;
    editing_ = true;
    editText_ = text;
    return true;
}

bool Browse::commitEdit() {
    if (!editing_) return false;
    // Editing ends before accept runs. If the row can't be synced, the text is dropped and the
    // result is false.
    editing_ = false;
    if (!syncTable()) return false;
    const int column = curCol_;
    const bool stored = cellEditing_.accept(column, editText_);
    if (stored) {
        const MoveNotice notice(this);
        // After a stored value, the cursor moves rowsDown rows, using the window height from the
        // last visibleRows, then columnsRight columns; an out-of-range column is ignored.
        for (int i = 0; i < cellEditing_.rowsDown && down(visible_); ++i) {
        }
        if (cellEditing_.columnsRight != 0) setCurrentColumn(curCol_ + cellEditing_.columnsRight);
    }
    refresh();
    return stored;
}

void Browse::clickCell(int column) {
    setCurrentColumn(column);
    const auto& clicks = cellEditing_.clickColumns;
    if (std::find(clicks.begin(), clicks.end(), column) == clicks.end() || editing_) return;
    // A click in a click column starts and commits at once with the cell's unchanged text.
    if (startEdit(cellValueText())) commitEdit();
}

bool Browse::pressKey(GridKey key) {
    if (detached_) return false;
    switch (key) {
        case GridKey::Enter:
            if (editing_) {
                commitEdit();
                return true;
            }
            return startEdit(cellValueText());
        case GridKey::Escape:
            if (!editing_) return false;
            cancelEdit();
            return true;
        case GridKey::Backspace:
            if (!editing_) return false;
            editText_.chop(1);
            return true;
        case GridKey::Delete:
            // While editing, Delete and Insert are consumed without action. Without a handler they
            // return false.
            if (editing_ || !cellEditing_.deleteKey) return editing_;
            // The screen removes the current row: the table stands on it.
            if (syncTable()) cellEditing_.deleteKey();
            refresh();
            return true;
        case GridKey::Insert:
            if (editing_ || !cellEditing_.insertKey) return editing_;
            cellEditing_.insertKey();
            refresh();
            return true;
    }
    return false;
}

// The current cell as shown, without the padding of its picture.
QString Browse::cellValueText() {
    if (!syncTable() || curCol_ < 1 || curCol_ > int(columns_.size())) return QString();
    return TRANSFORM(cellValue(curCol_), columns_[size_t(curCol_ - 1)].picture).trimmed();
}

void Browse::typeKey(QChar c) {
    if (detached_) return;
    if (editing_) {
        editText_ += c;
        return;
    }
    // A letter or digit starts editing in an editable column. Otherwise the own-key handler takes
    // listed columns, and anything left that is printable goes to quick search.
    if (c.isLetterOrNumber() && startEdit(QString(c))) return;
    if (onOwnKey && std::find(opts_.ownKeyColumns.begin(), opts_.ownKeyColumns.end(), curCol_) !=
                        opts_.ownKeyColumns.end()) {
        onOwnKey(c);
        return;
    }
    if (!quickSearchOn() || !(c.isLetterOrNumber() || c.isPunct() || c.isSymbol() || c == u' '))
        return;
    OBSEARCH(*this, QString(c));
}

bool Browse::seekText(const QString& text) {
    if (detached_) return false;
    searchText_ = text;
    if (opts_.sortable.empty()) {
        MESSAGE_BOX(kNoSort, QStringLiteral("Error"), MB_ERROR);
        return false;
    }
    // A hard seek on the trimmed text. afterSearch runs whether or not the seek found a row.
    const bool found = seekKey(scopePrefix() + text.trimmed(), false);
    if (afterSearch) afterSearch();
    repaint();
    return found;
}

void Browse::seekDate(const XSEL_DATE& choice) {
    if (detached_) return;
    const QString day = DTOS(choice.date);
    const QString base = scopePrefix();
    // DTOS gives YYYYMMDD: kind 0 seeks the day, and kind 1 seeks the first key of the year and
    // month.
    if (choice.kind == 0) {
        seekKey(base + day, true);
    } else if (choice.kind == 1) {
        seekKey(base + day.left(6), true);
    } else {
        // The first key of the following month, then one row back.
        table_->Seek(base + day.left(6), true);
        if (table_->Eof())
            table_->GoBottom();
        else
            table_->Skip(-1);
        if (table_->Eof() || table_->Bof()) {
            noRow();
        } else {
            setCurrent();
            top_ = cur_;
            topKey_ = curKey_;
            curRow_ = 0;
        }
    }
    repaint();
}

Value Browse::cellValue(int column) {
    const BrowseColumn& col = columns_[size_t(column - 1)];
    return col.compute ? col.compute(*table_) : table_->FieldGet(col.field);
}

Value Browse::currentValue() {
    if (!syncTable() || curCol_ < 1 || curCol_ > int(columns_.size())) return Value();
    return cellValue(curCol_);
}

namespace {

bool patternMatches(const Value& v, const QString& from, const QString& toIn) {
    // An empty "to" uses "from", so a single value matches by itself. Date and number ranges are
    // inclusive, and an unparsable bound never matches. Text only checks for "from",
    // case-insensitive.
    const QString to = toIn.trimmed().isEmpty() ? from : toIn;
    if (v.isDate()) {
        const QDate a = CTOD(from.trimmed()), b = CTOD(to.trimmed()), d = v.toDate();
        return a.isValid() && b.isValid() && d.isValid() && a <= d && d <= b;
    }
    if (v.isNumber()) {
        const auto a = Decimal::parse(from), b = Decimal::parse(to);
        return a && b && *a <= v.toNumber() && v.toNumber() <= *b;
    }
    return v.toText().contains(from.trimmed(), Qt::CaseInsensitive);
}

}  // namespace

bool Browse::scanPattern(const QString& from, const QString& to, bool downward, bool stepFirst) {
    if (detached_ || !canSearch()) return false;
    const long long start = cur_;
    const QString startKey = curKey_;
    // When the current row can't be found, the scan starts at the top. stepFirst skips the current
    // row so a repeated search finds the next match.
    if (!goRow(cur_, curKey_)) table_->GoTop();
    if (stepFirst) table_->Skip(downward ? 1 : -1);
    while (!table_->Eof() && !table_->Bof()) {
        if (patternMatches(cellValue(curCol_), from, to)) {
            setCurrent();
            top_ = cur_;
            topKey_ = curKey_;
            curRow_ = 0;
            repaint();
            return true;
        }
        table_->Skip(downward ? 1 : -1);
    }
    // With no match, the cursor stays and the table returns to the starting row.
    goRow(start, startKey);
    return false;
}

QStringList Browse::contextMenu() const {
    QStringList m;
    for (const auto& [text, action] : ownMenu_) m << text;
    if (!m.isEmpty()) m << QStringLiteral("-");
    m << QStringList{QStringLiteral("Exportar a Excel"),
                     QStringLiteral("Imprimir Listado"),
                     QStringLiteral("-"),
                     QStringLiteral("Tipo de Letra de Despliegue"),
                     QStringLiteral("-"),
                     QStringLiteral("Buscar Dato..."),
                     QStringLiteral("Buscar Fecha..."),
                     QStringLiteral("Guardar Dato p/Búsqueda"),
                     QStringLiteral("Limpiar Búsquedas")};
    const QStringList& saved = UiGlobals::get().XSEARCHOB;
    if (!saved.isEmpty()) m << QStringLiteral("-");
    // Saved searches show as ">" plus their first 40 characters. runMenu matches on those 40, so
    // the first of two values sharing them wins.
    for (const QString& s : saved) m << u'>' + s.left(40);
    return m;
}

void Browse::searchSaved(const QString& value) {
    if (opts_.sortable.empty()) {
        MESSAGE_BOX(kNoSort, QStringLiteral("Error"), MB_ERROR);
        return;
    }
    QString key = value.trimmed();
    static const QRegularExpression date(QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d\\d)$"));
    const auto m = date.match(key);
    // A date such as "05/03/24" is turned into the key "20240305".
    if (m.hasMatch()) key = QStringLiteral("20") + m.captured(3) + m.captured(2) + m.captured(1);
    seekKey(scopePrefix() + key, false);
    repaint();
}

void Browse::runMenu(const QString& entry) {
    // Own entries are checked first, so one with a built-in label replaces the built-in action.
    for (const auto& [text, action] : ownMenu_)
        if (text == entry) {
            action();
            return;
        }
    UiGlobals& g = UiGlobals::get();
    if (entry == u"Buscar Dato...") {
        OBSEARCH(*this, QString());
    } else if (entry == u"Buscar Fecha...") {
        if (const auto c = FrontEnd::current().pickDate(Clock::today()))
            seekDate({c->date, c->kind});
    } else if (entry == u"Guardar Dato p/Búsqueda") {
        const Value v = currentValue();
        if (!v.isText()) {
            MESSAGE_BOX(QStringLiteral("El dato debe ser tipo Caracter"), QStringLiteral("Error"),
                        MB_ERROR);
            return;
        }
        g.XSEARCHOB << v.toText().trimmed();
        // The clipboard gets the value followed by a blank.
        if (!FrontEnd::current().setClipboard(v.toText().trimmed() + u' '))
            MESSAGE_BOX(QStringLiteral("No Clipboard available"), QStringLiteral("Error"),
                        MB_ERROR);
    } else if (entry == u"Limpiar Búsquedas") {
        g.XSEARCHOB.clear();
    } else if (entry == u"Exportar a Excel") {
        // Export and printing do nothing until their handlers are installed.
        if (GridReports::get().exportSheet) GridReports::get().exportSheet(*this);
    } else if (entry == u"Imprimir Listado") {
        if (GridReports::get().print) GridReports::get().print(*this);
    } else if (entry.startsWith(u'>')) {
        const QString label = entry.mid(1);
        for (const QString& s : g.XSEARCHOB)
            if (s.left(40) == label) {
                searchSaved(s);
                return;
            }
        MESSAGE_BOX(QStringLiteral("Debe guardar primero un Dato por buscar..."),
                    QStringLiteral("Error"), MB_ERROR);
    }
    // "Tipo de Letra de Despliegue" is offered without effect in this module.
}

GridReports& GridReports::get() {
    static GridReports reports;
    return reports;
}

void Browse::timerTick() {
    // Repaints only when XREFRESH_BROWSE is 1, the form's window is enabled, the grid is not
    // detached, and isActive, if set, returns true.
    if (UiGlobals::get().XREFRESH_BROWSE != 1 || !form_ || !form_->windowEnabled() || detached_)
        return;
    if (isActive && !isActive()) return;
    repaint();
}

void Browse::repaint() {
    if (form_) form_->refreshGrid(id_);
}

}  // namespace kovario
