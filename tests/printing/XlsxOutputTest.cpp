// Spreadsheet output: columns registered by the header, values recognised,
// and the written workbook read back.
#include "PrinterFunction.h"
#include "XlsxOutput.h"
#include "XlsxReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kovario;
using namespace kovario::test;

namespace {

// A small report: headings at columns 0, 20 and 40 (the amount right-aligned),
// then one row per entry.
struct Entry {
    // Value lets a field hold text, a QDate or a Decimal; an invalid QDate stands for a missing
    // date.
    Value name, date, amount;
};

// Drives PrinterFunction the way a printed report would. The header prints bold headings on row 8
// and is handed to NEXT_PAGE, so a paged output can repeat it. When headers is given, it counts
// every run of the header.
void runReport(PrinterFunction& job, const std::vector<Entry>& entries, int* headers = nullptr) {
    auto header = [&] {
        if (headers) ++*headers;
        job.HEADER();
        job.LETRAPB();
        job.PRINTOUT(8, 0, "Cliente");
        job.PRINTOUT(8, 20, "Fecha");
        job.PRINTOUT(8, 40, "Importe", "XXXXXXXXXXXX", 2);
        job.LETRAP();
    };
    job.START_DOC("Cobranza");
    job.runHeader(header);
    // row is a double because the total is printed at a fractional row.
    double row = 9;
    for (const Entry& e : entries) {
        job.NEXT_PAGE(header);
        job.PRINTOUT(row, 0, e.name);
        job.PRINTOUT(row, 20, e.date);
        job.PRINTOUT(row, 40, e.amount, "999,999,999.99");
        // Column 70 is never registered by the header, so this text is not in the sheet; the tests
        // expect exactly three columns.
        job.PRINTOUT(row, 70, "fuera de columna");  // not a registered position
        row += 1;
    }
    job.LETRAPB();
    // With 150 entries, row ends at 159, so 159.6 rounds to 160 and lands in sheet row 161.
    // LETRAPB just before it makes that cell bold.
    job.PRINTOUT(row + 0.6, 40, Decimal::fromScaled(1234567891, 2), "999,999,999.99");  // a bold total on row+2
    job.END_PAGE();
    job.END_DOC();
}

}  // namespace

// Each case puts a cell at row 1, which appears in sheet row 2. Numbers are recognised only when
// right-aligned. Commas are dropped and values are rounded to two places, so -0.005 gives -0.01:
// the half rounds away from zero. Two- and four-digit years are both read as dates.
TEST(XlsxOutput, RecognisesNumbersAndDatesOnlyWhereTheRuleSaysSo) {
    struct Case {
        const char* text;
        Align align;
        XlsxOutput::Cell::Kind kind;
        const char* value;  // number text or ISO date
    };
    const Case cases[] = {
        {"1,234.567", Align::Right, XlsxOutput::Cell::Kind::Number, "1234.57"},
        {"-0.005", Align::Right, XlsxOutput::Cell::Kind::Number, "-0.01"},
        {"1,234.50", Align::Left, XlsxOutput::Cell::Kind::Text, ""},  // only right-aligned numbers
        {"12AB", Align::Right, XlsxOutput::Cell::Kind::Text, ""},
        {"05/03/60", Align::Left, XlsxOutput::Cell::Kind::Date, "2060-03-05"},  // never 1960
        {"05/03/85", Align::Left, XlsxOutput::Cell::Kind::Date, "1985-03-05"},
        {"31/12/1999", Align::Right, XlsxOutput::Cell::Kind::Date, "1999-12-31"},
        {"31/02/24", Align::Left, XlsxOutput::Cell::Kind::Text, ""},  // not a calendar date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        XlsxOutput x;
        x.registerColumn(0, 100, "Col", Align::Left, true);
        x.put(1, 100, c.text, c.align, false, Value(QString::fromUtf8(c.text)));
        const XlsxOutput::Cell* cell = x.cell(2, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->kind, c.kind);
        if (c.kind == XlsxOutput::Cell::Kind::Number) {
            EXPECT_EQ(cell->number.toString(2), c.value);
        }
        if (c.kind == XlsxOutput::Cell::Kind::Date) {
            EXPECT_EQ(cell->date.toString(Qt::ISODate), c.value);
        }
    }
}

// Columns are ordered by position, whatever the registration order. Puts at unregistered positions
// are dropped, and text of spaces only is not stored. A row is rounded to the nearest whole row
// and then shifted down by one.
TEST(XlsxOutput, ColumnsOrderedByPositionAndRowsRounded) {
    XlsxOutput x;
    x.registerColumn(0, 500, "B", Align::Left, false);
    x.put(0.4, 500, "b-first", Align::Left, false, Value("b-first"));
    x.registerColumn(0, 100, "A", Align::Left, false);  // registered later, lands before
    x.put(2.6, 100, "a", Align::Left, false, Value("a"));
    x.put(2.6, 300, "lost", Align::Left, false, Value("lost"));
    x.put(5, 100, "   ", Align::Left, false, Value("   "));  // empty texts are skipped
    EXPECT_EQ(x.columnIndex(100), 0);
    EXPECT_EQ(x.columnIndex(500), 1);
    EXPECT_EQ(x.columnIndex(300), -1);
    EXPECT_EQ(x.cell(1, 1)->text, "b-first");  // 0.4 → 0, plus 1
    EXPECT_EQ(x.cell(4, 0)->text, "a");        // 2.6 → 3, plus 1
    EXPECT_EQ(x.cell(6, 0), nullptr);
    // Column 1 is as wide as its longest text, "b-first" with 7 characters; the heading "B" is
    // shorter.
    EXPECT_EQ(x.columnWidth(1), 7);
    // The row count is one past the highest stored row (4). The blank put at row 5 does not extend
    // it.
    EXPECT_EQ(x.rowCount(), 5);
}

