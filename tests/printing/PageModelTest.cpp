// The print job's page model: cell grids, positions, pictures, pagination and
// a printer that never opens.
#include "Headless.h"
#include "PrinterFunction.h"

#include <gtest/gtest.h>

using namespace kovario;

namespace {

// One row of the expected grid table: a selector and the characters per line and lines per page it
// must set in portrait and in landscape.
struct Grid {
    // Pointer to a no-argument PrinterFunction member, called as (job.*select)() on the test's
    // job.
    void (PrinterFunction::*select)();
    const char* name;
    int portraitChars, portraitLines, landscapeChars, landscapeLines;
};

// The grid of every selector, written out independently of the code's table.
const Grid kGrids[] = {
    {&PrinterFunction::LETRAN, "N", 80, 66, 103, 51},       {&PrinterFunction::LETRANB, "NB", 80, 66, 103, 51},
    {&PrinterFunction::LETRAP, "P", 96, 66, 124, 51},       {&PrinterFunction::LETRAPB, "PB", 96, 66, 124, 51},
    {&PrinterFunction::LETRAS, "S", 120, 70, 156, 60},      {&PrinterFunction::LETRASB, "SB", 120, 70, 156, 60},
    {&PrinterFunction::LETRAPP, "PP", 160, 90, 207, 69},    {&PrinterFunction::LETRAPPB, "PPB", 160, 90, 207, 69},
    {&PrinterFunction::LETRAXP, "XP", 200, 100, 258, 85},   {&PrinterFunction::LETRAXPB, "XPB", 200, 100, 258, 77},
    {&PrinterFunction::LETRAZP, "ZP", 220, 140, 320, 100},  {&PrinterFunction::LETRAZPB, "ZPB", 220, 140, 320, 100},
    {&PrinterFunction::LETRABIG, "BIG", 53, 44, 68, 33},    {&PrinterFunction::LETRAHUGE, "HUGE", 30, 35, 40, 30},
};

// A job that records pages without any pause between device attempts.
struct Job : PrinterFunction {
    // Orient 1 is portrait and 2 is landscape, as the trace at the selector test shows. The fixed
    // clock makes the header stamp text predictable.
    Job(int orient = 1) {
        Orient = orient;
        retryDelayMs = 0;
        clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)); };
    }
};

}  // namespace

// All selectors run in order on one job, so the test also checks that each selector sets its grid
// regardless of the one before it.
TEST(PageModel, EverySelectorSetsItsGridInBothOrientations) {
    for (int orient : {1, 2}) {
        Job job(orient);
        ASSERT_TRUE(job.START_DOC("grid"));
        for (const Grid& g : kGrids) {
            (job.*g.select)();
            SCOPED_TRACE(std::string(g.name) + (orient == 1 ? " portrait" : " landscape"));
            EXPECT_EQ(job.Chars_per_Line, orient == 1 ? g.portraitChars : g.landscapeChars);
            EXPECT_EQ(job.Lines_per_Page, orient == 1 ? g.portraitLines : g.landscapeLines);
        }
        // Smallest keeps the largest lines per page seen (ZP portrait: 140).
        EXPECT_EQ(job.Smallest, orient == 1 ? 140 : 100);
    }
}

// Fac_Lines scales only the lines per page: LETRAP's 66 × 1.5 = 99. Its 96 characters per line
// stay as they are.
TEST(PageModel, FacLinesMultipliesLinesOnly) {
    Job job;
    job.Fac_Lines = 1.5;
    job.START_DOC("fac");
    job.LETRAP();
    EXPECT_EQ(job.Lines_per_Page, 99);
    EXPECT_EQ(job.Chars_per_Line, 96);
}

