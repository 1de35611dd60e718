#pragma once
// The printout of the client notes ("Impresión de Bitácora"): each client on
// its own pages, its heading, then each note's line of creation and last change
// and its text justified to the width of the page.

namespace kovario {

class PrinterFunction;
struct BitacoraImpresa;

// Draws the printout on the job; false when the job could not print.
bool PRINT_BITACORA(const BitacoraImpresa& report, PrinterFunction& job);
// Hands the notes' printouts to the printing layer: the printer dialog, then
// the chosen output (the preview without a dialog).
void installBitacoraPrinter();

}  // namespace kovario
