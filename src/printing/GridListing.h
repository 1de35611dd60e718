#pragma once
// The listing of a grid: its columns and headings, its rows along the current
// order and scope. Printed through a job, or exported to a workbook (DBF_OB).
#include <QString>

namespace kovario {

class Browse;
class PrinterFunction;

// Prints the grid's rows as a report on the job (the job's output decides:
// printer, preview, PDF or workbook). Returns the rows printed, -1 when the
// job could not print.
// With `fromCurrent` the rows start at the grid's current row.
long long LIST_BROWSE(Browse& grid, PrinterFunction& job, const QString& title,
                      bool fromCurrent = false);
// The grid export: the rows of the grid (from its current row with
// `fromCurrent`) into a workbook in `folder` (the temporary directory when
// empty); returns its path, empty when nothing was written.
QString DBF_OB(Browse& grid, const QString& title, const QString& fileName = QString(),
               const QString& folder = QString(), bool fromCurrent = false);

// The grid's context menu entries: "Imprimir Listado" prints the grid through
// the printer dialog; "Exportar a Excel" opens the export window (dialog
// DBF_OB, "Exportar a DBF").
void PRINT_GRID(Browse& grid);
void EXPORT_GRID(Browse& grid);
// The export window; IDOK when a workbook was written.
int DBF_OB_DIALOG(Browse& grid, const QString& title);

}  // namespace kovario
