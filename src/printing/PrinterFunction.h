#pragma once
// PrinterFunction: one print job. A report addresses the page as a grid of
// character cells of the current font, writes at (row, column), draws boxes and
// lines and asks for a new page when the page is full. The job records
// device-independent pages; the chosen output (printer, PDF, preview,
// spreadsheet) receives them.
#include "Clock.h"
#include "PageModel.h"
#include "Value.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

namespace kovario {

class XlsxOutput;
class PrinterFunction;
class WAIT;

// A message of the printing layer: a message box when a front end is there.
void printMessage(const QString& text, const QString& title);
// Lines of at most `width` characters, broken at blanks and line ends.
QStringList wrapWords(const QString& text, int width);

// A device the pages go to. open() gets the device context and starts the
// document; it may fail (a printer that is not there).
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    virtual bool open(const QString& docName, int orient, PageGeometry& geometry) = 0;
    // The finished document; false when the device refused it.
    virtual bool close(PageDocument& doc) = 0;
    // The file written (PDF), empty for a printer.
    virtual QString file() const { return {}; }
    // Why the device refused the document.
    virtual QString error() const { return {}; }
};

// Only records: preview and spreadsheet jobs, and the tests.
class RecordingTarget : public PrintTarget {
public:
    bool open(const QString&, int orient, PageGeometry& g) override {
        g = PageGeometry::letter(orient);
        return true;
    }
    bool close(PageDocument&) override { return true; }
};

// What the printer dialog returns.
struct PrinterChoice {
    enum class Output { Printer, Preview, Excel, ExcelMail, PdfMail };
    Output output = Output::Preview;
    QString printer;
    int copies = 1;
    bool grayed = false;
};

// The front end's share of printing: the dialog (PRINTER_SETUP), the installed
// printers, the devices and the preview window. The Qt program and the script
// runners install them; without a dialog jobs record pages and preview them.
struct PrintServices {
    std::function<std::optional<PrinterChoice>(PrinterFunction& job, int kind, bool restricted)> chooser;
    std::function<QStringList()> installedPrinters;
    std::function<QString()> defaultPrinter;
    // The printer driver's own settings dialog ("Configuración").
    std::function<void(const QString& printer)> configure;
    // A device for a printer choice (Printer, PdfMail).
    std::function<std::unique_ptr<PrintTarget>(const PrinterChoice& choice, PrinterFunction& job)> targetFor;
    std::function<void(PageDocument& doc)> preview;
    static PrintServices& get();
};

// Session values the printing layer reads.
struct PrintGlobals {
    QString XPRINT_FONT;      // empty: the session's (F_SYS.P_FONT)
    int XGRAYED = 0;          // "Cuadros Grises"
    QString XLOGOFILE;        // logo bitmap under BMP/
    QString userAbbrev;       // defaults to the data session's user
    QString computerName;     // defaults to the host name
    // The face printouts use.
    QString printFont() const;
    static PrintGlobals& get();
};

class PrinterFunction {
public:
    // --- members with the names the reports use ---
    QString TitleT1 = QStringLiteral("VELLUMAR"), TitleT2, TitleT3, TitleT4, TitleT5;
    int Orient = 1;
    int nCopies = 1;
    QString T_Print = QStringLiteral("PRINTER");
    bool To_Excel = false, To_PDF = false, do_email = false;
    double PRow = 0, PCol = 0;
    double YPos = 0;
    double Width = 0, Height = 0;
    int Chars_per_Line = 96, Lines_per_Page = 66;
    double Fac_Lines = 1;
    double p_Offset = 0;
    int Smallest = 0;
    int Paginas = 0;
    int NoStamp = 0;
    bool Can_Print = true;
    QString PrinterName;
    // The file produced (workbook or PDF), once the job has ended.
    QString ResultFile;

    PrinterFunction();
    ~PrinterFunction();
    PrinterFunction(const PrinterFunction&) = delete;
    PrinterFunction& operator=(const PrinterFunction&) = delete;

    // --- choosing the output ---
    // The printer dialog; false when cancelled (nothing is printed).
    bool SETUPPRINTER(int kind = 0, bool restricted = false);
    void applyChoice(const PrinterChoice& choice);
    // Directs the job to a workbook without the dialog. The name is reduced to
    // a safe base name in `folder` (the temporary directory when empty).
    void SET_OUTPUT_TO_XLS(const QString& fileName = QString(), const QString& folder = QString());
    void setTarget(std::unique_ptr<PrintTarget> target);

