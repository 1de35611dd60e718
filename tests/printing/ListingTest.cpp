// A grid listed end to end: pages, the grid export to a workbook, and the mail
// of the result through the queue.
#include "UiFixture.h"

#include "Browse.h"
#include "GridListing.h"
#include "PrinterFunction.h"
#include "XlsxReader.h"

#include <QDir>
#include <QFile>

using namespace kovario;

namespace {

// Each test runs against a table of 120 rows keyed by NEGOCIO+CODIGO, seen through a scope on unit
// "01" and shown in a four-column Browse. The table and grid are rebuilt for every test.
class ListingFixture : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Catalogue cat;
        cat.table("T_LISTA", "test").c("NEGOCIO", 15).c("CODIGO", 4).c("DESCRIP", 30).n("PRECIO", 12, 2).d("FECHA")
            .tag("T_LISTA1", "NEGOCIO+CODIGO");
        Installation::createTables(*session, cat);
        // Row 7 goes to unit "02", so the "01" scope holds 119 rows: codes 0001 to 0120 with 0007
        // missing. PRECIO is i × 100050 with two decimals, so i = 1 gives 1000.50 and i = 120
        // gives 120060.00. These are the first and last amounts the listing test expects.
        for (int i = 1; i <= 120; ++i)
            addRow("T_LISTA", {{"NEGOCIO", i == 7 ? "02" : "01"}, {"CODIGO", QStringLiteral("%1").arg(i, 4, 10, QChar('0'))},
                               {"DESCRIP", QStringLiteral("Semana %1").arg(i)}, {"PRECIO", Decimal::fromScaled(i * 100050, 2)},
                               {"FECHA", QDate(2060, 1, 1).addDays(i)}});
        table = USE(this, "T_LISTA", "T_LISTA1");
        // The scope value is padded to NEGOCIO's 15 characters because the tag key starts with
        // that field, padded the same way in the table.
        table->SetScope(PADR("01", 15));
        grid = std::make_unique<Browse>(table);
        grid->AGREGARCOL("Código", "CODIGO");
        grid->AGREGARCOL("Descripción", "DESCRIP");
        // Only the price column gets a picture; it is what turns 1000.50 into "1,000.50" in the
        // listing below.
        grid->AGREGARCOL("Precio", "PRECIO", "999,999.99", 1);
        grid->AGREGARCOL("Fecha", "FECHA");
    }
    // The grid is destroyed before KILLTABLA releases the table, because the Browse was built on
    // that table pointer.
    void TearDown() override {
        grid.reset();
        KILLTABLA(table);
        UiFixture::TearDown();
    }
    WDBTABLE* table = nullptr;
    std::unique_ptr<Browse> grid;
};

}  // namespace

// LIST_BROWSE returns how many rows it listed: 119, the whole scope. Every page must repeat the
// title and end with its number.
TEST_F(ListingFixture, ListingPagesHoldEveryRowOnceUnderItsHeader) {
    PrinterFunction job;
    job.retryDelayMs = 0;
    ASSERT_EQ(LIST_BROWSE(*grid, job, "Lista de Semanas"), 119);
    const PageDocument& doc = job.document();
    ASSERT_GE(doc.pages.size(), 2u);
    QStringList rows;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        const QStringList lines = pageToPlainText(doc.pages[p]).split('\n');
        EXPECT_TRUE(lines.join('\n').contains("Lista de Semanas"));
        // The page number is right-justified in 5 places, so page 1 ends in "Página     1".
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Página %1").arg(p + 1, 5)));
        for (const QString& l : lines)
            if (l.contains("Semana ")) rows << l;
    }
    ASSERT_EQ(rows.size(), 119);
    // Columns as wide as their values or headings, two blanks apart; amounts right-aligned.
    EXPECT_EQ(rows[0], "0001    Semana 1                          1,000.50  02/01/60");
    // The trailing blank keeps "Semana 70" to "Semana 79" from matching; row 7 belongs to unit
    // "02" and must not be listed.
    EXPECT_FALSE(rows.join('\n').contains("Semana 7 "));  // another business unit
    EXPECT_TRUE(rows.last() == "0120    Semana 120                      120,060.00  30/04/60");
}

TEST_F(ListingFixture, AListingFromTheCurrentRowStartsThere) {
    grid->goTop();
    // goTop lands on 0001. Of the 99 steps, 5 reach 0006, the sixth skips the missing 0007 to
    // 0008, and the remaining 93 end on 0101. Listing from there covers 0101 to 0120: 20 rows.
    for (int i = 0; i < 99; ++i) ASSERT_TRUE(grid->down(25));  // the 100th row of the unit: 0101
    PrinterFunction job;
    job.retryDelayMs = 0;
    ASSERT_EQ(LIST_BROWSE(*grid, job, "Desde la Semana 101", true), 20);
    const QString text = pageToPlainText(job.document().pages.front());
    EXPECT_TRUE(text.contains("0101    Semana 101")) << text.toStdString();
    EXPECT_FALSE(text.contains("Semana 100 "));
    // After the listing, syncTable puts the table back on the grid's current row. That row is
    // still 0101, so listing from the current row did not move the grid.
    ASSERT_TRUE(grid->syncTable());
    EXPECT_EQ(table->Str("CODIGO"), "0101");
}

