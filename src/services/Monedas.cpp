/*
 * Looks up, writes and checks a business unit's exchange rates, and renames or checks its currency
 * codes. Rates sit in T_CAMBIO under a key of unit, currency pair and date. lookup finds the
 * latest rate on or before a date, first for the pair as asked and then for the pair stored the
 * other way round; factor or signedRate turns the find into a multiplier or a sign-marked rate.
 * XMANEJO_TC, loaded per unit by LOAD_XMANEJO_TC, affects only XCAMBIO_SPEC. kRefs lists the
 * fields holding currency codes: RENOMBRA_MONEDA rewrites them in one transaction, and
 * MONEDA_EN_USO reports the first one still using a code.
 */
#include "Monedas.h"

#include "DataSession.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"

#include <optional>

namespace kovario {

// Stays 0 until LOAD_XMANEJO_TC runs, and falls back to 0 when the unit is not found. Only the
// value 1 has an effect: XCAMBIO_SPEC then drops the sign.
int XMANEJO_TC = 0;

void LOAD_XMANEJO_TC(const QString& negocio) {
    TableRef n(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    XMANEJO_TC = (n && n->Seek(PADR(negocio, 15))) ? int(n->Num(QStringLiteral("MANEJO_TC")).toLongLong()) : 0;
}

namespace {

struct Found {
    Decimal rate;
    QDate fecha;
    bool reverse = false;
};

QString rateField(int tasa) {
    // Rate 1, and any number outside 1 to 5, reads CAMBIO; 2 to 5 read CAMBIO2 to CAMBIO5.
    if (tasa <= 1 || tasa > 5) return QStringLiteral("CAMBIO");
    return QStringLiteral("CAMBIO%1").arg(tasa);
}

// The latest rate of the stored pair desde → hasta dated on or before `fecha`.
bool latest(WDBTABLE* t, const QString& unit, const QString& desde, const QString& hasta, const QDate& fecha) {
    const QString pair = unit + PADR(desde, 2) + PADR(hasta, 2);
    t->SetOrder(QStringLiteral("T_CAMB2"));
    t->SetScope(pair);
    // Seeking the day after fecha and stepping back one record aims at the pair's last rate dated
    // up to fecha. The return tests reject a landing outside the pair or on a later date.
    t->Seek(pair + DTOS(fecha.addDays(1)), true);
    t->Skip(-1);  // from end of scope: the last rate of the pair
    return !t->Eof() && t->CurrentKey().startsWith(pair) && t->Date(QStringLiteral("FECHA")) <= fecha;
}

std::optional<Found> lookup(const QString& negocio, WDBTABLE* t, const QString& destino, const QString& fuente,
                            const QDate& fecha, int tasa) {
    const QString unit = PADR(negocio, 15);
    std::optional<Found> f;
    // The pair as requested, source to destination, wins. The inverse pair is read, and marked
    // reverse, only when the direct pair has no rate at all, so an older direct rate beats a newer
    // inverse one.
    if (latest(t, unit, fuente, destino, fecha)) {
        f = Found{t->Num(rateField(tasa)), t->Date(QStringLiteral("FECHA")), false};
    } else if (latest(t, unit, destino, fuente, fecha)) {
        f = Found{t->Num(rateField(tasa)), t->Date(QStringLiteral("FECHA")), true};
    }
    t->ClearScope();
    return f;
}

bool same(const QString& a, const QString& b) { return PADR(a, 2) == PADR(b, 2); }

QDate today() { return DataSession::current().clock().date(); }

Decimal factor(const std::optional<Found>& f, const Decimal& adjust = 0) {
    if (!f) return 0;
    const Decimal r = f->rate + adjust;
    // The adjustment is added before inverting. An inverse rate of 4.00 gives 0.25, and no rate
    // gives 0.
    return f->reverse ? Decimal(1).divided(r) : r;
}

Decimal signedRate(const std::optional<Found>& f) {
    if (!f) return 0;
    // A negative result marks an inverse pair: 4.00 stored the other way returns -4.00; no rate
    // returns 0.
    return f->reverse ? -f->rate : f->rate;
}

}  // namespace

Decimal CAMBIO_SPEC(const QString& negocio, WDBTABLE* t, const QString& destino, const QString& fuente,
                    const QDate& fecha, int tasa) {
    // Codes compare padded to two characters, so "S" equals "S ", and the same currency always
    // gives 1.
    if (same(destino, fuente)) return 1;
    return factor(lookup(negocio, t, destino, fuente, fecha, tasa));
}

Decimal CAMBIO_ACT(const QString& negocio, WDBTABLE* t, const QString& destino, const QString& fuente,
                   const Decimal& cambioDiario, int diasExtra, int tasa) {
    if (same(destino, fuente)) return 1;
    const QDate hoy = today();
    const auto f = lookup(negocio, t, destino, fuente, hoy, tasa);
    Decimal adjust = 0;
    // Drift for the days the rate has aged. A rate of 3.50 dated 3 days ago, with diasExtra 2 and
    // cambioDiario 0.01, gives 3.50 + 5 × 0.01 = 3.55, or 1/3.55 when stored inverted.
    if (f && !cambioDiario.isZero()) adjust = Decimal(f->fecha.daysTo(hoy) + diasExtra) * cambioDiario;
    return factor(f, adjust);
}

Decimal XCAMBIO_SPEC(const QString& negocio, WDBTABLE* t, const QString& destino, const QString& fuente,
                     const QDate& fecha, int tasa) {
    if (same(destino, fuente)) return 1;
    const Decimal r = signedRate(lookup(negocio, t, destino, fuente, fecha, tasa));
    return XMANEJO_TC == 1 ? r.abs() : r;
}

Decimal XCAMBIO_ACT(const QString& negocio, WDBTABLE* t, const QString& destino, const QString& fuente, int tasa) {
    if (same(destino, fuente)) return 1;
    return signedRate(lookup(negocio, t, destino, fuente, today(), tasa));
}

QDate CFECHA_ACT(const QString& negocio, WDBTABLE* t, const QString& moneda1, const QString& moneda2) {
    const QDate hoy = today();
    if (same(moneda1, moneda2)) return hoy;
    const auto f = lookup(negocio, t, moneda1, moneda2, hoy, 1);
    // The date of the rate in force today, or an invalid date when the pair has no rate in either
    // direction.
    return f ? f->fecha : QDate();
}

QString SIMBOLO(WDBTABLE* monedas, const QString& codigo, const QString& negocio) {
    // Leaves the caller's table on the MONEDAS order. An unknown code gives an empty string.
    monedas->SetOrder(QStringLiteral("MONEDAS"));
    return monedas->Seek(PADR(negocio, 15) + PADR(codigo, 2)) ? monedas->Str(QStringLiteral("SIMBOLO")) : QString();
}

namespace {

// Steps back `months` months: same day number, or the month's last day.
QDate monthsBack(const QDate& d, int months) {
    // Stepping from day 1 and clamping afterwards keeps month ends valid: the 31st stepped back
    // from May lands on the last day of February.
    QDate first = QDate(d.year(), d.month(), 1).addMonths(-months);
    return QDate(first.year(), first.month(), std::min(d.day(), first.daysInMonth()));
}

}  // namespace

QString CHECK_CAMBIO_TEXTO(const QString& negocio, QDate hoy) {
    const QString unit = PADR(negocio, 15);
    TableRef n(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    if (!n || !n->Seek(unit)) return {};
    const int cant = int(n->Num(QStringLiteral("CANT_MON")).toLongLong());
    if (cant <= 0) return {};
    if (!hoy.isValid()) hoy = GET_SERVERDATE();
    const QDate limite =
        n->Num(QStringLiteral("CHECK_MON")) == Decimal(1) ? hoy.addDays(-cant) : monthsBack(hoy, cant);
    const QString con = n->Str(QStringLiteral("MONEDA_CON"));
    TableRef mon(nullptr, QStringLiteral("MONEDAS"), QStringLiteral("MONEDAS"));
    TableRef tc(nullptr, QStringLiteral("T_CAMBIO"), QStringLiteral("T_CAMB2"));
    if (!mon || !tc) return {};
    QString conDesc;
    if (mon->Seek(unit + PADR(con, 2))) conDesc = mon->Str(QStringLiteral("DESCRIP"));
    QString text;
    mon->SetScope(unit);
    for (mon->GoTop(); !mon->Eof(); mon->Skip()) {
        const QString code = mon->Str(QStringLiteral("CODIGO"));
        QDate d;
        // The accounting currency needs no rate and always counts as current. Each other currency
        // needs a rate against it, in either direction, dated no earlier than the limit.
        if (same(code, con)) {
            d = hoy;
        } else {
            const auto f = lookup(negocio, tc.get(), con, code, hoy, 1);
            if (f) d = f->fecha;
        }
        if (!d.isValid() || d < limite)
            text += QStringLiteral("Debe actualizar la definición de tipos de cambio de %1 a %2\r")
                        .arg(mon->Str(QStringLiteral("DESCRIP")), conDesc);
    }
    if (text.isEmpty()) return {};
    // Each stale currency adds one line ending in a carriage return, and the whole text gets a
    // leading blank. A unit whose rates are all current gives an empty string.
    return u' ' + text;
}

QString CHECK_CAMBIO(const QString& negocio, QDate hoy) {
    const QString text = CHECK_CAMBIO_TEXTO(negocio, hoy);
    if (!text.isEmpty()) DataSession::current().ui().message(QStringLiteral("Atención"), text);
    return text;
}

long long GRABA_T_CAMBIO(const void* owner, const QString& negocio, const QString& moneda1,
                         const QString& moneda2, const QDate& fecha, const Decimal (&cambios)[5], long long recno) {
    if (cambios[0].isZero()) {
        DataSession::current().ui().message(QStringLiteral("Error"),
                                            QStringLiteral("El Tipo de Cambio #1 debe ser distinto de CERO"));
        return 0;
    }
    const QString unit = PADR(negocio, 15);
    // Every failure below returns 0 without reaching commit.
    Transaction tr;
    TableRef t(owner, QStringLiteral("T_CAMBIO"), QStringLiteral("T_CAMB2"));
    if (!t) return 0;
    // Another rate of the pair on that date gives way to this one.
    const QString key = unit + PADR(moneda1, 2) + PADR(moneda2, 2) + DTOS(fecha);
    t->SetScope(key);
    std::vector<long long> others;
    for (t->GoTop(); !t->Eof(); t->Skip())
        if (t->RecNo() != recno) others.push_back(t->RecNo());
    t->ClearScope();
    // Example: saving a new rate when two records already hold that pair and date rewrites the
    // first and deletes the second, so the key keeps a single record.
    if (recno == 0 && !others.empty()) {
        recno = others.front();
        others.erase(others.begin());
    }
    // When recno names a record of another key, every record of this key is deleted and recno is
    // rewritten with this key's values.
    for (long long other : others) {
        t->GoTo(other);
        if (!LOCK_FOR_MODIFY(t.get())) return 0;
        t->Delete();
        UNLOCK_FOR_MODIFY(t.get());
    }
    if (recno == 0) {
        if (!ADD_NEW_REC(t.get())) return 0;
    } else {
        t->GoTo(recno);
        if (t->Eof() || !LOCK_FOR_MODIFY(t.get())) return 0;
    }
    t->FieldPut("NEGOCIO", unit);
    t->FieldPut("MONEDA1", PADR(moneda1, 2));
    t->FieldPut("MONEDA2", PADR(moneda2, 2));
    t->FieldPut("FECHA", fecha);
    t->FieldPut("LIMITE", QDate(2090, 1, 1));
    for (int i = 0; i < 5; ++i) t->FieldPut(rateField(i + 1), cambios[i]);
    t->FieldPut("USUARIO", PADR(DataSession::current().XUSER_ABREVIA, 10));
    t->FieldPut("INFO_USER", PADR(WORKSTATION_STAMP(), 80));
    const long long written = t->RecNo();
    UNLOCK_FOR_MODIFY(t.get());
    tr.commit();
    return written;
}

namespace {

// Rewrites `field` from `viejo` to `nuevo` in every record of the unit.
bool carry(const void* owner, const QString& table, const QString& field, const QString& unitField,
           const QString& unit, const QString& viejo, const QString& nuevo) {
    // A missing table, or one lacking either field, counts as success. Only a table that cannot be
    // opened, or a record that cannot be locked, makes the result false.
    if (!IS_FILE(table)) return true;
    TableRef t(owner, table);
    if (!t) return false;
    if (!t->HasField(field) || !t->HasField(unitField)) return true;
    // Natural order: a changed field never moves a record along it.
    for (t->GoTop(); !t->Eof(); t->Skip()) {
        if (PADR(t->Str(unitField), 15) != unit || PADR(t->Str(field), 2) != viejo) continue;
        if (!LOCK_FOR_MODIFY(t.get())) return false;
        t->FieldPut(field, nuevo);
        UNLOCK_FOR_MODIFY(t.get());
    }
    return true;
}

}  // namespace

namespace {

// Every field of the business unit's tables that names a currency.
struct Ref {
    const char* table;
    const char* field;
    const char* unitField;
    const char* words;  // what it is, for the user
};
// Order matters to MONEDA_EN_USO, which reports the first listed use. The entry without words is
// renamed but never reported, and NEGOCIOS rows are matched on their own CODIGO as the unit.
const Ref kRefs[] = {
    {"MONEDAS", "CODIGO", "NEGOCIO", nullptr},
    {"MONEDAS", "EQUIVAL", "NEGOCIO", "la equivalencia de otra moneda"},
    {"DET_MON", "MONEDA_1", "NEGOCIO", "las relaciones de tipos de cambio"},
    {"DET_MON", "MONEDA_2", "NEGOCIO", "las relaciones de tipos de cambio"},
    {"T_CAMBIO", "MONEDA1", "NEGOCIO", "los tipos de cambio"},
    {"T_CAMBIO", "MONEDA2", "NEGOCIO", "los tipos de cambio"},
    {"NEGOCIOS", "MONEDA_CON", "CODIGO", "la moneda contable de la unidad de negocio"},
    {"NEGOCIOS", "MONEDA_D", "CODIGO", "la segunda moneda contable de la unidad de negocio"},
    {"DET_AS", "MONEDA", "NEGOCIO", "los asientos contables"},
    {"ENC_RCI", "MONEDA", "NEGOCIO", "los contratos"},
    {"ENC_DTS", "MONEDA", "NEGOCIO", "los documentos por cobrar"},
    {"EDTS_MOV", "MONEDA", "NEGOCIO", "los movimientos por cobrar"},
    {"DET_RCI5", "MONEDA", "NEGOCIO", "los contratos"},
    {"ENC_CHEQ", "MONEDA", "NEGOCIO", "los cheques"},
    {"PENC_CHE", "MONEDA", "NEGOCIO", "los cheques"},
    {"PENC_CXP", "MONEDA", "NEGOCIO", "las cuentas por pagar"},
    {"ENC_CXP", "MONEDA", "NEGOCIO", "las cuentas por pagar"},
    {"ENC_INV", "MONEDA", "NEGOCIO", "el inventario"},
    {"DOCUMENT", "MONEDA", "NEGOCIO", "los documentos"},
    {"PDOCUMEN", "MONEDA", "NEGOCIO", "los documentos"},
    {"ENC_PREC", "MONEDA", "NEGOCIO", "los precios"},
    {"PENC_PED", "MONEDA", "NEGOCIO", "los pedidos"},
    {"ENC_HLIB", "MONEDA", "NEGOCIO", "el libro de hotel"},
};

}  // namespace

bool RENOMBRA_MONEDA(const void* owner, const QString& negocio, const QString& viejo, const QString& nuevo) {
    const QString unit = PADR(negocio, 15), from = PADR(viejo, 2), to = PADR(nuevo, 2);
    if (from == to) return true;
    Transaction tr;
    // Any failing table returns false without reaching commit.
    for (const Ref& r : kRefs)
        if (!carry(owner, QString::fromLatin1(r.table), QString::fromLatin1(r.field),
                   QString::fromLatin1(r.unitField), unit, from, to))
            return false;
    tr.commit();
    return true;
}

}  // namespace kovario

namespace kovario {

std::optional<QString> MONEDA_EN_USO(const QString& negocio, const QString& codigo) {
    const QString unit = negocio.trimmed(), code = codigo.trimmed();
    for (const Ref& r : kRefs) {
        if (!r.words) continue;
        const QString table = QString::fromLatin1(r.table);
        if (!IS_FILE(table)) continue;
        SetRead read(table);
        const TableDef& def = read.def();
        if (!def.hasField(QString::fromLatin1(r.field)) ||
            !def.hasField(QString::fromLatin1(r.unitField)))
            continue;
        read.where(QString::fromLatin1(r.unitField), SetOp::Eq, unit)
            .where(QString::fromLatin1(r.field), SetOp::Eq, code);
        // A currency that names itself as its equivalent is not another's.
        if (table == u"MONEDAS") read.where(QStringLiteral("CODIGO"), SetOp::Ne, code);
        bool found = false;
        // Any matching row sets found, and the first table with one gives its words. A code used
        // as another currency's equivalent is reported as that before its exchange rates.
        read.forEach([&](const SetRow&) { return !(found = true); });
        if (found) return QString::fromLatin1(r.words);
    }
    return std::nullopt;
}

}  // namespace kovario
