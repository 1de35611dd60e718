// The receivables core: numbering, the balance rule, the paid state of
// instalments, movement rates and the all-or-nothing writes.

#include "CxcFixture.h"

#include <QDir>
#include <QSettings>

using namespace kovario;
using namespace kovario::test;

namespace {

// An empty subclass that gives the suite the name Cxc while reusing the fixture's SetUp.
class Cxc : public CxcTest {};

// Keeps the scan's order, so the list comparisons check ordering as well as membership.
QStringList numbers(const std::vector<DocAbierto>& docs) {
    QStringList out;
    for (const DocAbierto& d : docs) out << d.documento;
    return out;
}

// The C10 document checks that the scan for C1 does not match clients whose code merely begins
// with "C1". A2 is in US and is still listed, so currency does not filter the scan.
TEST_P(Cxc, TheOpenDocumentsScanFollowsTheBalance) {
    ASSERT_TRUE(document("A1", "C1", 1000));
    ASSERT_TRUE(document("A2", "C1", 100, "US"));
    ASSERT_TRUE(document("B1", "C10", 500));  // a code that begins like C1's
    ASSERT_TRUE(document("Z0", "C2", 300));
    EXPECT_EQ(numbers(DOCUMENTOS_ABIERTOS(nullptr, "01", "C1")), QStringList({"A1", "A2"}));
    EXPECT_TRUE(DOCUMENTOS_ABIERTOS(nullptr, "01", "C3").empty());

    // Paid in full: it leaves the scan.
    ASSERT_TRUE(GRABA_MOVIMIENTO(nullptr, "01", movement("R1", "CR", {{"A1", "AB", "", 1000, 0, 0}})));
    // A payment of 1000 on 1000 leaves zero, and A1 drops out of the scan.
    EXPECT_EQ(saldo("A1"), Decimal());
    EXPECT_EQ(numbers(DOCUMENTOS_ABIERTOS(nullptr, "01", "C1")), QStringList({"A2"}));

    // A raising concept brings it back above its previous balance.
    ASSERT_TRUE(GRABA_MOVIMIENTO(nullptr, "01", movement("R2", "CR", {{"A1", "CA", "", 40, 0, 0}})));
    // CA raises the balance from 0 to 40, and A1 comes back ahead of A2.
    EXPECT_EQ(saldo("A1"), Decimal(40));
    EXPECT_EQ(numbers(DOCUMENTOS_ABIERTOS(nullptr, "01", "C1")), QStringList({"A1", "A2"}));

    // A client whose only document is settled has none open.
    ASSERT_TRUE(GRABA_MOVIMIENTO(nullptr, "01", movement("R3", "CR", {{"Z0", "AB", "", 300, 0, 0}})));
    EXPECT_TRUE(DOCUMENTOS_ABIERTOS(nullptr, "01", "C2").empty());
}

// C1's total is 1000.10 + 0.20 = 1000.30 over 2 documents, and an unknown client gives zero. The
// full list is expected in code order C1, C10, C2, and it still includes C2 after its balance is
// paid off.
TEST_P(Cxc, BalancesAreSummedPerClient) {
    ASSERT_TRUE(document("A1", "C1", dec("1000.10")));
    ASSERT_TRUE(document("A2", "C1", dec("0.20")));
    ASSERT_TRUE(document("B1", "C10", 500));  // a code that begins like C1's
    ASSERT_TRUE(document("Z0", "C2", 300));
    ASSERT_TRUE(
        GRABA_MOVIMIENTO(nullptr, "01", movement("R1", "CR", {{"Z0", "AB", "", 300, 0, 0}})));
    const SaldoCliente c1 = SALDO_CLIENTE("01", "C1");
    EXPECT_EQ(c1.saldo.toString(2), "1000.30");
    EXPECT_EQ(c1.documentos, 2);
    EXPECT_EQ(SALDO_CLIENTE("01", "C9").saldo, Decimal());
    const auto all = SALDOS_CLIENTES("01");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].cliente, "C1");
    EXPECT_EQ(all[1].cliente, "C10");
    EXPECT_EQ(all[1].saldo, Decimal(500));
    EXPECT_EQ(all[2].cliente, "C2");
    EXPECT_EQ(all[2].saldo, Decimal());  // settled, still listed with its document
    EXPECT_EQ(all[2].documentos, 1);
}

