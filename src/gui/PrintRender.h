#pragma once
// The Qt renderers of recorded pages: painting on any device (preview image,
// printer, PDF), the PDF and printer devices of a print job, and the front
// end's printing services (dialog, preview window).
#include "PrinterFunction.h"

#include <QImage>

class QPainter;

namespace kovario {

// Paints one page; `scale` turns the job's device units into the painter's.
// The page's margins are added when `withMargins` (a whole sheet).
void renderPage(QPainter& p, const Page& page, const PageGeometry& g, double scale, bool withMargins);
// One page as an image of the whole sheet at `dpi`.
QImage pageImage(const Page& page, const PageGeometry& g, double dpi);

// Writes the pages as a PDF under TEMP/: document name + " (" + ticks + ").PDF".
class PdfTarget : public PrintTarget {
public:
    explicit PdfTarget(QString path = QString()) : path_(std::move(path)) {}
    bool open(const QString& docName, int orient, PageGeometry& g) override;
    bool close(PageDocument& doc) override;
    QString file() const override { return path_; }
    QString error() const override { return error_; }

private:
    QString path_;
    QString error_;
};
// Writes `doc` to `path` as PDF; false when the file cannot be written.
bool writePdf(const PageDocument& doc, const QString& path);

// A printer of the system through Qt's print support.
class PrinterTarget : public PrintTarget {
public:
    PrinterTarget(QString printer, int copies) : printer_(std::move(printer)), copies_(copies) {}
    bool open(const QString& docName, int orient, PageGeometry& g) override;
    bool close(PageDocument& doc) override;
    QString error() const override { return error_; }

private:
    QString printer_;
    QString docName_;
    int copies_;
    int orient_ = 1;
    QString error_;
};
// Prints pages [first, last] of a recorded document on a printer.
bool printPages(const PageDocument& doc, const QString& printer, int copies, int first, int last);

// Installs the dialog "Impresoras", the devices and the preview window.
void installQtPrintServices();

}  // namespace kovario