TEST(XlsxOutput, ReportOnOneSheetWithoutPageBreaks) {
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    PrinterFunction job;
    job.retryDelayMs = 0;
    // The name given has a slash and an .xls extension. TMPDIR, set above, sends the result file
    // into tmp.
    job.SET_OUTPUT_TO_XLS("Cobranza de Pérez 05/03/24.xls");
    std::vector<Entry> entries;
    for (int i = 0; i < 150; ++i)
        entries.push_back({QStringLiteral("Cliente %1").arg(i), QDate(2060, 1, 1).addDays(i), Decimal::fromScaled(i * 1001, 2)});
    int headers = 0;
    runReport(job, entries, &headers);
    // NEXT_PAGE never runs the header again here, even across 150 rows; only runHeader ran it.
    EXPECT_EQ(headers, 1);  // NEXT_PAGE never breaks a workbook
    EXPECT_TRUE(job.document().pages.size() <= 1);
    const XlsxOutput& x = *job.xlsx();
    ASSERT_EQ(x.columns().size(), 3u);
    // The heading row 8 becomes sheet row 9 and is bold from LETRAPB. Data row 9+i becomes sheet
    // row 10+i.
    EXPECT_EQ(x.cell(9, 0)->text, "Cliente");
    EXPECT_TRUE(x.cell(9, 0)->bold);
    EXPECT_EQ(x.cell(10 + 149, 1)->date, QDate(2060, 1, 1).addDays(149));
    EXPECT_EQ(x.cell(10 + 3, 2)->number, Decimal::fromScaled(3003, 2));
    EXPECT_EQ(x.cell(10 + 150 + 1, 2)->number, Decimal::fromScaled(1234567891, 2));
    EXPECT_TRUE(x.cell(10 + 150 + 1, 2)->bold);
    EXPECT_EQ(x.columnWidth(0), 11);  // "Cliente 149"
    // Width is measured on the picture-formatted text. The total formats to 13 characters and
    // "Importe" has 7.
    EXPECT_EQ(x.columnWidth(2), 13);  // the total "12,345,678.91", wider than "Importe"
    // The name from data was reduced to a safe base name in the temporary directory.
    EXPECT_TRUE(job.ResultFile.endsWith("/Cobranza de Pérez 05_03_24.XLSX")) << qPrintable(job.ResultFile);
    EXPECT_TRUE(job.RESETPRINT());
}

TEST(XlsxOutput, WrittenWorkbookReadsBackAsTheModel) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("r.xlsx");
    qputenv("TMPDIR", tmp.path().toUtf8());
    PrinterFunction job;
    job.TitleT1 = "VELLUMAR";
    job.TitleT2 = "Cobranza";
    job.SET_OUTPUT_TO_XLS("r.xlsx");
    runReport(job, {{"Ana", QDate(2060, 3, 5), Decimal::fromScaled(123456, 2)},
                    {"Luis", QDate(1985, 1, 2), Decimal::fromScaled(-5, 1)},
                    {"Eva", QDate(), Decimal(0)}});
    const XlsxOutput& model = *job.xlsx();
    // save writes the model with a sheet name and two title lines. The loop then checks that every
    // non-null model cell exists in the file with the same kind, value and boldness.
    ASSERT_TRUE(model.save(path, "Cobranza", {"VELLUMAR", "Cobranza"}));
    const auto cells = readSheet(path);
    const QList<int> bold = boldStyles(path);
    int compared = 0;
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < int(model.columns().size()); ++c) {
            const XlsxOutput::Cell* m = model.cell(r, c);
            if (!m) continue;
            SCOPED_TRACE(QStringLiteral("row %1 col %2").arg(r).arg(c).toStdString());
            ASSERT_TRUE(cells.contains({r, c}));
            const ReadCell& got = cells[{r, c}];
            switch (m->kind) {
            case XlsxOutput::Cell::Kind::Text:
                EXPECT_EQ(got.type, "s");
                EXPECT_EQ(got.value, m->text);
                break;
            case XlsxOutput::Cell::Kind::Number:
                // The stored number text is rounded to two places before it is compared.
                EXPECT_EQ(Decimal::parse(got.value)->round(2), m->number);
                break;
            case XlsxOutput::Cell::Kind::Date:
                // Dates are stored as day counts from 1899-12-30, the usual spreadsheet
                // serial-date origin.
                EXPECT_EQ(got.value.toInt(), QDate(1899, 12, 30).daysTo(m->date));
                break;
            }
            EXPECT_EQ(bold.contains(got.style), m->bold);
            ++compared;
        }
    }
    // That is 3 headings, plus 3 rows of 3 cells minus the missing date, plus the total: 12 cells.
    // The zero amount is still written as a cell.
    EXPECT_EQ(compared, 3 + 3 * 3 - 1 + 1);  // headings, rows (the empty date skipped), total
    // The two title lines occupy the first two rows of column 0.
    EXPECT_EQ(cells[qMakePair(0, 0)].value, "VELLUMAR");
    EXPECT_EQ(cells[qMakePair(1, 0)].value, "Cobranza");
    job.RESETPRINT();
}
