#pragma once
// The inventory's printouts through the printing layer: the voucher of a
// points or nights movement and the reports of the points menu.

#include <QDate>
#include <QString>

namespace kovario {

class PrinterFunction;

// The voucher of a movement, through the printer dialog.
void PRINT_COMPROBANTE_PTO(const QString& negocio, const QString& movimiento);

// The reports on a job already set up; false when nothing could be printed.
bool PRINT_COMPROBANTE(PrinterFunction& job, const QString& negocio, const QString& movimiento);
bool PRINT_LISTADO_CONTRATOS(PrinterFunction& job, const QString& negocio, const QDate& corte);
bool PRINT_INVENTARIO_PUNTOS(PrinterFunction& job, const QString& negocio);
bool PRINT_MOVIMIENTOS(PrinterFunction& job, const QString& negocio, const QDate& desde,
                       const QDate& hasta);
bool PRINT_SIN_MOVIMIENTOS(PrinterFunction& job, const QString& negocio, const QDate& desde,
                           const QDate& hasta);

}  // namespace kovario
