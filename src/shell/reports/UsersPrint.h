#pragma once
// The printouts of the users screen: "REPORTE DE USUARIOS" (the unit's users
// with their flags and password renewal) and "DERECHOS DE ACCESO" (one user's
// rights by suite area).

namespace kovario {

class PrinterFunction;
struct UsersReport;
struct RightsTree;

// Draw the printouts on the job; false when the job could not print.
bool PRINT_USERS(const UsersReport& report, PrinterFunction& job);
bool PRINT_RIGHTS(const RightsTree& tree, PrinterFunction& job);
// Hands both printouts to the users screen: the printer dialog, then the chosen output.
void installUsersPrinters();

}  // namespace kovario
