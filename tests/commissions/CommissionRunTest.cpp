// The generation run and the single-contract computation, on both engines:
// the figures of the tables, the reruns that add nothing, the adjustment
// pass, and runs that stop before writing anything.

#include "CommissionEngine.h"
#include "CommissionsFixture.h"
#include "RangeRow.h"

#include <QProcess>

using namespace kovario;
using namespace kovario::test;

namespace {

RunOptions march() {
    RunOptions o;
    o.fechaPago = QDate(2014, 3, 31);
    o.ventaDesde = QDate(2014, 3, 1);
    o.ventaHasta = QDate(2014, 3, 31);
    o.salas = {QStringLiteral("S1")};
    return o;
}

// Liner 1 earns amounts, closer 1 percentages, by the down-payment column.
Fields linerAndCloser() {
    return {{"ES_LIN1", 1},
            {"ES_CLOS1", 1},
            {"LIN1_1", "100,200,300,0,0,0,0,0,0,0,1,999999,"},
            {"T_LINER1", 0},
            {"CLOS1_1", "1,2,4.5,0,0,0,0,0,0,0,1,999999,"},
            {"T_CLOSER1", 1}};
}

}  // namespace

class CommissionRun : public CommissionsTest {};

TEST_P(CommissionRun, PaysLinerAmountAndCloserPercentageOnceAndARerunAddsNothing) {
    table("T1", linerAndCloser());
    sale({"C1"});
    const RunResult first = GENERAR_COMISIONES("01", march());
    EXPECT_EQ(first.error, QString());
    EXPECT_EQ(rows(), QStringList{"C1|0|300|450|0|0"});
    EXPECT_EQ(rows({"TABLA", "FECHA", "LINER2", "OPC", "HOST", "OTRO1", "AJUS_LIN1", "T_CLOSER1"}),
              QStringList{"T1|20140331|0|0|0|0|0|0"});

    const RunResult again = GENERAR_COMISIONES("01", march());
    EXPECT_EQ(again.error, QString());
    EXPECT_TRUE(again.rows.empty());
    EXPECT_EQ(rows().size(), 1);
}

// The metric is the down-payment percentage rounded to one decimal, then its
// integer part; a price of 0 gives 0.
TEST_P(CommissionRun, TheDownPaymentPicksTheColumn) {
    table("T1", linerAndCloser());
    struct Case {
        const char* contract;
        long long prima;
        const char* row;
    };
    const Case cases[] = {
        {"C1", 3496, "C1|0|300|450|0|0"},  // 34.96 -> 35.0: third column
        {"C2", 3494, "C2|0|200|200|0|0"},  // 34.94 -> 34.9: second
        {"C3", 1994, "C3|0|100|100|0|0"},  // 19.94 -> 19.9: first
        {"C4", 1996, "C4|0|200|200|0|0"},  // 19.96 -> 20.0: second
    };
    QStringList expected;
    for (const Case& c : cases) {
        sale({c.contract, "L01", "C01", "", "S1", QDate(2014, 3, 15), 10000, c.prima});
        expected << QString::fromLatin1(c.row);
    }
    GENERAR_COMISIONES("01", march());
    EXPECT_EQ(rows(), expected);
}

TEST_P(CommissionRun, ClosersShareTheFirstClosersCommission) {
    Fields shared{{"ES_LIN1", 1},
                  {"ES_CLOS1", 1},
                  {"ES_CLOS2", 1},
                  {"SHAR_CLOS2", 1},
                  {"LIN1_1", column3("1000")},
                  {"CLOS1_1", column3("800")},
                  {"CLOS2_1", column3("5000")}};
    table("T1", shared);
    sale({"C1", "L01", "C01", "C02"});
    // The liner who also closes: his halves go to the second closer too.
    sale({"C2", "P01", "P01", "C02"});
    GENERAR_COMISIONES("01", march());
    EXPECT_EQ(rows(), (QStringList{"C1|0|1000|400|400|0", "C2|0|500|400|900|0"}));
}

TEST_P(CommissionRun, ALinerWhoClosesSplitsBothCommissions) {
    table("T1", {{"ES_LIN1", 1},
                 {"ES_CLOS1", 1},
                 {"ES_CLOS2", 1},
                 {"SHAR_CLOS2", 1},
                 {"LIN1_1", column3("1000")},
                 {"CLOS1_1", column3("1000")}});
    sale({"C1", "P01", "P01", "C02"});
    GENERAR_COMISIONES("01", march());
    EXPECT_EQ(rows(), QStringList{"C1|0|500|500|1000|0"});
}

