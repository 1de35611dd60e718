#pragma once
// The appointment sheet: the prospect, the partner, companions, cards and
// converter lines of one appointment, in Spanish ("Datos de Lead") or, for a
// lead whose language is not Spanish, in English ("GUEST QUALIFICATION
// SURVEY", with the qualification declarations and the signature lines).

#include <QString>

namespace kovario {

class PrinterFunction;

// Draws the sheet of appointment `numero` on an open job; false when the
// appointment is not there or the job was cancelled.
bool DRAW_APPOINTMENT_SHEET(PrinterFunction& job, const QString& negocio, const QString& numero,
                            bool english);
// Whether the sheet of this appointment prints in English (its lead's language).
bool appointmentSheetInEnglish(const QString& negocio, const QString& numero);
// The printer dialog, then the sheet.
void PRINT_APPOINTMENT_SHEET(const QString& negocio, const QString& numero);

}  // namespace kovario
