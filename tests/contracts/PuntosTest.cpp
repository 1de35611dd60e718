// A contract's points and nights: the yearly periods, the balance with the
// carry-over of earlier periods, the charge of a stay and the movements that
// register and cancel its use.

#include "InventoryFixture.h"
#include "PuntosContrato.h"

using namespace kovario;
using namespace kovario::test;

namespace {

// Adds a MOV serial with prefix M and indent 4, from which movement numbers such as "M0001" are
// made, and the three concepts. TIPO 0 adds and 1 uses, while APLICA picks points (0) or weeks (1)
// contracts.
class Puntos : public InventoryTest {
  protected:
    void SetUp() override {
        InventoryTest::SetUp();
        // SetUp may have skipped before creating the installation; there is then nothing to add
        // rows to.
        if (!inst) return;
        addRow("SERIALES",
               {{"NEGOCIO", kUnit}, {"CODIGO", "MOV"}, {"PREFIJO", "M"}, {"INDENT", 4}});
        concepto("AS", 0, 0);  // adds, points contracts
        concepto("UP", 1, 0);  // uses, points contracts
        concepto("UD", 1, 1);  // uses, weeks contracts
    }
    // A points contract with its yearly rows (1,000 a year from 01/03/2024).
    void pointsContract(const QString& code, int anios = 5) {
        contract(code, {{"TIP_CONTRA", 0},
                        {"PUNTOS", 1000},
                        {"F_DISFRUTE", QDate(2024, 3, 15)},
                        {"DURACION", anios}});
        // An ASSERT inside this helper returns only from the helper, so the calling test goes on
        // even when the rebuild fails.
        ASSERT_TRUE(REHACE_DET_RCI(nullptr, "01", code));
    }
    // H1 counts as villa R1: 100/80 points on Friday to Sunday nights, 50/40 otherwise.
    void pointsPerNight() {
        room("R1", "[H1]");
        hotelRoom("H1", 4, "R1");
        // DIA_INI is above DIA_FIN, so the range wraps past the end of the week. PTO_DIA and
        // PTO_DIA2 are the two tables a contract's TABLA_PTO chooses between.
        addRow("PTO_TEMP", {{"NEGOCIO", kUnit},
                            {"ROOM_PTO", "R1"},
                            {"CODIGO", "1"},
                            {"SEMA_INI", 1},
                            {"SEMA_FIN", 52},
                            {"DIA_INI", 6},
                            {"DIA_FIN", 1},
                            {"PTO_DIA", 100},
                            {"PTO_DIA2", 80}});
        addRow("PTO_TEMP", {{"NEGOCIO", kUnit},
                            {"ROOM_PTO", "R1"},
                            {"CODIGO", "2"},
                            {"SEMA_INI", 1},
                            {"SEMA_FIN", 52},
                            {"DIA_INI", 2},
                            {"DIA_FIN", 5},
                            {"PTO_DIA", 50},
                            {"PTO_DIA2", 40}});
    }
    // One stay line in hotel room tipo from in to out; its other members are 0 and empty.
    std::vector<LineaEstadia> stay(const QDate& in, const QDate& out, const QString& tipo = "H1") {
        return {{in, out, tipo, 0, QString()}};
    }
};

TEST_P(Puntos, YearlyRowsStartOnTheFirstOfTheMonthAndExpireTwoYearsLater) {
    pointsContract("C1");
    QStringList rows;
    SetRead("DET_RCI", "DET_RCI")
        .scope(kUnit + PADR("C1", 15))
        .fields({"FECHA", "F_MADURA", "F_VENCE", "VALOR"})
        .forEach([&](const SetRow& r) {
            // Each row is written as F_MADURA-F_VENCE VALOR and marked " FECHA?" when FECHA
            // differs from F_MADURA, so the expected list also checks that they agree.
            rows << DTOC(r.Date(1)) + "-" + DTOC(r.Date(2)) + " " + r.Num(3).toString(0) +
                        (r.Date(0) == r.Date(1) ? "" : " FECHA?");
            return true;
        });
    // Sorted so the check does not depend on the order rows are read in.
    rows.sort();
    // F_DISFRUTE 15/03/2024 with DURACION 5: five periods from 01/03 of 2024 to 2028, each
    // expiring at the end of March two years on.
    EXPECT_EQ(rows, QStringList({"01/03/24-31/03/26 1000", "01/03/25-31/03/27 1000",
                                 "01/03/26-31/03/28 1000", "01/03/27-31/03/29 1000",
                                 "01/03/28-31/03/30 1000"}));
    // Rebuilt, never added to; a weeks contract's rows carry no points.
    setRecord("ENC_RCI", "ENC_RCI", kUnit + "C1", {{"TIP_CONTRA", 1}, {"DURACION", 2}});
    // After the change to a 2-year weeks contract the rebuild leaves 2 rows, not 7, and their
    // values sum to 0.
    ASSERT_TRUE(REHACE_DET_RCI(nullptr, "01", "C1"));
    EXPECT_EQ(count("DET_RCI"), 2);
    EXPECT_EQ(SetRead("DET_RCI", "DET_RCI").total({"VALOR"}).sums[0], Decimal(0));
    // Without T_INICIO the periods keep the day and expire on it.
    setRecord("F_PUNTOS", "F_PUNTOS", kUnit, {{"T_INICIO", 0}});
    ASSERT_TRUE(REHACE_DET_RCI(nullptr, "01", "C1"));
    // With T_INICIO 0 the first period runs from 15/03/2024 and expires on 15/03/2026.
    EXPECT_EQ(field("DET_RCI", "DET_RCI", kUnit + PADR("C1", 15), "F_VENCE").toDate(),
              QDate(2026, 3, 15));
}

TEST_P(Puntos, TheBalanceCarriesLastYearsLeftoverAndItsDebt) {
    pointsContract("C1");
    movement("1", "C1", "UP", QDate(2024, 6, 1), 300);
    movement("2", "C1", "UP", QDate(2025, 6, 1), 200);
    // End of 2024: the first period's 1000 less 300 used.
    EXPECT_EQ(SALDO_CONTRATO("01", "C1", QDate(2024, 12, 31)).saldo, Decimal(700));
    // End of 2025: the second period's 1000 plus the 700 carried, less 200: 1500.
    EXPECT_EQ(SALDO_CONTRATO("01", "C1", QDate(2025, 12, 31)).saldo, Decimal(1500));
    EXPECT_EQ(SALDO_CONTRATO("01", "C1", QDate(2024, 2, 1)).saldo,
              Decimal(0));  // before any period

    // 1,200 used in the second year: the 700 left is eaten first, 500 remain used.
    movement("3", "C1", "UP", QDate(2025, 7, 1), 1000);
    const SaldoContrato s = SALDO_CONTRATO("01", "C1", QDate(2025, 12, 31));
    // 1200 used in 2025: the carried 700 covers part of it, and the remaining 500 comes off the
    // new 1000, leaving 500.
    EXPECT_EQ(s.saldo, Decimal(500));
    ASSERT_EQ(s.periodos.size(), 2u);
    ASSERT_EQ(s.periodos[1].movimientos.size(), 2u);
    // A movement's running saldo counts from its own period's allotment only: 1000 − 200 − 1000 =
    // −200.
    EXPECT_EQ(s.periodos[1].movimientos[1].saldo, Decimal(-200));  // running from the allotment

    // A cancelled movement and the one left out do not count; additions raise
    // only their own period.
    movement("4", "C1", "UP", QDate(2025, 8, 1), 100, 1);
    EXPECT_EQ(SALDO_CONTRATO("01", "C1", QDate(2025, 12, 31)).saldo, Decimal(500));
    // Leaving movement 3 out gives back the figure before it was added.
    EXPECT_EQ(SALDO_CONTRATO("01", "C1", QDate(2025, 12, 31), "3").saldo, Decimal(1500));
    movement("5", "C1", "AS", QDate(2024, 7, 1), 50);
    // The addition of 50 raises 2024 to 750, but 2025 still reads 500.
    EXPECT_EQ(SALDO_CONTRATO("01", "C1", QDate(2024, 12, 31)).saldo, Decimal(750));
    EXPECT_EQ(SALDO_CONTRATO("01", "C1", QDate(2025, 12, 31)).saldo, Decimal(500));
}

TEST_P(Puntos, AStayCostsThePointsOfItsNightsByTheContractsTable) {
    pointsPerNight();
    pointsContract("C1");
    // 5 January 2024 is a Friday, so the stay has three nights: Friday, Saturday and Sunday.
    const auto fridayToMonday = stay(QDate(2024, 1, 5), QDate(2024, 1, 8));
    const QDate reserva(2024, 3, 20);
    setRecord("ENC_RCI", "ENC_RCI", kUnit + "C1", {{"TABLA_PTO", 1}});
    // Table 1 charges PTO_DIA: 3 × 100 = 300. The last argument true makes the call silent.
    EXPECT_EQ(CARGO_ESTADIA("01", "C1", fridayToMonday, reserva, {}, true).cargo, Decimal(300));
    setRecord("ENC_RCI", "ENC_RCI", kUnit + "C1", {{"TABLA_PTO", 2}});
    // Table 2 charges PTO_DIA2: 3 × 80 = 240.
    EXPECT_EQ(CARGO_ESTADIA("01", "C1", fridayToMonday, reserva, {}, true).cargo, Decimal(240));
    // Table 0: by the purchase date against FEC_TABLA.
    setRecord("ENC_RCI", "ENC_RCI", kUnit + "C1", {{"TABLA_PTO", 0}});
    // With no FEC_TABLA set the charge matches table 1. With a cut of 01/02/2024 the purchase date
    // 10/01/2024 falls before it, and the charge matches table 2.
    EXPECT_EQ(CARGO_ESTADIA("01", "C1", fridayToMonday, reserva, {}, true).cargo, Decimal(300));
    setRecord("F_PUNTOS", "F_PUNTOS", kUnit, {{"FEC_TABLA", QDate(2024, 2, 1)}});
    EXPECT_EQ(CARGO_ESTADIA("01", "C1", fridayToMonday, reserva, {}, true).cargo, Decimal(240));

    // Week numbers count the arrival's weekday from 1 January: a row of week 2
    // only takes Monday 8 and Tuesday 9 January of a stay arriving on Monday 8.
    addRow("TIPO_ROM", {{"NEGOCIO", kUnit}, {"CODIGO", "H2"}, {"PUNTOS", 1}, {"ROOM_PUNTO", "R2"}});
    addRow("PTO_TEMP", {{"NEGOCIO", kUnit},
                        {"ROOM_PTO", "R2"},
                        {"CODIGO", "1"},
                        {"SEMA_INI", 2},
                        {"SEMA_FIN", 2},
                        {"DIA_INI", 1},
                        {"DIA_FIN", 7},
                        {"PTO_DIA", 10},
                        {"PTO_DIA2", 10}});
    // Nights of 8 and 9 January at 10 each: 20.
    EXPECT_EQ(CARGO_ESTADIA("01", "C1", stay(QDate(2024, 1, 8), QDate(2024, 1, 10), "H2"), reserva,
                            {}, true)
                  .cargo,
              Decimal(20));
    EXPECT_EQ(CARGO_ESTADIA("01", "C1", stay(QDate(2024, 1, 15), QDate(2024, 1, 16), "H2"), reserva,
                            {}, true)
                  .cargo,
              Decimal(0));  // week 3: no row, no cost
}

TEST_P(Puntos, AShortBalanceRefusesOrAsksByRevisar) {
    pointsPerNight();
    pointsContract("C1");
    setRecord("ENC_RCI", "ENC_RCI", kUnit + "C1", {{"TABLA_PTO", 1}});
    // 1000 less 750 leaves 250, short of the 300 the stay costs under table 1.
    movement("1", "C1", "UP", QDate(2024, 4, 1), 750);  // balance 250
    const auto fridayToMonday = stay(QDate(2024, 1, 5), QDate(2024, 1, 8));
    const QString text =
        "No hay suficientes puntos disponibles para aplicar la reservación\n"
        "Saldo de Puntos Disponibles:        250.00\n"
        "Monto de la reserva en puntos:        300.00";
    // Not silent and REVISAR unset: the short balance is refused with an error box.
    CargoEstadia c = CARGO_ESTADIA("01", "C1", fridayToMonday, QDate(2024, 4, 2));
    EXPECT_FALSE(c.pasa);
    EXPECT_EQ(shown, QStringList{"Error:" + text});

    setRecord("F_PUNTOS", "F_PUNTOS", kUnit, {{"REVISAR", 1}});
    for (int answer : {IDOK, IDCANCEL}) {
        shown.clear();
        fe.answers = {answer};
        // With REVISAR 1 the refusal becomes a question: IDOK passes and IDCANCEL refuses.
        EXPECT_EQ(CARGO_ESTADIA("01", "C1", fridayToMonday, QDate(2024, 4, 2)).pasa,
                  answer == IDOK);
        EXPECT_EQ(shown,
                  QStringList{"Confirmación:" + text + "\n¿Desea aún continuar y procesar?"});
    }
    // Silent calls pass; a balance of 0 fails even a stay that costs nothing.
    EXPECT_TRUE(CARGO_ESTADIA("01", "C1", fridayToMonday, QDate(2024, 4, 2), {}, true).pasa);
    setRecord("F_PUNTOS", "F_PUNTOS", kUnit, {{"REVISAR", 0}});
    shown.clear();
    // 01/01/2023 is before any period, so the balance is 0 and even an empty stay fails.
    EXPECT_FALSE(CARGO_ESTADIA("01", "C1", {}, QDate(2023, 1, 1)).pasa);
    EXPECT_FALSE(CARGO_ESTADIA("01", "C9", fridayToMonday, QDate(2024, 4, 2)).pasa);
    // An unknown contract is refused with its own error.
    EXPECT_EQ(shown.last(), "Error:Código de contrato no válido");
}

TEST_P(Puntos, AWeeksContractCountsNightsInItsOwnVillaOnly) {
    pointsPerNight();
    room("R2", "[H2]");
    hotelRoom("H2", 4, "R2");
    contract("W1", {{"TIP_CONTRA", 1},
                    {"TIP_ROOM", "R1"},
                    {"F_DISFRUTE", QDate(2024, 1, 1)},
                    {"DURACION", 3}});
    // Three yearly rows for a weeks contract, each worth 7 nights.
    ASSERT_TRUE(REHACE_DET_RCI(nullptr, "01", "W1"));  // 7 nights a year (FACTOR_DIA)
    // 1 to 8 February is 7 nights and fits; to 9 February is 8 and is refused.
    EXPECT_TRUE(
        CARGO_ESTADIA("01", "W1", stay(QDate(2024, 2, 1), QDate(2024, 2, 8)), QDate(2024, 1, 5))
            .pasa);
    EXPECT_FALSE(
        CARGO_ESTADIA("01", "W1", stay(QDate(2024, 2, 1), QDate(2024, 2, 9)), QDate(2024, 1, 5))
            .pasa);
    EXPECT_EQ(shown.last(),
              "Error:No hay suficientes noches disponibles para aplicar la reservación\n"
              "Saldo de Noches Disponibles:          7\nCantidad de Noches a Reservar:          8");
    // H2 counts as villa R2, not W1's R1, so the stay is refused whatever the nights. The message
    // names the allowed villa by its DESCRIP.
    EXPECT_FALSE(CARGO_ESTADIA("01", "W1", stay(QDate(2024, 2, 1), QDate(2024, 2, 2), "H2"),
                               QDate(2024, 1, 5))
                     .pasa);
    EXPECT_EQ(
        shown.last(),
        "Error:El Tipo de habitación reservado no es permitido para el contrato seleccionado.\n"
        "El contrato solo admite habitaciones clasificadas como: Villa R1");
}

TEST_P(Puntos, UseIsRegisteredFoundAndCancelled) {
    pointsPerNight();
    pointsContract("C1");
    const auto lines = stay(QDate(2024, 5, 3), QDate(2024, 5, 6));
    // Records 300 points used by reservation RES1. The number comes from the MOV serial, the
    // concept from CONCEP_PTO because C1 is a points contract, UNIDAD from the hotel room's
    // DESCRIP and HECHO_POR from F_PUNTOS.
    const QString mov =
        REGISTRA_USO(nullptr, "01", "C1", "RES1", QDate(2024, 4, 1), 300, lines.back());
    EXPECT_EQ(mov, "M0001");
    EXPECT_EQ(field("AB_E_RCI", "AB_E_RCI", kUnit + "M0001", "CONCEPTO").toText(), "UP");
    EXPECT_EQ(field("AB_E_RCI", "AB_E_RCI", kUnit + "M0001", "UNIDAD").toText().trimmed(),
              "Hotel H1");
    EXPECT_EQ(field("AB_E_RCI", "AB_E_RCI", kUnit + "M0001", "HECHO_POR").toText().trimmed(),
              "Recepción");
    EXPECT_EQ(SALDO_CONTRATO("01", "C1", QDate(2024, 4, 1)).saldo, Decimal(700));
    EXPECT_EQ(MOVIMIENTO_RESERVA("01", "C1", "RES1"), "M0001");
    EXPECT_FALSE(ESTADIA_DIFIERE("01", mov, lines.back()));
    // A different departure date counts as a changed stay.
    EXPECT_TRUE(ESTADIA_DIFIERE("01", mov, stay(QDate(2024, 5, 3), QDate(2024, 5, 7)).back()));
    // The changed stay's new charge leaves the old movement out.
    EXPECT_EQ(CARGO_ESTADIA("01", "C1", lines, QDate(2024, 4, 1), mov, true).saldo, Decimal(1000));

    // The movement is only marked cancelled: it no longer answers for RES1 and no longer counts in
    // the balance.
    ASSERT_TRUE(ANULA_USO(nullptr, "01", mov));
    EXPECT_EQ(field("AB_E_RCI", "AB_E_RCI", kUnit + "M0001", "ANULADO").toNumber(), Decimal(1));
    EXPECT_TRUE(MOVIMIENTO_RESERVA("01", "C1", "RES1").isEmpty());
    EXPECT_EQ(SALDO_CONTRATO("01", "C1", QDate(2024, 4, 1)).saldo, Decimal(1000));
}

TEST_P(Puntos, TheRegisterChecksInOrderAndWritesNothingOnARefusal) {
    pointsContract("C1");
    // m is kept across the steps, each adding one field, so every check in turn is reached and
    // refused.
    MovimientoManual m;
    struct Step {
        std::function<void(MovimientoManual&)> fill;
        QString refusal;
    } steps[] = {
        {[](MovimientoManual&) {}, "Falta seleccionar el encargado de hacer el depósito"},
        {[](MovimientoManual& x) { x.hechoPor = "Ana"; }, "Falta seleccionar el concepto"},
        {[](MovimientoManual& x) { x.concepto = "ZZ"; }, "Falta seleccionar el concepto"},
        {[](MovimientoManual& x) { x.concepto = "UD"; }, "Falta seleccionar un Contrato"},
        {[](MovimientoManual& x) { x.contrato = "C1"; }, "Debe digitar una fecha correcta"},
        {[](MovimientoManual& x) { x.fecha = QDate(2024, 5, 1); },
         "El concepto seleccionado no aplica para el tipo de contrato"},
    };
    for (const Step& s : steps) {
        s.fill(m);
        shown.clear();
        EXPECT_TRUE(GRABA_MOVIMIENTO_PTO(nullptr, "01", m).isEmpty());
        EXPECT_EQ(shown, QStringList{"Error:" + s.refusal});
    }
    // None of the refusals wrote a movement.
    EXPECT_EQ(count("AB_E_RCI"), 0);
    m.concepto = "AS";
    m.valor = 25;
    EXPECT_EQ(GRABA_MOVIMIENTO_PTO(nullptr, "01", m), "M0001");
    m.movimiento = "M0001";
    m.valor = 40;
    // Given an existing movement number, the call rewrites that movement instead of adding one, so
    // there is still 1 row.
    EXPECT_EQ(GRABA_MOVIMIENTO_PTO(nullptr, "01", m), "M0001");
    EXPECT_EQ(count("AB_E_RCI"), 1);
    // The rewritten addition of 40 counts, not the first 25: 1000 + 40.
    EXPECT_EQ(SALDO_CONTRATO("01", "C1", QDate(2024, 6, 1)).saldo, Decimal(1040));
    EXPECT_EQ(CONCEPTO_APLICA("01", "", "C1"), "Debe seleccionar primero el concepto");
}

TEST_P(Puntos, AReloadOfAContractBoughtBeforeTheCutGetsTheOldTable) {
    // FEC_TABLA is the cut: A was bought before it, and B and the reloads after it.
    setRecord("F_PUNTOS", "F_PUNTOS", kUnit, {{"FEC_TABLA", QDate(2020, 1, 1)}});
    contract("A", {{"FECHA", QDate(2019, 5, 1)}});
    contract("B", {{"FECHA", QDate(2021, 5, 1)}});
    contract("R1", {{"FECHA", QDate(2024, 5, 1)}, {"TIPO_CREA", 1}});
    contract("R2", {{"FECHA", QDate(2024, 5, 1)}, {"TIPO_CREA", 2}});
    addRow("DET_RCI8", {{"NEGOCIO", kUnit}, {"CONTRATO", "B"}, {"OLD_CONTRA", "A"}});
    addRow("DET_RCI8", {{"NEGOCIO", kUnit}, {"CONTRATO", "R1"}, {"OLD_CONTRA", "B"}});
    EXPECT_EQ(TABLA_PUNTOS_RECARGA("01", "R1"), 2);  // B replaced A, bought before the cut
    addRow("DET_RCI8", {{"NEGOCIO", kUnit}, {"CONTRATO", "R2"}, {"OLD_CONTRA", "B"}});
    setRecord("DET_RCI8", "DET_RCI8", kUnit + PADR("B", 15), {{"OLD_CONTRA", ""}});
    // With B's link to A cleared, the chain ends at B, bought after the cut, so the result is 1.
    EXPECT_EQ(TABLA_PUNTOS_RECARGA("01", "R2"), 1);
}

TEST_P(Puntos, PendingStaysAreChargedAndRechargedFromTheirReservations) {
    pointsPerNight();
    pointsContract("C1");
    setRecord("ENC_RCI", "ENC_RCI", kUnit + "C1", {{"TABLA_PTO", 1}});
    addRow("ENC_RES", {{"NEGOCIO", kUnit},
                       {"CODIGO", "RES1"},
                       {"CONTRATO", "C1"},
                       {"F_INICIO", QDate(2024, 5, 3)},
                       {"F_FINAL", QDate(2024, 5, 6)}});
    addRow(
        "ENC_RES",
        {{"NEGOCIO", kUnit}, {"CODIGO", "RES2"}, {"F_INICIO", QDate(2024, 5, 3)}});  // no contract
    addRow("DET_RES2", {{"NEGOCIO", kUnit},
                        {"ID_UNICO", "1"},
                        {"COD_RES", "RES1"},
                        {"CODIGO", "001"},
                        {"F_INICIO", QDate(2024, 5, 3)},
                        {"F_FINAL", QDate(2024, 5, 6)},
                        {"TIPO_ROM", "H1"}});
    // Only RES1 is charged: 3 nights from Friday 3 May at 100 each under table 1, that is 300, and
    // its movement number is stored in ABO_CONTRA.
    EXPECT_EQ(CREA_ABONOS_PENDIENTES(nullptr, "01", QDate(2024, 1, 1), QDate(2024, 12, 31)), 1);
    EXPECT_EQ(field("ENC_RES", "ENC_RES", kUnit + "RES1", "ABO_CONTRA").toText().trimmed(),
              "M0001");
    EXPECT_EQ(field("AB_E_RCI", "AB_E_RCI", kUnit + "M0001", "VALOR").toNumber(), Decimal(300));
    // RES1 already has its movement, so a second run charges nothing.
    EXPECT_EQ(CREA_ABONOS_PENDIENTES(nullptr, "01", QDate(2024, 1, 1), QDate(2024, 12, 31)), 0);

    // The points per night change: the recalculation charges the stay again.
    setRecord("PTO_TEMP", "PTO_TEMP", kUnit + "R1  " + "1", {{"PTO_DIA", 90}});
    EXPECT_EQ(RECALCULA_PUNTOS_RESERVAS(nullptr, "01", QDate(2024, 5, 1), QDate(2024, 5, 31)), 1);
    // The recalculation rewrites the same movement: 3 × 90 = 270.
    EXPECT_EQ(field("AB_E_RCI", "AB_E_RCI", kUnit + "M0001", "VALOR").toNumber(), Decimal(270));
}

// Run once per engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Puntos, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
