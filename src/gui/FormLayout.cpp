#include "FormLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovario {

namespace {

using K = ControlDef::Kind;

constexpr const char* kListScreen = "kovarioListScreen";

// A scroll area that asks for its whole content: a page that fits shows
// without scroll bars; one that does not scrolls inside itself. When the
// content grows wider after the window opened (lists filled, a note set), the
// window widens to show it, up to its work area.
class FitScroll : public QScrollArea {
  public:
    FitScroll(QWidget* content, QSize area) : area_(area) {
        setWidget(content);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        content->installEventFilter(this);
        // A page that would scroll sideways (say once its vertical bar took
        // room) widens its window instead, while the work area allows.
        connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
            if (max > 0 && !fitting_) {
                fitting_ = true;
                QMetaObject::invokeMethod(
                    this, [this] { fitWidth(); }, Qt::QueuedConnection);
            }
        });
    }
    QSize sizeHint() const override {
        const QSize s = widget() ? widget()->sizeHint() : QSize();
        return s + QSize(2 * frameWidth() + 2, 2 * frameWidth() + 2);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == widget() && e->type() == QEvent::LayoutRequest) {
            // The window's layout asks this page again (it keeps what it
            // asked before): a window refitted to its content sees it whole.
            updateGeometry();
        }
        if (watched == widget() && e->type() == QEvent::LayoutRequest && !fitting_) {
            fitting_ = true;
            QMetaObject::invokeMethod(
                this, [this] { fitWidth(); }, Qt::QueuedConnection);
        }
        return QScrollArea::eventFilter(watched, e);
    }

  protected:
    void showEvent(QShowEvent* e) override {
        QScrollArea::showEvent(e);
        QMetaObject::invokeMethod(
            this, [this] { fitWidth(); }, Qt::QueuedConnection);
    }

  private:
    void fitWidth() {
        fitting_ = false;
        QWidget* content = widget();
        if (!content || !isVisible()) return;
        const int missing = content->minimumSizeHint().width() - viewport()->width();
        if (missing <= 0) return;
        // The frame that sizes the window: its MDI sub-window, or the dialog itself.
        QWidget* frame = this->window();
        for (QWidget* p = parentWidget(); p; p = p->parentWidget())
            if (p->inherits("QMdiSubWindow")) {
                frame = p;
                break;
            }
        const int limit = frame->isWindow() ? area_.width() : frame->parentWidget()->width();
        const int width = std::min(frame->width() + missing, limit);
        if (width > frame->width()) {
            frame->resize(width, frame->height());
            if (!frame->isWindow() && frame->x() + width > limit)
                frame->move(std::max(0, limit - width), frame->y());
        }
    }

    QSize area_;
    bool fitting_ = false;
};

// One row of a form, a titled group, or a grid.
struct Item {
    QWidget* label = nullptr;
    QWidget* field = nullptr;
    bool grid = false;  // takes the free height
    int group = 0;
    bool beside = false;  // a grid at the right of the grid before it
};

// Shows and hides a titled grid's box with its grid, so that a grid beside
// another leaves its room to it while the screen hides it.
class FollowGrid : public QObject {
  public:
    FollowGrid(QWidget* grid, QWidget* box) : QObject(box), box_(box) {
        grid->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::HideToParent) box_->hide();
        if (e->type() == QEvent::ShowToParent) box_->show();
        return false;
    }

  private:
    QWidget* box_;
};

bool isChoice(K k) {
    return k == K::Check || k == K::Radio;
}

// Check boxes or radio choices in rows of at most four.
QWidget* choiceRow(const std::vector<QWidget*>& choices) {
    auto* row = new QWidget;
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(2);
    const int n = int(choices.size());
    const int perRow = n <= 4 ? n : n <= 6 ? 3 : 4;
    for (int i = 0; i < n; ++i) grid->addWidget(choices[size_t(i)], i / perRow, i % perRow);
    grid->setColumnStretch(perRow, 1);
    return row;
}

// Puts `w` at the end of the row of `it` (its field becomes a row of widgets).
void joinRow(Item& it, QWidget* w, int stretch) {
    if (!it.field->property("kovarioRow").toBool()) {
        auto* row = new QWidget;
        row->setProperty("kovarioRow", true);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(it.field, qobject_cast<QComboBox*>(it.field) ? 1 : 0);
        it.field = row;
    }
    static_cast<QHBoxLayout*>(it.field->layout())->addWidget(w, stretch);
}