// Which sales the run takes: stage, room, cancellation, an existing row; and
// the monthly range of a row that pays only within it.
TEST_P(CommissionRun, TakesOnlyEarningSalesOfTheChosenRoomsWithoutRows) {
    table("T1", linerAndCloser());
    sale({"C1"});
    sale({"C2", "L01", "C01", "", "S2"});  // room not chosen
    sale({"C3", "L01", "C01", "", "S1", QDate(2014, 3, 15), 10000, 3496, "US",
          "PEND"});  // stage earns nothing
    sale({"C4"});
    setRecord("ENC_RCI", "ENC_RCI", kUnit + PADR("C4", 15), {{"ANULADO", 1}});
    sale({"C5"});
    addRow("DET_RCI7", {{"NEGOCIO", kUnit}, {"CONTRATO", "C5"}, {"TABLA", "X"}});
    GENERAR_COMISIONES("01", march());
    EXPECT_EQ(rows({"CONTRATO", "TABLA"}), (QStringList{"C1|T1", "C5|X"}));
}

TEST_P(CommissionRun, RefusesIncompleteOptionsAndOtherModes) {
    table("T1", linerAndCloser());
    sale({"C1"});
    struct Case {
        void (*change)(RunOptions&);
        const char* message;
    };
    const Case cases[] = {
        {[](RunOptions& o) { o.fechaPago = QDate(); }, "Faltar definir la fecha de aplicación"},
        {[](RunOptions& o) { o.ventaDesde = QDate(); },
         "Faltar definir la fecha inicial del rango de venta"},
        {[](RunOptions& o) { o.ventaHasta = QDate(); },
         "Faltar definir la fecha final del rango de venta"},
        {[](RunOptions& o) { o.ventaDesde = QDate(2014, 4, 1); },
         "El rango de venta esta mal definido"},
    };
    for (const Case& c : cases) {
        RunOptions o = march();
        c.change(o);
        EXPECT_EQ(GENERAR_COMISIONES("01", o).error, QString::fromUtf8(c.message));
    }
    setRecord("F_SHARE", "F_SHARE", kUnit, {{"CALC_COMIS", 0}});
    EXPECT_EQ(GENERAR_COMISIONES("01", march()).error,
              QStringLiteral(
                  "Esta opción no se puede utilizar con la configuración actual de comisiones"));
    EXPECT_TRUE(rows().isEmpty());
}

// A sale in a currency without a rate to the totals' currency, or an amount
// too large for its field, stops the run: no row of any contract stays.
TEST_P(CommissionRun, ARunThatFailsMidwayLeavesNoRow) {
    table("T1", linerAndCloser());
    sale({"C1"});
    sale({"C2", "L02", "C02", "", "S1", QDate(2014, 3, 16), 10000, 3496, "CR"});
    const RunResult noRate = GENERAR_COMISIONES("01", march());
    EXPECT_TRUE(noRate.error.contains("CR") && noRate.error.contains("US") &&
                noRate.error.contains("16/03/14"))
        << noRate.error.toStdString();
    EXPECT_TRUE(rows().isEmpty());

    setRecord("ENC_RCI", "ENC_RCI", kUnit + PADR("C2", 15),
              {{"MONEDA", "US"}, {"PRECIO", 100000000}});
    setRecord("ENC_CITA", "ENC_CITA", kUnit + PADR("AC2", 15), {{"OFIC_TOUR", "S2"}});
    addRow("TOUR_OFI", {{"NEGOCIO", kUnit}, {"CODIGO", "S2"}});
    table("T0", {{"L_OFIC", "[S2]"},
                 {"ES_LIN1", 1},
                 {"ES_CLOS1", 1},
                 {"CLOS1_1", "99999999,0,0,0,0,0,0,0,0,0,1,999999999,"},
                 {"T_CLOSER1", 1}});
    RunOptions both = march();
    both.salas << "S2";
    const RunResult tooLarge = GENERAR_COMISIONES("01", both);
    EXPECT_FALSE(tooLarge.error.isEmpty());
    EXPECT_TRUE(rows().isEmpty());
}

