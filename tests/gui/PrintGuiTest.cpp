// The Qt renderers of the printing layer: the PDF holds the page model's text,
// the preview window shows the page.
#include "Headless.h"
#include "PdfText.h"
#include "PrintPreview.h"
#include "PrintRender.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kovario;

namespace {

// A report of two pages with a header, a shaded box, amounts and a footer.
void sampleReport(PrinterFunction& job, int rows) {
    job.retryDelayMs = 0;
    job.TitleT2 = "Listado de Pagos";
    auto header = [&] {
        job.HEADER("Caja 01\rTurno matutino");
        job.CUADRO(0, 8, 0, 1, 50, QString(), true, 0, std::nullopt, true);  // under the headings
        job.LETRAPB();
        job.PRINTOUT(8, 0, "Recibo");
        job.PRINTOUT(8, 30, "Importe", "XXXXXXXXXXXX", 2);
        job.LETRAP();
    };
    job.START_DOC("Pagos");
    job.runHeader(header);
    for (int i = 1; i <= rows; ++i) {
        job.NEXT_PAGE(header);
        // Each row goes one line below the last printed row; PRow is presumably moved on by the
        // header when NEXT_PAGE starts a new page.
        const double row = job.PRow + 1;
        // The receipt number is zero-padded to five digits, so row 1 prints "R-00001".
        job.PRINTOUT(row, 0, QStringLiteral("R-%1").arg(i, 5, 10, QChar('0')));
        // For row 1, fromScaled(12345, 2) is 123.45, printed with the "$" prefix; the regular
        // expressions in both PDF tests look for exactly this "R-00001 $123.45" line.
        job.PRINTOUT(row, 30, Decimal::fromScaled(i * 12345, 2), "999,999.99", -1, false, "$");
    }
    job.END_PAGE();
    job.END_DOC();
}

// The words are sorted so that the comparison ignores where each word sits on the page and only
// asks that the PDF and the page model hold the same words, each as often.
QStringList words(const QString& text) {
    QStringList w = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    w.sort();
    return w;
}

}  // namespace

TEST(PrintGui, PdfTextMatchesThePageModel) {
    // pdftotext is an outside program, so without it the test is skipped rather than failed.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) missing";
    QTemporaryDir tmp;
    // Setting KOVARIO_KEEP to any non-empty value keeps the temporary folder and its PDF for
    // inspection.
    tmp.setAutoRemove(qEnvironmentVariableIsEmpty("KOVARIO_KEEP"));
    PrinterFunction job;
    // A fixed clock keeps any date or time the job prints the same on every run.
    job.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); };
    job.setTarget(std::make_unique<PdfTarget>(tmp.filePath("pagos.pdf")));
    sampleReport(job, 70);
    ASSERT_TRUE(job.Can_Print);
    ASSERT_EQ(job.ResultFile, tmp.filePath("pagos.pdf"));
    const PageDocument& doc = job.document();
    ASSERT_EQ(doc.pages.size(), 2u);
    QProcess p;
    p.start("pdftotext", {"-layout", job.ResultFile, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // pdftotext ends each page with a form feed, so splitting leaves an empty or blank piece after
    // the last page, which the loop below drops.
    QStringList pdfPages = QString::fromUtf8(p.readAllStandardOutput()).split('\f');
    while (!pdfPages.isEmpty() && pdfPages.last().trimmed().isEmpty()) pdfPages.removeLast();
    ASSERT_EQ(pdfPages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        // Page i of the PDF is checked against page i of the model, and SCOPED_TRACE names the
        // page in any failure.
        EXPECT_EQ(words(pdfPages[i]), words(pageToPlainText(doc.pages[size_t(i)])));
    }
    EXPECT_TRUE(pdfPages[0].contains(QRegularExpression("R-00001 +\\$123\\.45")));
}

// The program reads its own PDFs without an outside program: the Qt
// renderer's compressed pages and embedded fonts give the page model's words,
// accents included, each line in its place, page by page.
TEST(PrintGui, PdfReadsBackAsThePageModelsText) {
    QTemporaryDir tmp;
    PrinterFunction job;
    job.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); };
    job.setTarget(std::make_unique<PdfTarget>(tmp.filePath("pagos.pdf")));
    sampleReport(job, 70);
    ASSERT_TRUE(job.Can_Print);
    const auto text = readPdfText(job.ResultFile);
    ASSERT_TRUE(text);
    // readPdfText also separates pages with form feeds, but its result is expected to split into
    // exactly two pieces with no trailing blank one.
    const QStringList pages = text->split(u'\f');
    const PageDocument& doc = job.document();
    ASSERT_EQ(pages.size(), 2);
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(words(pages[qsizetype(i)]), words(pageToPlainText(doc.pages[i])));
    }
    // The newlines around the match require the receipt and its amount to stand alone on one line,
    // which proves the line layout as well as the words.
    EXPECT_TRUE(pages[0].contains(QRegularExpression("\nR-00001 +\\$123\\.45\n")))
        << pages[0].toStdString();

    PrinterFunction accents;
    accents.retryDelayMs = 0;
    accents.setTarget(std::make_unique<PdfTarget>(tmp.filePath("acentos.pdf")));
    accents.START_DOC("Acentos");
    accents.START_PAGE();
    accents.PRINTOUT(3, 0, "Señora Núñez (Año) 100%");
    accents.END_PAGE();
    accents.END_DOC();
    const auto accented = readPdfText(accents.ResultFile);
    ASSERT_TRUE(accented);
    EXPECT_TRUE(accented->contains("Señora Núñez (Año) 100%")) << accented->toStdString();
    // A file that does not exist yields no text at all.
    EXPECT_FALSE(readPdfText(tmp.filePath("no.pdf")));
}

TEST(PrintGui, PreviewShowsThePageAndMarksIt) {
    PrinterFunction job;
    sampleReport(job, 10);
    PageDocument& doc = job.document();
    // The zoom steps up at the thresholds: up to 80 gives 0.95, 81 to 90 give 1.05, and 91 gives
    // 1.35.
    EXPECT_DOUBLE_EQ(previewZoom(80), 0.95);
    EXPECT_DOUBLE_EQ(previewZoom(81), 1.05);
    EXPECT_DOUBLE_EQ(previewZoom(90), 1.05);
    EXPECT_DOUBLE_EQ(previewZoom(91), 1.35);
    PreviewWindow w(doc);
    EXPECT_EQ(w.objectName(), "PREVIEW800");
    w.show();
    QApplication::processEvents();
    const QImage shot = w.grab().toImage();
    // The screenshot goes to KOVARIO_SHOT_DIR when that is set, else to the temporary folder; the
    // checks below do not read it.
    const QString out = qEnvironmentVariable("KOVARIO_SHOT_DIR", QDir::tempPath()) + "/preview.png";
    shot.save(out);
    // The page is drawn: white paper with dark text and the grey box.
    const QImage page = w.pageLabel()->pixmap().toImage();
    ASSERT_FALSE(page.isNull());
    int dark = 0, grey = 0;
    // Every second pixel is sampled in both directions; dark counts pixels with a grey level under
    // 100, and grey counts only the exact 220,220,220 shade that the shaded box is expected to
    // draw.
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2) {
            const QRgb c = page.pixel(x, y);
            dark += qGray(c) < 100;
            grey += qRed(c) == 220 && qGreen(c) == 220 && qBlue(c) == 220;
        }
    EXPECT_GT(dark, 200);
    EXPECT_GT(grey, 100);
    // The mark lands on the page being shown, which here is the first.
    w.toggleMark();
    EXPECT_TRUE(doc.pages[0].marked);
}
