/*
 * Seeds one unit with commission demo data, and skips the whole fill when the unit already has any
 * DET_RCI7 row. It updates the unit's F_SHARE, PROJ_TS and two existing TS_COMI records through
 * put, and appends two more tables through add. It then walks the unit's ENC_RCI contracts from
 * the first day of the month two months back. Each contract without an appointment gets a new
 * ENC_CITA record, which is linked back to the contract. Last, GENERAR_COMISIONES runs over last
 * month, so generated rows exist for it.
 */
#include "CommissionsDemo.h"

#include "CommissionEngine.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <utility>
#include <vector>

namespace kovario {

namespace {

using Fields = std::vector<std::pair<QString, Value>>;

// Updates the record found by key on the given tag; a missing key or a failed lock leaves the
// table untouched without any message.
void put(const QString& table, const QString& tag, const QString& key, const Fields& f) {
    TableRef t(nullptr, table, tag);
    if (!t->Seek(key) || !LOCK_FOR_MODIFY(t.get())) return;
    for (const auto& [name, v] : f) t->FieldPut(name, v);
    UNLOCK_FOR_MODIFY(t.get());
}

// Appends a record with the given fields; when the new record cannot be added, nothing is written.
void add(const QString& table, const Fields& f) {
    TableRef t(nullptr, table);
    if (!ADD_NEW_REC(t.get())) return;
    for (const auto& [name, v] : f) t->FieldPut(name, v);
    UNLOCK_NEW_REC(t.get());
}

// The same row for every bracket column; the monthly range 1..999,999,999.
QString row(const char* v1, const char* v2, const char* v3) {
    // The three given values, seven zeros, then the range 1..999999999, each comma-terminated as
    // readRangeRow expects; row("150", "250", "400") gives
    // "150,250,400,0,0,0,0,0,0,0,1,999999999,".
    return QStringLiteral("%1,%2,%3,0,0,0,0,0,0,0,1,999999999,").arg(v1, v2, v3);
}

}  // namespace

void fillCommissionsDemo(const QString& negocio) {
    // Keys in these tables begin with the unit padded to 15 characters, so every composite key
    // below is built on this.
    const QString unit = PADR(negocio, 15);
    // Any existing commission row for the unit means nothing is changed at all.
    if (SetRead(QStringLiteral("DET_RCI7"), QStringLiteral("DET_RCI7")).scope(unit).total().count >
        0)
        return;

    Fields share{{"CALC_COMIS", 2},
                 {"MAX_RANGOS", 0},
                 {"MON_COMI", "US"},
                 {"ROT_RAN_A", "Venta Desde"},
                 {"ROT_RAN_B", "Venta Hasta"}};
    // Three bracket columns labelled by percent; j = 1 writes R_I_COM2 = 10, R_F_COM2 = 19 and
    // ROT_RAN2 = "Prima 10-19%".
    const std::pair<int, int> brackets[] = {{0, 9}, {10, 19}, {20, 100}};
    for (int j = 0; j < 3; ++j) {
        share.push_back({QStringLiteral("R_I_COM%1").arg(j + 1), brackets[j].first});
        share.push_back({QStringLiteral("R_F_COM%1").arg(j + 1), brackets[j].second});
        share.push_back(
            {QStringLiteral("ROT_RAN%1").arg(j + 1),
             QStringLiteral("Prima %1-%2%").arg(brackets[j].first).arg(brackets[j].second)});
    }
    put(QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"), unit, share);
    // Project keys are the padded unit plus a project code padded to 4 characters.
    for (const char* project : {"PTOS", "SEMA"})
        put(QStringLiteral("PROJ_TS"), QStringLiteral("PROJ_TS"),
            unit + PADR(QString::fromLatin1(project), 4), {{"BASE_COMIS", 100}});

    // Contract amounts: liners and closers by amounts, the OPC and the room's
    // manager by percentages; expenses and a spiff table beside them.
    const QString est = unit + PADR(QStringLiteral("EST"), 15);
    // Only the first range row (suffix _1) of each role is filled; a kind field set to 1 makes
    // that role read as percentages in the range grid, and a role without one keeps kind 0, read
    // as amounts.
    put(QStringLiteral("TS_COMI"), QStringLiteral("TS_COMI"), est,
        {{"NO_COMBINA", 1},
         {"L_OFIC", "[SALA]"},
         {"LIN1_1", row("150", "250", "400")},
         {"LIN2_1", row("75", "125", "200")},
         {"CLOS1_1", row("1.5", "2.5", "3.5")},
         {"T_CLOSER1", 1},
         {"CLOS2_1", row("0.5", "1", "1.5")},
         {"T_CLOSER2", 1},
         {"OPC_B1", row("0.5", "0.75", "1")},
         {"T_OPC", 1},
         {"SUP_B1", row("25", "40", "60")},
         {"HOST_1", row("20", "30", "40")},
         {"OTRO1_1", row("0.25", "0.5", "0.75")},
         {"T_OTRO1", 1},
         {"OTRO2_1", row("30", "45", "60")}});
    put(QStringLiteral("TS_COMI"), QStringLiteral("TS_COMI"),
        unit + PADR(QStringLiteral("PREM"), 15),
        {{"NO_COMBINA", 1},
         {"L_OFIC", "[PLAY]"},
         {"LIN1_1", row("200", "300", "500")},
         {"CLOS1_1", row("2", "3", "4")},
         {"T_CLOSER1", 1},
         {"OTRO1_1", row("40", "60", "80")}});
    // These two are appended rather than updated, so NEGOCIO and CODIGO are written as plain
    // fields; TIPO_CALC 1 and 2 give them calculation kinds different from the two tables above.
    add(QStringLiteral("TS_COMI"), {{"NEGOCIO", unit},
                                    {"CODIGO", "GASTOS"},
                                    {"DESCRIP", "Comisión sobre Gastos"},
                                    {"NO_COMBINA", 1},
                                    {"TIPO_CALC", 1},
                                    {"CLOS1_1", row("5", "5", "5")},
                                    {"T_CLOSER1", 1}});
    add(QStringLiteral("TS_COMI"), {{"NEGOCIO", unit},
                                    {"CODIGO", "SPIFF"},
                                    {"DESCRIP", "Spiff de Temporada"},
                                    {"NO_COMBINA", 1},
                                    {"TIPO_CALC", 2},
                                    {"LIN1_1", row("50", "50", "50")},
                                    {"CLOS1_1", row("75", "75", "75")}});

    // The contracts of the last three months get the appointment of their sale.
    const QDate today = XDATE();
    // Day 1 of the month two months back; for any day in month M this is day 1 of M-2, so three
    // calendar months are covered.
    const QDate from = QDate(today.year(), today.month(), 1).addMonths(-2);
    const char* liners[] = {"LIN-ARIAS", "LIN-SOTO"};
    const char* closers[] = {"CLO-MORA", "CLO-CHAVES"};
    const char* hosts[] = {"HOST-SALAS", "HOST-PAZ"};
    TableRef rci(nullptr, QStringLiteral("ENC_RCI"), QStringLiteral("ENC_RCI"));
    rci->SetScope(unit);
    int i = 0;
    // i counts only the contracts that get an appointment: i%2 alternates liner, closer, host and
    // source; i%3 == 0 adds a second liner; i%5 == 0 adds a second closer; i%4 == 3 puts the tour
    // in PLAY.
    for (rci->GoTop(); !rci->Eof(); rci->Skip()) {
        const QDate fecha = rci->Date(QStringLiteral("FECHA"));
        // Older contracts and contracts already holding an appointment are skipped; the COD_CITA
        // written below makes a rerun skip them too.
        if (fecha < from || !rci->Str(QStringLiteral("COD_CITA")).isEmpty()) continue;
        const QString code = rci->Str(QStringLiteral("CODIGO"));
        // The appointment number is "CM" plus the contract code, giving one appointment per
        // contract code.
        const QString cita = QStringLiteral("CM") + code;
        add(QStringLiteral("ENC_CITA"), {{"NEGOCIO", unit},
                                         {"NUMERO", cita},
                                         {"STATUS", 3},
                                         {"CONTRATO", code},
                                         {"F_VENTA", fecha},
                                         {"FEC_TOUR", fecha},
                                         {"OFIC_TOUR", i % 4 == 3 ? "PLAY" : "SALA"},
                                         {"FUENTE", i % 2 ? "OPC" : "HOT"},
                                         {"OPC_1", i % 2 ? "OPC-CALLE1" : ""},
                                         {"SUP_OPC", i % 2 ? "SUP-CALLE" : ""},
                                         {"COD_HOST", hosts[i % 2]},
                                         {"COD_LINER", liners[i % 2]},
                                         {"COD_LINER2", i % 3 == 0 ? liners[(i + 1) % 2] : ""},
                                         {"COD_CLOSE", closers[i % 2]},
                                         {"COD_CLOSE2", i % 5 == 0 ? closers[(i + 1) % 2] : ""}});
        // If the contract cannot be locked, the appointment is still added, but the contract gets
        // no COD_CITA.
        if (LOCK_FOR_MODIFY(rci.get())) {
            rci->FieldPut(QStringLiteral("COD_CITA"), cita);
            // Rows with i = 1, 4, 7 … get an expense of 350 + 25·(i%4): 375 for i = 1, 350 for i =
            // 4, 425 for i = 7.
            if (i % 3 == 1) rci->FieldPut(QStringLiteral("T_GASTO1"), Decimal(350 + 25 * (i % 4)));
            UNLOCK_FOR_MODIFY(rci.get());
        }
        ++i;
    }

    // Last month's run, as the sales office would have made it; this month's
    // sales wait for the user's run.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    RunOptions o;
    // The last day of last month: the first day of this month minus one day.
    o.fechaPago = first.addMonths(1).addDays(-1);
    o.ventaDesde = first;
    o.ventaHasta = o.fechaPago;
    // The sale range and the filter range both span last month, over the two rooms the tables use.
    o.filtrar = true;
    o.filtroDesde = first;
    o.filtroHasta = o.fechaPago;
    o.salas = {QStringLiteral("SALA"), QStringLiteral("PLAY")};
    GENERAR_COMISIONES(negocio, o);
}

}  // namespace kovario