// A row's y is row × Height / Lines_per_Page. After switching to LETRAPP (90 lines), row 11 lands
// one new line height below row 10's y, not at 11 × Height / 90. PCol becomes 80 + 4 characters of
// "once" = 84.
TEST(PageModel, FontChangeKeepsPositionAndStepsWithTheNewLineHeight) {
    Job job;
    job.START_DOC("pos");
    job.LETRAP();
    job.PRINTOUT(10, 0, "diez");
    const double yP = job.YPos;
    EXPECT_DOUBLE_EQ(yP, 10 * job.Height / 66);
    job.LETRAPP();
    EXPECT_DOUBLE_EQ(job.YPos, yP);  // the font change keeps the position
    job.PRINTOUT(11, 80, "once");
    EXPECT_DOUBLE_EQ(job.YPos, yP + job.Height / 90);
    const PageText& t = job.document().pages[0].texts.back();
    EXPECT_DOUBLE_EQ(t.x, 80 * job.Width / 160);  // column 80 of 160 is the middle
    EXPECT_DOUBLE_EQ(t.y, yP + job.Height / 90);
    EXPECT_EQ(t.font.points, 7);
    EXPECT_EQ(job.PRow, 11);
    EXPECT_EQ(job.PCol, 84);
    // Fractional columns are positions too.
    job.PRINTOUT(11, 7.75, "x");
    EXPECT_DOUBLE_EQ(job.document().pages[0].texts.back().x, 7.75 * job.Width / 160);
}

// NEW_FONT changes only the font of later texts; the grid of LETRAS (120 × 70) stays in place.
TEST(PageModel, NewFontKeepsTheGrid) {
    Job job;
    job.START_DOC("nf");
    job.LETRAS();
    // The arguments reach FontSpec in a different order than they are passed here: face, size,
    // then the two flags.
    job.NEW_FONT(22, true, "Courier", true);
    EXPECT_EQ(job.Chars_per_Line, 120);
    EXPECT_EQ(job.Lines_per_Page, 70);
    job.PRINTOUT(1, 1, "grande");
    const FontSpec& f = job.document().pages[0].texts.back().font;
    EXPECT_EQ(f, (FontSpec{"Courier", 22, true, true}));
}

TEST(PageModel, PicturesWidenBeforeAsterisksAndTakeTheCurrencySymbol) {
    struct Case {
        const char* value;
        const char* picture;
        const char* currency;
        const char* line;
    };
    // Each case is formatted right-aligned at column 10. The expected line includes the leading
    // blanks the picture leaves, so its length is also the width PCol must advance by.
    const Case cases[] = {
        {"1234.5", "999,999.99", "", "  1,234.50"},
        {"1234567.5", "999,999.99", "", "1234567.50"},            // the comma became a 9
        {"1234567890.5", "999,999,999.99", "", "1234567,890.50"},  // only the first comma
        {"1234567890.5", "99,999,999.99", "", "1234567890.50"},    // as often as needed
        {"123456789.12", "999,999.99", "", "**********"},         // no comma left: asterisks
        {"123456789012", "*99,999,999", "", "***********"},           // a "*" picture never widens
        {"-1234.5", "999,999.99", "", " -1,234.50"},
        {"1234.5", "999,999.99", "$", " $1,234.50"},               // the symbol before the number
        {"123456.78", "999,999.99", "$", "$123,456.78"},           // no blank left: still in front
        {"0", "99.99", "", " 0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.picture);
        Job job;
        job.START_DOC("pic");
        job.LETRAP();
        job.PRINTOUT(1, 10, *Decimal::parse(QString::fromUtf8(c.value)), c.picture, -1, false, c.currency);
        const PageText& t = job.document().pages[0].texts.back();
        EXPECT_EQ(t.align, Align::Right);
        // Right-aligned: the text ends at column 10 + the width of what was formatted.
        EXPECT_EQ(pageToPlainText(job.document().pages[0]), QString(10, u' ') + QString::fromUtf8(c.line).trimmed().rightJustified(int(strlen(c.line))));
        EXPECT_EQ(job.PCol, 10 + int(strlen(c.line)));
    }
}

// "centro" (6 characters) centred over the 14-character picture gets 4 leading blanks. "der"
// right-aligned over 10 gets 7. The number 5 under "9999" fills the picture from the right, even
// though alignment 0 is passed.
TEST(PageModel, AlignmentsOfTextsAndNumbers) {
    Job job;
    job.START_DOC("align");
    job.LETRAP();
    job.PRINTOUT(1, 0, "izq");
    job.PRINTOUT(2, 0, "  centro  ", "XXXXXXXXXXXXXX", 1);  // trimmed, centred over 14
    job.PRINTOUT(3, 0, "der", "XXXXXXXXXX", 2);
    // With no picture there is no width to align in, so "der" starts at column 0.
    job.PRINTOUT(4, 0, "der", 2);  // a number in the picture position of a text is its alignment
    job.PRINTOUT(5, 0, Decimal(5), "9999", 0);
    EXPECT_EQ(pageToPlainText(job.document().pages[0]), "izq\n    centro\n       der\nder\n   5");
}

TEST(PageModel, TitleWrapsUpwardsAndRestoresThePosition) {
    Job job;
    job.START_DOC("title");
    job.LETRAP();
    job.PRINTOUT(8, 0, "antes");
    const double y = job.YPos;
    // At width 12 the title breaks into "Saldo", "pendiente" and "del cliente", because "Saldo
    // pendiente" is 15 characters. TITLE returns 3, places the last line on row 10 and the earlier
    // ones above it, and leaves PRow and YPos as they were.
    EXPECT_EQ(job.TITLE(10, 20, "Saldo pendiente del cliente", 12), 3);
    EXPECT_EQ(job.PRow, 8);
    EXPECT_DOUBLE_EQ(job.YPos, y);
    const auto& texts = job.document().pages[0].texts;
    // texts[0] is "antes", so the title's three lines are texts[1] to texts[3].
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1].text, "Saldo");
    EXPECT_EQ(texts[3].text, "del cliente");
    EXPECT_DOUBLE_EQ(texts[3].y, 10 * job.Height / 66);
    EXPECT_DOUBLE_EQ(texts[1].y, 8 * job.Height / 66);
}

