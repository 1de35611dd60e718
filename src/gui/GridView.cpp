/*
 * Implements the grid widget as a QTableWidget that holds only the rows Browse returns for the
 * screenful that fits, beside a separate bar standing for the current row's estimated place in the
 * whole scope. Keys (through KeyTable), clicks, the wheel and bar actions each become a Browse
 * call followed by refresh, which rebuilds headings, items, colours, the selection, the cell
 * editor and the bar value from Browse. Column widths are computed when the Browse or the column
 * count changes, then replaced by header state saved per window and grid in the workstation
 * profile, which the destructor writes back after a user drag. refreshing_ stops refresh from
 * re-entering itself through the resize signals its own changes raise.
 */
#include "GridView.h"

#include "Browse.h"
#include "FrontEnd.h"
#include "ProfileIni.h"
#include "WDBTABLE.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

#include <QApplication>

#include <cmath>
#include <map>

namespace kovario {

namespace {

// Hands keys to the grid view instead of the table's own navigation.
class KeyTable : public QTableWidget {
  public:
    explicit KeyTable(GridView* owner) : QTableWidget(owner), owner_(owner) {}

  protected:
    // Every other key goes to typeKey, so the table's own key navigation and selection never run;
    // rows move only through Browse.
    void keyPressEvent(QKeyEvent* e) override {
        // Tab and Shift+Tab still move the focus out of the grid.
        if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
            QTableWidget::keyPressEvent(e);
            return;
        }
        owner_->typeKey(e->key(), e->text());
    }
    void wheelEvent(QWheelEvent* e) override {
        // Each wheel event counts as one Up or Down press whatever its size; a delta of zero or
        // below gives Down.
        owner_->typeKey(e->angleDelta().y() > 0 ? Qt::Key_Up : Qt::Key_Down, QString());
    }

  private:
    GridView* owner_;
};

// Rows asked for when the viewport is not yet taller than one row, as before the first layout.
constexpr int kDefaultRows = 10;
// Resolution of the position bar: a Browse position of 0.25 shows at 250.
constexpr int kBarSteps = 1000;
const QString kMark = QStringLiteral("✓");
// Pixels added to the mark column beyond its mark or its count.
constexpr int kMarkPadding = 14;
// Profile section of the saved header states, keyed by settingsKey.
const QString kWidths = QStringLiteral("ANCHOS");

// A cell or heading as shown: without the blanks that pad a fixed-width field
// (the data keeps them), so a short value is never cut to "…" by its padding.
QString shown(QString text) {
    // Only trailing blanks go: "AB  " shows as "AB", "  AB" keeps its leading blanks, and an
    // all-blank text becomes empty.
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    text.truncate(n);
    return text;
}

}  // namespace

