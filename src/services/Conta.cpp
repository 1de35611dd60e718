/*
 * Posts accounting entries. It checks links and accounts, checks whether a date falls in a closed
 * period, formats account codes, and builds an entry through CONTA_TRANSACTION. The constructor
 * opens the link, link-detail and rate tables, picks the entry type's series and calls NEW, which
 * reuses an open header or creates one with the next serial. PROC_LIGA posts a link's accounts
 * through PROC_DET1 and its analysis splits through PROC_DET2. CLOSE_TRANSACTION balances each
 * currency or flags the header, then commits. After any failure ok_ is false and further posts do
 * nothing.
 */
#include "Conta.h"

#include "DataSession.h"
#include "Monedas.h"
#include "Seriales.h"
#include "Text.h"

#include <set>

namespace kovario {

namespace {

void error(const QString& title, const QString& text) { DataSession::current().ui().message(title, text); }

// Unit codes are padded to 15 so they join other padded fields into index keys, such as unit plus
// link below.
QString unitKey(const QString& negocio) { return PADR(negocio, 15); }

struct LinkAccounts {
    QString primera, segunda, descrip;
    int tipo = 0, tipo2 = 0;
};

// The accounts a link posts: a blank first account stands for the link code
// itself, and then the second is the link code followed by "R".
LinkAccounts accountsOf(const WDBTABLE& l, const QString& liga) {
    LinkAccounts a;
    a.descrip = l.Str(QStringLiteral("DESCRIP"));
    a.tipo = int(l.Num(QStringLiteral("TIPO")).toLongLong());
    a.tipo2 = int(l.Num(QStringLiteral("TIPO2")).toLongLong());
    const QString cuenta = l.Str(QStringLiteral("CUENTA"));
    a.primera = cuenta.isEmpty() ? liga.trimmed() : cuenta;
    a.segunda = cuenta.isEmpty() ? liga.trimmed() + u'R' : l.Str(QStringLiteral("CUENTA2"));
    return a;
}

QString missingLink(const QString& liga) {
    return QStringLiteral("La Liga Contable %1 no está definida en la Tabla de Ligas Contables").arg(liga.trimmed());
}

}  // namespace

// Returns with ok false after the first missing link or account, showing its message. descrip and
// cuenta are filled as soon as the link is found. modo 1 or 2 also checks the second account,
// which matches the accounts PROC_LIGA posts in those modes.
LigaCheck CHECK_LIGA(const void* owner, const QString& negocio, const QString& liga, int modo) {
    LigaCheck r;
    TableRef l(owner, QStringLiteral("LIGAS"), QStringLiteral("LIGA4"));
    TableRef c(owner, QStringLiteral("CUENTAS"), QStringLiteral("CUENTAS"));
    if (!l || !c) return r;
    if (!l->Seek(unitKey(negocio) + PADR(liga, 15))) {
        error(QStringLiteral("Error"), missingLink(liga));
        return r;
    }
    const LinkAccounts a = accountsOf(*l.get(), liga);
    r.descrip = a.descrip;
    r.cuenta = a.primera;
    QStringList accounts;
    accounts << a.primera;
    if (modo == 1 || modo == 2) accounts << a.segunda;
    for (const QString& cuenta : accounts) {
        if (!c->Seek(unitKey(negocio) + PADR(cuenta, 15))) {
            error(QStringLiteral("Error"),
                  QStringLiteral("La Cuenta Contable (%1) asociada a la liga contable\r%2 no está definida en el "
                                 "catálogo de cuentas")
                      .arg(cuenta, a.descrip));
            return r;
        }
    }
    r.ok = true;
    return r;
}

// Compares the date with the unit's last SALDOS period, the bottom record in its scope. An earlier
// year, or an earlier month of the same year, is refused; the same month is refused only when the
// unit has MAYORIZA 1; any later month passes. Example: with the period at month 5 of a year, a
// date in month 3 of that year gives "Error 3".
bool CHECK_MAYORIZAR(const QString& negocio, const QDate& fecha) {
    if (!fecha.isValid()) {
        error(QStringLiteral("Error"), QStringLiteral("La fecha digitada es inválida"));
        return false;
    }
    const QString unit = unitKey(negocio);
    TableRef s(nullptr, QStringLiteral("SALDOS"), QStringLiteral("SALDOS"));
    TableRef n(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    if (!s || !n) return false;
    s->SetScope(unit);
    s->GoBottom();
    if (s->Eof()) return true;  // no accounting period yet
    const int ano = int(s->Num(QStringLiteral("ANO")).toLongLong());
    const int mes = int(s->Num(QStringLiteral("MES")).toLongLong());
    const bool mayoriza = n->Seek(unit) && n->Num(QStringLiteral("MAYORIZA")) == Decimal(1);
    QString title;
    if (fecha.year() == ano && fecha.month() == mes) {
        if (mayoriza) title = QStringLiteral("Error 1");
    } else if (fecha.year() < ano) {
        title = QStringLiteral("Error 2");
    } else if (fecha.year() == ano && fecha.month() < mes) {
        title = QStringLiteral("Error 3");
    }
    if (title.isEmpty()) return true;
    error(title, QStringLiteral("La Fecha de la Operación contablemente se encuentra cerrada\r"
                                "Periodo Contable Actual Mes:%1 Año:%2\rPeriodo Operación Mes:%3 Año:%4")
                     .arg(STR(mes, 10), STR(ano, 10), STR(fecha.month(), 10), STR(fecha.year(), 10)));
    return false;
}

QString TRANS_CUENTA(const QString& negocio, const QString& cuenta) {
    TableRef n(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    QString mask, fill;
    if (n && n->Seek(unitKey(negocio))) {
        mask = n->Str(QStringLiteral("FORMATO"));
        fill = n->Str(QStringLiteral("DEFAULT_CH"));
    }
    // The code is padded with 15 spaces so the mask can draw up to 15 placeholder characters.
    // Example: mask "99-999" with code "12345" gives "12-345".
    const QString code = cuenta.trimmed() + QString(15, u' ');
    QString out;
    if (mask.isEmpty()) {
        out = code.left(15);
    } else {
        // Picture placeholders take the code's characters in turn; any other
        // mask character is shown as it is.
        static const QString placeholders = QStringLiteral("9X!AN#");
        int next = 0;
        for (const QChar m : mask) out += placeholders.contains(m) ? code[next++] : m;
    }
    // The first character of DEFAULT_CH replaces every space, including padding the mask drew from
    // the code. Example: mask "999-99", code "12" and fill "0" give "12 -  ", which becomes
    // "120-00".
    if (!fill.isEmpty()) out.replace(u' ', fill.at(0));
    return out;
}

// ------------------------------------------------------------ the entry

CONTA_TRANSACTION::CONTA_TRANSACTION(WDBTABLE* encAs, WDBTABLE* detAs, WDBTABLE* detAs2, WDBTABLE* negocios,
                                     const QString& tipo, const QDate& fecha, const QString& documento,
                                     const QString& tipo2, int modo)
    : encAs_(encAs), detAs_(detAs), detAs2_(detAs2),
      ligas_(this, QStringLiteral("LIGAS"), QStringLiteral("LIGA4")),
      detLiga_(this, QStringLiteral("DET_LIGA"), QStringLiteral("DET_LIGA")),
      tcambio_(this, QStringLiteral("T_CAMBIO"), QStringLiteral("T_CAMB2")),
      negocio_(unitKey(negocios->Str(QStringLiteral("CODIGO")))),
      tipo_(PADR(tipo2.trimmed().isEmpty() ? tipo : tipo2, 2)), documento_(documento), fecha_(fecha), modo_(modo) {
    leeCAna_ = negocios->Num(QStringLiteral("LEE_C_ANA")) == Decimal(1);
    mayoriza_ = negocios->Num(QStringLiteral("MAYORIZA")) == Decimal(1);
    dobleMon_ = negocios->Num(QStringLiteral("DOBLE_MON")) == Decimal(1);
    monedaD_ = negocios->Str(QStringLiteral("MONEDA_D"));
    const int n = tipo_.toInt();
    // Types "01" to "09" take their series from the unit's DIARIO1..DIARIO9 fields; any other type
    // looks its series up in CLAS_CON by unit and type. When tipo2 is not blank, it replaces tipo.
    if (tipo_.size() == 2 && tipo_[0] == u'0' && n >= 1 && n <= 9) {
        serie_ = negocios->Str(QStringLiteral("DIARIO%1").arg(n));
    } else {
        TableRef clas(this, QStringLiteral("CLAS_CON"), QStringLiteral("CLAS_CON"));
        if (clas && clas->Seek(negocio_ + tipo_)) serie_ = clas->Str(QStringLiteral("SERIAL"));
    }
    // If a table is missing, ok_ is false and no header exists, so every later post returns at
    // once.
    if (!ligas_ || !detLiga_ || !tcambio_) {
        ok_ = false;
        return;
    }
    NEW();
}

bool CONTA_TRANSACTION::fail() {
    ok_ = false;
    return false;
}

bool CONTA_TRANSACTION::NEW() {
    // The open entry of this type and date, unless the accounting side is posting.
    encAs_->SetOrder(QStringLiteral("ENC_AS4"));
    const QString key = negocio_ + tipo_ + DTOS(fecha_);
    if (!mayoriza_) {
        encAs_->SetScope(key);
        for (encAs_->GoTop(); !encAs_->Eof(); encAs_->Skip()) {
            if (encAs_->Num(QStringLiteral("CERRADO")).isZero()) {
                header_ = encAs_->RecNo();
                break;
            }
        }
        // The scope is cleared so later lookups on encAs_ are not confined to this key.
        encAs_->ClearScope();
    }
    if (header_) {
        encAs_->GoTo(header_);
        // Reusing a header stamps FECHA_MOD and HORA_MOD under its lock. A failed lock marks the
        // whole transaction as failed.
        if (!LOCK_FOR_MODIFY(encAs_)) return fail();
        movimiento_ = encAs_->Str(QStringLiteral("MOVIMIENTO"));
        encAs_->FieldPut("FECHA_MOD", XDATE());
        encAs_->FieldPut("HORA_MOD", XTIME());
        UNLOCK_FOR_MODIFY(encAs_);
    } else {
        if (serie_.isEmpty()) {
            error(QStringLiteral("Error"), QStringLiteral("Error de Transacción Contable: No Movimiento."));
            return fail();
        }
        const QString numero = GET_NXSERIAL(this, negocio_, serie_);
        if (numero.isEmpty()) return fail();
        if (!ADD_NEW_REC(encAs_)) return fail();
        encAs_->FieldPut("NEGOCIO", negocio_);
        encAs_->FieldPut("MOVIMIENTO", numero);
        encAs_->FieldPut("TIPO", tipo_);
        encAs_->FieldPut("FECHA", fecha_);
        encAs_->FieldPut("HORA", XTIME());
        encAs_->FieldPut("CIERRA", 1);
        encAs_->FieldPut("CERRADO", 0);
        encAs_->FieldPut("AUTORIZADO", 1);
        encAs_->FieldPut("USUARIO_C", PADR(DataSession::current().XUSER_ABREVIA, 10));
        encAs_->FieldPut("INFO_USERC", PADR(WORKSTATION_STAMP(), 80));
        header_ = encAs_->RecNo();
        UNLOCK_NEW_REC(encAs_);
        encAs_->Commit();
        movimiento_ = numero.trimmed();
    }
    // movimiento_ is padded to 15 so that unit plus movement forms the DET_AS5 scope key used in
    // freeIndex.
    movimiento_ = PADR(movimiento_, 15);
    totalDebito_ = totalCredito_ = 0;
    tallies_.clear();
    return true;
}

// With XMANEJO_TC 1, a positive rate is stored as its reciprocal and a negative one as its
// absolute value: 4 becomes 0.25 and -4 becomes 4. With any other setting the rate is kept as
// given.
Decimal CONTA_TRANSACTION::inverted(const Decimal& r) const {
    if (XMANEJO_TC != 1) return r;
    return r.sign() < 0 ? -r : Decimal(1).divided(r);
}

// Returns the smallest INDEX_N, counting from 1, not yet used by this movement's lines. Example:
// with 1, 2 and 4 in use it returns 3. It leaves detAs_ on the DET_AS5 order.
long long CONTA_TRANSACTION::freeIndex() {
    std::set<long long> used;
    detAs_->SetOrder(QStringLiteral("DET_AS5"));
    detAs_->SetScope(negocio_ + movimiento_);
    for (detAs_->GoTop(); !detAs_->Eof(); detAs_->Skip()) used.insert(detAs_->Num(QStringLiteral("INDEX_N")).toLongLong());
    detAs_->ClearScope();
    long long n = 1;
    while (used.count(n)) ++n;
    return n;
}

long long CONTA_TRANSACTION::PROC_DET1(const QString& cuenta, Decimal debito, Decimal credito, const QString& moneda,
                                       const Decimal& cambio, const QString& descrip, int analiza,
                                       const QString& documento, const QString& partida, const QString& cCosto,
                                       const QString& descrip2, std::optional<Decimal> cambio2, const QString& eje) {
    // Returns 0 without posting when the transaction has failed, is closed, or has no movement;
    // callers read 0 as "nothing posted".
    if (!ok_ || closed_ || movimiento_.trimmed().isEmpty()) return 0;
    // Negative amounts move to the other side. Example: debit -50, credit 0 becomes debit 0,
    // credit 50; debit 30, credit -20 becomes debit 50, credit 0.
    if (debito.sign() < 0) {
        credito = credito - debito;
        debito = 0;
    }
    if (credito.sign() < 0) {
        debito = debito - credito;
        credito = 0;
    }
    debito = debito.round(2);
    credito = credito.round(2);
    // A line that rounds to zero on both sides is not written and returns 0.
    if ((debito + credito).isZero()) return 0;
    const Decimal rate = inverted(cambio);
    Decimal rate2 = 0;
    // The second rate comes from cambio2, inverted like the first, when cambio2 is given.
    // Otherwise, for a unit with double currency, it is 1 when the line is in that currency and
    // CAMBIO_SPEC's rate when it is not. In all other cases it stays 0.
    if (cambio2) rate2 = inverted(*cambio2);
    else if (dobleMon_)
        rate2 = PADR(moneda, 2) == PADR(monedaD_, 2) ? Decimal(1)
                                                      : CAMBIO_SPEC(negocio_, tcambio_.get(), monedaD_, moneda, fecha_);

    // Analysis numbers are taken under the header's lock so that two
    // workstations sharing the entry never tie their splits to one number.
    const bool fresh = analiza != 0 && leeCAna_;
    if (fresh) {
        encAs_->GoTo(header_);
        if (encAs_->Eof() || !LOCK_FOR_MODIFY(encAs_)) return fail();
    }
    const long long index = fresh ? freeIndex() : 1;
    const bool added = ADD_NEW_REC(detAs_);
    if (added) {
        detAs_->FieldPut("NEGOCIO", negocio_);
        detAs_->FieldPut("MOVIMIENTO", movimiento_);
        detAs_->FieldPut("FECHA", fecha_);
        detAs_->FieldPut("CUENTA", PADR(cuenta, 15));
        detAs_->FieldPut("DEBITO", debito);
        detAs_->FieldPut("CREDITO", credito);
        detAs_->FieldPut("MONEDA", PADR(moneda, 2));
        detAs_->FieldPut("T_CAMBIO", rate);
        detAs_->FieldPut("T_CAMBIO2", rate2);
        detAs_->FieldPut("DESCRIP", PADR(descrip, 60));
        detAs_->FieldPut("DESCRIP2", PADR(descrip2, 60));
        detAs_->FieldPut("DOCUMENTO", PADR(documento.isEmpty() ? documento_ : documento, 15));
        detAs_->FieldPut("PARTIDA", PADR(partida, 15));
        detAs_->FieldPut("EJE", PADR(eje, 15));
        detAs_->FieldPut("C_COSTO", PADR(cCosto, 15));
        detAs_->FieldPut("PROCESADO", "N");
        detAs_->FieldPut("INDEX_N", index);
    }
    // The record number is read before unlocking. The header lock is released in both outcomes
    // before a failed add marks the transaction as failed.
    const long long line = added ? detAs_->RecNo() : 0;
    if (added) UNLOCK_NEW_REC(detAs_);
    if (fresh) UNLOCK_FOR_MODIFY(encAs_);
    if (!added) return fail();

    // The totals hold converted amounts (amount times rate). Each currency's tally keeps the raw
    // amounts and its last line, which CLOSE_TRANSACTION may adjust.
    totalDebito_ += debito * rate;
    totalCredito_ += credito * rate;
    Tally& t = tallies_[PADR(moneda, 2)];
    t.debitos += debito;
    t.creditos += credito;
    t.ultimo = line;
    return index;
}

bool CONTA_TRANSACTION::PROC_DET2(const QString& cAnaliza, const QString& codigo, const Decimal& debito,
                                  const Decimal& credito, long long indexN) {
    // With no analysis table, or once the transaction is closed or has no movement, nothing is
    // written and ok_ is returned.
    if (!ok_ || closed_ || !detAs2_ || movimiento_.trimmed().isEmpty()) return ok_;
    if (!ADD_NEW_REC(detAs2_)) return fail();
    detAs2_->FieldPut("NEGOCIO", negocio_);
    detAs2_->FieldPut("MOVIMIENTO", movimiento_);
    detAs2_->FieldPut("C_ANALIZA", PADR(cAnaliza, 10));
    detAs2_->FieldPut("CODIGO", PADR(codigo, 15));
    detAs2_->FieldPut("DEBITO", debito.round(2));
    detAs2_->FieldPut("CREDITO", credito.round(2));
    detAs2_->FieldPut("INDEX_N", indexN);
    UNLOCK_NEW_REC(detAs2_);
    return true;
}

bool CONTA_TRANSACTION::PROC_LIGA(const QString& liga, const Decimal& monto, const QString& moneda,
                                  const Decimal& cambio, const QString& descrip, bool reverso,
                                  const QString& documento, const QString& cCosto, const QString& descrip2,
                                  std::optional<Decimal> cambio2) {
    if (!ok_ || closed_ || movimiento_.trimmed().isEmpty()) return ok_;
    const Decimal amount = monto.round(2);
    // An amount that rounds to zero posts nothing and counts as success.
    if (amount.isZero()) return true;
    if (!ligas_->Seek(negocio_ + PADR(liga, 15))) {
        // A posting to an unknown link is refused rather than left for review.
        error(QStringLiteral("Error"), missingLink(liga));
        return fail();
    }
    const LinkAccounts a = accountsOf(*ligas_.get(), liga);
    auto post = [&](const QString& cuenta, int tipo) {
        // tipo 1 posts a debit and any other tipo a credit; reverso swaps the side. Example: tipo
        // 1 with reverso posts a credit.
        const bool debit = (tipo == 1) != reverso;
        const long long index = PROC_DET1(cuenta, debit ? amount : Decimal(0), debit ? Decimal(0) : amount, moneda,
                                          cambio, descrip, -1, documento, QString(), cCosto, descrip2, cambio2);
        if (!ok_) return false;
        // A line that was not written (index 0) gets no analysis rows, and this is not an error.
        if (!index) return true;
        detLiga_->SetScope(negocio_ + PADR(liga, 15));
        for (detLiga_->GoTop(); !detLiga_->Eof() && ok_; detLiga_->Skip()) {
            const Decimal pct = detLiga_->Num(QStringLiteral("PORCENT"));
            if (pct.isZero()) continue;
            // Each split is PORCENT percent of the amount, rounded to 2 decimals: 1000 at 33.33
            // gives 333.30. The splits are written as computed, with no step making them add up to
            // the amount.
            const Decimal part = (amount * pct).divided(100, 2);
            PROC_DET2(detLiga_->Str(QStringLiteral("C_ANALIZA")), detLiga_->Str(QStringLiteral("CODIGO")),
                      debit ? part : Decimal(0), debit ? Decimal(0) : part, index);
        }
        detLiga_->ClearScope();
        return ok_;
    };
    // modo 0 posts only the first account, 1 posts both, 2 posts only the second, and any other
    // modo posts nothing.
    if ((modo_ == 0 || modo_ == 1) && !post(a.primera, a.tipo)) return false;
    if ((modo_ == 1 || modo_ == 2) && !post(a.segunda, a.tipo2)) return false;
    return true;
}

bool CONTA_TRANSACTION::CLOSE_TRANSACTION() {
    if (closed_) return ok_;
    closed_ = true;
    if (ok_ && header_) {
        bool unbalanced = false;
        for (auto& [moneda, t] : tallies_) {
            // Each currency's debits and credits are compared after rounding. A difference below
            // Decimal::fromScaled(20, 2) is folded into that currency's last line: a debit line
            // loses it and a credit line gains it. Example: when debits exceed credits by 0.05, a
            // credit line of 100.00 becomes 100.05.
            const Decimal d = t.debitos.round(2) - t.creditos.round(2);
            if (d.isZero()) continue;
            bool absorbed = false;
            if (d.abs() < Decimal::fromScaled(20, 2) && t.ultimo) {
                detAs_->GoTo(t.ultimo);
                if (!detAs_->Eof()) {
                    const bool debitLine = !detAs_->Num(QStringLiteral("DEBITO")).isZero();
                    const Decimal adjusted = debitLine ? detAs_->Num(QStringLiteral("DEBITO")) - d
                                                       : detAs_->Num(QStringLiteral("CREDITO")) + d;
                    // A line that the difference would empty or turn around stays
                    // as posted: the entry is left for review instead.
                    if (adjusted.sign() > 0) {
                        if (!LOCK_FOR_MODIFY(detAs_)) return fail();
                        detAs_->FieldPut(debitLine ? "DEBITO" : "CREDITO", adjusted);
                        UNLOCK_FOR_MODIFY(detAs_);
                        absorbed = true;
                    }
                }
            }
            if (!absorbed) unbalanced = true;
        }
        // An entry that stays unbalanced keeps all its lines, and its header gets CIERRA 0.
        if (unbalanced) {
            encAs_->SetOrder(QStringLiteral("ENC_AS1"));
            encAs_->GoTo(header_);
            if (encAs_->Eof() || !LOCK_FOR_MODIFY(encAs_)) return fail();
            encAs_->FieldPut("CIERRA", 0);
            UNLOCK_FOR_MODIFY(encAs_);
        }
    }
    // The transaction's own tables are released even after a failure. The caller's tables are
    // committed in both outcomes.
    ligas_ = TableRef();
    detLiga_ = TableRef();
    tcambio_ = TableRef();
    encAs_->Commit();
    detAs_->Commit();
    if (detAs2_) detAs2_->Commit();
    return ok_;
}

}  // namespace kovario