    // --- the page loop ---
    bool START_DOC(const QString& documentName, bool withProgress = false);
    void START_PAGE();
    // Breaks the page when it is 90 % full (times factor); true when it did.
    bool NEXT_PAGE(const std::function<void()>& header, bool footer = true, double factor = 1);
    void END_PAGE(bool footer = true);
    void END_DOC();
    // Finishes: preview, workbook, mail. Returns false when nothing came out.
    bool RESETPRINT();
    // Draws the report's header call as the header (spreadsheet columns register).
    void runHeader(const std::function<void()>& header);

    // --- fonts ---
    void LETRAN() { setFont(PrintFont::N); }
    void LETRANB() { setFont(PrintFont::NB); }
    void LETRAP() { setFont(PrintFont::P); }
    void LETRAPB() { setFont(PrintFont::PB); }
    void LETRAS() { setFont(PrintFont::S); }
    void LETRASB() { setFont(PrintFont::SB); }
    void LETRAPP() { setFont(PrintFont::PP); }
    void LETRAPPB() { setFont(PrintFont::PPB); }
    void LETRAXP() { setFont(PrintFont::XP); }
    void LETRAXPB() { setFont(PrintFont::XPB); }
    void LETRAZP() { setFont(PrintFont::ZP); }
    void LETRAZPB() { setFont(PrintFont::ZPB); }
    void LETRABIG() { setFont(PrintFont::BIG); }
    void LETRAHUGE() { setFont(PrintFont::HUGE); }
    void setFont(PrintFont f);
    // An ad-hoc font; the cell grid stays as it is.
    void NEW_FONT(double points, bool bold = false, const QString& face = QString(), bool italic = false);
    const FontSpec& currentFont() const { return font_; }

    // --- text ---
    // A number through `picture` (right-aligned unless `align` is given), a
    // text left-aligned; `currency` replaces the last blank before the number.
    void PRINTOUT(double row, double col, const Value& value, const QString& picture = QString(), int align = -1,
                  bool opaque = false, const QString& currency = QString());
    // A number in the picture position of a text is its alignment.
    void PRINTOUT(double row, double col, const Value& value, int align) { PRINTOUT(row, col, value, QString(), align); }
    // Wrapped column heading, cut from the end; the last piece at `row`.
    int TITLE(double row, double col, const QString& text, int width, int align = 0);
    // Word-wrapped text in `width` cells from `row`; returns the lines used.
    int PRINT_MEMO(double row, double col, const QString& text, int width, int align = 0);

    // --- drawing ---
    void CUADRO(int style, double row, double col, double height, double rightCol, const QString& text = QString(),
                bool shaded = false, double offset = 0, std::optional<unsigned> rgb = std::nullopt,
                bool forceShade = false);
    void SUBRAYA(double row, double col, double length);
    void VLINE(double row, double col, double height);
    void DRAWSTRETCH(const QString& imagePath, double row, double col, double height, double rightCol);
    void HEADER(const QString& boxText = QString(), bool centred = false);

    // --- state ---
    const PageDocument& document() const { return doc_; }
    PageDocument& document() { return doc_; }
    bool inHeader() const { return inHeader_; }
    bool pageOpen() const { return pageOpen_; }
    XlsxOutput* xlsx() const { return xlsx_.get(); }
    // The "Imprimiendo..." window while a job started with progress runs.
    WAIT* progress() const { return progress_.get(); }
    // Time between the attempts to open the device (500 ms; tests use 0).
    int retryDelayMs = 500;
    // Clock of the header's time stamp.
    std::function<QDateTime()> clock = [] { return Clock::now(); };

    // Geometry helpers.
    double xOf(double col) const { return col * Width / Chars_per_Line; }
    double lineHeight() const { return Height / Lines_per_Page; }
    void moveToRow(double row);

private:
    bool ready();
    void addText(double row, double col, const QString& text, double boxCells, Align align, bool opaque,
                 const Value& value);
    void footer();
    static QString withExtension(const QString& name, const QString& ext);
    void showProgress();
    void closeProgress();

    PageDocument doc_;
    std::unique_ptr<PrintTarget> target_;
    std::unique_ptr<XlsxOutput> xlsx_;
    PrinterChoice choice_{PrinterChoice::Output::Printer};
    QString xlsxName_;
    QString xlsxDir_;
    std::unique_ptr<WAIT> progress_;
    QDateTime progressStart_;
    unsigned printouts_ = 0;
    FontSpec font_;
    PrintFont grid_ = PrintFont::P;
    bool started_ = false;
    bool pageOpen_ = false;
    bool inHeader_ = false;
    bool ended_ = false;
};

}  // namespace kovario
