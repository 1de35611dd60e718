#include "PreciosProgramados.h"

#include "DataError.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"

#include <vector>

namespace kovario {

namespace {

// "HH:MM" or "HH:MM:SS" as "HH:MM:SS", so that times compare as texts; a
// blank time is the start of the day.
QString fullTime(const QString& h) {
    const QString t = h.trimmed();
    if (t.isEmpty()) return QStringLiteral("00:00:00");
    return t.size() == 5 ? t + QStringLiteral(":00") : t.left(8);
}

struct Linea {
    QString lista, articulo, moneda;
    Decimal precio;
};

enum class Resultado { Aplicado, Retenido, Ausente };

// One change in one transaction. Every record it writes is locked before the
// first write, so a change that meets a record held elsewhere ends with
// nothing written (the empty transaction is simply closed).
Resultado escribeCambio(Transaction& tx, const QString& u, const QString& codigo, const QDate& hoy,
                        const QString& ahora) {
    DataSession& s = DataSession::current();
    TableRef enc(nullptr, QStringLiteral("ENC_PPRE"), QStringLiteral("ENC_PPR1"));
    const QString clave = u + PADR(codigo, 15);
    if (!enc->Seek(clave)) {
        tx.commit();
        return Resultado::Ausente;
    }
    if (!enc->RLock()) {
        tx.commit();
        return Resultado::Retenido;
    }
    s.registerLock(*enc.get());
    // Read again under the lock: another workstation may have applied it.
    if (enc->Num("PENDIENTE") != Decimal(1)) {
        tx.commit();
        return Resultado::Ausente;
    }
    std::vector<Linea> lineas;
    SetRead(QStringLiteral("DET_PPRE"), QStringLiteral("DET_PPR1"))
        .scope(clave)
        .fields({"LISTA", "ARTICULO", "MONEDA", "PRECIO"})
        .forEach([&](const SetRow& r) {
            lineas.push_back({r.Str(0), r.Str(1), r.Str(2), r.Num(3)});
            return true;
        });
    TableRef precios(nullptr, QStringLiteral("DET_PREC"), QStringLiteral("DET_PRC1"));
    auto claveDe = [&](const Linea& l) { return u + PADR(l.lista, 4) + PADR(l.articulo, 15); };
    for (const Linea& l : lineas) {
        if (!precios->Seek(claveDe(l)) || precios->HoldsLock()) continue;
        if (!precios->RLock()) {
            tx.commit();
            return Resultado::Retenido;
        }
        s.registerLock(*precios.get());
    }
    for (const Linea& l : lineas) {
        if (!precios->Seek(claveDe(l))) {
            if (!ADD_NEW_REC(precios.get())) return Resultado::Retenido;
            precios->FieldPut("NEGOCIO", u);
            precios->FieldPut("LISTA", l.lista);
            precios->FieldPut("ARTICULO", l.articulo);
        }
        precios->FieldPut("PRECIO", l.precio);
        precios->FieldPut("MONEDA", l.moneda);
        precios->FieldPut("F_MODIFICA", hoy);
        precios->FieldPut("H_MODIFICA", ahora);
        UNLOCK_FOR_MODIFY(precios.get());
    }
    enc->FieldPut("PENDIENTE", 0);
    enc->FieldPut("F_PROCESA", hoy);
    enc->FieldPut("H_PROCESA", ahora);
    UNLOCK_FOR_MODIFY(enc.get());
    tx.commit();
    return Resultado::Aplicado;
}

Resultado aplicaCambio(const QString& u, const QString& codigo, const QDate& hoy,
                       const QString& ahora) {
    Transaction tx(0, 2, true);
    try {
        return escribeCambio(tx, u, codigo, hoy, ahora);
    } catch (const TransactionAborted&) {
        throw;
    } catch (const DataError& e) {
        // The rollback's record says which change failed and why.
        DataSession::current().XADS_T_ERR =
            QStringLiteral("Cambio de precios %1: %2").arg(codigo, e.message());
        throw;
    }
}

}  // namespace

bool PRECIOS_AUTOMATICOS(const QString& negocio) {
    bool on = false;
    try {
        SetRead(QStringLiteral("F_INV"), QStringLiteral("F_INV"))
            .scope(PADR(negocio, 15))
            .fields({"PREC_AUTO"})
            .forEach([&](const SetRow& r) {
                on = r.Num(0) == Decimal(1);
                return false;
            });
    } catch (const DataError&) {
        // An installation made before the inventory's tables has no schedule.
        return false;
    }
    return on;
}

PreciosAplicados APLICA_PRECIOS(const QString& negocio, const QSet<QString>& omitir) {
    PreciosAplicados out;
    const QString u = PADR(negocio, 15);
    const QDate hoy = XDATE();
    const QString ahora = XTIME();
    // The pending changes that are due, in the order of their application.
    QStringList vencidos;
    SetRead(QStringLiteral("ENC_PPRE"), QStringLiteral("ENC_PPR2"))
        .scope(u + u'1')
        .fields({"CODIGO", "F_APLICA", "H_APLICA"})
        .forEach([&](const SetRow& r) {
            const QDate fecha = r.Date(1);
            const QString codigo = r.Str(0).trimmed();
            // A change without a date is not scheduled.
            if (!fecha.isValid() || omitir.contains(codigo)) return true;
            if (fecha < hoy || (fecha == hoy && fullTime(r.Str(2)) <= ahora)) vencidos << codigo;
            return true;
        });
    for (const QString& codigo : vencidos) {
        try {
            switch (aplicaCambio(u, codigo, hoy, ahora)) {
                case Resultado::Aplicado:
                    ++out.aplicados;
                    break;
                case Resultado::Retenido:
                    ++out.retenidos;
                    break;
                case Resultado::Ausente:
                    break;
            }
        } catch (const TransactionAborted&) {
            // A wait ran out inside the transaction: rolled back, tried again later.
            ++out.retenidos;
        } catch (const DataError&) {
            // A price the table cannot hold, a key taken meanwhile: the change was
            // rolled back whole (LOG_ROLL says why).
            out.fallidos << codigo;
        }
    }
    return out;
}

}  // namespace kovario
