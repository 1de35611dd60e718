// The weeks inventory: availability over the hotel room types, the contract
// entry check with a contract's own weeks given back, the recount of sold
// weeks and points, and the week catalogue's counts.

#include "Inventario.h"
#include "InventoryFixture.h"

using namespace kovario;
using namespace kovario::test;

namespace {

// Every test here calls basic first; flotante only sets ALLOW_FLOT on T1, which decides whether
// blocks come from the villa and type detail or from the numbered weeks.
class Inventario : public InventoryTest {
  protected:
    // Week type T1 (10 weeks), hotel room type H1 (4 units) behind villa R1.
    void basic(bool flotante) {
        weekType("T1", 10, flotante, "Alta");
        hotelRoom("H1", 4);
        room("R1", "[H1]");
    }
};

// Worked numbers: 4 units of H1 × 10 weeks of T1 give 40 weeks, and DISPONIBLE_TIPO takes the sold
// and blocked weeks from that pool.
TEST_P(Inventario, FreeWeeksAreTheHotelUnitsLessSoldAndBlocked) {
    basic(true);
    detail("R1", "T1", 30, *Decimal::parse(u"0.5"));  // 0.5 a week over 10 weeks: 5 blocked
    EXPECT_EQ(DISPONIBLE_TIPO("01", "", "R1", "T1"), 5);

    // Fixed weeks: the blocks of the numbered weeks of the type count instead.
    setRecord("ENC_SEMA", "ENC_SEMA", kUnit + "T1  ", {{"ALLOW_FLOT", 0}});
    addRow("SEMANAS", {{"NEGOCIO", kUnit}, {"SEMANA", "   1"}, {"TIP_SEMANA", "T1"}});
    addRow("SEMANAS", {{"NEGOCIO", kUnit}, {"SEMANA", "   2"}, {"TIP_SEMANA", "T1"}});
    // Week 3 is of type T2, so only the blocks of weeks 1 and 2 (2 + 1 = 3) count against T1, and
    // week 3's 7 is ignored.
    addRow("SEMANAS", {{"NEGOCIO", kUnit}, {"SEMANA", "   3"}, {"TIP_SEMANA", "T2"}});
    for (const auto& [s, n] : {std::pair{"   1", 2}, {"   2", 1}, {"   3", 7}})
        addRow("BLOQ_SEM", {{"NEGOCIO", kUnit}, {"TIPO_ROM", "R1"}, {"SEMANA", s}, {"BLOQUEO", n}});
    EXPECT_EQ(DISPONIBLE_TIPO("01", "", "R1", "T1"), 7);  // 40 − 30 − 3

    // A second villa on the same hotel rooms shares them; one on none has no limit.
    room("R2", "[H1][H9]");
    // R2 also draws on H1, so its 4 sold come off the same pool R1 uses: 7 − 4 = 3.
    detail("R2", "T1", 4);
    EXPECT_EQ(DISPONIBLE_TIPO("01", "", "R1", "T1"), 3);
    room("R3", "");
    // A villa with an empty ROOM_HOTEL draws on no hotel units and gets kSinLimite rather than 0.
    EXPECT_EQ(DISPONIBLE_TIPO("01", "", "R3", "T1"), kSinLimite);

    // A numbered week: the hotel units less sold and blocked of that week.
    addRow("D_D_SEMA",
           {{"NEGOCIO", kUnit}, {"TIPO_ROM", "R1"}, {"SEMANA", "   1"}, {"VENDIDO", 1}});
    EXPECT_EQ(DISPONIBLE_SEMANA("01", "", "R1", "1"), 1);  // 4 − 1 sold − 2 blocked
}

TEST_P(Inventario, TheCheckGivesBackTheEditedContractsOwnWeek) {
    basic(true);
    // 39 of the 40 weeks are sold, so one request fits and two do not.
    detail("R1", "T1", 39);
    addRow("PROJ_TS", {{"NEGOCIO", kUnit}, {"CODIGO", "PW"}});
    // C1 is a weeks contract (TIP_CONTRA 1) on the same villa and week type, so it is one of the
    // 39 sold.
    contract("C1",
             {{"TIP_CONTRA", 1}, {"TIP_ROOM", "R1"}, {"TIP_SEMANA", "T1"}, {"COD_PROJ", "PW"}});
    const std::vector<SemanaPedida> one{{"R1", "T1", ""}};
    EXPECT_TRUE(FALTAN_SEMANAS(nullptr, "01", "", one).isEmpty());
    const std::vector<SemanaPedida> two{{"R1", "T1", ""}, {"R1", "T1", ""}};
    // The refusal names the villa by its DESCRIP ("Villa R1") and the week type by its own
    // ("Alta"), not by their codes.
    EXPECT_EQ(FALTAN_SEMANAS(nullptr, "01", "", two),
              QStringList{"Para el tipo de habitación Villa R1 en la temporada Alta no hay "
                          "suficientes semanas para "
                          "reservar"});
    // C1's own week is counted in the 39 sold: editing it frees one more.
    EXPECT_TRUE(FALTAN_SEMANAS(nullptr, "01", "", two, "C1").isEmpty());
}

TEST_P(Inventario, CtrlDispoDecidesBetweenNoTestAQuestionAndARefusal) {
    basic(true);
    // With all 40 weeks sold every request is short, so CTRL_DISPO alone decides the outcome.
    detail("R1", "T1", 40);
    const std::vector<SemanaPedida> one{{"R1", "T1", ""}};
    // Per case: the CTRL_DISPO value, the answers queued for message boxes, the expected result
    // and every message shown, joined with "|". Mode 0 skips the test, 1 asks and follows the
    // answer, 2 refuses outright.
    struct Case {
        int ctrl;
        std::vector<int> answers;
        bool passes;
        QString shown;
    } cases[] = {
        {0, {}, true, QString()},
        {1,
         {IDYES},
         true,
         "Confirmación:Para el tipo de habitación Villa R1 en la temporada Alta no hay suficientes "
         "semanas para reservar\n¿Desea continuar?"},
        {1,
         {IDNO},
         false,
         "Confirmación:Para el tipo de habitación Villa R1 en la temporada Alta no hay suficientes "
         "semanas para reservar\n¿Desea continuar?"},
        {2,
         {},
         false,
         "Error:Para el tipo de habitación Villa R1 en la temporada Alta no hay suficientes "
         "semanas "
         "para reservar"},
    };
    for (const Case& c : cases) {
        // shown and the answer queue are reset for each case, so a message or an unused answer
        // cannot leak into the next one.
        setRecord("F_SHARE", "F_SHARE", kUnit, {{"CTRL_DISPO", c.ctrl}});
        shown.clear();
        fe.answers = c.answers;
        EXPECT_EQ(CHECK_DISPONIBILIDAD(nullptr, "01", "", one), c.passes) << c.ctrl;
        EXPECT_EQ(shown.join("|"), c.shown) << c.ctrl;
    }
}

TEST_P(Inventario, TheRecountCountsActiveContractsAndClearsDoCalc) {
    // Fixed weeks (ALLOW_FLOT 0), so the recount also fills the numbered-week rows in D_D_SEMA.
    basic(false);
    weekType("T2", 5, false);
    room("R2", "[H1]");
    addRow("TIPO_PRP", {{"NEGOCIO", kUnit}, {"CODIGO", "P1"}, {"DESCRIP", "Torre"}});
    addRow("PROJ_TS", {{"NEGOCIO", kUnit}, {"CODIGO", "PS"}});
    // Project PN has TIP_SEMANA set, and C2 below, which uses it, is the only contract with a
    // numbered week (DET_SEMA "   2").
    addRow("PROJ_TS", {{"NEGOCIO", kUnit}, {"CODIGO", "PN"}, {"TIP_SEMANA", 1}});
    // Project PP is tied to property P1, so the points of its contracts are totalled on TIPO_PRP
    // rather than on F_SHARE.
    addRow("PROJ_TS", {{"NEGOCIO", kUnit}, {"CODIGO", "PP"}, {"COD_PRP", "P1"}});
    for (int s = 1; s <= 3; ++s)
        addRow("SEMANAS",
               {{"NEGOCIO", kUnit}, {"SEMANA", PADL(QString::number(s), 4)}, {"TIP_SEMANA", "T1"}});
    detail("R1", "T1", 9);  // stale
    detail("R2", "T1", 0);
    detail("R1", "T2", 3);  // stale
    addRow("D_D_SEMA", {{"NEGOCIO", kUnit},
                        {"TIPO_ROM", "R9"},
                        {"SEMANA", "   1"},
                        {"VENDIDO", 4}});  // no such villa
    contract("C1", {{"TIP_CONTRA", 1},
                    {"TIP_ROOM", "R1"},
                    {"TIP_SEMANA", "T1"},
                    {"COD_PROJ", "PS"},
                    {"INACTIVO", 0}});
    contract("C2", {{"TIP_CONTRA", 1},
                    {"TIP_ROOM", "R1"},
                    {"TIP_SEMANA", "T1"},
                    {"DET_SEMA", "   2"},
                    {"COD_PROJ", "PN"},
                    {"INACTIVO", 0}});
    // C3 is inactive and must not be counted, neither here nor through its DET_RCIA row.
    contract("C3", {{"TIP_CONTRA", 1},
                    {"TIP_ROOM", "R1"},
                    {"TIP_SEMANA", "T1"},
                    {"COD_PROJ", "PS"},
                    {"INACTIVO", 1}});
    contract("P1", {{"TIP_CONTRA", 0}, {"PUNTOS", 1000}, {"COD_PROJ", "PS"}, {"INACTIVO", 0}});
    contract("P2", {{"TIP_CONTRA", 0}, {"PUNTOS", 500}, {"COD_PROJ", "PS"}, {"INACTIVO", 0}});
    contract("P3", {{"TIP_CONTRA", 0}, {"PUNTOS", 700}, {"COD_PROJ", "PP"}, {"INACTIVO", 0}});
    contract("P4", {{"TIP_CONTRA", 0}, {"PUNTOS", 900}, {"COD_PROJ", "PS"}, {"INACTIVO", 1}});
    // An active contract's DET_RCIA rows count too: C1 adds one sold week to R2 and T1 besides its
    // own on R1.
    addRow("DET_RCIA",
           {{"NEGOCIO", kUnit}, {"CONTRATO", "C1"}, {"TIP_ROOM", "R2"}, {"TIP_SEMANA", "T1"}});
    addRow("DET_RCIA",
           {{"NEGOCIO", kUnit}, {"CONTRATO", "C3"}, {"TIP_ROOM", "R2"}, {"TIP_SEMANA", "T1"}});
    setRecord("F_SHARE", "F_SHARE", kUnit, {{"DO_CALC", 1}});

    // DO_CALC is 1, so the recount runs even though the last argument is false.
    ASSERT_TRUE(RECALCULA_VENDIDOS(nullptr, "01", false));
    // C1 and C2 are the active weeks contracts on R1 and T1, so the stale 9 becomes 2.
    EXPECT_EQ(field("DET_SEMA", "DET_SEMA", kUnit + "R1  T1  ", "VENDIDO").toNumber(), Decimal(2));
    EXPECT_EQ(field("DET_SEMA", "DET_SEMA", kUnit + "R2  T1  ", "VENDIDO").toNumber(), Decimal(1));
    EXPECT_EQ(field("DET_SEMA", "DET_SEMA", kUnit + "R1  T2  ", "VENDIDO").toNumber(), Decimal(0));
    // Active points contracts of plain projects only: P1 1000 + P2 500. P4 is inactive and P3 goes
    // to its property.
    EXPECT_EQ(field("F_SHARE", "F_SHARE", kUnit, "TOT_PUNTOS").toNumber(), Decimal(1500));
    EXPECT_EQ(field("F_SHARE", "F_SHARE", kUnit, "DO_CALC").toNumber(), Decimal(0));
    EXPECT_EQ(field("TIPO_PRP", "TIPO_PRP", kUnit + "P1", "TOT_PUNTOS").toNumber(), Decimal(700));
    // Every villa × numbered week of the unit, the old stray row gone.
    EXPECT_EQ(count("D_D_SEMA"), 6);
    // Week 2 of R1 has C2's sale; week 1 has none and is written as 0, not left out.
    EXPECT_EQ(field("D_D_SEMA", "D_D_SEMA", kUnit + "    R1     2", "VENDIDO").toNumber(),
              Decimal(1));
    EXPECT_EQ(field("D_D_SEMA", "D_D_SEMA", kUnit + "    R1     1", "VENDIDO").toNumber(),
              Decimal(0));

    // DO_CALC 0: nothing is recounted unless forced.
    setRecord("DET_SEMA", "DET_SEMA", kUnit + "R1  T1  ", {{"VENDIDO", 8}});
    // DO_CALC was cleared by the first recount, so the planted 8 survives this call.
    ASSERT_TRUE(RECALCULA_VENDIDOS(nullptr, "01", false));
    EXPECT_EQ(field("DET_SEMA", "DET_SEMA", kUnit + "R1  T1  ", "VENDIDO").toNumber(), Decimal(8));
    // The availability check never reads a stale count: DO_CALC 1 recounts first.
    setRecord("F_SHARE", "F_SHARE", kUnit, {{"DO_CALC", 1}});
    // FALTAN_SEMANAS recounts first, bringing VENDIDO back to 2, and with 38 of 40 weeks left the
    // request fits.
    EXPECT_TRUE(FALTAN_SEMANAS(nullptr, "01", "", {{"R1", "T1", ""}}).isEmpty());
    EXPECT_EQ(field("DET_SEMA", "DET_SEMA", kUnit + "R1  T1  ", "VENDIDO").toNumber(), Decimal(2));
}

TEST_P(Inventario, TheRecountJoinsTheCallersTransaction) {
    basic(true);
    detail("R1", "T1", 5);
    setRecord("F_SHARE", "F_SHARE", kUnit, {{"DO_CALC", 1}});
    {
        // The check runs inside this open transaction, and its recount writes into the same
        // transaction instead of committing on its own.
        Transaction tx(0, 2, true);
        ASSERT_TRUE(tx.opened());
        EXPECT_TRUE(FALTAN_SEMANAS(nullptr, "01", "", {{"R1", "T1", ""}}).isEmpty());
        // rolled back with the caller's transaction
    }
    // Both values read as before the check, so nothing written by the recount outlived the
    // transaction.
    EXPECT_EQ(field("DET_SEMA", "DET_SEMA", kUnit + "R1  T1  ", "VENDIDO").toNumber(), Decimal(5));
    EXPECT_EQ(field("F_SHARE", "F_SHARE", kUnit, "DO_CALC").toNumber(), Decimal(1));
}

TEST_P(Inventario, AWeeksTypeChangeMovesItsCountInOneWrite) {
    weekType("T1", 0, false);
    weekType("T2", 0, false);
    // With no weeks yet, CREA_SEMANAS creates the unit's catalogue of 50.
    CREA_SEMANAS(nullptr, "01");
    EXPECT_EQ(count("SEMANAS"), 50);
    CREA_SEMANAS(nullptr, "01");  // only when the unit has none
    EXPECT_EQ(count("SEMANAS"), 50);
    auto cantidad = [&](const char* t) {
        return field("ENC_SEMA", "ENC_SEMA", kUnit + PADR(t, 4), "CANTIDAD").toNumber();
    };
    // An empty old number means a new week: week 51 is added as T1, raising T1's CANTIDAD from 0
    // to 1.
    ASSERT_TRUE(GRABA_SEMANA(nullptr, "01", "", "51", "T1"));
    EXPECT_EQ(cantidad("T1"), Decimal(1));
    // Same number, new type: T1 loses the week and T2 gains it.
    ASSERT_TRUE(GRABA_SEMANA(nullptr, "01", "51", "51", "T2"));
    EXPECT_EQ(cantidad("T1"), Decimal(0));
    EXPECT_EQ(cantidad("T2"), Decimal(1));
    // Week 3 had no type, so only T2's count moves, from 1 to 2.
    ASSERT_TRUE(GRABA_SEMANA(nullptr, "01", "3", "3", "T2"));  // from none
    EXPECT_EQ(cantidad("T2"), Decimal(2));

    // Adding an existing number and renumbering week 3 onto 51 are both refused, with one error
    // each and no change to the counts.
    EXPECT_FALSE(GRABA_SEMANA(nullptr, "01", "", "51", "T1"));
    EXPECT_FALSE(GRABA_SEMANA(nullptr, "01", "3", "51", "T1"));  // renumbered onto another
    EXPECT_EQ(shown, QStringList({"Error:La Semana ya existe", "Error:La Semana ya existe"}));
    EXPECT_EQ(cantidad("T1"), Decimal(0));
    EXPECT_EQ(count("SEMANAS"), 51);

    // Deleting week 51 takes it off T2's count and out of the catalogue.
    ASSERT_TRUE(BORRA_SEMANA(nullptr, "01", "51"));
    EXPECT_EQ(cantidad("T2"), Decimal(1));
    EXPECT_EQ(count("SEMANAS"), 50);
}

TEST_P(Inventario, TheWeekDetailFollowsTheCatalogues) {
    weekType("T1", 0, true);
    weekType("T2", 0, true);
    room("R1", "");
    room("R2", "");
    detail("R1", "T1", 0);
    setRecord("DET_SEMA", "DET_SEMA", kUnit + "R1  T1  ", {{"MONTO", 900}});
    detail("R7", "T1", 0);  // its villa is gone
    // The sync makes one DET_SEMA row per villa × week type (2 × 2 = 4) and drops rows whose villa
    // is gone.
    SINCRONIZA_DET_SEMA(nullptr, "01");
    EXPECT_EQ(count("DET_SEMA"), 4);
    // An existing row keeps its values; a new row gets a MONTO rather than null.
    EXPECT_EQ(field("DET_SEMA", "DET_SEMA", kUnit + "R1  T1  ", "MONTO").toNumber(), Decimal(900));
    EXPECT_FALSE(field("DET_SEMA", "DET_SEMA", kUnit + "R2  T2  ", "MONTO").isNull());
    // field gives a null Value when the key is not found, so this shows the R7 row was removed.
    EXPECT_TRUE(field("DET_SEMA", "DET_SEMA", kUnit + "R7  T1  ", "MONTO").isNull());
}

// The suite runs once per engine from testEngines, and engineName names each instance after its
// engine.
INSTANTIATE_TEST_SUITE_P(Engines, Inventario, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
