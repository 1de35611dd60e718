// Lead registration driven headlessly: the duplicate search, a new lead
// through the lead screen with the marketing key cascade, the active OPC and
// the telemarketing rule.

#include "LeadFixture.h"

#include "Leads.h"

namespace kovario::test {
namespace {

class LeadScreens : public LeadFixture {};

TEST_F(LeadScreens, DuplicateSearchListsEachLeadOnce) {
    lead("L1", "Ana", "Perez");
    lead("L2", "Luis", "Perez");
    lead("L3", "Ana", "Garcia");
    // An appointment of L3 carries another surname; one of a lead that is gone.
    addRow("ENC_CITA", {{"NEGOCIO", kLeadUnit}, {"NUMERO", "C1"}, {"COD_LEAD", "L3"}, {"NOMBRE_C", "Perez Ana"}});
    addRow("ENC_CITA", {{"NEGOCIO", kLeadUnit}, {"NUMERO", "C2"}, {"COD_LEAD", "L9"}, {"NOMBRE_C", "Perez Ana"}});
    run("open CHK_NOMB\npress 1");
    EXPECT_TRUE(said("MENSAJE [Error] Debe definir al menos 1 patrón de Búsqueda"));
    run("set 501 pere\nset 502 ana\npress 1\nrows 700\nshow 511");
    EXPECT_EQ(out.filter("PEREZ  ANA").size(), 1);
    EXPECT_FALSE(said("GARCIA"));
    EXPECT_TRUE(said("511 = Registros encontrados: 1"));
    // Enter in the third pattern searches.
    run("check 1001 on\npress 503\nrows 700\nshow 511");
    EXPECT_TRUE(said("GARCIA  ANA"));
    EXPECT_TRUE(said("511 = Registros encontrados: 2"));
    // Short patterns alone leave nothing to search.
    run("press 208\nset 501 an\npress 1");
    EXPECT_TRUE(said("al menos 3 letras"));
    // The list's context menu offers the direct appointment; with no lead listed it is refused.
    run("menu 700 \"Crear Cita Directa\"");
    EXPECT_TRUE(said("MENSAJE [Error] Una Cita solo se puede registar sobre un Lead existente"));
    EXPECT_EQ(errors, 0) << out.join(u'\n').toStdString();
}

TEST_F(LeadScreens, DictionaryRebuildFindsLeadsWrittenWithoutIt) {
    const auto hook = session->lockHook;
    session->lockHook = nullptr;
    lead("L1", "Ana", "Perez");
    session->lockHook = hook;
    run("open CHK_NOMB\nset 501 perez\npress 1\nshow 511");
    EXPECT_TRUE(said("511 = Registros encontrados: 0"));
    run("press 204\nanswer OK\nanswer Cancel\npress 1\nshow 511");
    EXPECT_TRUE(said("Desea reconstuir el Diccionario de Datos de Búsqueda LEAD?"));
    EXPECT_TRUE(said("Desea reconstuir el Diccionario de Datos de Búsqueda CITAS?"));
    EXPECT_TRUE(said("511 = Registros encontrados: 1"));
}

TEST_F(LeadScreens, NewLeadThroughTheLeadScreen) {
    run(R"(open CHK_NOMB
press 207
show 500
press 1
set 501 " Ana "
set 502 Perez
set 514 8888-1111
select 601 0
select 602 0
set 541 K1
show 540
show 545
set 518 CR
show 519
press 1
)");
    EXPECT_TRUE(said("500 = L0001"));
    EXPECT_TRUE(said("MENSAJE [Error] Falta seleccionar el tipo de Ingreso"));
    // The marketing key fills its five codes; a country with one state selects it.
    EXPECT_TRUE(said("540 = F1"));
    EXPECT_TRUE(said("545 = G1"));
    EXPECT_TRUE(said("519 = SJ"));
    EXPECT_EQ(errors, 0) << out.join(u'\n').toStdString();
    TableRef t(this, "ENC_LEAD", "ENC_LEAD");
    ASSERT_TRUE(t->Seek(kLeadUnit + "L0001"));
    EXPECT_EQ(t->Str("NOMBRE"), "Ana");
    EXPECT_EQ(t->Str("NOMBRE_C"), "Perez  Ana");
    EXPECT_EQ(t->Str("FUENTE"), "F1");
    EXPECT_EQ(t->Str("MARK_PRGMA"), "G1");
    EXPECT_EQ(t->Str("ESTADO"), "SJ");
    EXPECT_EQ(t->Str("COD_SAL"), "S1");

    // Seen read-only from the search: nothing can be saved.
    run("set 501 perez\npress 1\npress 203\nshow 501\nshow 2");
    EXPECT_TRUE(said("501 = Ana"));
    EXPECT_TRUE(said("2 = Salir"));
}

TEST_F(LeadScreens, ActiveOpcAndTelemarketing) {
    session->XUSER_NUMBER = 1;
    {
        TableRef users(this, "USUARIOS", "USUARIO3");
        ASSERT_TRUE(users->Seek(kLeadUnit + "   1"));
        ASSERT_TRUE(LOCK_FOR_MODIFY(users.get()));
        users->FieldPut("T_SESION", 1);
        UNLOCK_FOR_MODIFY(users.get());
    }
    XOPC().clear();
    run("open CHK_NOMB\npress 207");
    EXPECT_TRUE(said("Necesita seleccionar un OPC para poder regitrar un Lead"));
    run("open ABRE_OPC\npress 1\nset 500 clave1\npress 1\npress 2");
    EXPECT_TRUE(said("MENSAJE [Error] La clave es incorrecta."));
    EXPECT_TRUE(XOPC().isEmpty());
    run("open ABRE_OPC\npress 1\nset 500 Clave1\npress 1");
    EXPECT_EQ(XOPC(), "OPC1");
    TableRef opc(this, "OPC_TS", "OPC_TS");
    ASSERT_TRUE(opc->Seek(kLeadUnit + "OPC1"));
    EXPECT_EQ(opc->Num("ESTADO"), Decimal(1));
    // With the active OPC the lead screen opens with it, and the picker is off.
    run("open CHK_NOMB\npress 207\nshow 533\nshow 532");
    EXPECT_TRUE(said("533 = OPC1"));
    EXPECT_TRUE(said("532 = Olga Pineda"));
    XOPC().clear();
}

}  // namespace
}  // namespace kovario::test