// The template's controls of one section (outside the pages, or one page) as items.
std::vector<Item> itemsOf(const std::vector<PlacedControl>& cs) {
    std::vector<Item> out;
    QWidget* pending = nullptr;
    auto flushLabel = [&](int group) {
        if (!pending) return;
        out.push_back({nullptr, pending, false, group});
        pending = nullptr;
    };
    for (size_t i = 0; i < cs.size(); ++i) {
        const ControlDef& c = *cs[i].def;
        QWidget* w = cs[i].widget;
        const PlacedControl* next = i + 1 < cs.size() ? &cs[i + 1] : nullptr;
        const bool nextSameGroup = next && next->def->group == c.group;
        if (c.kind == K::Label) {
            // A label titles the field after it (one with an id too: the
            // screen changes its text).
            flushLabel(c.group);
            const bool titles = nextSameGroup && next->def->kind != K::Static &&
                                next->def->kind != K::Picture && next->def->kind != K::Label;
            if (titles)
                pending = w;
            else
                out.push_back({nullptr, w, false, c.group});
            continue;
        }
        if (c.kind == K::Grid || (c.kind == K::Memo && c.noWrap)) {
            // A label over a grid (or a memo holding a table) titles it.
            const bool grid = c.kind == K::Grid;
            if (pending) {
                auto* box = new QWidget;
                auto* v = new QVBoxLayout(box);
                v->setContentsMargins(0, 0, 0, 0);
                v->addWidget(pending);
                v->addWidget(w, 1);
                pending = nullptr;
                if (c.beside) {
                    new FollowGrid(w, box);
                    if (w->isHidden()) box->hide();
                }
                out.push_back({nullptr, box, grid, c.group, grid && c.beside});
            } else {
                out.push_back({nullptr, w, grid, c.group, grid && c.beside});
            }
            continue;
        }
        if (isChoice(c.kind) ||
            (c.kind == K::Static && nextSameGroup && isChoice(next->def->kind))) {
            // A static text followed by choices titles their row.
            QWidget* title = nullptr;
            if (c.kind == K::Static) {
                flushLabel(c.group);
                title = w;
                ++i;
            } else {
                title = pending;
                pending = nullptr;
            }
            // One row group per kind: checks apart from radio choices.
            std::vector<QWidget*> choices;
            const K kind = i < cs.size() ? cs[i].def->kind : K::Check;
            for (; i < cs.size() && cs[i].def->kind == kind && cs[i].def->group == c.group; ++i)
                choices.push_back(cs[i].widget);
            --i;
            if (!choices.empty())
                out.push_back({title, choiceRow(choices), false, c.group});
            else if (title)
                out.push_back({nullptr, title, false, c.group});
            continue;
        }
        const PlacedControl* prev = i > 0 ? &cs[i - 1] : nullptr;
        const bool besidePrevious = !pending && prev && prev->def->group == c.group &&
                                    !out.empty() && !out.back().grid && out.back().group == c.group;
        if (c.kind == K::Button) {
            // A field's button: beside the field (or the buttons) before it.
            if (besidePrevious && (prev->def->kind == K::Edit || prev->def->kind == K::Combo ||
                                   prev->def->kind == K::Button))
                joinRow(out.back(), w, 0);
            else
                out.push_back({pending, w, false, c.group});
            pending = nullptr;
            continue;
        }
        if ((c.kind == K::Edit || c.kind == K::Combo) && besidePrevious && out.back().label &&
            (prev->def->kind == K::Edit || prev->def->kind == K::Combo)) {
            // An unlabelled box right after a labelled one completes its row
            // (a name and its code).
            joinRow(out.back(), w, c.kind == K::Combo ? 1 : 0);
            continue;
        }
        if (c.kind == K::Edit && next && next->def->kind == K::Combo && nextSameGroup) {
            // A code and the list that names it share the row.
            auto* row = new QWidget;
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(w);
            h->addWidget(next->widget, 1);
            out.push_back({pending, row, false, c.group});
            pending = nullptr;
            ++i;
            continue;
        }
        out.push_back({pending, w, false, c.group});
        pending = nullptr;
    }
    flushLabel(cs.empty() ? 0 : cs.back().def->group);
    return out;
}