// A CR movement applies 25000 to a US document with US at 500: 25000 / 500 = 50, so the balance
// goes from 100 to 50. The detail line keeps the typed 25000, the previous balance 100 and the new
// balance 50. Of the two rates passed, only US is stored.
TEST_P(Cxc, ARateLineConvertsTheAppliedAmountIntoTheDocumentsCurrency) {
    ASSERT_TRUE(document("U1", "C1", 100, "US"));
    ASSERT_TRUE(GRABA_MOVIMIENTO(nullptr, "01",
                                 movement("R1", "CR", {{"U1", "AB", "", dec("25000.0000"), 0, 0}},
                                          {{"US", 500}, {"CR", 1}})));
    EXPECT_EQ(saldo("U1"), dec("50.00"));
    TableRef line(nullptr, "DTS_MOVE", "DET_MOVE");
    ASSERT_TRUE(line->Seek(kUnit + PADR("R1", 15)));
    EXPECT_EQ(line->Num("SALDO_ANT"), Decimal(100));
    EXPECT_EQ(line->Num("SALDO"), Decimal(50));
    EXPECT_EQ(line->Num("MONTO"), Decimal(25000));
    EXPECT_EQ(count("DTS_MOV3"), 1);  // the accounting currency gets no rate line
}

// Both stored rates are quoted against CR. US→CR is 500 and CR→US is 1/500 = 0.002. US→EU is
// 500/625 = 0.8 and EU→US is 625/500 = 1.25. The same currency gives 1, and so does a movement
// that has no rate rows.
TEST_P(Cxc, XCambioGoesThroughTheAccountingCurrency) {
    addRow("DTS_MOV3", {{"NEGOCIO", kUnit}, {"MOVIMIENTO", "R1"}, {"MONEDA_1", "US"}, {"MONEDA_2", "CR"},
                        {"CAMBIO", 500}});
    addRow("DTS_MOV3", {{"NEGOCIO", kUnit}, {"MOVIMIENTO", "R1"}, {"MONEDA_1", "EU"}, {"MONEDA_2", "CR"},
                        {"CAMBIO", 625}});
    struct Case {
        const char *mov, *a, *b;
        Decimal expected;
    } cases[] = {
        {"R1", "US", "CR", Decimal(500)},  {"R1", "CR", "US", dec("0.002")}, {"R1", "US", "EU", dec("0.8")},
        {"R1", "EU", "US", dec("1.25")},   {"R1", "US", "US", Decimal(1)},   {"R1", "CR", "CR", Decimal(1)},
        {"R9", "US", "CR", Decimal(1)},  // a movement without rate lines
    };
    for (const Case& c : cases)
        EXPECT_EQ(X_CAMBIO(nullptr, "01", c.mov, c.a, c.b), c.expected) << c.mov << ' ' << c.a << "->" << c.b;
}

TEST_P(Cxc, HoraInvPutsTheLaterAdjustmentOfADayFirst) {
    // Each part is subtracted from 24, 60 and 60: 08:15:30 gives 16:45:30, 00:00:00 gives
    // 24:60:60, and 23:59:59 gives 01:01:01.
    EXPECT_EQ(HORA_INV("08:15:30"), "16:45:30");
    EXPECT_EQ(HORA_INV("00:00:00"), "24:60:60");
    EXPECT_EQ(HORA_INV("23:59:59"), "01:01:01");
    for (const char* hora : {"08:15:30", "16:45:30", "09:00:00"})
        addRow("DET_DTS3", {{"NEGOCIO", kUnit}, {"DOCUMENTO", "A1"}, {"FECHA", QDate(2024, 2, 1)}, {"HORA", hora},
                            {"HORA_INV", HORA_INV(hora)}});
    // The inverses stored are 16:45:30, 08:15:30 and 15:60:60. The smallest, 08:15:30, belongs to
    // the latest hour, 16:45:30, which is the row the seek is expected to land on.
    TableRef t(nullptr, "DET_DTS3", "DET_DTS3");
    ASSERT_TRUE(t->Seek(kUnit + PADR("A1", 15)));
    EXPECT_EQ(t->Str("HORA"), "16:45:30");
}

