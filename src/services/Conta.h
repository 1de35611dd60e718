#pragma once
// The ledger posting service: journal entries (ENC_AS) with their lines
// (DET_AS) and analysis lines (DET_AS2), posted through ledger links (LIGAS).
//
// Calling order inside one save: CHECK_LIGA for every link and CHECK_MAYORIZAR
// for the date, open a Transaction, write the business records, create the
// CONTA_TRANSACTION, post with PROC_LIGA / PROC_DET1, CLOSE_TRANSACTION, and
// commit only when every call succeeded: a refused posting refuses the save.

#include "Decimal.h"
#include "TableLayer.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>

namespace kovario {

struct LigaCheck {
    bool ok = false;
    QString descrip;
    QString cuenta;
};

// A link is complete when it exists and its first account is in CUENTAS (its
// second one too when `modo` posts it: 1 or 2). Shows the reason ("Error").
LigaCheck CHECK_LIGA(const void* owner, const QString& negocio, const QString& liga, int modo = 0);
// Whether `fecha` may receive postings given the unit's current accounting
// period (its last SALDOS record) and MAYORIZA; shows the reason when not.
bool CHECK_MAYORIZAR(const QString& negocio, const QDate& fecha);
// The account code for display with the unit's FORMATO mask, blanks shown as DEFAULT_CH.
QString TRANS_CUENTA(const QString& negocio, const QString& cuenta);

class CONTA_TRANSACTION {
public:
    // Opens the unit's open entry of `tipo` on `fecha` (a new one when none is
    // open or the accounting side is posting). `negocios` is positioned on the
    // business unit. `modo`: 0 first account of a link, 1 both, 2 second only.
    CONTA_TRANSACTION(WDBTABLE* encAs, WDBTABLE* detAs, WDBTABLE* detAs2, WDBTABLE* negocios, const QString& tipo,
                      const QDate& fecha, const QString& documento, const QString& tipo2 = QString(), int modo = 0);
    CONTA_TRANSACTION(const CONTA_TRANSACTION&) = delete;
    CONTA_TRANSACTION& operator=(const CONTA_TRANSACTION&) = delete;

    // False once the entry could not be opened or a posting was refused; the
    // caller then refuses its whole save.
    bool ok() const { return ok_; }

    bool PROC_LIGA(const QString& liga, const Decimal& monto, const QString& moneda, const Decimal& cambio,
                   const QString& descrip, bool reverso = false, const QString& documento = QString(),
                   const QString& cCosto = QString(), const QString& descrip2 = QString(),
                   std::optional<Decimal> cambio2 = std::nullopt);
    // Returns the line's INDEX_N; 0 when nothing was written.
    long long PROC_DET1(const QString& cuenta, Decimal debito, Decimal credito, const QString& moneda,
                        const Decimal& cambio, const QString& descrip, int analiza = -1,
                        const QString& documento = QString(), const QString& partida = QString(),
                        const QString& cCosto = QString(), const QString& descrip2 = QString(),
                        std::optional<Decimal> cambio2 = std::nullopt, const QString& eje = QString());
    bool PROC_DET2(const QString& cAnaliza, const QString& codigo, const Decimal& debito, const Decimal& credito,
                   long long indexN);
    // Balances each currency (a difference under 0.20 is absorbed by its last
    // line, never leaving it zero or negative; a larger one sets CIERRA 0) and
    // releases the link tables. Returns ok().
    bool CLOSE_TRANSACTION();

    void SET_DOCUMENTO(const QString& documento) { documento_ = documento; }
    void SET_PROC_CONTA(int modo) { modo_ = modo; }
    QString GET_TIPO() const { return tipo_; }
    QString GET_ASIENTO() const { return movimiento_; }
    Decimal totalDebito() const { return totalDebito_; }
    Decimal totalCredito() const { return totalCredito_; }

private:
    struct Tally {
        Decimal debitos, creditos;
        long long ultimo = 0;
    };
    bool NEW();
    bool fail();
    long long freeIndex();
    Decimal inverted(const Decimal& r) const;

    WDBTABLE* encAs_;
    WDBTABLE* detAs_;
    WDBTABLE* detAs2_;
    TableRef ligas_, detLiga_, tcambio_;
    QString negocio_, tipo_, documento_, movimiento_;
    QDate fecha_;
    int modo_ = 0;
    bool ok_ = true;
    bool closed_ = false;
    long long header_ = 0;
    // Business unit settings.
    QString serie_;
    bool leeCAna_ = false, mayoriza_ = false, dobleMon_ = false;
    QString monedaD_;
    Decimal totalDebito_, totalCredito_;
    std::map<QString, Tally> tallies_;
};

}  // namespace kovario