GridView::GridView(QWidget* parent)
    : QWidget(parent), table_(new KeyTable(this)), bar_(new QScrollBar(Qt::Vertical, this)) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(table_, 1);
    lay->addWidget(bar_);
    // The table only ever holds one screenful, so its own bar is off and bar_ stands for the whole
    // scope.
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grids' font of the system settings (F_SYS.T_FONT, T_SIZE).
    if (const UiGlobals& g = UiGlobals::get(); !g.gridFont.isEmpty() || g.gridFontSize > 0) {
        QFont f = table_->font();
        if (!g.gridFont.isEmpty()) f.setFamily(g.gridFont);
        if (g.gridFontSize > 0) f.setPointSize(g.gridFontSize);
        table_->setFont(f);
    }
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    // One line of text per row, the last column taking what is left.
    table_->setWordWrap(false);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setMinimumSectionSize(table_->fontMetrics().height() + 4);
    // visibleRows divides the viewport height by this default size, so both always use the same
    // row height.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // Only a user drag marks widths as changed: sizing and restoring run inside refresh, and
        // before the first sizing nothing counts, so saveWidths writes nothing for a grid never
        // touched.
        if (!refreshing_ && sized_) widthsChanged_ = true;
    });
    // A resize or maximise fills the rows that now fit, at once.
    table_->viewport()->installEventFilter(this);
    // The clicked row becomes current first; the screen's main operation gets it next, and
    // onActivate only when no operation took it.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (!browse_) return;
        browse_->clickRow(row, visibleRows());
        refresh();
        if (!(rowAction() && rowAction()(*this, RowAction::Main)) && onActivate) onActivate();
    });
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The bar shows where the current row lies in the scope, estimated from
    // its key (the table is never counted); its arrows and page clicks move
    // like the keys, a drag jumps to the place it is dropped at.
    bar_->setRange(0, kBarSteps);
    bar_->setSingleStep(1);
    bar_->setPageStep(kBarSteps / 10);
    connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) { scrolled(action); });
    connect(bar_, &QScrollBar::sliderReleased, this, [this] { refresh(); });
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!browse_) return;
        // Table sections start at 0, Browse columns at 1 with the mark column as 0: without marks
        // section 0 is column 1; with marks, clicking the mark section sorts nothing.
        const int column = section + (browse_->hasMarkColumn() ? 0 : 1);
        if (column >= 1) browse_->sortByColumn(column);
    });
    // A click makes its row current, toggles its mark when on the mark column, and passes the
    // Browse column number to clickCell (0 for the mark column).
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (!browse_) return;
        browse_->clickRow(row, visibleRows());
        if (browse_->hasMarkColumn() && col == 0) browse_->TOGGLEMARK();
        browse_->clickCell(col + (browse_->hasMarkColumn() ? 0 : 1));
        refresh();
    });
    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!browse_ || !browse_->contextMenuOn()) return;
        QMenu menu;
        // Entries of "-" become separators; any other entry runs its own text through runMenu.
        for (const QString& e : browse_->contextMenu()) {
            if (e == u"-") {
                menu.addSeparator();
            } else {
                menu.addAction(e, [this, e] { browse_->runMenu(e); });
            }
        }
        menu.exec(table_->viewport()->mapToGlobal(at));
    });
}

GridView::~GridView() {
    // Widths are written back only while a Browse is still set and after a user drag.
    saveWidths();
}

std::function<bool(GridView&, GridView::RowAction)>& GridView::rowAction() {
    // One function shared by every grid, empty until the main window installs it; each caller
    // checks it before calling.
    static std::function<bool(GridView&, RowAction)> action;
    return action;
}

// Unnamed widgets, names that parse as integers and names starting "qt_" are skipped: grid "12" in
// a scroll area's viewport inside a widget "30" inside window "FORM" gives "FORM.12"; with no such
// ancestor the key is ".12".
QString GridView::settingsKey() const {
    // The nearest named ancestor that is not a control id nor Qt's own part:
    // the window made from the template.
    QString screen;
    for (const QWidget* p = parentWidget(); p && screen.isEmpty(); p = p->parentWidget()) {
        bool number = false;
        p->objectName().toInt(&number);
        if (!p->objectName().isEmpty() && !number &&
            !p->objectName().startsWith(QStringLiteral("qt_")))
            screen = p->objectName();
    }
    return screen + u'.' + objectName();
}

void GridView::setBrowse(Browse* b) {
    // Clearing sized_ and columns_ makes the next refresh size the columns for this Browse; a null
    // Browse leaves the table as it was, since refresh returns at once.
    browse_ = b;
    sized_ = false;
    columns_ = -1;
    refresh();
}

