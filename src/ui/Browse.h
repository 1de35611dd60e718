#pragma once
// ADD2BROWSE: the state and behaviour of a grid over one open table. It never
// loads the table: the front end asks for the rows of its visible window, which
// are read along the current tag from the top row's position (keyset
// positioning through the table layer). Both front ends draw what it gives.

#include "FieldAids.h"
#include "FrontEnd.h"
#include "Value.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace kovario {

class Form;
class WDBTABLE;

struct BrowseColumn {
    QString heading;  // through the terminology substitution
    QString field;    // field name, or empty for a computed column
    QString picture;
    std::function<Value(WDBTABLE&)> compute;
    int align = 0;  // 0 left, 1 right, 2 centre
};

struct GridRow {
    long long recno = 0;
    QStringList cells;
    bool marked = false;
    std::vector<int> colours;  // palette entry per column (0: none)
};

// The remembered searches of the quick search window: (label, (from, to)).
struct RememberedSearch {
    QString label;
    QString from;
    QString to;
};

// In-place cell editing: which columns the user may type into, and what the
// screen does with a typed value and with the Delete and Insert keys.
struct CellEditing {
    std::vector<int> columns;  // editable columns (1..)
    // The text typed into `column` of the current row (the table stands on
    // that row): the screen checks and stores it, or says why not and returns
    // false, and the cell keeps its value.
    std::function<bool(int column, const QString& text)> accept;
    // Where the cursor goes after an accepted edit (the screen may change
    // them at any time, inside `accept` too).
    int rowsDown = 1;
    int columnsRight = 0;
    // Columns where a click is an edit of the cell with its own text (marks
    // the screen flips).
    std::vector<int> clickColumns;
    // Delete and Insert on the grid; unset, the keys keep their usual meaning.
    std::function<void()> deleteKey;
    std::function<void()> insertKey;
};

struct BrowseOptions {
    std::vector<std::pair<int, QString>> sortable;  // (column 1.., tag), at most eight
    int initialSort = 1;                            // 1-based entry of `sortable`
    QString scopeLow;
    std::optional<QString> scopeHigh;  // equals scopeLow when not given
    bool noQuickSearch = false;
    int markWidth = 16;
    bool goTop = true;
    QString initialSearch;
    bool noMarks = false;
    QString searchPrefix;
    std::vector<int> ownKeyColumns;
};

class Browse {
  public:
    explicit Browse(WDBTABLE* table);
    ~Browse();
    Browse(const Browse&) = delete;
    Browse& operator=(const Browse&) = delete;

    WDBTABLE* table() const { return table_; }
    void attach(Form* form, int id);
    Form* form() const { return form_; }
    int id() const { return id_; }

    // AGREGARCOL
    void AGREGARCOL(const QString& heading, const QString& field,
                    const QString& picture = QString(), int align = 0);
    void AGREGARCOL(const QString& heading, std::function<Value(WDBTABLE&)> compute, int align = 0);
    const std::vector<BrowseColumn>& columns() const { return columns_; }
    QStringList headings() const;

    void BROWMARKS(const BrowseOptions& o);
    // SIMPLEBROWSE: a working table's grid: no sortable columns or scope, with
    // context menu and marks.
    void SIMPLEBROWSE(bool noContextMenu = false, int markWidth = 16);
    void CLOSEBROWSE();

    // Scope and sort.
    void SET_SCOPE(const QString& low, const std::optional<QString>& high = std::nullopt,
                   bool repaint = true, const QString& extra = QString());
    void CLEAR_SCOPE();
    bool scoped() const { return scopeOn_; }
    void SET_INDEXCOL(int entry, const QString& tag, int column = 0);
    // A header click on a column: sorts by its tag when it is sortable.
    bool sortByColumn(int column, bool goTop = true);
    int sortColumn() const;  // highlighted column (1..), 0 none
    int sortEntry() const { return sortEntry_; }
    const std::vector<std::pair<int, QString>>& sortable() const { return opts_.sortable; }
    void ORDERSHOW();

    // The visible window: `count` rows from the top row.
    std::vector<GridRow> visibleRows(int count);
    long long rowsRead() const { return rowsRead_; }
    long long currentRecno() const { return cur_; }  // 0: no current row
    int currentRow() const { return curRow_; }       // position of the current row in the window
    int currentColumn() const { return curCol_; }    // 1..
    void setCurrentColumn(int c);
    long long topRecno() const { return top_; }
    long long rowCount() const { return rowCount_; }
    void addToRowCount(long long n) { rowCount_ += n; }

    // Navigation in a window of `visible` rows; false when it could not move.
    bool down(int visible);
    bool up(int visible);
    void pageDown(int visible);
    void pageUp(int visible);
    void goTop();
    void goBottom(int visible);
    // Makes the row at `row` of the window current (a click).
    void clickRow(int row, int visible);
    // Where the current row lies in the scope, from 0 (first row) to 1 (last),
    // estimated from its key between the first and the last keys: the table
    // is never counted.
    double position();
    // Makes the row at about `fraction` of the scope current and the window's
    // top (a drag of the scroll bar); 0 and 1 are the first and last rows.
    void goPosition(double fraction, int visible);
    // Runs after each move of the user in the grid (arrows, pages, top,
    // bottom, a click): screens that show the current row elsewhere refresh it.
    std::function<void()> onMove;
    // Puts the table on the grid's current row (screens read the row from it).
    bool syncTable();
    // Re-reads after writes (the current record may have gone).
    void refresh();
    // Asks `question` (title "Advertencia", a message box of `kind`: OK/Cancel
    // unless told) and, on OK or Yes, deletes the grid's current record under
    // its lock; true when it was deleted.
    bool DELETE_CURRENT(const QString& question, int kind = MB_WARNING_OKCANCEL);