// 1500 is spread over three rows of 1000 due Jan 1, Feb 1 and Mar 1. The first row is fully paid
// and so not overdue. The second has 500 pending and, on Feb 15, is 14 days past Feb 1. The third
// is not yet due, with all 1000 pending.
TEST_P(Cxc, InstalmentsArePaidInDueDateOrderFromTheBalance) {
    ASSERT_TRUE(document("P1", "C1", 3000, "CR",
                         {{QDate(2024, 1, 1), 1000, 0, 0, 0},
                          {QDate(2024, 2, 1), 1000, 0, 0, 0},
                          {QDate(2024, 3, 1), 1000, 0, 0, 0}}));
    ASSERT_TRUE(GRABA_MOVIMIENTO(nullptr, "01", movement("R1", "CR", {{"P1", "AB", "", 1500, 0, 0}})));
    const auto rows = ESTADO_CUOTAS(nullptr, "01", "P1", QDate(2024, 2, 15));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].pagada);
    EXPECT_FALSE(rows[0].vencida);
    EXPECT_FALSE(rows[1].pagada);
    EXPECT_EQ(rows[1].pendiente, Decimal(500));
    EXPECT_TRUE(rows[1].vencida);
    EXPECT_EQ(rows[1].diasAtraso, 14);
    EXPECT_FALSE(rows[2].vencida);
    EXPECT_EQ(rows[2].pendiente, Decimal(1000));

    // Unrounded row amounts are compared at 2 decimals.
    const auto odd = ESTADO_CUOTAS({{QDate(2024, 1, 1), dec("33.333")}, {QDate(2024, 2, 1), dec("33.333")}},
                                   dec("66.67"), dec("33.34"), QDate(2024, 1, 20));
    EXPECT_TRUE(odd[0].pagada);
    EXPECT_EQ(odd[1].pagado, dec("0.00"));
}

TEST_P(Cxc, ADocumentWithoutScheduleGetsOneRowDueAtItsTerm) {
    // VENCE is 2024-01-01 plus 30 days. Without a plan, one DTS_PARC row and one ENC_DTS2 row are
    // written.
    ASSERT_TRUE(document("F1", "C1", 250));
    TableRef d(nullptr, "ENC_DTS", "DOCUMENT");
    ASSERT_TRUE(d->Seek(kUnit + PADR("F1", 15)));
    EXPECT_EQ(d->Date("VENCE"), QDate(2024, 1, 31));  // FECHA + PLAZO 30
    EXPECT_EQ(d->Num("BRUTO"), Decimal(250));
    EXPECT_EQ(count("DTS_PARC"), 1);
    EXPECT_EQ(count("ENC_DTS2"), 1);
    const auto rows = ESTADO_CUOTAS(nullptr, "01", "F1", QDate(2024, 1, 1));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].fecha, QDate(2024, 1, 31));
    // Saving the same number again fails and adds no header row.
    EXPECT_FALSE(document("F1", "C1", 10));  // a number is unique in the unit
    EXPECT_EQ(count("ENC_DTS"), 1);
}

TEST_P(Cxc, TypedReceiptNumbersAreCheckedAndDrawnOnesAreNot) {
    // Saving ABC123 first makes the typed "ABC123" below a duplicate.
    ASSERT_TRUE(GRABA_MOVIMIENTO(nullptr, "01", movement("ABC123", "CR", {})));
    struct Case {
        const char* typed;
        // The minimum-length message contains the minimum right-aligned in a wider field, which is
        // why the expected text has spaces before the 5.
        const char* expected;  // empty: accepted
    } cases[] = {
        {"", "El # de Recibo no debe estar vacío"},
        {"1234", "La Longitud del Consecutivo Manual debe ser mayor a    5"},
        {"ABC123", "Este recibo ya fue creado: ABC123"},
        {"ABC124", ""},
    };
    for (const Case& c : cases) {
        // The list is cleared for each case, so lastMessage reflects only this call, and an empty
        // expectation means nothing was shown.
        messages().clear();
        const QString n = NUMERO_RECIBO(nullptr, "01", "01", c.typed);
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.expected)) << c.typed;
        // A refused number comes back blank. The expected text is non-empty exactly in the refused
        // cases.
        EXPECT_EQ(n.trimmed().isEmpty(), *c.expected != 0) << c.typed;
    }
    // A drawn number skips the length check: "R01" has 3 characters, yet block 02 sets no minimum.
    EXPECT_EQ(NUMERO_RECIBO(nullptr, "01", "02").trimmed(), "R01");  // shorter than any minimum: fine
    EXPECT_EQ(NUMERO_RECIBO(nullptr, "01", "03"), QString());
    EXPECT_EQ(lastMessage(), "Consecutivo de Recibo no existe: NOPE");
    EXPECT_EQ(NUMERO_RECIBO(nullptr, "01", "77"), QString());
    EXPECT_EQ(lastMessage(), "No se encuentra el Block de Recibos: 77");
    EXPECT_EQ(BLOCK_AUTOMATICO(nullptr, "01", "FA"), "02");
}