// Watches the viewport, whose resize refreshes to fill the rows that now fit, and the cell editor:
// Enter commits, Escape cancels, focus loss commits; only those three keys are swallowed, the
// editor's other typing goes on as usual.
bool GridView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == table_->viewport() && e->type() == QEvent::Resize) refresh();
    if (editor_ && watched == editor_) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                closeEditor(key != Qt::Key_Escape);
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            // Leaving the cell keeps what was typed, as Enter does.
            closeEditor(true);
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Widths from each column's picture (or field) and heading; the mark column
// as narrow as its mark; then the widths the user dragged last time.
void GridView::sizeColumns() {
    if (!browse_) return;
    QHeaderView* header = table_->horizontalHeader();
    const QFontMetrics fm = table_->fontMetrics();
    const int cw = fm.averageCharWidth();
    int col = 0;
    if (browse_->hasMarkColumn()) ++col;  // sized with its heading on each refresh
    WDBTABLE* t = browse_->table();
    for (const BrowseColumn& c : browse_->columns()) {
        // 12 characters when neither a picture nor a known field gives a width.
        int chars = 12;
        if (!c.picture.isEmpty()) {
            chars = int(c.picture.size());
        } else if (t && !c.field.isEmpty()) {
            // FieldPos is 1-based with 0 for not found, hence the check and pos - 1.
            if (const int pos = t->FieldPos(c.field); pos > 0) {
                const FieldDef& f = t->DBStruct()[size_t(pos - 1)];
                chars = f.type == FieldType::Date      ? 8
                        : f.type == FieldType::Logical ? 1
                        : f.type == FieldType::Memo    ? 30
                                                       : f.width;
            }
        }
        // Example: a 40-character picture at an average char width of 7 gives 40*7+12 = 292 px,
        // unless the heading plus 16 is wider; a 1-character logical field is sized as 2.
        chars = std::clamp(chars, 2, 50);
        const int heading = header->fontMetrics().horizontalAdvance(shown(c.heading)) + 16;
        table_->setColumnWidth(col++, std::max(chars * cw + 12, heading));
    }
    // Taken before any saved state is restored: sizeHint counts the last column at this width, not
    // at what it stretches to.
    const int lastOwn = col > 0 ? table_->columnWidth(col - 1) : 0;
    // A saved state replaces the computed widths; stretching the last section is set again
    // afterwards in case the restored state turns it off.
    if (const QString saved = ProfileIni::workstation().read(kWidths, settingsKey());
        !saved.isEmpty())
        header->restoreState(QByteArray::fromBase64(saved.toLatin1()));
    header->setStretchLastSection(true);
    lastWidth_ = lastOwn;
    sized_ = true;
    // Makes the layout ask sizeHint again now that the widths are known.
    updateGeometry();
}

QSize GridView::sizeHint() const {
    const QSize base = QWidget::sizeHint();
    if (!sized_) return base;
    // The last column stretches: its own width counts, not what it fills.
    const QHeaderView* header = table_->horizontalHeader();
    // Example: sections of 100 and 80 before a last column of own width 120 with a frame of 1 give
    // 302 px plus the bar's width.
    int columns = lastWidth_;
    for (int i = 0; i + 1 < header->count(); ++i) columns += header->sectionSize(i);
    const int frame = 2 * table_->frameWidth();
    // Height for the header plus 15 rows at the default row height.
    const int rows = table_->verticalHeader()->defaultSectionSize() * 15;
    return QSize(std::max(base.width(), columns + frame + bar_->sizeHint().width()),
                 std::max(base.height(), header->sizeHint().height() + rows + frame));
}

void GridView::saveWidths() {
    if (!widthsChanged_ || !browse_) return;
    widthsChanged_ = false;
    // The whole header state goes as Base64 Latin-1 text under the key sizeColumns reads.
    ProfileIni::workstation().write(
        kWidths, settingsKey(),
        QString::fromLatin1(table_->horizontalHeader()->saveState().toBase64()));
}

int GridView::visibleRows() const {
    const int h = table_->viewport()->height();
    const int rh = table_->verticalHeader()->defaultSectionSize();
    // Whole rows that fit, at least 1: a 250 px viewport with 22 px rows gives 11; a viewport no
    // taller than a row, or a zero row height, gives kDefaultRows.
    return rh > 0 && h > rh ? std::max(1, h / rh) : kDefaultRows;
}