TEST(PageModel, MemoWrapsAtBlanksAndCutsLongWords) {
    // Lines break at blanks within the width. A word longer than the width is cut into pieces of
    // that width, and CR LF always starts a new line.
    EXPECT_EQ(wrapWords("uno dos tres cuatro", 8), QStringList({"uno dos", "tres", "cuatro"}));
    EXPECT_EQ(wrapWords("abcdefghijk", 4), QStringList({"abcd", "efgh", "ijk"}));
    EXPECT_EQ(wrapWords("a\r\nb", 10), QStringList({"a", "b"}));
    Job job;
    job.START_DOC("memo");
    // PRINT_MEMO at row 3 prints 3 lines and leaves PRow on the last printed row, 3 + 3 − 1 = 5.
    EXPECT_EQ(job.PRINT_MEMO(3, 2, "uno dos tres cuatro", 8), 3);
    EXPECT_EQ(job.PRow, 5);
}

TEST(PageModel, NextPageAtNinetyPercentWritesFooterAndCallsHeaderOnce) {
    Job job;
    int headers = 0;
    auto header = [&] {
        ++headers;
        job.PRINTOUT(0, 0, "ENCABEZADO");
    };
    job.START_DOC("break");
    job.LETRAP();
    // 0.90 × 66 = 59.4 rows: rows up to 59 stay on the page.
    int breaks = 0;
    // Rows 1 to 59 never break: at most 59 / 66 ≈ 0.894 of the page, below the 0.90 threshold.
    for (int row = 1; row <= 59; ++row) {
        breaks += job.NEXT_PAGE(header);
        job.PRINTOUT(row, 0, QString::number(row));
    }
    EXPECT_EQ(breaks, 0);
    EXPECT_EQ(job.NEXT_PAGE(header), false);  // row 59 is at 89.4 %
    job.PRINTOUT(60, 0, "60");                 // 90.9 %
    // Row 60 is at 60 / 66 ≈ 0.909, so the next call breaks, writes the footer on page 1 and calls
    // the header once on page 2.
    EXPECT_TRUE(job.NEXT_PAGE(header));
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(job.Paginas, 2);
    const Page& first = job.document().pages[0];
    const PageText& foot = first.texts.back();
    EXPECT_EQ(foot.text, "Página     1");
    EXPECT_TRUE(foot.font.bold);
    // The footer sits on row 64, two above LETRAP's 66.
    EXPECT_NEAR(foot.y, 64 * job.Height / 66, 1e-6);  // row Lines_per_Page - 2
    // The 84 blanks plus the 12 characters of the footer fill LETRAP's 96 columns: the page number
    // is right-aligned to the line's end.
    EXPECT_TRUE(pageToPlainText(first).endsWith(QString(84, u' ') + "Página     1"));
    // The new page starts at the top with the header.
    EXPECT_EQ(pageToPlainText(job.document().pages[1]), "ENCABEZADO");
    // Right after a break PRow is back near the top, so another call does not break again and does
    // not repeat the header.
    EXPECT_FALSE(job.NEXT_PAGE(header));
    EXPECT_EQ(headers, 1);
    // A factor moves the threshold; without footer no page number is written.
    job.PRINTOUT(30, 0, "x");
    // With factor 0.5, row 30 forces a break that 0.90 would not. Because the footer flag is
    // false, page 2's last text is still "x".
    EXPECT_TRUE(job.NEXT_PAGE(header, false, 0.5));
    EXPECT_EQ(job.document().pages[1].texts.back().text, "x");
}

