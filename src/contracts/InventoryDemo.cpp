/*
 * Seeds a business unit with demo inventory, then gives the unit's existing contracts yearly rows
 * and movements. fillInventoryDemo writes the catalogues through addOnce, which skips any key
 * already present, so a second run adds nothing. The weeks go through GRABA_SEMANA so that the
 * week types' CANTIDAD stays right. The week detail rows are made by SINCRONIZA_DET_SEMA before
 * their amounts are set. fillInventoryContractsDemo needs contracts in ENC_RCI and the catalogues
 * above: it assigns weeks, rebuilds the DET_RCI rows, posts movements and ends with a forced
 * recount.
 */
#include "InventoryDemo.h"

#include "Inventario.h"
#include "PuntosContrato.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"

#include <QHash>
#include <vector>

namespace kovario {

namespace {

using Campos = std::vector<std::pair<QString, Value>>;

// Adds one row under `key` and fills it. It does nothing when the table cannot be opened, when the
// key is already there, or when the new record cannot be taken. The key must be padded the same
// way the fields are stored, or Seek misses a row written before and a duplicate is attempted.
void addOnce(const QString& table, const QString& tag, const QString& key, const Campos& fields) {
    TableRef t(nullptr, table, tag);
    if (!t || t->Seek(key) || !ADD_NEW_REC(t.get())) return;
    for (const auto& [f, v] : fields) t->FieldPut(f, v);
    UNLOCK_NEW_REC(t.get());
}

}  // namespace

void fillInventoryDemo(const QString& negocio) {
    const QString u = PADR(negocio, 15);
    // MOV_PTS is the series that every concept below names in SERIAL; movement numbers are drawn
    // from it.
    addOnce("SERIALES", "SERIAL4", u + PADR("MOV_PTS", 15),
            {{"NEGOCIO", u},
             {"CODIGO", "MOV_PTS"},
             {"DESCRIP", "Movimientos de puntos y noches"},
             {"MODULO", "09"},
             {"PREFIJO", "MP"},
             {"INDENT", 6}});
    // TIPO 0 adds to a contract's balance and 1 takes from it. APLICA 0 is for points contracts
    // and 1 for nights contracts, as SALDO_CONTRATO and CONCEPTO_APLICA read them.
    struct Concepto {
        const char *codigo, *descrip;
        int tipo, aplica;
    } conceptos[] = {{"AP", "Abono de puntos", 0, 0},
                     {"UP", "Uso de puntos (hotel)", 1, 0},
                     {"AD", "Abono de noches", 0, 1},
                     {"UD", "Uso de noches (hotel)", 1, 1}};
    for (const Concepto& c : conceptos)
        addOnce("CONC_RCI", "CONC_RCI", u + c.codigo,
                {{"NEGOCIO", u},
                 {"CODIGO", c.codigo},
                 {"DESCRIP", QString::fromUtf8(c.descrip)},
                 {"TIPO", c.tipo},
                 {"APLICA", c.aplica},
                 {"SERIAL", "MOV_PTS"}});
    // UP and UD are the concepts a reservation's use is written with. T_INICIO 1 moves a
    // contract's yearly rows to the first of the month. Contracts dated before FEC_TABLA are
    // priced with PTO_DIA2. REVISAR 0 makes a shortage stop without asking. FACTOR_DIA 7 is the
    // nights a nights contract gets in each yearly row.
    addOnce("F_PUNTOS", "F_PUNTOS", u,
            {{"NEGOCIO", u},
             {"FACTOR", 1},
             {"FACTOR_DIA", 7},
             {"HECHOPOR", "Reservaciones"},
             {"CONCEP_PTO", "UP"},
             {"CONCEP_DIA", "UD"},
             {"T_INICIO", 1},
             {"FEC_TABLA", QDate(2023, 1, 1)},
             {"REVISAR", 0}});

    // The three seasons split weeks 1 to 52; BAJA takes no floating weeks (ALLOW_FLOT and
    // S_FLOTANTE are 0).
    struct Tipo {
        const char *codigo, *descrip;
        int desde, hasta, flot;
    } tipos[] = {{"ALTA", "Temporada Alta", 1, 17, 1},
                 {"MEDI", "Temporada Media", 18, 34, 1},
                 {"BAJA", "Temporada Baja", 35, 52, 0}};
    for (const Tipo& t : tipos)
        addOnce("ENC_SEMA", "ENC_SEMA", u + t.codigo,
                {{"NEGOCIO", u},
                 {"CODIGO", t.codigo},
                 {"DESCRIP", t.descrip},
                 {"CANTIDAD", 0},
                 {"INCLUIR_P", 1},
                 {"ALLOW_FLOT", t.flot},
                 {"S_FIJA", 1},
                 {"S_FLOTANTE", t.flot}});
    // Weeks are made only when the unit has none, so a unit with its own weeks keeps them. Each
    // type's CANTIDAD starts at 0, and GRABA_SEMANA adds to it for every week.
    if (SetRead("SEMANAS", "SEMANAS").scope(u).total().count == 0)
        for (const Tipo& t : tipos)
            for (int s = t.desde; s <= t.hasta; ++s)
                GRABA_SEMANA(nullptr, negocio, QString(), QString::number(s), t.codigo);

    // ROOM_PUNTO names the villa whose PTO_TEMP rows price a stay in this hotel room type.
    struct Hotel {
        const char *codigo, *descrip, *villa;
        int cantidad;
    } hoteles[] = {{"STD", "Estándar vista jardín", "EST", 20},
                   {"JRS", "Junior suite", "V1R", 12},
                   {"MAS", "Suite master", "V2R", 6}};
    for (const Hotel& h : hoteles)
        addOnce("TIPO_ROM", "TIPO_ROM", u + h.codigo,
                {{"NEGOCIO", u},
                 {"CODIGO", h.codigo},
                 {"DESCRIP", QString::fromUtf8(h.descrip)},
                 {"PUNTOS", 1},
                 {"CANTIDAD", h.cantidad},
                 {"VAL_PUNTOS", h.cantidad},
                 {"ROOM_PUNTO", h.villa}});
    // ROOM_HOTEL lists the hotel types a villa accepts, in brackets, so V2R accepts MAS and JRS.
    // CUOTA_MANT is the maintenance fee.
    struct Villa {
        const char *codigo, *descrip, *hoteles;
        int cantidad, pax, recamaras, cuota;
    } villas[] = {{"EST", "Villa Estudio", "[STD]", 20, 2, 0, 450},
                  {"V1R", "Villa 1 Recámara", "[JRS]", 12, 4, 1, 650},
                  {"V2R", "Villa 2 Recámaras", "[MAS][JRS]", 6, 6, 2, 900}};
    for (const Villa& v : villas)
        addOnce("ROOM_PTO", "ROOM_PTO", u + v.codigo,
                {{"NEGOCIO", u},
                 {"CODIGO", v.codigo},
                 {"DESCRIP", QString::fromUtf8(v.descrip)},
                 {"CANTIDAD", v.cantidad},
                 {"VAL_PUNTOS", v.cantidad},
                 {"CUOTA_MANT", v.cuota},
                 {"ROOM_HOTEL", v.hoteles},
                 {"MAX_PAX", v.pax},
                 {"RECAMARAS", v.recamaras}});
    // Creates the DET_SEMA row of each villa and season pair; the loop below then finds those rows
    // and fills them.
    SINCRONIZA_DET_SEMA(nullptr, negocio);
    {
        // Points value and price of a week by villa and season.
        const int puntos[3][3] = {{2000, 1500, 1000}, {3000, 2200, 1500}, {4200, 3200, 2200}};
        TableRef d(nullptr, "DET_SEMA", "DET_SEMA");
        for (int v = 0; v < 3; ++v)
            for (int t = 0; t < 3; ++t) {
                // The key is the unit, then the villa padded to 4, then the season padded to 4.
                // PRECIO is six times the points: V2R in ALTA has 4200 points, so its price is
                // 25200. Only ALTA gets BLOQUEO 1.
                if (!d->Seek(u + PADR(villas[v].codigo, 4) + PADR(tipos[t].codigo, 4)) ||
                    !LOCK_FOR_MODIFY(d.get()))
                    continue;
                d->FieldPut("MONTO", puntos[v][t]);
                d->FieldPut("PRECIO", puntos[v][t] * 6);
                d->FieldPut("BLOQUEO", t == 0 ? 1 : 0);
                d->FieldPut("SELL_PUNTO", 1);
                d->FieldPut("SELL_SEMA", 1);
                UNLOCK_FOR_MODIFY(d.get());
            }
    }
    // After the unit come four blanks for COD_SA (the unit itself, no fraction company), then the
    // villa padded to 4, then the week right-aligned in 4.
    addOnce("BLOQ_SEM", "BLOQ_SEM", u + "    V2R   40",
            {{"NEGOCIO", u}, {"TIPO_ROM", "V2R"}, {"SEMANA", "  40"}, {"BLOQUEO", 2}});
    addOnce("BLOQ_SEM", "BLOQ_SEM", u + "    EST   51",
            {{"NEGOCIO", u}, {"TIPO_ROM", "EST"}, {"SEMANA", "  51"}, {"BLOQUEO", 3}});
    // Points per night: weekends (Friday to Sunday) cost more than weekdays.
    int n = 0;
    // base is 100, 160 and 220 for 0, 1 and 2 bedrooms. Days run from 1 Sunday to 7 Saturday, so 6
    // to 1 wraps over Friday, Saturday and Sunday, and 2 to 5 is Monday to Thursday. With integer
    // division, EST gets 150 (PTO_DIA) and 120 (PTO_DIA2) on weekends, and 100 and 80 on weekdays.
    for (const Villa& v : villas) {
        const int base = v.recamaras * 60 + 100;
        for (const auto& [ini, fin, factor] : {std::tuple{6, 1, 3}, std::tuple{2, 5, 2}}) {
            // n runs across all villas, so the codes are 1 and 2 for EST, 3 and 4 for V1R, and 5
            // and 6 for V2R. SEMA_INI 1 to SEMA_FIN 53 covers every week number.
            ++n;
            addOnce("PTO_TEMP", "PTO_TEMP", u + PADR(v.codigo, 4) + PADL(QString::number(n), 6),
                    {{"NEGOCIO", u},
                     {"ROOM_PTO", v.codigo},
                     {"CODIGO", PADL(QString::number(n), 6)},
                     {"SEMA_INI", 1},
                     {"SEMA_FIN", 53},
                     {"DIA_INI", ini},
                     {"DIA_FIN", fin},
                     {"PTO_DIA", base * factor / 2},
                     {"PTO_DIA2", base * factor * 2 / 5}});
        }
    }
}

void fillInventoryContractsDemo(const QString& negocio) {
    const QString u = PADR(negocio, 15);
    struct Contrato {
        QString codigo;
        bool puntos;
        QDate disfrute;
    };
    std::vector<Contrato> contratos;
    SetRead("ENC_RCI", "ENC_RCI")
        .scope(u)
        .fields({"CODIGO", "TIP_CONTRA", "F_DISFRUTE"})
        .forEach([&](const SetRow& r) {
            // A TIP_CONTRA of 1 marks a weeks (nights) contract; every other value is taken as
            // points.
            contratos.push_back({r.Str(0), r.Num(1) != Decimal(1), r.Date(2)});
            return true;
        });
    // Weeks contracts sold without their week get a villa and a numbered week.
    {
        QHash<QString, QString> tipoDe;
        SetRead("SEMANAS", "SEMANAS")
            .scope(u)
            .fields({"SEMANA", "TIP_SEMANA"})
            .forEach([&](const SetRow& r) {
                tipoDe.insert(r.Str(0).trimmed(), r.Str(1));
                return true;
            });
        const char* villas[] = {"EST", "V1R", "V2R"};
        TableRef t(nullptr, "ENC_RCI", "ENC_RCI");
        int n = 0;
        for (const Contrato& c : contratos) {
            // Only weeks contracts without a TIP_ROOM get one. n moves on only after a write, so
            // villas cycle EST, V1R, V2R and weeks go 1, 2, 3 and so on, with the 53rd contract
            // wrapping back to week 1. The week type comes from the stored week and is blank when
            // that week does not exist.
            if (c.puntos || !t->Seek(u + PADR(c.codigo, 15)) || !t->Str("TIP_ROOM").isEmpty())
                continue;
            const QString semana = QString::number(n % 52 + 1);
            if (!LOCK_FOR_MODIFY(t.get())) continue;
            t->FieldPut("TIP_ROOM", villas[n % 3]);
            t->FieldPut("TIP_SEMANA", tipoDe.value(semana));
            // The week is stored right-aligned, so week 7 becomes "   7", matching the SEMANAS
            // key.
            t->FieldPut("DET_SEMA", PADL(semana, 4));
            UNLOCK_FOR_MODIFY(t.get());
            ++n;
        }
    }
    int i = 0;
    for (const Contrato& c : contratos) {
        // A contract whose yearly rows cannot be rebuilt gets no movements.
        if (!REHACE_DET_RCI(nullptr, negocio, c.codigo)) continue;
        // i counts only contracts that have an enjoyment date; the contracts at i = 3, 6, 9 and so
        // on are skipped.
        if (!c.disfrute.isValid() || (++i % 3) == 0) continue;  // a third never used
        // A stay charged in the first year, and some points added to every fifth.
        MovimientoManual m;
        m.contrato = c.codigo;
        m.concepto = c.puntos ? QStringLiteral("UP") : QStringLiteral("UD");
        // For i = 1 this gives a use 3 months after the start, of 450 points or 4 nights. Over the
        // contracts, values cycle from 300 to 900 points and from 3 to 6 nights, and offsets from
        // 2 to 8 months.
        m.fecha = c.disfrute.addMonths(2 + i % 7);
        m.valor = c.puntos ? Decimal(300 + (i % 5) * 150) : Decimal(3 + i % 4);
        m.hechoPor = QStringLiteral("Reservaciones");
        m.comentario = QStringLiteral("Estadía de demostración");
        m.tipoRom = QStringLiteral("JRS");
        m.ingreso = m.fecha;
        m.salida = m.fecha.addDays(3);
        GRABA_MOVIMIENTO_PTO(nullptr, negocio, m);
        // Every fifth counted contract that was not skipped (i = 5, 10, 20 and so on) also gets a
        // credit of 250 points or 2 nights, one month after the start.
        if (i % 5 == 0) {
            m = MovimientoManual{};
            m.contrato = c.codigo;
            m.concepto = c.puntos ? QStringLiteral("AP") : QStringLiteral("AD");
            m.fecha = c.disfrute.addMonths(1);
            m.valor = c.puntos ? Decimal(250) : Decimal(2);
            m.hechoPor = QStringLiteral("Servicio al cliente");
            m.comentario = QStringLiteral("Bonificación");
            GRABA_MOVIMIENTO_PTO(nullptr, negocio, m);
        }
    }
    // The recount is forced so that the sold counts match the weeks just assigned, even when
    // DO_CALC is 0.
    RECALCULA_VENDIDOS(nullptr, negocio, true);
}

}  // namespace kovario