void GridView::refresh() {
    if (!browse_ || refreshing_) return;
    refreshing_ = true;
    const int n = visibleRows();
    // Every item is rebuilt from what Browse returns for n rows; no rows are kept between
    // refreshes.
    const auto rows = browse_->visibleRows(n);
    const bool marks = browse_->hasMarkColumn();
    QStringList heads = browse_->headings();
    // The mark column's heading counts the marked rows, blank when none.
    const QString markCount = marks ? browse_->markHeading().trimmed() : QString();
    if (marks) heads.prepend(markCount == u"0" ? QString() : markCount);
    for (QString& h : heads) h = shown(h);
    table_->setColumnCount(int(heads.size()));
    table_->setHorizontalHeaderLabels(heads);
    // Sizing runs only for a new Browse or a changed column count, so a user's drag survives
    // ordinary refreshes.
    if (!sized_ || columns_ != int(heads.size())) {
        columns_ = int(heads.size());
        sizeColumns();
    }
    if (marks) {
        // As narrow as its mark, or its count when that is wider.
        const int mark =
            std::max(table_->fontMetrics().horizontalAdvance(kMark),
                     table_->horizontalHeader()->fontMetrics().horizontalAdvance(heads.front()));
        // Fixed mode, so the user cannot drag the mark column wider or narrower.
        table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
        table_->setColumnWidth(0, mark + kMarkPadding);
    }
    table_->setRowCount(int(rows.size()));
    const auto& palette = browse_->palette();
    for (int r = 0; r < int(rows.size()); ++r) {
        int c = 0;
        if (marks) {
            auto* mark = new QTableWidgetItem(rows[size_t(r)].marked ? kMark : QString());
            mark->setTextAlignment(Qt::AlignCenter);
            table_->setItem(r, c++, mark);
        }
        for (int k = 0; k < int(rows[size_t(r)].cells.size()); ++k, ++c) {
            auto* item = new QTableWidgetItem(shown(rows[size_t(r)].cells[k]));
            const int colour = rows[size_t(r)].colours[size_t(k)];
            // Colour 0 keeps the default; colour n takes palette entry n-1 as foreground and
            // background RGB; a number past the palette is ignored.
            if (colour > 0 && colour <= int(palette.size())) {
                item->setForeground(QColor::fromRgb(palette[size_t(colour - 1)].first));
                item->setBackground(QColor::fromRgb(palette[size_t(colour - 1)].second));
            }
            const int align = browse_->columns()[size_t(k)].align;
            // Alignment codes per column: 1 right, 2 centred, anything else left.
            item->setTextAlignment(Qt::AlignVCenter | (align == 1   ? Qt::AlignRight
                                                       : align == 2 ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft));
            table_->setItem(r, c, item);
        }
    }
    // The sorted column is highlighted.
    const int sorted = browse_->sortColumn();
    if (sorted > 0)
        for (int r = 0; r < int(rows.size()); ++r)
            if (auto* item = table_->item(r, sorted - (marks ? 0 : 1)))
                item->setBackground(QColor(194, 207, 209));
    // The row is selected only when there is a current record (recno not 0) shown within this
    // screenful.
    if (browse_->currentRecno() != 0 && browse_->currentRow() < int(rows.size()))
        table_->selectRow(browse_->currentRow());
    else
        table_->clearSelection();
    // A cell being edited shows its editor; an edit ended elsewhere closes it.
    if (browse_->editing())
        openEditor();
    else if (editor_)
        closeEditor(false);
    // A bar being dragged stays under the mouse.
    if (!bar_->isSliderDown()) {
        // Blocking signals keeps the new value from being reported back as a bar change.
        const QSignalBlocker block(bar_);
        // Example: a position of 0.4237 puts the bar at 424.
        bar_->setValue(int(std::lround(browse_->position() * kBarSteps)));
    }
    refreshing_ = false;
}

// A line edit over the current cell, holding what the user typed so far.
void GridView::openEditor() {
    // Returns when an editor is open or Browse is not editing, so refresh can call it on every
    // pass.
    if (editor_ || !browse_ || !browse_->editing()) return;
    const int row = browse_->currentRow();
    // Browse column 3 is table column 2 without a mark column and 3 with one; with no item at that
    // place, such as a row outside the screenful, no editor opens.
    const int col = browse_->currentColumn() - 1 + (browse_->hasMarkColumn() ? 1 : 0);
    QTableWidgetItem* item = table_->item(row, col);
    if (!item) return;
    editor_ = new QLineEdit(table_->viewport());
    editor_->setObjectName(QStringLiteral("editor"));
    editor_->setFrame(false);
    editor_->setFont(table_->font());
    // Only the horizontal part of the cell's alignment is copied, left when it has none.
    editor_->setAlignment(item->textAlignment() & Qt::AlignHorizontal_Mask
                              ? Qt::Alignment(item->textAlignment() & Qt::AlignHorizontal_Mask)
                              : Qt::AlignLeft);
    editor_->setText(browse_->editText());
    editor_->setGeometry(table_->visualItemRect(item));
    editor_->installEventFilter(this);
    editor_->show();
    editor_->setFocus();
    // The cursor goes to the end with nothing selected, so typing extends the text Browse holds.
    editor_->end(false);
}

