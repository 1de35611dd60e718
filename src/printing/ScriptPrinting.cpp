#include "ScriptPrinting.h"

#include "Clock.h"
#include "DataError.h"
#include "DialogTemplate.h"
#include "FrontEnd.h"
#include "PdfText.h"
#include "PrinterSetup.h"
#include "SafeFile.h"
#include "Script.h"
#include "TextPdf.h"
#include "WorkbookText.h"

#include <map>

namespace kovario {

namespace {

const QString kTextPrinter = QStringLiteral("TEXTO");
const QString kDeadPrinter = QStringLiteral("APAGADA");

// Prints the finished pages as text.
class TextPrinterTarget : public PrintTarget {
  public:
    TextPrinterTarget(std::function<void(const QString&)> out, int copies)
        : out_(std::move(out)), copies_(copies) {}
    bool open(const QString&, int orient, PageGeometry& g) override {
        g = PageGeometry::letter(orient);
        return true;
    }
    bool close(PageDocument& doc) override {
        out_(QStringLiteral("IMPRESORA %1 copias %2").arg(kTextPrinter).arg(copies_));
        for (const QString& l : toPlainText(doc).split(u'\n')) out_(l);
        return true;
    }

  private:
    std::function<void(const QString&)> out_;
    int copies_;
};

// A printer that is not there.
class DeadPrinterTarget : public PrintTarget {
  public:
    bool open(const QString&, int, PageGeometry&) override { return false; }
    bool close(PageDocument&) override { return false; }
};

// The PDF of "PDF && mail": TEMP/<document> (<ticks>).PDF.
class TextPdfTarget : public PrintTarget {
  public:
    bool open(const QString& docName, int orient, PageGeometry& g) override {
        g = PageGeometry::letter(orient);
        if (path_.isEmpty())
            path_ = createExclusive(
                printTempDirectory(),
                docName +
                    QStringLiteral(" (%1).PDF").arg(Clock::now().time().msecsSinceStartOfDay()));
        return !path_.isEmpty();
    }
    bool close(PageDocument& doc) override {
        if (writeTextPdf(doc, path_)) return true;
        error_ = QStringLiteral("PDF");
        return false;
    }
    QString file() const override { return path_; }
    QString error() const override { return error_; }

  private:
    QString path_, error_;
};

const std::map<QString, int>& printerButtons() {
    static const std::map<QString, int> all = {
        {"print", IDOK},
        {"preview", PSET_PREVIEW},
        {"excel", PSET_EXCEL},
        {"excel-mail", PSET_EXCEL_MAIL},
        {"pdf-mail", PSET_PDF_MAIL},
        {"setup", PSET_SETUP},
        {"cancel", IDCANCEL},
    };
    return all;
}

// "printer OUTPUT [PRINTER]": chooses the printer in the open dialog, then its output.
void printerCommand(ScriptRunner&, const QStringList& w) {
    Form* f = FrontEnd::current().topForm();
    if (!f || (f->templ().name != u"PSETGEN" && f->templ().name != u"PSETGENPRV"))
        throw DataError(QStringLiteral("no hay diálogo de impresoras abierto"));
    const auto button = printerButtons().find(w[1].toLower());
    if (button == printerButtons().end())
        throw DataError(QStringLiteral("salida desconocida: %1").arg(w[1]));
    if (w.size() > 2) {
        int index = -1;
        for (int i = 0; i < f->listCount(PSET_PRINTERS); ++i)
            if (f->listEntry(PSET_PRINTERS, i) == w[2]) index = i;
        if (index < 0)
            throw DataError(QStringLiteral("no está instalada la impresora %1").arg(w[2]));
        f->setListIndex(PSET_PRINTERS, index);
        f->press(PSET_PRINTERS);
    }
    if (!f->hasControl(button->second))
        throw DataError(QStringLiteral("el diálogo %1 no ofrece %2").arg(f->templ().name, w[1]));
    f->press(button->second);
}

}  // namespace

ScriptPrinting::ScriptPrinting(std::function<void(const QString&)> out)
    : saved_(PrintServices::get()) {
    PrintServices& s = PrintServices::get();
    s.chooser = PRINTER_SETUP;
    s.installedPrinters = [] { return QStringList{kTextPrinter, kDeadPrinter}; };
    s.defaultPrinter = nullptr;
    s.configure = nullptr;
    s.targetFor = [out](const PrinterChoice& c,
                        PrinterFunction& job) -> std::unique_ptr<PrintTarget> {
        job.retryDelayMs = 0;  // nothing to wait for
        if (c.output == PrinterChoice::Output::PdfMail) return std::make_unique<TextPdfTarget>();
        if (c.printer == kTextPrinter) return std::make_unique<TextPrinterTarget>(out, job.nCopies);
        return std::make_unique<DeadPrinterTarget>();
    };
    s.preview = [out](PageDocument& doc) {
        for (const QString& l : toPlainText(doc).split(u'\n')) out(l);
    };
    ScriptRunner::registerCommand(QStringLiteral("printer"),
                                  ScriptRunner::Command{1, 2, printerCommand});
    ScriptRunner::registerFileReader(QStringLiteral(".XLSX"), readWorkbookText);
    ScriptRunner::registerFileReader(QStringLiteral(".PDF"),
                                     [](const QString& path) -> std::optional<QStringList> {
                                         const auto text = readPdfText(path);
                                         if (!text) return std::nullopt;
                                         return text->split(u'\n');
                                     });
}

ScriptPrinting::~ScriptPrinting() {
    ScriptRunner::unregisterCommand(QStringLiteral("printer"));
    ScriptRunner::registerFileReader(QStringLiteral(".XLSX"), nullptr);
    ScriptRunner::registerFileReader(QStringLiteral(".PDF"), nullptr);
    PrintServices::get() = saved_;
}

}  // namespace kovario
