/*
 * Prints a browse grid's rows as a columnar listing through a PrinterFunction job, or writes them
 * to a spreadsheet file. LIST_BROWSE gives each grid column a width and start column, chooses
 * orientation and font from the total width, and prints a header per page. It then reads rows
 * either with one set read, when every column is a plain field, or by skipping through the table.
 * Finally it returns to the record it started on. DBF_OB points a job at a spreadsheet file, and
 * the dialog proposes a free file name in the print temporary directory.
 */
#include "GridListing.h"

#include "Browse.h"
#include "Clock.h"
#include "Form.h"
#include "FrontEnd.h"
#include "Picture.h"
#include "PrinterFunction.h"
#include "SafeFile.h"
#include "SetRead.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <algorithm>

namespace kovario {

namespace {
struct Layout {
    std::vector<double> cols;  // start column of each grid column
    std::vector<int> widths;
};

// Measured on the current record: the picture's length if set; for a field, 8 for a date, 1 for a
// logical, otherwise its TRANSFORM length (at least 1); 12 when the column has neither.
int valueWidth(WDBTABLE& t, const BrowseColumn& c) {
    if (!c.picture.isEmpty()) return int(c.picture.size());
    if (!c.field.isEmpty()) {
        const Value v = t.FieldGet(c.field);
        if (v.isDate()) return 8;
        if (v.isLogical()) return 1;
        return std::max<int>(1, int(TRANSFORM(v, QString()).size()));
    }
    return 12;
}
// A picture of `width` characters that keeps the value's decimals.
QString numberPicture(const Decimal& n, int width) {
    // Example: scale 2, width 8 gives five nines, a dot and two nines, 8 characters in all; a
    // scale of 0 or less gives width nines.
    const int d = n.scale();
    if (d <= 0) return QString(width, u'9');
    return QString(std::max(1, width - d - 1), u'9') + u'.' + QString(d, u'9');
}
}  // namespace

long long LIST_BROWSE(Browse& grid, PrinterFunction& job, const QString& title, bool fromCurrent) {
    WDBTABLE* t = grid.table();
    if (!t || !job.Can_Print) return -1;
    // Restored at the end only when positive.
    const long long back = t->RecNo();
    // Printing starts at the current record only when fromCurrent is set and syncTable succeeds;
    // otherwise it starts at the top.
    if (!fromCurrent || !grid.syncTable()) t->GoTop();
    const auto& columns = grid.columns();
    Layout lay;
    double at = 0;
    for (const BrowseColumn& c : columns) {
        // A column is as wide as its values or its heading, whichever is wider, and two spaces
        // separate columns: widths 10 and 6 start at 0 and 12, and at ends at 20.
        const int w = std::max<int>(valueWidth(*t, c), int(c.heading.size()));
        lay.cols.push_back(at);
        lay.widths.push_back(w);
        at += w + 2;
    }
    // Wide grids go landscape and a smaller font.
    job.Orient = at > 124 ? 2 : 1;
    job.TitleT2 = title;
    auto font = [&] {
        if (at <= 124)
            job.LETRAP();
        else if (at <= 207)
            job.LETRAPP();
        else
            job.LETRAZP();
    };
    auto header = [&] {
        job.HEADER();
        font();
        // Headings sit half a row below the current row; columns with align 1 are right-justified
        // (mode 2) within an X mask of the column's width.
        const double row = job.PRow + 0.5;
        for (size_t i = 0; i < columns.size(); ++i) {
            const bool right = columns[i].align == 1;
            job.PRINTOUT(row, lay.cols[i], columns[i].heading, QString(lay.widths[i], u'X'), right ? 2 : 0);
        }
        job.SUBRAYA(row, 0, at);
        job.moveToRow(row + 0.5);
    };
    if (!job.START_DOC(title, true)) return -1;
    job.START_PAGE();
    job.runHeader(header);
    long long rows = 0;
    auto printRow = [&](const std::function<Value(size_t)>& cell) {
        job.NEXT_PAGE(header);
        font();
        const double row = job.PRow + 1;
        for (size_t i = 0; i < columns.size(); ++i) {
            const BrowseColumn& c = columns[i];
            const Value v = cell(i);
            if (v.isNumber())
                job.PRINTOUT(row, lay.cols[i], v, c.picture.isEmpty() ? numberPicture(v.toNumber(), lay.widths[i]) : c.picture);
            else if (c.align == 1)
                job.PRINTOUT(row, lay.cols[i], TRANSFORM(v, c.picture), QString(lay.widths[i], u'X'), 2);
            else
                job.PRINTOUT(row, lay.cols[i], v.isDate() ? v : Value(TRANSFORM(v, c.picture)));
        }
        ++rows;
    };
    // A computed column, or a field the table lacks (FieldPos 0 or less), forces the
    // record-by-record path.
    const bool computed = std::any_of(columns.begin(), columns.end(), [&](const BrowseColumn& c) {
        return c.compute || t->FieldPos(c.field) <= 0;
    });
    if (!computed && !t->Eof()) {
        // Only fields: one set read along the grid's order and scope.
        QStringList names;
        std::vector<int> charWidth;  // character fields read padded, as the grid shows them
        for (const BrowseColumn& c : columns) {
            names << c.field;
            // FieldPos is 1-based, hence the minus one.
            const FieldDef& f = t->DBStruct()[t->FieldPos(c.field) - 1];
            charWidth.push_back(f.type == FieldType::Char ? f.width : 0);
        }
        SetRead r = SetRead::along(*t);
        r.fields(names);
        // Starts the set read at the current key and record, matching the position chosen above.
        if (fromCurrent) r.from(t->CurrentKey(), t->RecNo());
        r.forEach([&](const SetRow& row) {
            printRow([&](size_t i) {
                return charWidth[i] ? Value(PADR(row.Str(i), charWidth[i])) : row[i];
            });
            // Returning false stops the read as soon as the job can no longer print.
            return job.Can_Print;
        });
    } else {
        for (; !t->Eof() && job.Can_Print; t->Skip())
            printRow([&](size_t i) {
                return columns[i].compute ? columns[i].compute(*t) : t->FieldGet(columns[i].field);
            });
    }
    job.END_PAGE();
    job.END_DOC();
    if (back > 0) t->GoTo(back);
    // Returns -1 when there is no table, the job cannot print, START_DOC fails or printing stops
    // midway; otherwise the number of rows printed.
    return job.Can_Print ? rows : -1;
}

QString DBF_OB(Browse& grid, const QString& title, const QString& fileName, const QString& folder,
               bool fromCurrent) {
    PrinterFunction job;
    job.SET_OUTPUT_TO_XLS(fileName, folder);
    job.TitleT1 = title;
    if (LIST_BROWSE(grid, job, title, fromCurrent) < 0) return {};
    // Read before RESETPRINT, which ends the job.
    const QString file = job.ResultFile;
    job.RESETPRINT();
    return file;
}

namespace {
// "T" + seven digits from the seconds of the day + ".XLSX", not yet taken in
// `dir` (the workbook itself is created exclusively when it is written).
QString proposedName(const QString& dir) {
    // Seconds since midnight; consecutive numbers are tried up to 10000 times, and modulo 10^7
    // keeps seven digits. For example, 13:00:05 gives 46805 and "T0046805.XLSX". An empty result
    // means all were taken.
    long long n = Clock::now().time().msecsSinceStartOfDay() / 1000;
    for (int attempt = 0; attempt < 10000; ++attempt, ++n) {
        const QString base = QStringLiteral("T%1").arg(n % 10000000, 7, 10, QChar(u'0'));
        if (!QFileInfo::exists(QDir(dir).filePath(base + QStringLiteral(".XLS"))) &&
            !QFileInfo::exists(QDir(dir).filePath(base + QStringLiteral(".XLSX"))))
            return base + QStringLiteral(".XLSX");
    }
    return {};
}

QString gridTitle(const Browse& grid) {
    const QString caption = grid.form() ? grid.form()->caption().trimmed() : QString();
    // Falls back to "Listado" when the grid has no form or its caption is blank.
    return caption.isEmpty() ? QStringLiteral("Listado") : caption;
}
}  // namespace

void PRINT_GRID(Browse& grid) {
    PrinterFunction job;
    // Nothing is printed when SETUPPRINTER returns false.
    if (!job.SETUPPRINTER()) return;
    LIST_BROWSE(grid, job, gridTitle(grid));
    job.RESETPRINT();
}

void EXPORT_GRID(Browse& grid) {
    DBF_OB_DIALOG(grid, gridTitle(grid));
}

int DBF_OB_DIALOG(Browse& grid, const QString& title) {
    // Control 501 holds the folder and 502 the file name. OK checks the name, then that the folder
    // is given, then that it exists; each failure shows an error and returns 1 without EndDialog,
    // so the dialog stays open for correction.
    return DIALOG_BOX(QStringLiteral("DBF_OB"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            f.setText(501, QDir::toNativeSeparators(printTempDirectory()));
            f.setText(502, proposedName(printTempDirectory()));
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        const QString folder = f.text(501).trimmed(), name = f.text(502).trimmed();
        if (name.isEmpty()) {
            MESSAGE_BOX(QStringLiteral("Debe definir el nombre del archivo Destino"),
                        QStringLiteral("Error"), MB_ERROR);
            return 1;
        }
        if (folder.isEmpty()) {
            MESSAGE_BOX(QStringLiteral("Debe definir la Carpeta Destino"), QStringLiteral("Error"),
                        MB_ERROR);
            return 1;
        }
        if (!QFileInfo(folder).isDir()) {
            MESSAGE_BOX(QStringLiteral("La Carpeta Destino no existe: ") + folder,
                        QStringLiteral("Error"), MB_ERROR);
            return 1;
        }
        // The whole scope of the grid, whatever row is current.
        const QString file = DBF_OB(grid, title, name, folder, false);
        if (file.isEmpty()) return 1;  // the job told why
        MESSAGE_BOX(QStringLiteral("Archivo generado: ") + QDir::toNativeSeparators(file),
                    QStringLiteral("Aviso"), MB_INFO);
        // The offer to open the file appears only when an openFile hook is set.
        if (const auto& open = UiGlobals::get().openFile;
            open && MESSAGE_BOX(QStringLiteral("¿Desea abrir el archivo?"), QStringLiteral("Aviso"),
                                MB_QUESTION_YESNO) == IDYES)
            open(file);
        EndDialog(f, IDOK);
        return 1;
    });
}

}  // namespace kovario
