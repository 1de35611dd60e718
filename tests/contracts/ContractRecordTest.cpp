// The contract record service: numbering and the project's fallbacks on
// F_SHARE, the born state and links, names and civil status, lookups.

#include "ContractRecord.h"
#include "ContractsFixture.h"
#include "Seriales.h"
#include "WDBTABLE.h"

using namespace kovario;
using namespace kovario::test;

using ContractRecord = ContractsTest;

// The weeks project's own series is used while the points project falls back to F_SHARE, so each
// one draws from a different SERIALES counter.
TEST_P(ContractRecord, ProjectSeriesFallBackOnTheParameterRecord) {
    // Points project with blank SER_CONTRA: F_SHARE.SER_CONTRA.
    const QString p =
        createContract(nullptr, "01", {.codProj = "PTOS", .nom1 = "Ana", .apell1 = "Mora"});
    // CPTS has prefix "P" and indent 5, so its first number is "P" followed by "00001", padded to
    // 15.
    EXPECT_EQ(p, PADR("P00001", 15));
    // Weeks project with its own SER_CONT2 "PW": drawn from PW; F_SHARE's weeks series untouched.
    const QString w =
        createContract(nullptr, "01", {.codProj = "SEMA", .nom1 = "Luis", .apell1 = "Solano"});
    // PW has prefix "PW" and indent 4, giving "PW0001".
    EXPECT_EQ(w, PADR("PW0001", 15));
    // Only the series actually drawn advances: CSEM stays at 0 and PW goes to 1.
    EXPECT_EQ(numOf("SERIALES", "SERIALES", SERIAL_KEY("01", "CSEM"), "NUMERO"), 0);
    EXPECT_EQ(numOf("SERIALES", "SERIALES", SERIAL_KEY("01", "PW"), "NUMERO"), 1);
    EXPECT_EQ(fieldOf("F_SHARE", "F_SHARE", kUnit, "SER_CONT2"), "CSEM");
    EXPECT_EQ(contractSerial(nullptr, "01", "SEMA"), "PW");
    EXPECT_EQ(contractSerial(nullptr, "01", "NOPE"), "CPTS");  // a missing project reads F_SHARE
    // Each kind is copied from its project.
    EXPECT_EQ(numOf("ENC_RCI", "ENC_RCI", kUnit + w, "TIP_CONTRA"), 1);
    EXPECT_EQ(numOf("ENC_RCI", "ENC_RCI", kUnit + p, "TIP_CONTRA"), 0);
}

// The billing fields a project leaves blank are read from F_SHARE when used.
TEST_P(ContractRecord, ProjectSettingsFallBackFieldByField) {
    // F_SHARE supplies the defaults, and only SEMA overrides CON_CXC2.
    setRecord("F_SHARE", "F_SHARE", kUnit,
              {{"CON_CXC1", "01"}, {"CON_CXC2", "02"}, {"AGENTE_CXC", "AG1"}});
    setRecord("PROJ_TS", "PROJ_TS", kUnit + "SEMA", {{"CON_CXC2", "09"}});
    const struct {
        const char *proj, *field, *value;
    } cases[] = {
        {"PTOS", "CON_CXC1", "01"},    {"PTOS", "CON_CXC2", "02"}, {"SEMA", "CON_CXC2", "09"},
        {"SEMA", "AGENTE_CXC", "AG1"}, {"", "CON_CXC1", "01"},
    };
    // A blank project code also reads F_SHARE.
    for (const auto& c : cases)
        EXPECT_EQ(projectSetting(nullptr, "01", c.proj, c.field), c.value)
            << c.proj << " " << c.field;
    // The fallback happens on read and is never written back into the project.
    EXPECT_EQ(fieldOf("PROJ_TS", "PROJ_TS", kUnit + "PTOS", "CON_CXC1"),
              "");  // stays blank: follows F_SHARE
}