TEST(PageModel, OffsetStartsEveryPageLower) {
    Job job;
    job.p_Offset = 0.1;
    job.START_DOC("off");
    job.PRINTOUT(0, 0, "a");
    // p_Offset is a fraction of Height added to every y on the page: row 0 lands at 0.1 × Height.
    EXPECT_DOUBLE_EQ(job.document().pages[0].texts[0].y, 0.1 * job.Height);
}

namespace {
// Test target whose open always fails and counts its attempts through the caller's counter. close
// reports a failure if a job that never opened ever reaches it.
class DeadPrinter : public PrintTarget {
public:
    explicit DeadPrinter(int* attempts) : attempts_(attempts) {}
    bool open(const QString&, int, PageGeometry&) override {
        ++*attempts_;
        return false;
    }
    bool close(PageDocument&) override {
        ADD_FAILURE() << "a job that never started must not reach the device";
        return false;
    }

private:
    int* attempts_;
};
}  // namespace

TEST(PageModel, PrinterThatNeverOpensStopsTheJob) {
    HeadlessFrontEnd fe;
    QStringList shown;
    fe.onMessage = [&](const QString& title, const QString& text) { shown << title + "|" + text; };
    int previews = 0;
    PrintServices::get().preview = [&](PageDocument&) { ++previews; };
    int attempts = 0;
    Job job;
    job.setTarget(std::make_unique<DeadPrinter>(&attempts));
    // START_DOC tries to open 6 times, with no waits because retryDelayMs is 0. It then shows one
    // error naming the document and clears Can_Print.
    EXPECT_FALSE(job.START_DOC("Estado de cuenta"));
    EXPECT_EQ(attempts, 6);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0],
              "Error|No se pudo iniciar el Trabajo de Impresión.\rRevise que la impresora se encuentra disponible\r"
              "o la cola de impresión esté bien definida.\rImprimiendo: Estado de cuenta");
    EXPECT_FALSE(job.Can_Print);
    // Every later drawing, paging and closing call must do nothing: no pages, no header callback,
    // no new open attempts, no preview and no further messages.
    job.HEADER("caja");
    job.PRINTOUT(1, 1, "nada");
    job.CUADRO(0, 1, 1, 2, 10, "t");
    job.SUBRAYA(2, 0, 10);
    EXPECT_FALSE(job.NEXT_PAGE([] { ADD_FAILURE() << "no header after a failed start"; }));
    job.END_PAGE();
    job.END_DOC();
    EXPECT_FALSE(job.RESETPRINT());
    EXPECT_TRUE(job.document().pages.empty());
    EXPECT_EQ(attempts, 6);  // nothing tried to open it again
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(shown.size(), 1);
    // PrintServices is shared across tests, so the preview hook is cleared again.
    PrintServices::get().preview = nullptr;
}

