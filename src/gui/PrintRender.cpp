/*
 * Draws the recorded pages of a PageDocument (boxes, bars, images and text, in the order kept in
 * Page::order) onto any QPainter through renderPage, and builds three outputs from it: an image
 * for the preview, a PDF file and a printer job. Page coordinates are in the document's own dots
 * (PageGeometry::dpi), and each output only chooses a scale and whether the margins are added.
 * PdfTarget and PrinterTarget fill in the geometry when a job opens and write the pages when it
 * closes, and installQtPrintServices plugs these Qt pieces into PrintServices and UiGlobals.
 */
#include "PrintRender.h"

#include "PrintPreview.h"
#include "PrinterSetup.h"
#include "SafeFile.h"
#include "FrontEnd.h"

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QUrl>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QApplication>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace kovario {

namespace {
QFont qfontOf(const FontSpec& f, double unitsPerInch) {
    // The family list is read once; a face not installed falls back to Times New Roman.
    static const QStringList families = QFontDatabase::families();
    QFont q(families.contains(f.face, Qt::CaseInsensitive) ? f.face : QStringLiteral("Times New Roman"));
    q.setStyleHint(QFont::Serif);
    // No ligatures: the PDF's text reads back letter for letter ("Office", not "Oﬀice").
    q.setStyleStrategy(QFont::PreferNoShaping);
    // Points become page dots: 10 pt at 300 dots per inch is 10*300/72 = 41.7, so 42 pixels, never
    // below 1.
    q.setPixelSize(std::max(1, int(std::lround(f.points * unitsPerInch / 72))));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    return q;
}
}  // namespace

void renderPage(QPainter& p, const Page& page, const PageGeometry& g, double scale, bool withMargins) {
    p.save();
    p.scale(scale, scale);
    // Scaling first makes the margin translation count in page dots too; save and restore leave
    // the caller's painter unchanged.
    if (withMargins) p.translate(g.marginX, g.marginY);
    p.setRenderHint(QPainter::Antialiasing);
    // Items are drawn in the recorded order, so later ones paint over earlier ones.
    for (const Page::Item& item : page.order) {
        switch (item.kind) {
        case Page::Kind::Box: {
            const PageBox& b = page.boxes[size_t(item.index)];
            const QRectF r(b.x, b.y, b.w, b.h);
            // The pen width follows the resolution: 300 dots per inch gives 2, 96 gives 1.
            p.setPen(QPen(Qt::black, std::max(1.0, g.dpi / 150.0)));
            p.setBrush(b.filled ? QBrush(QColor::fromRgb(b.rgb)) : Qt::NoBrush);
            if (b.rounded)
                p.drawRoundedRect(r, g.dpi / 20.0, g.dpi / 20.0);
            else
                p.drawRect(r);
            break;
        }
        case Page::Kind::Bar: {
            const PageBar& b = page.bars[size_t(item.index)];
            p.fillRect(QRectF(b.x, b.y, b.w, b.h), Qt::black);
            break;
        }
        case Page::Kind::Image: {
            const PageImage& im = page.images[size_t(item.index)];
            // The image is loaded from its path on every render, and a file that cannot be read is
            // skipped.
            const QImage img(im.path);
            if (!img.isNull()) p.drawImage(QRectF(im.x, im.y, im.w, im.h), img);
            break;
        }
        case Page::Kind::Text: {
            const PageText& t = page.texts[size_t(item.index)];
            const QFont f = qfontOf(t.font, g.dpi);
            p.setFont(f);
            // Measured on the painter's own device, so the width matches what is drawn.
            const QFontMetricsF m(f, p.device());
            const double w = m.horizontalAdvance(t.text);
            double x = t.x;
            // Example: x 100 and width 200 with text 50 wide: right alignment starts at 250,
            // centring starts at 175.
            if (t.align == Align::Right) x = t.x + t.width - w;
            if (t.align == Align::Center) x = t.x + (t.width - w) / 2;
            if (t.opaque) p.fillRect(QRectF(x, t.y, w, t.lineHeight), Qt::white);
            p.setPen(Qt::black);
            // drawText takes the baseline, so the ascent is added to the item's top y.
            p.drawText(QPointF(x, t.y + m.ascent()), t.text);
            break;
        }
        }
    }
    p.restore();
}

QImage pageImage(const Page& page, const PageGeometry& g, double dpi) {
    // Example: a 300 dots-per-inch sheet of 2550x3300 rendered at 84 dots per inch gives a 714x924
    // image.
    const double scale = dpi / g.dpi;
    QImage img(QSize(int((g.width + 2 * g.marginX) * scale), int((g.height + 2 * g.marginY) * scale)),
               QImage::Format_RGB32);
    img.setDotsPerMeterX(int(g.dpi / 0.0254));
    img.setDotsPerMeterY(int(g.dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    renderPage(p, page, g, scale, true);
    return img;
}

// ------------------------------------------------------------------ PDF

bool writePdf(const PageDocument& doc, const QString& path) {
    QPdfWriter w(path);
    // The writer's resolution equals the document's, so the painter works in page dots at scale 1.
    w.setResolution(doc.geometry.dpi);
    w.setTitle(doc.name);
    w.setCreator(QStringLiteral("KOVARIO"));
    // Sheet size in points: 2550 dots at 300 dots per inch is 8.5 inches, or 612 points.
    const QSizeF sheet((doc.geometry.width + 2 * doc.geometry.marginX) / doc.geometry.dpi * 72,
                       (doc.geometry.height + 2 * doc.geometry.marginY) / doc.geometry.dpi * 72);
    // The size is given with the smaller side first, and the layout's orientation turns it for
    // landscape.
    const QPageSize size(sheet.width() < sheet.height() ? sheet : sheet.transposed(), QPageSize::Point);
    w.setPageLayout(QPageLayout(size, doc.orient == 2 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter p;
    if (!p.begin(&w)) return false;
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        // A new page comes before every page but the first.
        if (i > 0) w.newPage();
        renderPage(p, doc.pages[i], doc.geometry, 1.0, true);
    }
    return p.end();
}

bool PdfTarget::open(const QString& docName, int orient, PageGeometry& g) {
    // A PDF job always uses letter geometry for the orientation; the path is made once per target,
    // and an empty path means opening failed.
    g = PageGeometry::letter(orient);
    if (path_.isEmpty()) {
        QElapsedTimer ticks;
        ticks.start();
        path_ = createExclusive(printTempDirectory(),
                                docName + QStringLiteral(" (%1).PDF").arg(ticks.msecsSinceReference()));
    }
    return !path_.isEmpty();
}

bool PdfTarget::close(PageDocument& doc) {
    // On failure the error text is "PDF".
    if (writePdf(doc, path_)) return true;
    error_ = QStringLiteral("PDF");
    return false;
}

// ------------------------------------------------------------------ printer

namespace {
bool setUpPrinter(QPrinter& printer, const QString& name, int orient) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // An unknown printer name fails before anything is set.
    if (info.isNull()) return false;
    printer.setPrinterName(name);
    printer.setPageOrientation(orient == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer.isValid();
}
}  // namespace

bool PrinterTarget::open(const QString& docName, int orient, PageGeometry& g) {
    QPrinter printer(QPrinter::HighResolution);
    if (!setUpPrinter(printer, printer_, orient)) return false;
    docName_ = docName;
    orient_ = orient;
    // The geometry is the printer's printable area in device pixels; the margins are where that
    // area starts on the paper.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    g.width = page.width();
    g.height = page.height();
    g.dpi = printer.resolution();
    g.marginX = page.left() - paper.left();
    g.marginY = page.top() - paper.top();
    return g.width > 0 && g.height > 0;
}

bool PrinterTarget::close(PageDocument& doc) {
    // Prints the whole document with the target's copy count; on failure the error text is "-1".
    if (!printPages(doc, printer_, copies_, 1, int(doc.pages.size()))) {
        error_ = QStringLiteral("-1");
        return false;
    }
    return true;
}

bool printPages(const PageDocument& doc, const QString& name, int copies, int first, int last) {
    QPrinter printer(QPrinter::HighResolution);
    if (!setUpPrinter(printer, name, doc.orient)) return false;
    printer.setDocName(doc.name);
    // The copy count is at least 1; with full page off, the painter's origin is the printable
    // area, which is why pages are drawn without margins.
    printer.setCopyCount(std::max(1, copies));
    printer.setFullPage(false);
    QPainter p;
    if (!p.begin(&printer)) return false;
    // Converts page dots to printer dots: a 600 dpi printer with a 300 dpi document gives 2.
    const double scale = printer.resolution() / double(doc.geometry.dpi);
    // The range is clamped to the document: first 0 and last 99 on 5 pages prints pages 1 to 5.
    for (int i = std::max(1, first); i <= std::min(last, int(doc.pages.size())); ++i) {
        // A new page comes before every page but the first, and a failed new page ends the job
        // with false.
        if (i > std::max(1, first) && !printer.newPage()) return false;
        renderPage(p, doc.pages[size_t(i - 1)], doc.geometry, scale, false);
    }
    return p.end();
}

// ------------------------------------------------------------------ services

void installQtPrintServices() {
    PrintServices& s = PrintServices::get();
    // Printer lists and the default printer come from QPrinterInfo; configure opens a page-setup
    // dialog over the active window.
    s.installedPrinters = [] { return QPrinterInfo::availablePrinterNames(); };
    s.defaultPrinter = [] { return QPrinterInfo::defaultPrinterName(); };
    s.configure = [](const QString& name) {
        QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        QPageSetupDialog setup(&printer, QApplication::activeWindow());
        setup.exec();
    };
    s.chooser = PRINTER_SETUP;
    // A PdfMail choice writes a PDF; anything else prints to the chosen printer with the job's
    // copy count.
    s.targetFor = [](const PrinterChoice& c, PrinterFunction& job) -> std::unique_ptr<PrintTarget> {
        if (c.output == PrinterChoice::Output::PdfMail) return std::make_unique<PdfTarget>();
        return std::make_unique<PrinterTarget>(c.printer, job.nCopies);
    };
    s.preview = [](PageDocument& doc) { showPreview(doc); };
    UiGlobals::get().openFile = [](const QString& file) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    };
}

}  // namespace kovario