void GridView::closeEditor(bool commit) {
    if (!editor_) return;
    QLineEdit* e = editor_;
    editor_ = nullptr;  // a message box of the screen's check takes the focus: no second commit
    const QString text = e->text();
    e->removeEventFilter(this);
    e->hide();
    // Deleted later, not at once, since this can run from the editor's own event filter.
    e->deleteLater();
    table_->setFocus();
    if (browse_) {
        if (commit) {
            browse_->setEditText(text);
            browse_->commitEdit();
        } else {
            browse_->cancelEdit();
        }
    }
    // When Browse is still editing after the commit, this refresh opens a new editor.
    refresh();
}

bool GridView::pressKey(GridKey key) {
    if (!browse_) return false;
    if (editor_) {
        // With an editor open the key is sent to it as a real key press: Enter and Escape reach
        // eventFilter and close it, the other three act on its text.
        static const std::map<GridKey, int> keys = {{GridKey::Enter, Qt::Key_Return},
                                                    {GridKey::Escape, Qt::Key_Escape},
                                                    {GridKey::Delete, Qt::Key_Delete},
                                                    {GridKey::Insert, Qt::Key_Insert},
                                                    {GridKey::Backspace, Qt::Key_Backspace}};
        QKeyEvent e(QEvent::KeyPress, keys.at(key), Qt::NoModifier);
        QApplication::sendEvent(editor_, &e);
        return true;
    }
    // Otherwise Browse decides, and only a key it took refreshes the grid.
    if (!browse_->pressKey(key)) return false;
    refresh();
    return true;
}

void GridView::scrolled(int action) {
    if (!browse_) return;
    const int n = visibleRows();
    // Arrows move one row, page clicks one screenful, a drag maps back to 0..1 (slider 500 gives
    // 0.5); other actions return without a refresh.
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            browse_->down(n);
            break;
        case QAbstractSlider::SliderSingleStepSub:
            browse_->up(n);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            browse_->pageDown(n);
            break;
        case QAbstractSlider::SliderPageStepSub:
            browse_->pageUp(n);
            break;
        case QAbstractSlider::SliderToMinimum:
            browse_->goTop();
            break;
        case QAbstractSlider::SliderToMaximum:
            browse_->goBottom(n);
            break;
        case QAbstractSlider::SliderMove:
            browse_->goPosition(double(bar_->sliderPosition()) / kBarSteps, n);
            break;
        default:
            return;
    }
    refresh();
}

void GridView::typeKey(int key, const QString& text) {
    if (!browse_) return;
    const int n = visibleRows();
    switch (key) {
        case Qt::Key_Down:
            browse_->down(n);
            break;
        case Qt::Key_Up:
            browse_->up(n);
            break;
        case Qt::Key_PageDown:
            browse_->pageDown(n);
            break;
        case Qt::Key_PageUp:
            browse_->pageUp(n);
            break;
        case Qt::Key_Home:
            browse_->goTop();
            break;
        case Qt::Key_End:
            browse_->goBottom(n);
            break;
        case Qt::Key_Left:
            browse_->setCurrentColumn(browse_->currentColumn() - 1);
            break;
        case Qt::Key_Right:
            browse_->setCurrentColumn(browse_->currentColumn() + 1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter, Insert and Delete go first to Browse's cell editing, then to the screen's row
            // operation; one taken by the operation or by onActivate returns without a refresh.
            if (browse_->pressKey(GridKey::Enter)) break;
            if (rowAction() && rowAction()(*this, RowAction::Main)) return;
            if (onActivate && onActivate()) return;
            break;
        case Qt::Key_Insert:
            if (browse_->pressKey(GridKey::Insert)) break;
            if (rowAction() && rowAction()(*this, RowAction::Add)) return;
            break;
        case Qt::Key_Delete:
            if (browse_->pressKey(GridKey::Delete)) break;
            if (rowAction() && rowAction()(*this, RowAction::Delete)) return;
            break;
        default:
            // A printable key starts the quick search with its first character; Ctrl+C, which
            // arrives as key C with text \x03, runs that Browse menu entry by its name.
            if (!text.isEmpty() && text[0].isPrint())
                browse_->typeKey(text[0]);
            else if (key == Qt::Key_C && text == QStringLiteral("\x03"))
                browse_->runMenu(QStringLiteral("Guardar Dato p/Búsqueda"));
    }
    refresh();
}

}  // namespace kovario