TEST(PageModel, HeaderDrawsTitlesStampAndAtMostElevenBoxLines) {
    Job job;
    job.TitleT2 = "Listado de Productos";
    PrintGlobals::get().userAbbrev = "SUP";
    PrintGlobals::get().computerName = "CAJA1";
    job.START_DOC("hdr");
    QStringList box;
    for (int i = 1; i <= 12; ++i) box << QStringLiteral("linea %1").arg(i);
    // The box text is split on "\r" and only the first 11 of the 12 lines are drawn.
    job.HEADER(box.join('\r'));
    const Page& p = job.document().pages[0];
    QStringList texts;
    for (const PageText& t : p.texts) texts << t.text;
    EXPECT_TRUE(texts.contains("linea 11"));
    EXPECT_FALSE(texts.contains("linea 12"));
    EXPECT_TRUE(texts.contains("VELLUMAR"));
    EXPECT_TRUE(texts.contains("Listado de Productos"));
    // The stamp combines the fixed clock of Job with the user abbreviation and computer name set
    // in PrintGlobals.
    EXPECT_TRUE(texts.contains("VELLUMAR Front-Office/Back-Office   Timestamp: 05/03/24 14:30:15  U:SUP on:CAJA1"));
    ASSERT_EQ(p.boxes.size(), 1u);
    // The box's left edge sits 61 cells from the right of a 160-cell grid.
    EXPECT_DOUBLE_EQ(p.boxes[0].x, (160 - 61) * job.Width / 160);
    EXPECT_FALSE(p.boxes[0].filled);
    ASSERT_EQ(p.bars.size(), 1u);  // the underline across the width
    EXPECT_DOUBLE_EQ(p.bars[0].w, job.Width);
    EXPECT_DOUBLE_EQ(job.PRow, 7.4);
    // PrintGlobals is shared, so it is reset to defaults for the other tests.
    PrintGlobals::get() = PrintGlobals{};
}

TEST(PageModel, StampOffAndCentredTitles) {
    Job job(2);
    // NoStamp drops both the header box and the timestamp part of the stamp, so the last text is
    // only the product line.
    job.NoStamp = 1;
    job.TitleT1 = "EMPRESA";
    job.START_DOC("c");
    job.HEADER("no se dibuja centrado", true);
    const Page& p = job.document().pages[0];
    EXPECT_TRUE(p.boxes.empty());
    EXPECT_EQ(p.texts[0].text, "EMPRESA");
    EXPECT_EQ(p.texts[0].align, Align::Center);
    EXPECT_DOUBLE_EQ(p.texts[0].width, job.Width);  // over 68 BIG cells in landscape: the whole width
    EXPECT_EQ(p.texts.back().text, "VELLUMAR Front-Office/Back-Office");
}

TEST(PageModel, ShadedBoxesFollowCuadrosGrises) {
    struct Case {
        int grayed;
        bool shaded, force;
        unsigned rgb;
    };
    // A box is grey (0xDCDCDC) only when it is shaded and either XGRAYED is on or force is set.
    // Otherwise it is white, but it is still filled and rounded.
    for (const Case& c : {Case{1, true, false, 0xDCDCDC}, Case{0, true, false, 0xFFFFFF}, Case{0, true, true, 0xDCDCDC},
                          Case{1, false, false, 0xFFFFFF}}) {
        PrintGlobals::get().XGRAYED = c.grayed;
        Job job;
        job.START_DOC("box");
        job.PRINTOUT(5, 0, "fila");
        job.CUADRO(0, 2, 3, 4, 20, QString(), c.shaded, 0, std::nullopt, c.force);
        EXPECT_EQ(job.PRow, 5);  // the current row is left unchanged
        const PageBox& b = job.document().pages[0].boxes[0];
        EXPECT_TRUE(b.filled && b.rounded);
        EXPECT_EQ(b.rgb, c.rgb);
        // The box spans from row 2, 4 rows tall, on LETRAP's 66-line grid, and drawing it leaves
        // PRow on row 5.
        EXPECT_DOUBLE_EQ(b.y, 2 * job.Height / 66);
        EXPECT_DOUBLE_EQ(b.h, 4 * job.Height / 66);
    }
    PrintGlobals::get().XGRAYED = 0;
}

TEST(PageModel, ReceiptRollLosesTwoPercentOfWidth) {
    struct Roll : RecordingTarget {
        bool open(const QString&, int, PageGeometry& g) override {
            // The roll target reports a width of 1000. The job keeps 98 % of it: 1000 × 0.98 =
            // 980.
            g = PageGeometry{1000, 3000, 200};
            return true;
        }
    };
    Job job;
    job.setTarget(std::make_unique<Roll>());
    job.START_DOC("roll");
    EXPECT_DOUBLE_EQ(job.Width, 980);
}