TEST_F(ListingFixture, GridExportWritesEveryRowToTheWorkbook) {
    // The export goes into the TEMP folder under the installation directory. The "/" in the
    // requested name becomes "_" and the file gets an upper-case .XLSX extension, even though
    // ".xls" was asked for.
    const QString file = DBF_OB(*grid, "Semanas", "Semanas 2060/01.xls");
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(dir.filePath("TEMP")).absolutePath());
    EXPECT_EQ(QFileInfo(file).fileName(), "Semanas 2060_01.XLSX");
    const auto cells = test::readSheet(file);
    // Headings on one row, then the rows in the grid's order.
    int headingRow = -1;
    // Cells are keyed by (row, column). The heading row is whichever row holds "Código", so the
    // test does not depend on how many title rows come before it.
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (it.value().value == "Código") headingRow = it.key().first;
    ASSERT_GE(headingRow, 0);
    EXPECT_EQ(cells[qMakePair(headingRow, 3)].value, "Fecha");
    EXPECT_EQ(cells[qMakePair(headingRow + 1, 0)].value, "0001");
    EXPECT_EQ(cells[qMakePair(headingRow + 1, 2)].value.toDouble(), 1000.5);
    // Dates are written as serial day numbers counted from the usual spreadsheet epoch, not as
    // text.
    EXPECT_EQ(cells[qMakePair(headingRow + 1, 3)].value.toInt(), QDate(1899, 12, 30).daysTo(QDate(2060, 1, 2)));
    // With 119 data rows, headingRow + 119 is the last one, and nothing follows it.
    EXPECT_EQ(cells[qMakePair(headingRow + 119, 1)].value, "Semana 120");
    EXPECT_FALSE(cells.contains(qMakePair(headingRow + 120, 0)));
}

// The mail body template has two placeholders. The final check shows them replaced by the
// document's "Info:" line, with "<" and ">" escaped for HTML.
TEST_F(ListingFixture, MailOfAWorkbookIsQueuedWithItsBody) {
    QDir(dir.path()).mkpath("HTML");
    QFile tpl(dir.filePath("HTML/NOTIFICA.HTM"));
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    tpl.write("<p>XTITULO1 XTEXTO1</p>");
    tpl.close();
    {
        // The supervisor of unit "01" is given a mail address, which becomes the destination of
        // the mailed workbook.
        TableRef u(this, "USUARIOS", "USUARIO4");
        ASSERT_TRUE(u->Seek(PADR("01", 15) + PADR("SUP", 10)));
        ASSERT_TRUE(LOCK_FOR_MODIFY(u.get()));
        u->FieldPut("EMAIL", "sup@example.com");
        UNLOCK_FOR_MODIFY(u.get());
    }
    struct Case {
        bool heartbeat;
        const char* state;
    };
    // The file is queued in both passes. Without HBEAT/MAILSERV.HBT the message says the mail
    // server is not working; once the file exists it reports the server OK.
    for (const Case& c : {Case{false, "El MAILSERVER no se encuentra trabajando..."}, Case{true, "MAILSERVER OK..."}}) {
        if (c.heartbeat) {
            QDir(dir.path()).mkpath("HBEAT");
            QFile beat(dir.filePath("HBEAT/MAILSERV.HBT"));
            // Opening the file for writing creates it empty; only its presence matters. The QFile
            // closes when the block ends.
            ASSERT_TRUE(beat.open(QIODevice::WriteOnly));
        }
        // out is cleared so each pass checks only the messages of its own job.
        out.clear();
        PrinterFunction job;
        PrinterChoice choice;
        choice.output = PrinterChoice::Output::ExcelMail;
        job.applyChoice(choice);
        ASSERT_EQ(LIST_BROWSE(*grid, job, "Semanas <marzo>"), 119);
        // RESETPRINT ends the job, and with ExcelMail output it is the step that queues the
        // workbook and shows where it went.
        ASSERT_TRUE(job.RESETPRINT());
        const QString shown = out.join('\n');
        EXPECT_TRUE(shown.contains("Destino: sup@example.com")) << qPrintable(shown);
        EXPECT_TRUE(shown.contains(c.state)) << qPrintable(shown);
        // Inside one message, "\r" separates the lines of the box.
        EXPECT_TRUE(shown.contains("Archivo guardado en Espera por enviar por MAILSERVER\rInfo: Semanas <marzo>\r"
                                   "Destino: sup@example.com"));
    }
    // The last E_MSGS record is the mail queued by the second pass.
    TableRef q(this, "E_MSGS");
    q->GoBottom();
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->Str("SUBJECT").trimmed(), "VELLUMAR Software ENVIO AUTOMATICO DE ARCHIVO");
    EXPECT_EQ(q->Str("TO_USER").trimmed(), "sup@example.com");
    EXPECT_TRUE(q->Str("HTML_ATTCH").trimmed().endsWith(".XLSX"));
    EXPECT_EQ(q->Num("LISTO"), Decimal(1));
    // The HTML body is written under MAIL/SEND, named by the record's HTML_FILE field.
    QFile body(dir.filePath("MAIL/SEND/" + q->Str("HTML_FILE").trimmed()));
    ASSERT_TRUE(body.open(QIODevice::ReadOnly));
    EXPECT_EQ(body.readAll(), "<p>Info: Semanas &lt;marzo&gt;</p>");
}

// With an empty document name, RESETPRINT shows only the naming error and queues nothing, so
// E_MSGS is still empty afterwards.
TEST_F(ListingFixture, MailRefusesAnEmptyDocumentName) {
    PrinterFunction job;
    PrinterChoice choice;
    choice.output = PrinterChoice::Output::ExcelMail;
    job.applyChoice(choice);
    job.START_DOC("");
    job.runHeader([&] { job.PRINTOUT(1, 1, "A"); });
    job.PRINTOUT(2, 1, "x");
    job.END_DOC();
    out.clear();
    job.RESETPRINT();
    EXPECT_EQ(out, QStringList({"MENSAJE [Error] No se puede enviar archivo. Nombre erróneo: "}));
    TableRef q(this, "E_MSGS");
    q->GoTop();
    EXPECT_TRUE(q->Eof());
}
