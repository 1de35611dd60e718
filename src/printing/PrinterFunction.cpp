/*
 * Builds a print job as a PageDocument whose pages hold text, boxes, bars and images placed on a
 * character grid. The document goes to a PrintTarget, or, for Excel output, the same text goes
 * into an XlsxOutput workbook. A caller picks the output with SETUPPRINTER or applyChoice, then
 * draws. ready() opens the document and its first page on demand, NEXT_PAGE breaks pages near the
 * bottom, END_DOC closes the target or saves the workbook, and RESETPRINT previews or mails the
 * result and drops the target. Once Can_Print is false, the drawing methods that go through
 * ready() return without effect. Job-wide settings come from the PrintGlobals singleton, and
 * optional hooks come from PrintServices.
 */
#include "PrinterFunction.h"

#include "Clock.h"
#include "DataSession.h"
#include "FrontEnd.h"
#include "MailResult.h"
#include "Picture.h"
#include "SafeFile.h"
#include "Session.h"
#include "Text.h"
#include "Traduct.h"
#include "WAIT.h"
#include "XlsxOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QRegularExpression>
#include <QThread>

namespace kovario {

PrintServices& PrintServices::get() {
    static PrintServices s;
    return s;
}

PrintGlobals& PrintGlobals::get() {
    static PrintGlobals g;
    return g;
}

QString PrintGlobals::printFont() const {
    // An empty job-wide font falls back to the session's font.
    return XPRINT_FONT.isEmpty() ? Session::current().XPRINT_FONT : XPRINT_FONT;
}

void printMessage(const QString& text, const QString& title) {
    // Messages go to the front end when there is one, else to the data session's UI, else to the
    // log, so printing also works without a window.
    if (FrontEnd::hasCurrent())
        MESSAGE_BOX(text, title, MB_PLAIN);
    else if (DataSession::hasCurrent())
        DataSession::current().ui().message(title, text);
    else
        qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
}

PrinterFunction::PrinterFunction() {
    font_.face = PrintGlobals::get().printFont();
    setFont(PrintFont::P);
}

PrinterFunction::~PrinterFunction() = default;

// ---------------------------------------------------------------- output choice

bool PrinterFunction::SETUPPRINTER(int kind, bool restricted) {
    auto& chooser = PrintServices::get().chooser;
    if (!chooser) {
        applyChoice(PrinterChoice{});  // no dialog: record and preview
        return true;
    }
    std::optional<PrinterChoice> choice = chooser(*this, kind, restricted);
    // A cancelled dialog blocks the whole job, since START_DOC and ready() refuse once Can_Print
    // is false.
    if (!choice) {
        Can_Print = false;
        return false;
    }
    applyChoice(*choice);
    return true;
}

void PrinterFunction::applyChoice(const PrinterChoice& choice) {
    using O = PrinterChoice::Output;
    choice_ = choice;
    // Copies below 1 become 1.
    nCopies = std::max(1, choice.copies);
    PrinterName = choice.printer;
    PrintGlobals::get().XGRAYED = choice.grayed ? 1 : 0;
    // Example: PdfMail sets T_Print to "PRINTER" and turns on To_PDF and do_email. ExcelMail gives
    // "META" with To_Excel and do_email. Preview gives "META" with no flags.
    T_Print = choice.output == O::Printer || choice.output == O::PdfMail ? QStringLiteral("PRINTER")
                                                                        : QStringLiteral("META");
    To_Excel = choice.output == O::Excel || choice.output == O::ExcelMail;
    To_PDF = choice.output == O::PdfMail;
    do_email = choice.output == O::ExcelMail || choice.output == O::PdfMail;
}

void PrinterFunction::SET_OUTPUT_TO_XLS(const QString& fileName, const QString& folder) {
    PrinterChoice c;
    c.output = PrinterChoice::Output::Excel;
    applyChoice(c);
    // The name and folder are used only when END_DOC saves the workbook; applyChoice above has
    // already reset the output to Excel.
    xlsxName_ = fileName;
    xlsxDir_ = folder;
}

void PrinterFunction::setTarget(std::unique_ptr<PrintTarget> target) { target_ = std::move(target); }

// ---------------------------------------------------------------- page loop

bool PrinterFunction::START_DOC(const QString& documentName, bool withProgress) {
    if (!Can_Print) return false;
    // Each document starts with no pages; a target set through setTarget is kept.
    doc_ = PageDocument{};
    doc_.name = documentName;
    doc_.orient = Orient;
    if (!target_) {
        auto& targetFor = PrintServices::get().targetFor;
        const bool device = choice_.output == PrinterChoice::Output::Printer ||
                            choice_.output == PrinterChoice::Output::PdfMail;
        // Only printer and PDF-mail outputs ask the hook for a device target. Any other output, or
        // a hook that yields nothing, records the pages instead.
        if (device && targetFor) target_ = targetFor(choice_, *this);
        if (!target_) target_ = std::make_unique<RecordingTarget>();
    }
    bool opened = false;
    // Up to six open attempts, with retryDelayMs between them, so there are at most five waits.
    for (int attempt = 0; attempt < 6 && !opened; ++attempt) {
        if (attempt > 0 && retryDelayMs > 0) QThread::msleep(ulong(retryDelayMs));
        opened = target_->open(documentName, Orient, doc_.geometry);
    }
    if (!opened) {
        Can_Print = false;
        printMessage(QStringLiteral("No se pudo iniciar el Trabajo de Impresión.\r"
                                    "Revise que la impresora se encuentra disponible\r"
                                    "o la cola de impresión esté bien definida.\r"
                                    "Imprimiendo: ") +
                         documentName,
                     QStringLiteral("Error"));
        return false;
    }
    // A receipt roll: narrow pages lose a little width.
    if (doc_.geometry.width < 0.52 * doc_.geometry.height) doc_.geometry.width *= 0.98;
    Width = doc_.geometry.width;
    Height = doc_.geometry.height;
    // Recomputes characters and lines per page for the current grid now that the orientation is
    // fixed.
    setFont(grid_);
    font_.face = PrintGlobals::get().printFont();
    Paginas = 0;
    started_ = true;
    ended_ = false;
    if (withProgress) showProgress();
    return true;
}

// ---------------------------------------------------------------- progress

void PrinterFunction::showProgress() {
    // The window needs a front end and is shown at most once per job.
    if (!FrontEnd::hasCurrent() || progress_) return;
    progress_ = std::make_unique<WAIT>();
    progress_->setCaption(QStringLiteral("Imprimiendo..."));
    progress_->PUT_TEXT(QStringLiteral("Imprimiendo..."), doc_.name, QString(), QString(), true);
}

void PrinterFunction::closeProgress() {
    progress_.reset();
}

bool PrinterFunction::ready() {
    if (!Can_Print) return false;
    if (progress_ && !progress_->CANPRINT()) {  // "Cancelar " stops the job
        Can_Print = false;
        closeProgress();
        return false;
    }
    // The document, named by TitleT1, and its first page open on first use, so callers may draw
    // without calling START_DOC.
    if (!started_ && !START_DOC(TitleT1)) return false;
    if (!pageOpen_) START_PAGE();
    return Can_Print;
}

void PrinterFunction::START_PAGE() {
    if (!Can_Print) return;
    if (!started_ && !START_DOC(TitleT1)) return;
    if (pageOpen_) return;
    // The first page sets Paginas to 1.
    doc_.pages.emplace_back();
    ++Paginas;
    if (progress_)
        progress_->PUT_TEXT(QString(), QString(),
                            QStringLiteral("Página: ") + QString::number(Paginas));
    PRow = 0;
    PCol = 0;
    // Each page starts p_Offset of its height down.
    YPos = p_Offset * Height;
    pageOpen_ = true;
}

bool PrinterFunction::NEXT_PAGE(const std::function<void()>& header, bool footer, double factor) {
    if (!ready() || To_Excel) return false;
    // Example: with Height 1000 and factor 1, a break happens only once YPos reaches 900. Excel
    // output never breaks pages.
    if (YPos < 0.90 * Height * factor) return false;
    END_PAGE(footer);
    START_PAGE();
    runHeader(header);
    return true;
}

void PrinterFunction::END_PAGE(bool withFooter) {
    if (!Can_Print || !pageOpen_) return;
    if (withFooter && !To_Excel) footer();
    pageOpen_ = false;
}

void PrinterFunction::footer() {
    const FontSpec savedFont = font_;
    const PrintFont savedGrid = grid_;
    LETRAPB();
    // Example: page 3 gives the word followed by the number in 9,999 format, placed on the
    // second-to-last line and ending at the last column.
    const QString text = CHECK_TRADUCT(QStringLiteral("Página ")) + formatNumber(Decimal(Paginas), QStringLiteral("9,999"));
    const int width = int(text.size());
    addText(Lines_per_Page - 2, Chars_per_Line - width, text, width, Align::Right, false, Value(text));
    // The body's grid and font are restored, so the next page continues with them.
    grid_ = savedGrid;
    setFont(savedGrid);
    font_ = savedFont;
}

void PrinterFunction::runHeader(const std::function<void()>& header) {
    if (!Can_Print) return;
    // The previous flag is restored, so a header run from within a header stays marked.
    const bool was = inHeader_;
    inHeader_ = true;
    if (header) header();
    inHeader_ = was;
    // Excel output gets its workbook even when the header draws nothing.
    if (To_Excel && !xlsx_) xlsx_ = std::make_unique<XlsxOutput>();
}

void PrinterFunction::END_DOC() {
    // Runs once per document; a second call returns at once.
    if (!started_ || ended_) return;
    ended_ = true;
    // A cancel pressed in the progress window after the last page still stops the output.
    if (progress_ && !progress_->CANPRINT()) Can_Print = false;
    closeProgress();
    if (!Can_Print) return;
    pageOpen_ = false;
    doc_.smallest = Smallest;
    if (To_Excel) {
        if (!xlsx_) xlsx_ = std::make_unique<XlsxOutput>();
        const QString dir = xlsxDir_.isEmpty() ? printTempDirectory() : xlsxDir_;
        // With no name, a free name is created in the folder; a given name first gets the .XLSX
        // extension.
        ResultFile = xlsxName_.trimmed().isEmpty()
                         ? createFreeTName(dir, QStringLiteral(".XLSX"))
                         : createExclusive(dir, withExtension(xlsxName_, QStringLiteral(".XLSX")));
        QString logo;
        const QString& logoName = PrintGlobals::get().XLOGOFILE;
        if (!logoName.isEmpty() && DataSession::hasCurrent())
            logo = QDir(DataSession::current().home()).filePath(QStringLiteral("BMP/") + QFileInfo(logoName).fileName());
        if (ResultFile.isEmpty() ||
            !xlsx_->save(ResultFile, TitleT1, {TitleT1, TitleT2, TitleT3, TitleT4, TitleT5}, logo)) {
            printMessage(QStringLiteral("No se pudo escribir el archivo de Excel: ") + ResultFile, QStringLiteral("Error"));
            Can_Print = false;
            // ResultFile is cleared so callers do not pick up a file that was not written.
            ResultFile.clear();
        }
        return;
    }
    if (!target_->close(doc_)) {
        printMessage(QStringLiteral("ERROR: EndPage Error: ") + target_->error(), QStringLiteral("Print Error"));
        Can_Print = false;
        return;
    }
    ResultFile = target_->file();
}

bool PrinterFunction::RESETPRINT() {
    // An unfinished document is closed first, so calling RESETPRINT alone ends a job.
    if (started_ && !ended_) END_DOC();
    closeProgress();
    const bool ok = Can_Print && started_;
    // A preview runs only for Preview output, and only when the preview hook is set.
    if (ok && choice_.output == PrinterChoice::Output::Preview && !To_Excel && PrintServices::get().preview)
        PrintServices::get().preview(doc_);
    if (ok && do_email) MAIL_RESULT(*this);
    // Dropping the target makes the next START_DOC choose a new one.
    target_.reset();
    started_ = false;
    pageOpen_ = false;
    return ok;
}

QString PrinterFunction::withExtension(const QString& name, const QString& ext) {
    // The whole name is kept: a "/" inside it is data, not a directory.
    const QString base = name.trimmed();
    // Examples with ".XLSX": "VENTAS.xlsx" is kept, "VENTAS.xls" becomes "VENTAS.XLSX", and "A/B"
    // becomes "A/B.XLSX".
    if (base.endsWith(ext, Qt::CaseInsensitive)) return base;
    if (base.endsWith(QStringLiteral(".XLS"), Qt::CaseInsensitive)) return base.chopped(4) + ext;
    return base + ext;
}

// ---------------------------------------------------------------- fonts and rows

void PrinterFunction::setFont(PrintFont f) {
    const FontGrid& g = fontGrid(f);
    grid_ = f;
    font_.points = g.points;
    font_.bold = g.bold;
    font_.italic = false;
    font_.face = PrintGlobals::get().printFont();
    // Orient 2 takes the grid's landscape counts; any other value takes the portrait ones.
    Chars_per_Line = Orient == 2 ? g.landscapeChars : g.portraitChars;
    // Example: 66 grid lines scaled by a Fac_Lines of 0.9 give 59.4, which rounds to 59.
    Lines_per_Page = int(std::lround((Orient == 2 ? g.landscapeLines : g.portraitLines) * Fac_Lines));
    // Smallest holds the largest Lines_per_Page set so far, and END_DOC stores it in the document.
    Smallest = std::max(Smallest, Lines_per_Page);
}

void PrinterFunction::NEW_FONT(double points, bool bold, const QString& face, bool italic) {
    // Only the look of the text changes; characters and lines per page stay those of the current
    // grid.
    font_.points = points;
    font_.bold = bold;
    font_.italic = italic;
    font_.face = face.isEmpty() ? PrintGlobals::get().printFont() : face;
}

void PrinterFunction::moveToRow(double row) {
    // Rows are relative: moving from row 2 to row 5 adds three line heights to YPos, and
    // fractional rows move by fractions of a line.
    YPos += (row - PRow) * lineHeight();
    PRow = row;
}

// ---------------------------------------------------------------- text

void PrinterFunction::addText(double row, double col, const QString& text, double boxCells, Align align, bool opaque,
                              const Value& value) {
    moveToRow(row);
    // Example: a Width of 2400 with 80 characters per line gives cells 30 units wide.
    const double cell = Width / Chars_per_Line;
    PageText t;
    t.x = xOf(col);
    t.y = YPos;
    t.width = boxCells * cell;
    t.lineHeight = lineHeight();
    t.cellWidth = cell;
    t.align = align;
    t.font = font_;
    t.text = text;
    t.opaque = opaque;
    if (To_Excel) {
        if (!xlsx_) xlsx_ = std::make_unique<XlsxOutput>();
        // Inside a header the text names a workbook column; elsewhere it fills a cell with the
        // original value.
        if (inHeader_)
            xlsx_->registerColumn(row, t.x, text, align, font_.bold);
        else
            xlsx_->put(row, t.x, text, align, font_.bold, value);
        return;  // the workbook is the output: no pages to draw
    }
    // This needs an open page; the drawing methods reach this point through ready(), which opens
    // one.
    doc_.pages.back().add(std::move(t));
}

void PrinterFunction::PRINTOUT(double row, double col, const Value& value, const QString& picture, int align,
                               bool opaque, const QString& currency) {
    if (!ready()) return;
    // The event loop is pumped every 64th call, so the screen keeps responding during long jobs.
    if (FrontEnd::hasCurrent() && (++printouts_ & 63) == 0) FrontEnd::current().pump();
    QString s;
    Align a = Align::Left;
    if (value.isNumber()) {
        QString pic = picture;
        if (pic.isEmpty()) {
            s = value.toNumber().toString();
        } else {
            s = formatNumber(value.toNumber(), pic);
            // Overflow widens the picture before it shows asterisks.
            while (s.contains(u'*') && pic.contains(u',') && !pic.contains(u'*')) {
                pic[pic.indexOf(u',')] = u'9';
                s = formatNumber(value.toNumber(), pic);
            }
        }
        // A negative align picks the default, which is right for numbers and left for text. Other
        // values are clamped to 0..2.
        a = align < 0 ? Align::Right : Align(std::clamp(align, 0, 2));
    } else {
        s = picture.isEmpty() ? value.toText() : TRANSFORM(value, picture);
        // Invalid dates print as empty text.
        if (value.isDate()) s = value.toDate().isValid() ? DTOC(value.toDate()) : QString();
        if (value.isLogical()) s = value.toLogical() ? QStringLiteral("S") : QStringLiteral("N");
        // Header text goes through CHECK_TRADUCT; body values do not.
        if (inHeader_) s = CHECK_TRADUCT(s);
        a = align < 0 ? Align::Left : Align(std::clamp(align, 0, 2));
    }
    if (!currency.isEmpty()) {
        int at = -1;
        // The symbol takes the place of the last space or asterisk, so "   12.50" becomes "
        // $12.50" and the width stays the same.
        for (int i = int(s.size()) - 1; i >= 0; --i)
            if (s[i] == u' ' || s[i] == u'*') {
                at = i;
                break;
            }
        if (at >= 0)
            s.replace(at, 1, currency);
        else
            s.prepend(currency);  // no room: the symbol still goes before the number
    }
    // The box keeps the full formatted width. Text that is not left-aligned is trimmed, so its
    // alignment happens inside that box.
    const int width = int(s.size());
    const QString drawn = a == Align::Left ? s : s.trimmed();
    addText(row, col, drawn, width, a, opaque, value);
    // PCol moves past the box, ready for a following item.
    PCol = col + width;
}

int PrinterFunction::TITLE(double row, double col, const QString& text, int width, int align) {
    if (!ready() || width <= 0) return 0;
    // Pieces that fit the width, taken from the end.
    QStringList words = text.simplified().split(u' ', Qt::SkipEmptyParts);
    QStringList pieces;
    // Pieces are packed from the last word back, so the top line gets the remainder. Example:
    // "VENTAS DEL MES" with width 10 gives "VENTAS" and then "DEL MES".
    while (!words.isEmpty()) {
        QString piece = words.takeLast();
        // A word wider than the box is cut from its end into pieces of the box's width.
        while (piece.size() > width) {
            pieces.prepend(piece.right(width));
            piece.chop(width);
        }
        while (!words.isEmpty() && piece.size() + 1 + words.last().size() <= width) piece.prepend(words.takeLast() + u' ');
        pieces.prepend(piece);
    }
    const double savedRow = PRow, savedY = YPos, savedCol = PCol;
    const int n = int(pieces.size());
    for (int i = 0; i < n; ++i) {
        QString p = pieces[i];
        if (inHeader_) p = CHECK_TRADUCT(p);
        // The last piece sits on row, and earlier pieces sit on the rows above it.
        addText(row - (n - 1 - i), col, p, width, Align(std::clamp(align, 0, 2)), false, Value(p));
    }
    // The cursor is put back, so a title does not move later items.
    PRow = savedRow;
    YPos = savedY;
    PCol = savedCol;
    return n;
}

QStringList wrapWords(const QString& text, int width) {
    QStringList lines;
    // CR LF, CR and LF each end a paragraph. Every paragraph yields at least one line, an empty
    // one for a blank paragraph.
    for (const QString& para : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').split(u'\n')) {
        QString line;
        for (QString word : para.split(u' ', Qt::SkipEmptyParts)) {
            // Example: with width 4, "ABCDEFGHIJ" gives "ABCD" and "EFGH", and "IJ" starts the
            // next line.
            while (word.size() > width) {  // a word longer than the line is cut
                if (!line.isEmpty()) lines << line;
                line.clear();
                lines << word.left(width);
                word = word.mid(width);
            }
            if (line.isEmpty())
                line = word;
            else if (line.size() + 1 + word.size() <= width)
                line += u' ' + word;
            else {
                lines << line;
                line = word;
            }
        }
        lines << line;
    }
    return lines;
}

int PrinterFunction::PRINT_MEMO(double row, double col, const QString& text, int width, int align) {
    if (!ready() || width <= 0) return 0;
    const QStringList lines = wrapWords(text, width);
    for (int i = 0; i < lines.size(); ++i)
        addText(row + i, col, lines[i], width, Align(std::clamp(align, 0, 2)), false, Value(lines[i]));
    PCol = col + width;
    return int(lines.size());
}

// ---------------------------------------------------------------- drawing

void PrinterFunction::CUADRO(int style, double row, double col, double height, double rightCol, const QString& text,
                             bool shaded, double offset, std::optional<unsigned> rgb, bool forceShade) {
    if (!ready()) return;
    const double savedRow = PRow, savedY = YPos, savedCol = PCol;
    if (!To_Excel) {
        PageBox b;
        b.x = xOf(col);
        // The box is placed relative to the cursor without moving it.
        b.y = YPos + (row - PRow + offset) * lineHeight();
        b.w = xOf(rightCol) - b.x;
        b.h = height * lineHeight();
        // Style 0 draws a rounded, filled box; every other style draws one that is neither rounded
        // nor filled.
        b.rounded = style == 0;
        b.filled = style == 0;
        // Shading needs the job's grey setting or forceShade. It uses rgb when given, else a fixed
        // default; an unshaded box is set to 0xFFFFFF.
        const bool grey = shaded && (PrintGlobals::get().XGRAYED == 1 || forceShade);
        b.rgb = grey ? rgb.value_or(0xDCDCDC) : 0xFFFFFF;
        doc_.pages.back().add(b);
    }
    if (!text.isEmpty()) {
        const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")).split(QRegularExpression(QStringLiteral("[\r\n]")));
        // At most 11 lines are drawn, starting one row below and one column right of the box's
        // corner.
        for (int i = 0; i < std::min<int>(11, int(lines.size())); ++i)
            addText(row + 1 + i, col + 1, lines[i], lines[i].size(), Align::Left, false, Value(lines[i]));
    }
    PRow = savedRow;
    YPos = savedY;
    PCol = savedCol;
}

void PrinterFunction::SUBRAYA(double row, double col, double length) {
    if (!ready()) return;
    // Unlike VLINE, the underline moves the cursor to its row.
    moveToRow(row);
    if (To_Excel) return;
    const double lh = lineHeight();
    const double extra = grid_ == PrintFont::N ? 0.04 : 0;
    PageBar b;
    b.x = xOf(col);
    b.w = xOf(length);
    // The bar sits at 97% of the line's height, 4% lower on the N grid, and is 6% of a line thick.
    b.y = YPos + (0.97 + extra) * lh;
    b.h = 0.06 * lh;
    doc_.pages.back().add(b);
}

void PrinterFunction::VLINE(double row, double col, double height) {
    if (!ready() || To_Excel) return;
    PageBar b;
    b.x = xOf(col);
    b.y = YPos + (row - PRow) * lineHeight();
    // The line is Width/2400 units wide, and never narrower than 1.
    b.w = std::max(1.0, Width / 2400);
    b.h = height * lineHeight();
    doc_.pages.back().add(b);
}

void PrinterFunction::DRAWSTRETCH(const QString& imagePath, double row, double col, double height, double rightCol) {
    if (!ready() || To_Excel || imagePath.isEmpty()) return;
    PageImage im;
    im.x = xOf(col);
    im.y = YPos + (row - PRow) * lineHeight();
    im.w = xOf(rightCol) - im.x;
    im.h = height * lineHeight();
    im.path = imagePath;
    doc_.pages.back().add(im);
}

void PrinterFunction::HEADER(const QString& boxText, bool centred) {
    if (!ready()) return;
    const bool was = inHeader_;
    inHeader_ = true;
    if (!To_Excel) {  // the header is not part of a workbook
        const PrintGlobals& g = PrintGlobals::get();
        LETRAP();
        if (!g.XLOGOFILE.isEmpty() && DataSession::hasCurrent()) {
            const QString logo = QDir(DataSession::current().home())
                                     .filePath(QStringLiteral("BMP/") + QFileInfo(g.XLOGOFILE).fileName());
            // The logo is drawn only when the file exists, stretched over rows 0.2 to 6.0 and
            // columns 0 to 13.
            if (QFileInfo(logo).isFile()) DRAWSTRETCH(logo, 0.2, 0, 5.8, 13);
        }
        if (!boxText.isEmpty() && !centred) {
            LETRAPP();
            // The box text sits in a box 9.3 lines tall spanning the last 61 columns.
            CUADRO(1, 0, Chars_per_Line - 61, 9.3, Chars_per_Line - 1, boxText);
        }
        const QString titles[4] = {TitleT2, TitleT3, TitleT4, TitleT5};
        const double rows[4] = {2.5, 3.4, 4.3, 5.2};
        // The left layout puts the title at column 7.75 and the subtitles at column 14; the
        // centred layout centres each one across the whole line.
        if (!centred) {
            LETRABIG();
            PRINTOUT(1, 7.75, TitleT1);
            LETRAP();
            for (int i = 0; i < 4; ++i) PRINTOUT(rows[i], 14, titles[i]);
        } else {
            LETRABIG();
            addText(1, 0, CHECK_TRADUCT(TitleT1).trimmed(), Chars_per_Line, Align::Center, false, Value(TitleT1));
            LETRAP();
            for (int i = 0; i < 4; ++i)
                addText(rows[i], 0, CHECK_TRADUCT(titles[i]).trimmed(), Chars_per_Line, Align::Center, false,
                        Value(titles[i]));
        }
        LETRAXP();
        QString stamp = QStringLiteral("VELLUMAR Front-Office/Back-Office");
        // With NoStamp set, only the fixed text is printed.
        if (!NoStamp) {
            const QDateTime now = clock();
            // The user abbreviation and computer name set in PrintGlobals take precedence over the
            // session's and the machine's.
            QString user = g.userAbbrev;
            if (user.isEmpty() && DataSession::hasCurrent()) user = DataSession::current().XUSER_ABREVIA;
            const QString host = g.computerName.isEmpty() ? Clock::machineName() : g.computerName;
            stamp += QStringLiteral("   Timestamp: ") + DTOC(now.date()) + u' ' + now.time().toString(u"HH:mm:ss") +
                     QStringLiteral("  U:") + user.trimmed() + QStringLiteral(" on:") + host;
        }
        addText(6.8, 29.5, stamp, stamp.size(), Align::Left, false, Value(stamp));
        LETRAP();
        // Body text starts one row below this rule.
        SUBRAYA(6.4, 0, Chars_per_Line);
    } else {
        LETRAP();
        // Excel output draws none of the header but keeps the same row position.
        moveToRow(6.4);
    }
    moveToRow(PRow + 1);
    inHeader_ = was;
}

}  // namespace kovario
