#pragma once
// A contract's points or nights: its yearly periods (DET_RCI), its balance at
// a cut date with the carry-over of earlier periods, the charge of a hotel
// stay, and the movements (AB_E_RCI) that register and cancel its use.

#include "Decimal.h"

#include <QDate>
#include <QString>
#include <vector>

namespace kovario {

// Rebuilds the contract's yearly rows from F_DISFRUTE, DURACION and PUNTOS (all
// rows deleted first), in one transaction (the caller's when one is open).
bool REHACE_DET_RCI(const void* owner, const QString& negocio, const QString& contrato);

// The points table of a reload or upgrade: 2 when a replaced contract, or a
// contract replaced by one of them, was bought before F_PUNTOS.FEC_TABLA; else 1.
int TABLA_PUNTOS_RECARGA(const QString& negocio, const QString& contrato);

// The maintenance fee of a weeks contract of the room type.
Decimal CUOTA_MANT_SEMANAS(const QString& negocio, const QString& tipRoom);

struct MovimientoSaldo {
    QString movimiento;
    QDate fecha;
    Decimal valor;  // signed: + adds, − uses
    Decimal saldo;  // the running balance after it
};

struct PeriodoSaldo {
    long long recno = 0;  // the DET_RCI row
    QDate madura, vence;
    Decimal asignado;  // the period's allotment
    Decimal saldo;
    std::vector<MovimientoSaldo> movimientos;
};

struct SaldoContrato {
    bool existe = false;
    bool puntos = true;  // false: a weeks contract, in nights
    Decimal saldo;
    std::vector<PeriodoSaldo> periodos;
};

// The balance at `corte`, leaving out the movement `excluir`.
SaldoContrato SALDO_CONTRATO(const QString& negocio, const QString& contrato, const QDate& corte,
                             const QString& excluir = QString());

// One room of a stay.
struct LineaEstadia {
    QDate ingreso, salida;
    QString tipoRom;  // hotel room type
    int estado = 0;
    QString habitacion;
};

struct CargoEstadia {
    bool pasa = false;
    Decimal cargo;    // points, or nights of a weeks contract
    Decimal saldo;    // the balance the charge was tested against
    QString mensaje;  // what was (or would have been) shown; empty when it fits
};

// Tests a stay against the contract's balance at `fechaReserva` (leaving out
// `excluir`). Silent: shows nothing and passes whatever the figures. Else a
// shortage is an error when F_PUNTOS.REVISAR is 0, or asks "¿Desea aún
// continuar y procesar?" (OK passes).
CargoEstadia CARGO_ESTADIA(const QString& negocio, const QString& contrato,
                           const std::vector<LineaEstadia>& lineas, const QDate& fechaReserva,
                           const QString& excluir = QString(), bool silencioso = false);

// Registers the use of a charged stay: a movement of the concept of
// F_PUNTOS (CONCEP_PTO or CONCEP_DIA) numbered from its series. Returns the
// movement number, empty when refused.
QString REGISTRA_USO(const void* owner, const QString& negocio, const QString& contrato,
                     const QString& codRes, const QDate& fechaReserva, const Decimal& cargo,
                     const LineaEstadia& ultima);
// Marks the movement cancelled with its stamp.
bool ANULA_USO(const void* owner, const QString& negocio, const QString& movimiento);
// The contract's non-cancelled movement of the reservation; empty when none.
QString MOVIMIENTO_RESERVA(const QString& negocio, const QString& contrato, const QString& codRes);
// Whether the movement's room type, arrival or departure differs from the line.
bool ESTADIA_DIFIERE(const QString& negocio, const QString& movimiento, const LineaEstadia& ultima);

// A movement typed on "Registro de Movimiento de Contrato".
struct MovimientoManual {
    QString movimiento;  // blank: a new one
    QString contrato, concepto, comentario, hechoPor;
    QDate fecha;
    Decimal valor;
    QString tipoRom, codRes;
    QDate ingreso, salida;
};
// The first check of the register's that fails, in its order; empty when all pass.
QString CHECK_MOVIMIENTO(const QString& negocio, const MovimientoManual& m);
// Whether the concept applies to the contract's kind (points / weeks):
// empty when it does, else the refusal's text.
QString CONCEPTO_APLICA(const QString& negocio, const QString& concepto, const QString& contrato);
// Saves the movement after CHECK_MOVIMIENTO (its text shown as "Error" when
// one fails); a new one takes the next number of the concept's series.
// Returns its number, empty when refused.
QString GRABA_MOVIMIENTO_PTO(const void* owner, const QString& negocio, const MovimientoManual& m);

// Charges again, silently, every movement of the unit dated from `desde` to
// `hasta` that names a reservation, and overwrites its VALOR. Returns how many.
int RECALCULA_PUNTOS_RESERVAS(const void* owner, const QString& negocio, const QDate& desde,
                              const QDate& hasta);
// Charges and registers the stays of the reservations arriving between the
// dates that name a contract and have no movement. Returns how many.
int CREA_ABONOS_PENDIENTES(const void* owner, const QString& negocio, const QDate& desde,
                           const QDate& hasta);

}  // namespace kovario