    // Marks.
    std::vector<long long> GET_MARKS() const { return marks_; }
    bool ISOBMARK2(long long recno) const;
    bool ADD_MARK(long long recno = 0, bool notify = true, bool repaint = true);
    bool DEL_MARK(long long recno = 0, bool notify = true, bool repaint = true);
    void TOGGLEMARK();
    void NUBCLEAR();
    void NUBLOAD(long long recno) { ADD_MARK(recno, false, false); }
    bool hasMarkColumn() const { return opts_.markWidth > 3 && !opts_.noMarks; }
    QString markHeading() const;
    // Message 1224 to the owner: (record, 1 marked / 0 unmarked).
    std::function<void(long long recno, int marked)> onMark;

    // Row colours: selector(table, column) gives a 1-based palette entry (0 none).
    void COLOR_BLOCK(std::function<int(WDBTABLE&, int column)> selector,
                     std::vector<std::pair<unsigned, unsigned>> palette);
    const std::vector<std::pair<unsigned, unsigned>>& palette() const { return palette_; }

    // DISABLE_BROWSE / ENABLE_BROWSE: detached, the grid neither scrolls nor searches.
    int DISABLE_BROWSE();
    void ENABLE_BROWSE(int saved);
    bool detached() const { return detached_; }

    // Cell editing. A letter or digit typed on an editable column starts the
    // edit with it, Enter starts it with the cell's text; further keys build
    // the text; Enter ends it through the screen's check, Esc drops it.
    void setCellEditing(CellEditing e) { cellEditing_ = std::move(e); }
    CellEditing& cellEditing() { return cellEditing_; }
    bool cellEditable(int column) const;
    bool editing() const { return editing_; }
    const QString& editText() const { return editText_; }
    void setEditText(const QString& text) { editText_ = text; }
    // Starts editing the current cell with `text`; false when it is not editable.
    bool startEdit(const QString& text);
    // A click on column `column` of the current row: makes it current, and
    // edits it when it is one of the screen's click columns.
    void clickCell(int column);
    // Ends the edit: true when the screen stored the value (the cursor then moves).
    bool commitEdit();
    void cancelEdit() { editing_ = false; }
    // A key on the grid: true when editing or the screen took it (Enter
    // also on an editable cell); false leaves it to the window.
    bool pressKey(GridKey key);

    // Quick search and the context menu.
    bool quickSearchOn() const { return !opts_.noQuickSearch; }
    // A character typed in the grid: the column's own key, or the quick search.
    void typeKey(QChar c);
    std::function<void(QChar)> onOwnKey;
    // Seeks like "Enter: Buscar"; false when nothing matched (no row current).
    bool seekText(const QString& text);
    // The text of the last search made in the grid.
    const QString& searchText() const { return searchText_; }
    // Seeks the calendar's choice like "Buscar Fecha...".
    void seekDate(const XSEL_DATE& choice);
    // F2/F3: scans from the current row for the first row whose current column matches.
    bool scanPattern(const QString& from, const QString& to, bool down, bool stepFirst);
    std::vector<RememberedSearch>& remembered() { return remembered_; }
    QStringList contextMenu() const;
    // Entries of the screen that owns the grid, shown first in its context menu.
    void ADD_MENU_ENTRY(const QString& text, std::function<void()> action) {
        ownMenu_.emplace_back(text, std::move(action));
    }
    // Runs a context menu entry by its text; the entries are contextMenu()'s.
    void runMenu(const QString& entry);
    bool contextMenuOn() const { return contextMenuOn_; }
    // Runs after a quick search (the screen's post-search hook) and before a sort.
    std::function<void()> afterSearch;
    std::function<void()> beforeSort;
    // The grid's screen is the active one (the periodic refresh repaints only then).
    std::function<bool()> isActive;
    void timerTick();
    void repaint();

    // Checks before the quick search window opens; shows the refusal and
    // returns false when it cannot open.
    bool canSearch();
    // The current cell's value (for "Guardar Dato p/Búsqueda").
    Value currentValue();

  private:
    struct MoveNotice;
    void applySortEntry(bool goTop);
    void positionAtTop();
    void noRow();
    QString scopePrefix() const;
    bool seekKey(const QString& key, bool soft);
    Value cellValue(int column);
    QString cellValueText();
    void searchSaved(const QString& value);
    bool goRow(long long recno, const QString& key);
    void setCurrent();
    GridRow readRow();

    WDBTABLE* table_;
    Form* form_ = nullptr;
    int id_ = 0;
    std::vector<BrowseColumn> columns_;
    BrowseOptions opts_;
    int sortEntry_ = 0;
    bool scopeOn_ = false;
    QString scopeLow_, scopeHigh_, scopeExtra_;
    long long top_ = 0;
    long long cur_ = 0;
    int curRow_ = 0;
    int curCol_ = 1;
    long long rowCount_ = 0;
    long long rowsRead_ = 0;
    std::vector<long long> marks_;
    std::function<int(WDBTABLE&, int)> colourSel_;
    std::vector<std::pair<unsigned, unsigned>> palette_;
    bool detached_ = false;
    bool contextMenuOn_ = true;
    std::vector<std::pair<QString, std::function<void()>>> ownMenu_;
    std::vector<RememberedSearch> remembered_;
    CellEditing cellEditing_;
    bool editing_ = false;
    QString editText_;
    int visible_ = 10;  // rows of the last window asked for
    QString searchText_;
    std::vector<GridRow> cache_;
    QString curKey_, topKey_;
    int timer_ = 0;
    // The first and last keys of the order and scope they were read for.
    struct KeyBounds {
        QString of, first, last;
    };
    const KeyBounds& keyBounds();
    KeyBounds bounds_;
};

}  // namespace kovario