TEST_P(ContractRecord, BornStateNamesAndLinks) {
    // The appointment exists before the contract, so the contract's links to it can be checked.
    addRow("ENC_CITA", {{"NEGOCIO", kUnit}, {"NUMERO", "A7"}, {"COD_LEAD", "L3"}});
    NewContract c{.codProj = "PTOS",
                  .lead = "L3",
                  .cita = "A7",
                  .producto = "PTOS",
                  .nom1 = "Juan",
                  .apell1 = "Pérez",
                  .apell1_2 = "",
                  .cedula1 = "1-111",
                  .nom2 = "Eva",
                  .apell2 = "Rojas",
                  .apell2_2 = "Vega",
                  .eCivil = 1};
    const QString code = createContract(nullptr, "01", c);
    ASSERT_FALSE(code.trimmed().isEmpty());
    TableRef rci(nullptr, "ENC_RCI");
    ASSERT_TRUE(findContract(rci.get(), "01", code));
    // A new contract starts with ESTADO 1, STATUS 0 and INACTIVO 0, in F_SHARE's ET_NOPREPA stage
    // and MON_CONTRA currency.
    EXPECT_EQ(rci->Num("ESTADO").toLongLong(), 1);
    EXPECT_EQ(rci->Num("STATUS").toLongLong(), 0);
    EXPECT_EQ(rci->Num("INACTIVO").toLongLong(), 0);
    EXPECT_EQ(rci->Str("ETAPA"), "NOPR");
    EXPECT_EQ(rci->Str("FACTURA"), "");
    EXPECT_EQ(rci->Str("MONEDA"), "US");
    // Surname, empty second surname and name: two blanks stay between.
    EXPECT_EQ(rci->Str("NOMBRE1"), "Pérez  Juan");
    EXPECT_EQ(rci->Str("NOMBRE"), "Pérez  Juan");
    // With both surnames filled, single blanks separate the parts.
    EXPECT_EQ(rci->Str("NOMBRE2"), "Rojas Vega Eva");
    EXPECT_EQ(rci->Str("LEAD"), "L3");
    EXPECT_EQ(rci->Str("COD_CITA"), "A7");
    EXPECT_EQ(fieldOf("ENC_RCI2", "ENC_RCI2", kUnit + code, "CODIGO"), code.trimmed());
    // The first client row is keyed by unit, contract and "0001"; its NOMBRE keeps one blank
    // between surname and name.
    EXPECT_EQ(fieldOf("DET_RCI3", "DET_CLIE7", kUnit + code + "0001", "NOMBRE"), "Pérez Juan");
    EXPECT_EQ(fieldOf("DET_RCI3", "DET_CLIE7", kUnit + code + "0001", "PRINCIPAL"), "S");
    // The appointment is found through ENC_CITA21 by the contract code and gets the project's
    // product.
    EXPECT_EQ(fieldOf("ENC_CITA", "ENC_CITA21", kUnit + code, "NUMERO"), "A7");
    EXPECT_EQ(fieldOf("ENC_CITA", "ENC_CITA", kUnit + PADR("A7", 15), "PRODUCTO"), "PTOS");
    // The lookups other folders use.
    EXPECT_TRUE(findContractByLead(rci.get(), "01", "L3"));
    EXPECT_EQ(rci->Str("CODIGO"), code.trimmed());
    EXPECT_FALSE(findContractByDocument(rci.get(), "01", "F1"));
    setRecord("ENC_RCI", "ENC_RCI", kUnit + code, {{"FACTURA", "F1"}, {"CLIE_CXC", "CL9"}});
    EXPECT_TRUE(findContractByDocument(rci.get(), "01", "F1"));
    EXPECT_TRUE(findContractByClient(rci.get(), "01", "CL9"));
    // Lookups are limited to the business unit, so the same code is not found under "02".
    EXPECT_FALSE(findContract(rci.get(), "02", code));
}

TEST_P(ContractRecord, ManualNumbersArePaddedAndChecked) {
    // Blanks around a typed code are trimmed before padding to 15, and sixteen characters give an
    // empty code.
    EXPECT_EQ(manualContractCode("  C-77 "), PADR("C-77", 15));
    EXPECT_EQ(manualContractCode("1234567890123456"), "");
    const QString code = createContract(nullptr, "01", {.codProj = "SEMA", .manualCode = "C-77"});
    EXPECT_EQ(code, PADR("C-77", 15));
    TableRef rci(nullptr, "ENC_RCI", "ENC_RCI");
    EXPECT_TRUE(rci->Seek(kUnit + PADR("C-77", 15)));  // found by the padded key
    // A manual code draws no number from the project's series.
    EXPECT_EQ(numOf("SERIALES", "SERIALES", SERIAL_KEY("01", "PW"), "NUMERO"), 0);

    // A CxC document "D-1" makes that code taken as well.
    addRow("ENC_DTS", {{"NEGOCIO", kUnit}, {"DOCUMENTO", "D-1"}});
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {
        {"C-77", "El contrato no se puede crear pues ya existe el número de contrato digitado"},
        {"D-1",
         "El contrato no se puede crear pues ya existe el número de contrato digitado en una "
         "Cuenta por Cobrar"},
        {"  ", "Falta digitar el número de contrato "},
        {"1234567890123456", "Código de contrato no válido"},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(manualCodeRefusal(nullptr, "01", r.typed).value_or(""),
                  QString::fromUtf8(r.message))
            << r.typed;
        QString why;
        // A blank code is not a refusal when creating, because creation falls back to the series.
        if (QString(r.typed).trimmed().isEmpty()) continue;  // blank draws from the series instead
        EXPECT_EQ(createContract(nullptr, "01", {.codProj = "SEMA", .manualCode = r.typed}, &why),
                  "");
        EXPECT_EQ(why, QString::fromUtf8(r.message));
    }
    // Each refused create leaves no contract and no client row behind.
    EXPECT_EQ(count("ENC_RCI"), 1);
    EXPECT_EQ(count("DET_RCI3"), 1);
}

// Codes and numbers are inverse for 0 through 5; an out-of-range number gives an empty code and an
// unknown code gives 0.
TEST_P(ContractRecord, CivilStatusBothWays) {
    const char* codes[] = {"OT", "CA", "SO", "UN", "SE", "DI"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(civilCode(i), codes[i]);
        EXPECT_EQ(civilNumber(codes[i]), i);
    }
    // The text keeps its trailing blank.
    EXPECT_EQ(civilText(4), "Separado ");
    EXPECT_EQ(civilNumber("XX"), 0);
    EXPECT_EQ(civilCode(6), "");
    EXPECT_EQ(civilCode(-1), "");
    EXPECT_EQ(contractKindText(0), "Puntos");
    EXPECT_EQ(contractKindText(1), "Semanas");
}

INSTANTIATE_TEST_SUITE_P(Engines, ContractRecord, ::testing::ValuesIn(testEngines()),
                         [](const auto& i) { return i.param.toStdString(); });