QFormLayout* newForm() {
    auto* f = new QFormLayout;
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->setRowWrapPolicy(QFormLayout::DontWrapRows);
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The style's own spacing: a form inside the columns' row would otherwise
    // take that row's wide gap between its lines and between label and field.
    const QStyle* style = QApplication::style();
    f->setVerticalSpacing(style->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
    f->setHorizontalSpacing(style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    return f;
}

void addRow(QFormLayout* f, const Item& it) {
    if (it.label)
        f->addRow(it.label, it.field);
    else
        f->addRow(it.field);
}

int heightOf(const Item& it) {
    const int h =
        std::max(it.label ? it.label->sizeHint().height() : 0, it.field->sizeHint().height());
    return h + 8;
}

// Items of one titled group become one item: a group box with its own form.
std::vector<Item> grouped(const std::vector<Item>& items, const DialogTemplate& t) {
    std::vector<Item> out;
    for (size_t i = 0; i < items.size();) {
        const int g = items[i].group;
        if (g == 0 || g > int(t.groups.size())) {
            out.push_back(items[i++]);
            continue;
        }
        auto* box = new QGroupBox(t.groups[size_t(g - 1)]);
        auto* v = new QVBoxLayout(box);
        QFormLayout* form = nullptr;
        bool grid = false;
        for (; i < items.size() && items[i].group == g; ++i) {
            if (items[i].grid) {
                v->addWidget(items[i].field, 1);
                form = nullptr;
                grid = true;
                continue;
            }
            if (!form) {
                form = newForm();
                v->addLayout(form);
            }
            addRow(form, items[i]);
        }
        out.push_back({nullptr, box, grid, 0});
    }
    return out;
}

// The starts of columns 2..k of `heights` cut into at most `k` runs in
// order, so that the tallest run is as low as it can be.
std::vector<size_t> balancedBreaks(const std::vector<int>& heights, int k) {
    const size_t n = heights.size();
    std::vector<int> prefix(n + 1, 0);
    for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + heights[i];
    // best[j][i]: the lowest tallest run of the first i items in j runs.
    constexpr int kNone = std::numeric_limits<int>::max();
    std::vector<std::vector<int>> best(size_t(k) + 1, std::vector<int>(n + 1, kNone));
    std::vector<std::vector<size_t>> cut(size_t(k) + 1, std::vector<size_t>(n + 1, 0));
    best[0][0] = 0;
    for (size_t j = 1; j <= size_t(k); ++j)
        for (size_t i = 0; i <= n; ++i)
            for (size_t c = 0; c <= i; ++c) {
                if (best[j - 1][c] == kNone) continue;
                const int tallest = std::max(best[j - 1][c], prefix[i] - prefix[c]);
                if (tallest < best[j][i]) {
                    best[j][i] = tallest;
                    cut[j][i] = c;
                }
            }
    std::vector<size_t> starts;
    for (size_t j = size_t(k), i = n; j > 1; --j) {
        i = cut[j][i];
        if (i > 0 && i < n) starts.insert(starts.begin(), i);
    }
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

int tallestRun(const std::vector<int>& heights, const std::vector<size_t>& starts) {
    int tallest = 0, run = 0;
    for (size_t i = 0, s = 0; i < heights.size(); ++i) {
        if (s < starts.size() && starts[s] == i) {
            tallest = std::max(tallest, run);
            run = 0;
            ++s;
        }
        run += heights[i];
    }
    return std::max(tallest, run);
}

// Form items in the fewest columns (up to three) whose tallest column fits the
// height, split where the columns come out most even: a tall group is never
// left alone at the bottom of an overfull column.
QWidget* formColumns(const std::vector<Item>& items, int availHeight) {
    std::vector<int> heights;
    for (const Item& it : items) heights.push_back(heightOf(it));
    std::vector<size_t> starts;
    for (int columns = 1; columns <= 3; ++columns) {
        starts = balancedBreaks(heights, columns);
        if (tallestRun(heights, starts) <= availHeight) break;
    }
    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(24);
    QFormLayout* form = nullptr;
    for (size_t i = 0, s = 0; i < items.size(); ++i) {
        if (!form || (s < starts.size() && starts[s] == i)) {
            if (form) ++s;
            form = newForm();
            h->addLayout(form, 1);
        }
        addRow(form, items[i]);
    }
    if (!form) h->addLayout(newForm(), 1);
    return box;
}

// One section: its form blocks in columns, its grids taking the free space.
QWidget* section(const std::vector<PlacedControl>& cs, const DialogTemplate& t, int availHeight) {
    const std::vector<Item> items = grouped(itemsOf(cs), t);
    int grids = 0;
    for (const Item& it : items) grids += it.grid;
    const int formHeight = std::max(120, availHeight - grids * 160);
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    std::vector<Item> block;
    auto flush = [&] {
        if (!block.empty()) v->addWidget(formColumns(block, formHeight));
        block.clear();
    };
    QWidget* lastGrid = nullptr;  // the grid just placed, for one beside it
    QHBoxLayout* gridRow = nullptr;
    for (const Item& it : items) {
        if (it.grid && it.beside && block.empty() && (lastGrid || gridRow)) {
            if (!gridRow) {
                // The grid before becomes the first of a row of grids.
                auto* row = new QWidget;
                gridRow = new QHBoxLayout(row);
                gridRow->setContentsMargins(0, 0, 0, 0);
                delete v->replaceWidget(lastGrid, row);
                gridRow->addWidget(lastGrid, 1);
            }
            gridRow->addWidget(it.field, 1);
        } else if (it.grid) {
            flush();
            v->addWidget(it.field, 1);
            lastGrid = it.field;
            gridRow = nullptr;
        } else {
            block.push_back(it);
            lastGrid = nullptr;
            gridRow = nullptr;
        }
    }
    flush();
    if (grids == 0) v->addStretch(1);
    return w;
}

}  // namespace

QTabWidget* layOutForm(QWidget* window, const DialogTemplate& t, const FormParts& parts,
                       QSize area) {
    std::vector<std::vector<PlacedControl>> sections(t.pages.size() + 1);
    for (const PlacedControl& c : parts.controls)
        sections[size_t(std::clamp(c.def->page, 0, int(t.pages.size())))].push_back(c);

    // Buttons: one row at the bottom (more when a row is marked or too wide),
    // or a column at the right of a list screen.
    const bool column = parts.listScreen && parts.buttons.size() >= 3;
    QWidget* buttons = new QWidget;
    int buttonsHeight = 0;
    if (column) {
        // As many columns as the height needs.
        int total = 0;
        for (const PlacedButton& b : parts.buttons) total += b.button->sizeHint().height() + 6;
        const int columns =
            std::max(1, int(std::ceil(double(total) / std::max(100, area.height() - 80))));
        const int perColumn = int((parts.buttons.size() + size_t(columns) - 1) / size_t(columns));
        auto* g = new QGridLayout(buttons);
        g->setContentsMargins(0, 0, 0, 0);
        g->setVerticalSpacing(4);
        for (int i = 0; i < int(parts.buttons.size()); ++i)
            g->addWidget(parts.buttons[size_t(i)].button, i % perColumn, i / perColumn);
        g->setRowStretch(perColumn, 1);
    } else {
        auto* v = new QVBoxLayout(buttons);
        v->setContentsMargins(0, 0, 0, 0);
        QHBoxLayout* row = nullptr;
        int used = 0;
        for (const PlacedButton& b : parts.buttons) {
            const int bw = b.button->sizeHint().width() + 6;
            if (!row || (b.newRow && row->count() > 1) || used + bw > area.width() - 40) {
                row = new QHBoxLayout;
                row->addStretch(1);
                v->addLayout(row);
                used = 0;
                buttonsHeight += b.button->sizeHint().height() + 6;
            }
            row->addWidget(b.button);
            used += bw;
        }
    }

    // Height left for the fields: the window's frame and margins, the buttons.
    const int chrome = 60 + buttonsHeight;
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    QTabWidget* tabs = nullptr;
    if (t.pages.empty()) {
        bodyLayout->addWidget(new FitScroll(section(sections[0], t, area.height() - chrome), area),
                              1);
    } else {
        QWidget* top = section(sections[0], t, area.height() / 3);
        bodyLayout->addWidget(top);
        const int pageHeight = area.height() - chrome - top->sizeHint().height() - 40;
        tabs = new QTabWidget;
        for (size_t p = 0; p < t.pages.size(); ++p)
            tabs->addTab(new FitScroll(section(sections[p + 1], t, pageHeight), area),
                         t.pages[p].title);
        bodyLayout->addWidget(tabs, 1);
    }

    window->setProperty(kListScreen, parts.listScreen);
    if (parts.buttons.empty()) buttons->hide();
    if (column) {
        auto* outer = new QHBoxLayout(window);
        outer->addWidget(body, 1);
        outer->addWidget(buttons);
    } else {
        auto* outer = new QVBoxLayout(window);
        outer->addWidget(body, 1);
        outer->addWidget(buttons);
    }
    return tabs;
}

QSize workArea(const QWidget* mdiArea) {
    if (mdiArea && mdiArea->isVisible() && mdiArea->width() > 200 && mdiArea->height() > 200)
        return mdiArea->size() - QSize(8, 32);  // the sub-window's frame and title
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize avail = screen ? screen->availableGeometry().size() : QSize(1366, 768);
    return avail - QSize(16, 48);  // the window manager's frame and title
}

QSize openingSize(const QWidget* window, QSize area) {
    QSize size = window->sizeHint().expandedTo(window->minimumSizeHint());
    // Wide enough for its title beside the frame's buttons.
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    size.setWidth(std::max(size.width(), title.horizontalAdvance(window->windowTitle()) + 120));
    // A screen with a grid takes the work area's height: as many rows as fit.
    const auto* sub = qobject_cast<const QMdiSubWindow*>(window);
    if ((sub && sub->widget() ? sub->widget() : window)->property(kListScreen).toBool())
        size.setHeight(area.height());
    return size.boundedTo(area);
}

}  // namespace kovario