TEST_P(Cxc, DocumentNumbersComeFromTheConceptsSerialOrTheSettingsFile) {
    // FA draws from serial FAC (F plus 6 digits). NC reads the typed number, which comes back with
    // its spaces trimmed.
    EXPECT_EQ(NUMERO_DOCUMENTO(nullptr, "01", "FA").trimmed(), "F000001");
    EXPECT_EQ(NUMERO_DOCUMENTO(nullptr, "01", "NC", " NC-7 ").trimmed(), "NC-7");
    addRow("SERIALES", {{"NEGOCIO", kUnit}, {"CODIGO", "LOCAL"}, {"PREFIJO", "L"}, {"INDENT", 3}});
    {
        // The inner scope destroys the QSettings object, which writes the file before
        // NUMERO_DOCUMENTO reads it.
        QSettings ini(QDir(inst->session().home()).filePath("VELLUMAR.INI"), QSettings::IniFormat);
        ini.setValue("CONCEPT1/CONCEPTOFA", "LOCAL");
    }
    // With SERI_LOCAL set, FA takes its serial from the settings key CONCEPT1/CONCEPTOFA. That key
    // is LOCAL (prefix L, 3 digits), which gives L001.
    setRecord("CONC1_TS", "CONCEPT1", kUnit + "FA", {{"SERI_LOCAL", 1}});
    EXPECT_EQ(NUMERO_DOCUMENTO(nullptr, "01", "FA").trimmed(), "L001");
    // SERI_LOCAL is cleared and the serial is pointed at NADA, which has no row, so no number is
    // produced.
    setRecord("CONC1_TS", "CONCEPT1", kUnit + "FA", {{"SERI_LOCAL", 0}, {"SERIAL", "NADA"}});
    EXPECT_EQ(NUMERO_DOCUMENTO(nullptr, "01", "FA"), QString());  // refused by the serial service
}

TEST_P(Cxc, TheMarginWritesASmallRemainderAsZero) {
    setRecord("F_FAC_TS", "F_FAC", kUnit, {{"MARGEN_SAL", dec("0.05")}});
    ASSERT_TRUE(document("M1", "C1", 100));
    // 100 − 99.96 leaves 0.04, which is within the 0.05 margin, so zero is stored.
    ASSERT_TRUE(GRABA_MOVIMIENTO(nullptr, "01", movement("R1", "CR", {{"M1", "AB", "", dec("99.96"), 0, 0}})));
    EXPECT_EQ(saldo("M1"), Decimal());
    // 100 − 99.94 = 0.06 exceeds the 0.05 margin and is kept. Without a margin, 100 − 50 gives 50.
    // The last call adds instead: 100 + 10 = 110.
    EXPECT_EQ(NUEVO_SALDO(100, dec("99.94"), 1, 0, dec("0.05")), dec("0.06"));
    EXPECT_EQ(NUEVO_SALDO(100, 50, 1, 0, 0), Decimal(50));
    EXPECT_EQ(NUEVO_SALDO(100, 10, 0, 1, 0), Decimal(110));  // no rate: taken as 1
}

// Adds everything a movement needs to post to accounting: AFECTA_CON on, the journal serial AS03,
// accounts 1101 and 1201 linked as CAJA and CXC, and documents A1 (1000) and A2 (500), which
// expectUntouched checks.
class CxcPosting : public CxcTest {
protected:
    void SetUp() override {
        CxcTest::SetUp();
        setRecord("F_FAC_TS", "F_FAC", kUnit, {{"AFECTA_CON", 1}});
        setRecord("NEGOCIOS", "NEGOCIOS", kUnit, {{"DIARIO3", "AS03"}});
        addRow("SERIALES", {{"NEGOCIO", kUnit}, {"CODIGO", "AS03"}, {"PREFIJO", "AS"}, {"INDENT", 5}});
        for (const char* c : {"1101", "1201"}) addRow("CUENTAS", {{"NEGOCIO", kUnit}, {"CUENTA", c}});
        addRow("LIGAS", {{"NEGOCIO", kUnit}, {"CODIGO", "CAJA"}, {"CUENTA", "1101"}, {"TIPO", 1}});
        addRow("LIGAS", {{"NEGOCIO", kUnit}, {"CODIGO", "CXC"}, {"CUENTA", "1201"}, {"TIPO", 0}});
        ASSERT_TRUE(document("A1", "C1", 1000));
        ASSERT_TRUE(document("A2", "C1", 500));
    }
    Asiento asiento(const QString& mov) {
        // Two lines of 600 in CR at rate 1, on CAJA and CXC, matching the 400 + 200 applied in the
        // posting test.
        return {"03", QDate(2024, 2, 1), mov, {{"CAJA", 600, "CR", 1, "Abono", false}, {"CXC", 600, "CR", 1, "Abono", false}}};
    }
    // Confirms a failed call left no movement, detail, payment, rate or journal rows, and left
    // both balances as created.
    void expectUntouched() {
        EXPECT_EQ(count("EDTS_MOV"), 0);
        EXPECT_EQ(count("DTS_MOVE"), 0);
        EXPECT_EQ(count("DTS_MOV2"), 0);
        EXPECT_EQ(count("DTS_MOV3"), 0);
        EXPECT_EQ(count("DET_AS"), 0);
        EXPECT_EQ(count("ENC_AS"), 0);
        EXPECT_EQ(saldo("A1"), Decimal(1000));
        EXPECT_EQ(saldo("A2"), Decimal(500));
    }
};

