/*
 * Draws the two printouts of the users screen on a PrinterFunction job and installs them as the
 * screen's printers. printRows holds the shared page loop. It checks Can_Print, opens the document
 * and first page, and runs the header through runHeader and again on each NEXT_PAGE. It then calls
 * the row callback with the print row until the rows run out or the job stops printing.
 * PRINT_USERS and PRINT_RIGHTS set TitleT2/TitleT3 before entering the loop. printWithDialog wraps
 * a draw in SETUPPRINTER and RESETPRINT.
 */
#include "UsersPrint.h"

#include "PrinterFunction.h"
#include "UsersReports.h"

namespace kovario {

namespace {

// Columns of "REPORTE DE USUARIOS": heading, start, width (characters).
struct Column {
    const char* heading;
    double col;
    int width;
};
// Each column's start is in characters. The last column ends at 87 + 13 = 100, which is the length
// of the underline under the headings.
constexpr Column kUsers[] = {
    {"Usuario", 0, 20}, {"Nombre Usuario", 22, 38}, {"Abrevia", 62, 10},      {"S", 74, 1},
    {"A", 77, 1},       {"Renov", 80, 5},           {"Ultimo Cambio", 87, 13}};
// A level-2 entry starts at column 6.
constexpr double kIndent = 3;  // characters per level of the rights tree

// Runs the page loop: the header on each page, one call of `line` per row.
bool printRows(PrinterFunction& job, const QString& title, size_t rows,
               const std::function<void()>& columns,
               const std::function<void(size_t, double)>& line) {
    if (!job.Can_Print) return false;
    auto header = [&] {
        job.HEADER();
        job.LETRAP();
        if (!columns) return;
        columns();
    };
    if (!job.START_DOC(title, true)) return false;
    job.START_PAGE();
    job.runHeader(header);
    // If Can_Print turns false mid-document, the loop stops early, but END_PAGE and END_DOC still
    // run; the result then reports false.
    for (size_t i = 0; i < rows && job.Can_Print; ++i) {
        job.NEXT_PAGE(header);
        job.LETRAP();
        line(i, job.PRow + 1);
    }
    job.END_PAGE();
    job.END_DOC();
    return job.Can_Print;
}

template <class Report, class Draw>
void printWithDialog(const Report& report, Draw draw) {
    PrinterFunction job;
    // Nothing is drawn, and RESETPRINT is not reached, when SETUPPRINTER returns false.
    if (!job.SETUPPRINTER()) return;
    draw(report, job);
    job.RESETPRINT();
}

}  // namespace

bool PRINT_USERS(const UsersReport& report, PrinterFunction& job) {
    job.TitleT2 = QStringLiteral("REPORTE DE USUARIOS");
    job.TitleT3 = report.unitName;
    auto columns = [&] {
        // Headings print half a row below the current row, and the underline uses that same row.
        // The job then moves on another half row, so the first data row follows the underline.
        const double row = job.PRow + 0.5;
        for (const Column& c : kUsers) job.PRINTOUT(row, c.col, QString::fromUtf8(c.heading));
        job.SUBRAYA(row, 0,
                    kUsers[std::size(kUsers) - 1].col + kUsers[std::size(kUsers) - 1].width);
        job.moveToRow(row + 0.5);
    };
    return printRows(job, job.TitleT2, report.rows.size(), columns, [&](size_t i, double row) {
        const UsersReport::Row& r = report.rows[i];
        const auto mark = [](bool on) { return on ? QStringLiteral("X") : QString(); };
        // Text is cut to the column width, so a 25-character login prints its first 20.
        job.PRINTOUT(row, kUsers[0].col, r.login.left(kUsers[0].width));
        job.PRINTOUT(row, kUsers[1].col, r.name.left(kUsers[1].width));
        job.PRINTOUT(row, kUsers[2].col, r.abrevia.left(kUsers[2].width));
        job.PRINTOUT(row, kUsers[3].col, mark(r.supervisor));
        job.PRINTOUT(row, kUsers[4].col, mark(r.blocked));
        job.PRINTOUT(row, kUsers[5].col, r.renewDays, QStringLiteral("9999"));
        // An invalid last-change date leaves the column blank.
        if (r.lastChange.isValid()) job.PRINTOUT(row, kUsers[6].col, r.lastChange);
    });
}

bool PRINT_RIGHTS(const RightsTree& tree, PrinterFunction& job) {
    job.TitleT2 = QStringLiteral("DERECHOS DE ACCESO");
    job.TitleT3 = QStringLiteral("Usuario: ") + tree.user;
    // An empty columns function makes the header stop after LETRAP, so this printout has no
    // heading row.
    return printRows(job, job.TitleT2, tree.lines.size(), {}, [&](size_t i, double row) {
        const RightsTree::Line& l = tree.lines[i];
        const double col = kIndent * l.entry.level;
        // Entries with id 0 are headings without a checkbox.
        if (l.entry.id == 0) {
            // Areas and submenus in bold.
            job.LETRAPB();
            job.PRINTOUT(row, col, l.entry.title);
            job.LETRAP();
            return;
        }
        job.PRINTOUT(row, col, l.granted ? QStringLiteral("[X]") : QStringLiteral("[ ]"));
        // The id and title start 4 characters in, after the 3-character box and a blank.
        job.PRINTOUT(row, col + 4, QString::number(l.entry.id) + u' ' + l.entry.title);
    });
}

void installUsersPrinters() {
    UsersPrinters::get().users = [](const UsersReport& r) { printWithDialog(r, PRINT_USERS); };
    UsersPrinters::get().rights = [](const RightsTree& t) { printWithDialog(t, PRINT_RIGHTS); };
}

}  // namespace kovario
