#pragma once
// Currencies, dated exchange rates and the rate lookups every conversion uses.
// A rate pair is stored once, in either direction; lookups serve both.

#include "Decimal.h"

#include <QDate>
#include <QString>

namespace kovario {

class WDBTABLE;

// 1 when the current business unit keeps its rates as inverted factors
// (NEGOCIOS.MANEJO_TC); read at login and at each change of business unit.
extern int XMANEJO_TC;
void LOAD_XMANEJO_TC(const QString& negocio);

// The factor that turns an amount of `fuente` into `destino` (amount × factor)
// with the rates in force on `fecha`; 1 for the same currency, 0 without a rate.
// Rate numbers 1..5 choose CAMBIO..CAMBIO5 (0 means 1). The lookups move the
// rates table's tag, scope and record.
Decimal CAMBIO_SPEC(const QString& negocio, WDBTABLE* tcambio, const QString& destino, const QString& fuente,
                    const QDate& fecha, int tasa = 1);
// The same on the workstation's date; with a daily change, the rate found plus
// ((today − the rate's date) + extra days) × daily change.
Decimal CAMBIO_ACT(const QString& negocio, WDBTABLE* tcambio, const QString& destino, const QString& fuente,
                   const Decimal& cambioDiario = 0, int diasExtra = 0, int tasa = 1);
// Signed form: r multiplies, −r divides. XCAMBIO_SPEC gives the absolute value
// when XMANEJO_TC is 1; XCAMBIO_ACT does not.
Decimal XCAMBIO_SPEC(const QString& negocio, WDBTABLE* tcambio, const QString& destino, const QString& fuente,
                     const QDate& fecha, int tasa = 1);
Decimal XCAMBIO_ACT(const QString& negocio, WDBTABLE* tcambio, const QString& destino, const QString& fuente,
                    int tasa = 1);
// The date of the rate in force today between the two currencies (either
// direction); today for the same currency; an empty date without one.
QDate CFECHA_ACT(const QString& negocio, WDBTABLE* tcambio, const QString& moneda1, const QString& moneda2);

// The currency's symbol; empty when it is not found.
QString SIMBOLO(WDBTABLE* monedas, const QString& codigo, const QString& negocio);

// The freshness check of the business unit's rates on `hoy` (the server's date
// when empty): shows one "Atención" message listing every currency whose rate
// to the accounting currency is missing or older than the revision range, and
// returns its text (empty when all are current or the check is off).
QString CHECK_CAMBIO(const QString& negocio, QDate hoy = QDate());
// The same text without showing it (screens show it in their own message box).
QString CHECK_CAMBIO_TEXTO(const QString& negocio, QDate hoy = QDate());

// Writes a rate of the pair on `fecha` into record `recno` (0: a new record).
// A rate 1 of 0 is refused ("Error"). Another rate of the pair on the same date
// is replaced: it is deleted in the same transaction. Returns the record number.
long long GRABA_T_CAMBIO(const void* owner, const QString& negocio, const QString& moneda1,
                         const QString& moneda2, const QDate& fecha, const Decimal (&cambios)[5],
                         long long recno = 0);

// Carries a renamed currency code into every table of the business unit that
// stores it (pairs, rates, the accounting currencies of the unit and the
// currency fields of documents, receipts, contracts and ledger lines), in one
// transaction. False when a lock wait was cancelled (nothing changed).
bool RENOMBRA_MONEDA(const void* owner, const QString& negocio, const QString& viejo, const QString& nuevo);

// What still names a currency of the unit (its rates or pairs, the unit's
// accounting currencies, another currency's equivalence, documents), in the
// user's words; nothing when it can be deleted.
std::optional<QString> MONEDA_EN_USO(const QString& negocio, const QString& codigo);

}  // namespace kovario