// Another workstation's run holds the unit: this one is refused at once.
TEST_P(CommissionRun, TwoRunsOfAUnitNeverOverlap) {
    table("T1", linerAndCloser());
    sale({"C1"});
    QProcess holder;
    holder.start(QStringLiteral(LOCK_HOLDER), {inst->home(), "F_SHARE", "1", "0"});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    ASSERT_EQ(holder.readLine().trimmed(), "LOCKED");
    EXPECT_EQ(GENERAR_COMISIONES("01", march()).error,
              QStringLiteral("Otra estación está generando las comisiones de esta unidad"));
    holder.kill();
    holder.waitForFinished(10000);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(GENERAR_COMISIONES("01", march()).error, QString());
    EXPECT_EQ(rows().size(), 1);
}

// An applied row of a sale in the range is compared with a fresh computation;
// the difference goes to the new row of the same person, all or nothing.
TEST_P(CommissionRun, TheAdjustmentCarriesDifferencesOfAppliedRowsOnce) {
    table("T1", linerAndCloser());
    sale({"C0", "L01", "C01", "", "S1", QDate(2014, 3, 2)});
    addRow("DET_RCI7", {{"NEGOCIO", kUnit},
                        {"CONTRATO", "C0"},
                        {"TABLA", "T1"},
                        {"APLICADO", 1},
                        {"APLI_LIN1", 250},
                        {"APLI_CLOS1", 450}});
    // Its OPC difference has nobody to go to: nothing of this row is carried.
    sale({"C9", "L01", "C01", "", "S1", QDate(2014, 3, 3)});
    addRow("DET_RCI7", {{"NEGOCIO", kUnit},
                        {"CONTRATO", "C9"},
                        {"TABLA", "T1"},
                        {"APLICADO", 1},
                        {"APLI_LIN1", 290},
                        {"APLI_OPC", 50}});
    // An unapplied row is not compared.
    sale({"C8", "L01", "C01", "", "S1", QDate(2014, 3, 4)});
    addRow("DET_RCI7", {{"NEGOCIO", kUnit}, {"CONTRATO", "C8"}, {"TABLA", "T1"}, {"APLI_LIN1", 1}});
    sale({"C1"});
    RunOptions o = march();
    o.ajustar = true;
    EXPECT_EQ(GENERAR_COMISIONES("01", o).error, QString());
    const QStringList fields{"CONTRATO", "AJUS_LIN1", "AJUS_CLOS1", "TXT_LIN1", "AJUSTADO"};
    EXPECT_EQ(rows(fields),
              (QStringList{"C0|0|0||1", "C1|50|0|Ajuste por pago. Periodo: 01/03/14  31/03/14|0",
                           "C8|0|0||0", "C9|0|0||0"}));
    // A second run compares nothing again: C0 is adjusted, C9 still cannot be.
    sale({"C2", "L01", "C01", "", "S1", QDate(2014, 3, 20)});
    GENERAR_COMISIONES("01", o);
    EXPECT_EQ(rows(fields).filter("C2|"), QStringList{"C2|0|0||0"});
}

TEST_P(CommissionRun, TheSpiffPassAddsARowEachRun) {
    table("T1", linerAndCloser());
    Fields spiff = linerAndCloser();
    spiff.push_back({"TIPO_CALC", 2});
    table("T2", spiff);
    sale({"C1"});
    RunOptions o = march();
    o.spiff = true;
    o.spiffDesde = o.ventaDesde;
    o.spiffHasta = o.ventaHasta;
    GENERAR_COMISIONES("01", o);
    GENERAR_COMISIONES("01", o);
    EXPECT_EQ(rows({"CONTRATO", "TABLA", "TIPO_CALC", "LINER1"}),
              (QStringList{"C1|T1|0|300", "C1|T2|2|300", "C1|T2|2|300"}));
}