TEST_P(CxcPosting, AMovementAndItsEntryAreWrittenTogether) {
    const Asiento a = asiento("R1");
    ASSERT_TRUE(GRABA_MOVIMIENTO(nullptr, "01",
                                 movement("R1", "CR", {{"A1", "AB", "", 400, 0, 0}, {"A2", "AB", "", 200, 0, 0}}),
                                 &a));
    // 1000 − 400 = 600 and 500 − 200 = 300. Two lines give two detail rows and two journal lines,
    // and the single form of payment gives one DTS_MOV2 row.
    EXPECT_EQ(saldo("A1"), Decimal(600));
    EXPECT_EQ(saldo("A2"), Decimal(300));
    EXPECT_EQ(count("DTS_MOVE"), 2);
    EXPECT_EQ(count("DTS_MOV2"), 1);
    EXPECT_EQ(count("DET_AS"), 2);
}

TEST_P(CxcPosting, AFailureInTheMiddleLeavesNothing) {
    const Asiento a = asiento("R1");
    // The second line's document does not exist: the first line is undone too.
    EXPECT_FALSE(GRABA_MOVIMIENTO(
        nullptr, "01",
        movement("R1", "US", {{"A1", "AB", "", 1, 0, 0}, {"NOEXISTE", "AB", "", 1, 0, 0}}, {{"US", 500}}), &a));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().title, "ERROR DE INTEGRIDAD DE DATOS");
    EXPECT_EQ(messages().back().text, "Error al procesar documento:NOEXISTE");
    expectUntouched();

    // A concept that may not touch the document.
    addRow("CONC2_TS", {{"NEGOCIO", kUnit}, {"CODIGO", "XX"}, {"TIPO", 0}, {"PERMITIDO", 1}});
    EXPECT_FALSE(GRABA_MOVIMIENTO(nullptr, "01",
                                  movement("R1", "CR", {{"A1", "AB", "", 1, 0, 0}, {"A2", "XX", "", 1, 0, 0}}), &a));
    EXPECT_EQ(lastMessage(), "Tipo no aplicable en un Movimiento");
    expectUntouched();

    // A posting refused after the lines were written (a link without its account).
    addRow("LIGAS", {{"NEGOCIO", kUnit}, {"CODIGO", "ROTA"}, {"CUENTA", "9999"}, {"TIPO", 0}});
    Asiento rota = a;
    rota.partidas.back().liga = "ROTA";
    EXPECT_FALSE(GRABA_MOVIMIENTO(nullptr, "01", movement("R1", "CR", {{"A1", "AB", "", 1, 0, 0}}), &rota));
    expectUntouched();

    // Inside the caller's transaction: its earlier writes go too.
    {
        // Inside the caller's Transaction, the failure also removes A3, which was written before
        // it, leaving only A1 and A2.
        Transaction tr;
        ASSERT_TRUE(document("A3", "C1", 10));
        EXPECT_FALSE(GRABA_MOVIMIENTO(nullptr, "01", movement("R1", "CR", {{"NOEXISTE", "AB", "", 1, 0, 0}})));
    }
    EXPECT_EQ(count("ENC_DTS"), 2);
    expectUntouched();
}

// Each suite runs once for each engine returned by testEngines, with instances named by engine.
INSTANTIATE_TEST_SUITE_P(Engines, Cxc, ::testing::ValuesIn(testEngines()), engineName);
INSTANTIATE_TEST_SUITE_P(Engines, CxcPosting, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
