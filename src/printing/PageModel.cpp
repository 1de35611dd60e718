/*
 * Keeps the font cell-grid table and the device-independent page model, and renders pages as plain
 * text. Each Page::add overload appends to the vector of its kind and records a (kind, index) pair
 * in `order`, so renderers replay items in the exact sequence they were drawn. The plain-text
 * rendering puts each text on a line by its rounded top and on a column by the cell width it was
 * drawn with.
 */
#include "PageModel.h"

#include <QtMath>
#include <algorithm>
#include <map>

namespace kovario {

namespace {
// Rows stay in PrintFont's declaration order, because fontGrid indexes this array by the enum's
// value; a new font needs its row at the matching position.
constexpr std::array<FontGrid, 14> kGrids{{
    {PrintFont::N, "N", 13, false, 80, 66, 103, 51},
    {PrintFont::NB, "NB", 13, true, 80, 66, 103, 51},
    {PrintFont::P, "P", 10, false, 96, 66, 124, 51},
    {PrintFont::PB, "PB", 10, true, 96, 66, 124, 51},
    {PrintFont::S, "S", 9, false, 120, 70, 156, 60},
    {PrintFont::SB, "SB", 9, true, 120, 70, 156, 60},
    {PrintFont::PP, "PP", 7, false, 160, 90, 207, 69},
    {PrintFont::PPB, "PPB", 7, true, 160, 90, 207, 69},
    {PrintFont::XP, "XP", 6, false, 200, 100, 258, 85},
    {PrintFont::XPB, "XPB", 6, true, 200, 100, 258, 77},
    {PrintFont::ZP, "ZP", 5, false, 220, 140, 320, 100},
    {PrintFont::ZPB, "ZPB", 5, true, 220, 140, 320, 100},
    {PrintFont::BIG, "BIG", 14, true, 53, 44, 68, 33},
    {PrintFont::HUGE, "HUGE", 20, true, 30, 35, 40, 30},
}};
}  // namespace

const std::array<FontGrid, 14>& fontGrids() { return kGrids; }
const FontGrid& fontGrid(PrintFont f) { return kGrids[static_cast<size_t>(f)]; }

void Page::add(PageText t) {
    // The index is taken before push_back, so it equals the slot the item is about to occupy.
    order.push_back({Kind::Text, int(texts.size())});
    texts.push_back(std::move(t));
}
void Page::add(PageBox b) {
    order.push_back({Kind::Box, int(boxes.size())});
    boxes.push_back(b);
}
void Page::add(PageBar b) {
    order.push_back({Kind::Bar, int(bars.size())});
    bars.push_back(b);
}
void Page::add(PageImage i) {
    order.push_back({Kind::Image, int(images.size())});
    images.push_back(std::move(i));
}

PageGeometry PageGeometry::letter(int orient) {
    PageGeometry g;
    g.dpi = 600;
    g.marginX = g.marginY = 150;
    // 8.5 × 600 = 5100 less 300 for two 150-unit margins gives 4800; 11 × 600 − 300 gives 6300.
    // Orientation 2 makes the page 6300 wide by 4800 high, and any other value gives portrait.
    const double shortSide = 8.5 * 600 - 300, longSide = 11 * 600 - 300;
    g.width = orient == 2 ? longSide : shortSide;
    g.height = orient == 2 ? shortSide : longSide;
    return g;
}

QString pageToPlainText(const Page& page) {
    // Rows by their top position, texts of a row by their left edge.
    std::map<long long, std::vector<const PageText*>> rows;
    for (const PageText& t : page.texts) {
        if (t.text.trimmed().isEmpty()) continue;
        // Texts whose tops round to the same value share a line; the map yields lines from the
        // smallest y down the page.
        rows[qRound64(t.y)].push_back(&t);
    }
    QStringList lines;
    for (auto& [y, row] : rows) {
        (void)y;
        struct Placed {
            int col;
            QString text;
        };
        std::vector<Placed> placed;
        for (const PageText* t : row) {
            // A zero cell width falls back to 1, so the column is then the raw device position.
            const double cell = t->cellWidth > 0 ? t->cellWidth : 1;
            // Only left-aligned texts keep their spaces; others are trimmed so their visible
            // length is what gets centred or right-aligned.
            const QString s = t->align == Align::Left ? t->text : t->text.trimmed();
            double left = t->x;
            const double used = s.size() * cell;
            // With x=100, width=60, cell 10 and "abc", used is 30: Right gives left 130, column
            // 13; Center gives left 115, and lround turns 11.5 into column 12.
            if (t->align == Align::Right) left = t->x + t->width - used;
            if (t->align == Align::Center) left = t->x + (t->width - used) / 2;
            placed.push_back({std::max(0, int(std::lround(left / cell))), s});
        }
        // Stable, so texts in the same column keep the order they were added.
        std::stable_sort(placed.begin(), placed.end(), [](auto& a, auto& b) { return a.col < b.col; });
        QString line;
        for (const Placed& p : placed) {
            // Pads out to the column; when the line already reaches past it, one space separates
            // the texts unless either side supplies one. For example, "Total" followed by "abc" at
            // column 3 becomes "Total abc".
            if (line.size() < p.col) {
                line += QString(p.col - line.size(), u' ');
            } else if (!line.isEmpty() && !line.endsWith(u' ') && !p.text.startsWith(u' ')) {
                line += u' ';  // overlapping texts stay apart
            }
            line += p.text;
        }
        while (line.endsWith(u' ')) line.chop(1);
        lines << line;
    }
    return lines.join(u'\n');
}

QString toPlainText(const PageDocument& doc) {
    QStringList pages;
    for (const Page& p : doc.pages) pages << pageToPlainText(p);
    // A page with no text yields an empty string, so the form feeds still mark every page.
    return pages.join(u'\f');
}

}  // namespace kovario
