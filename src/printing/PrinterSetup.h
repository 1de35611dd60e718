#pragma once
// The printer dialog "Impresoras" (dialog psetgen; psetgenPrv for jobs that
// only print or preview): the installed printers, the copies, "Cuadros Grises"
// and the buttons that choose the output. Both front ends show it from its
// template, so scripts drive it as a user does.
#include "PrinterFunction.h"

#include <optional>

namespace kovario {

// Control ids of the dialog.
inline constexpr int PSET_PRINTERS = 501;
inline constexpr int PSET_SELECTED = 502;
inline constexpr int PSET_COPIES = 503;
inline constexpr int PSET_GRAYED = 504;
inline constexpr int PSET_PREVIEW = 202;
inline constexpr int PSET_EXCEL = 203;
inline constexpr int PSET_EXCEL_MAIL = 204;
inline constexpr int PSET_PDF_MAIL = 205;
inline constexpr int PSET_SETUP = 206;

// Runs the dialog for a job: the choice made, nothing when cancelled. The
// printer proposed is the job's, else the first installed one.
std::optional<PrinterChoice> PRINTER_SETUP(PrinterFunction& job, int kind, bool restricted);

}  // namespace kovario