// A converter's commission goes to the closers present, in the contract's currency.
TEST_P(CommissionRun, ConvertersPayTheClosersPresent) {
    table("T1", linerAndCloser());
    addRow("CONVERT", {{"NEGOCIO", kUnit}, {"CODIGO", "CENA"}, {"COMISION", 50}, {"TIP_COMIS", 0}});
    addRow("CONVERT", {{"NEGOCIO", kUnit},
                       {"CODIGO", "TOUR"},
                       {"COMISION", 10},
                       {"TIP_COMIS", 1},
                       {"COSTO", 300}});
    sale({"C1"});
    for (const char* c : {"CENA", "TOUR"})
        addRow("DET_LEA4",
               {{"NEGOCIO", kUnit}, {"NUMERO", "L"}, {"COD_CONVER", c}, {"COD_CONTRA", "C1"}});
    addRow("DET_LEA4", {{"NEGOCIO", kUnit},
                        {"NUMERO", "L"},
                        {"COD_CONVER", "CENA"},
                        {"COD_CONTRA", "C1"},
                        {"F_ANULA", QDate(2014, 3, 20)}});
    GENERAR_COMISIONES("01", march());
    EXPECT_EQ(rows(), QStringList{"C1|0|300|530|0|0"});
}

// At activation: the contract counts in its own totals whatever its stage,
// and a second computation adds no kind it already has.
TEST_P(CommissionRun, TheActivationComputesOneContractInsideTheCallersTransaction) {
    table("T1", linerAndCloser());
    Fields expenses = linerAndCloser();
    expenses.push_back({"TIPO_CALC", 1});
    table("T2", expenses);
    sale({"C1", "L01", "C01", "", "S1", QDate(2014, 3, 15), 10000, 3496, "US", "PEND"});
    setRecord("ENC_RCI", "ENC_RCI", kUnit + PADR("C1", 15), {{"T_GASTO1", 400}, {"T_GASTO3", 600}});
    {
        Transaction tx(0, 2, true);
        const auto made = COMISION_CONTRATO("01", "C1", QDate(2014, 4, 2));
        ASSERT_EQ(made.size(), 2u);
        EXPECT_EQ(made[1].monto[kCloser1], Decimal(45));  // 4.5 % of the expenses
        tx.commit();
    }
    EXPECT_EQ(rows({"CONTRATO", "TIPO_CALC", "TABLA", "FECHA", "LINER1", "CLOSER1"}),
              (QStringList{"C1|0|T1|20140402|300|450", "C1|1|T2|20140402|300|45"}));
    EXPECT_TRUE(COMISION_CONTRATO("01", "C1", QDate(2014, 4, 3)).empty());
    EXPECT_EQ(rows().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, CommissionRun, ::testing::ValuesIn(testEngines()),
                         [](const auto& i) { return i.param.toStdString(); });

// Mode 1: the table of the sale's source type, room and product; a row whose
// monthly range the person's total misses gives way to the second row, and a
// row without a monthly range pays whatever the total.
TEST_P(CommissionRun, TheFortnightRunOfModeOneFallsBackToTheSecondRow) {
    setRecord("F_SHARE", "F_SHARE", kUnit, {{"CALC_COMIS", 1}});
    table("T1", {{"FUENTE", "0"},
                 {"OFIC_TOUR", "S1"},
                 {"ES_LIN1", 1},
                 {"ES_CLOS1", 1},
                 {"LIN1_1", "100,200,300,0,0,0,0,0,0,0,1,5000,"},
                 {"LIN1_2", "10,20,30,0,0,0,0,0,0,0,0,0,"},
                 {"CLOS1_1", "1,2,4.5,0,0,0,0,0,0,0,0,0,"},
                 {"T_CLOSER1", 1}});
    table("T2", {{"FUENTE", "0"}, {"OFIC_TOUR", "S2"}, {"ES_LIN1", 1}, {"ES_CLOS1", 1}});
    sale({"C1"});
    FortnightOptions o;
    o.fechaAplicacion = QDate(2014, 3, 15);
    o.ventaDesde = QDate(2014, 3, 1);
    o.ventaHasta = QDate(2014, 3, 31);
    o.salas = {QStringLiteral("S1")};
    EXPECT_EQ(GENERAR_QUINCENA("01", o).error, QString());
    EXPECT_EQ(rows({"CONTRATO", "TABLA", "FECHA", "LINER1", "CLOSER1"}),
              QStringList{"C1|T1|20140315|30|450"});
    EXPECT_EQ(GENERAR_COMISIONES("01", march()).error,
              QStringLiteral(
                  "Esta opción no se puede utilizar con la configuración actual de comisiones"));
    EXPECT_TRUE(GENERAR_QUINCENA("01", o).rows.empty());
}
