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
long long LIST_BROWSE(Browse& grid, PrinterFunction& job, const QString& title);
// The grid export: every row of the grid into a workbook; returns its path,
// empty when nothing was written.
QString DBF_OB(Browse& grid, const QString& title, const QString& fileName = QString());

}  // namespace kovario
