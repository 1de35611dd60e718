#pragma once
// Device-independent pages: what a print job draws, in the job's device units,
// kept so that any renderer (preview, printer, PDF, plain text) can replay it.
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace kovario {

// The font selectors of the report calls and their cell grids.
enum class PrintFont { N, NB, P, PB, S, SB, PP, PPB, XP, XPB, ZP, ZPB, BIG, HUGE };

struct FontGrid {
    PrintFont font;
    const char* name;
    double points;
    bool bold;
    int portraitChars, portraitLines;
    int landscapeChars, landscapeLines;
};
const FontGrid& fontGrid(PrintFont f);
const std::array<FontGrid, 14>& fontGrids();

struct FontSpec {
    QString face;
    double points = 10;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

enum class Align { Left = 0, Center = 1, Right = 2 };

struct PageText {
    double x = 0;      // left of the anchor box
    double y = 0;      // top of the row
    double width = 0;  // anchor box (Center/Right place the text inside it)
    double lineHeight = 0;
    double cellWidth = 0;  // cell of the grid current when drawn (plain text)
    Align align = Align::Left;
    FontSpec font;
    QString text;
    bool opaque = false;  // background mode: blank the cell behind the text
};

struct PageBox {
    double x = 0, y = 0, w = 0, h = 0;
    bool rounded = false;
    bool filled = false;
    unsigned rgb = 0xFFFFFF;  // fill colour
};

struct PageBar {  // underlines and vertical lines: a filled thin rectangle
    double x = 0, y = 0, w = 0, h = 0;
};

struct PageImage {
    double x = 0, y = 0, w = 0, h = 0;
    QString path;
};

struct Page {
    // Drawing order matters for boxes under texts: every item keeps its order.
    enum class Kind { Text, Box, Bar, Image };
    struct Item {
        Kind kind;
        int index;
    };
    std::vector<Item> order;
    std::vector<PageText> texts;
    std::vector<PageBox> boxes;
    std::vector<PageBar> bars;
    std::vector<PageImage> images;
    bool marked = false;  // "Marcar Página" in the preview

    void add(PageText t);
    void add(PageBox b);
    void add(PageBar b);
    void add(PageImage i);
    bool empty() const { return order.empty(); }
};

struct PageGeometry {
    double width = 0;   // printable width, device units
    double height = 0;  // printable height, device units
    int dpi = 600;
    double marginX = 0;  // where the printable area starts on the sheet
    double marginY = 0;
    // US Letter at 600 units per inch with quarter-inch margins.
    static PageGeometry letter(int orient);
};

struct PageDocument {
    QString name;
    int orient = 1;  // 1 portrait, 2 landscape
    PageGeometry geometry;
    int smallest = 0;  // the job's Smallest: largest lines per page used
    std::vector<Page> pages;
};

// The plain-text rendering of one page: texts placed on lines by their row
// position and on columns by the cell of the font they were drawn with.
QString pageToPlainText(const Page& page);
// Every page, separated by form feeds.
QString toPlainText(const PageDocument& doc);

}  // namespace kovario
