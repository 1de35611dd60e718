// Rate lookups in both stored directions, the daily projection, the freshness
// check, a second rate of one date, and the rename of a currency code.

#include "Monedas.h"
#include "ServicesFixture.h"

using namespace kovario;
using namespace kovario::test;

namespace {

// Parses a Latin-1 literal into a Decimal and dereferences the result, so every literal passed in
// must be a well-formed number.
Decimal dec(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }

// Fixture for the currency tests. XMANEJO_TC is assigned directly rather than through the
// installation, and some tests set it to 1, so it is zeroed before and after each test to keep it
// from leaking into the next one.
class Monedas : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        XMANEJO_TC = 0;
    }
    void TearDown() override { XMANEJO_TC = 0; }
    // Adds a T_CAMBIO row of kUnit from m1 to m2, effective on fecha and valid until 2090, with
    // cambio as rate 1 and cambio2 as rate 2.
    void rate(const char* m1, const char* m2, QDate fecha, const char* cambio, const char* cambio2 = "0") {
        addRow("T_CAMBIO", {{"NEGOCIO", kUnit}, {"MONEDA1", m1}, {"MONEDA2", m2}, {"FECHA", fecha},
                            {"LIMITE", QDate(2090, 1, 1)}, {"CAMBIO", dec(cambio)}, {"CAMBIO2", dec(cambio2)}});
    }
    void currency(const char* code, const char* desc) {
        addRow("MONEDAS", {{"NEGOCIO", kUnit}, {"CODIGO", code}, {"DESCRIP", desc}, {"SIMBOLO", "$"}});
    }
};

// A lookup takes the latest row on or before the date. 15 March uses the 1 March rate of 500, 1
// April uses 510, and 2015 reads April's rate 2 of 505. 28 February comes before any row and
// yields 0, and equal currencies give 1.
TEST_P(Monedas, LookupsServeBothDirectionsOnAndBetweenRateDates) {
    rate("US", "CR", QDate(2014, 3, 1), "500");
    rate("US", "CR", QDate(2014, 4, 1), "510", "505");
    rate("EU", "US", QDate(2014, 1, 1), "1.25");  // another pair between them in the tag
    TableRef t(nullptr, QStringLiteral("T_CAMBIO"));
    // tasa picks which stored rate is read. factor is the plain multiplier; xsigned is the signed
    // form, which for the reverse direction gives the stored rate negated (US from CR: factor
    // 1/500 = 0.002, xsigned -500).
    struct Case {
        const char *to, *from;
        QDate on;
        int tasa;
        const char* factor;
        const char* xsigned;
    } cases[] = {
        {"CR", "US", QDate(2014, 3, 15), 1, "500", "500"},
        {"CR", "US", QDate(2014, 3, 1), 1, "500", "500"},
        {"CR", "US", QDate(2014, 4, 1), 1, "510", "510"},
        {"CR", "US", QDate(2015, 1, 1), 2, "505", "505"},
        {"CR", "US", QDate(2014, 2, 28), 1, "0", "0"},
        {"US", "CR", QDate(2014, 3, 15), 1, "0.002", "-500"},
        {"US", "CR", QDate(2014, 3, 31), 3, "0", "0"},  // rate 3 is 0: division by zero gives 0
        {"US", "US", QDate(2000, 1, 1), 1, "1", "1"},
        {"US", "EU", QDate(2014, 3, 15), 1, "1.25", "1.25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CAMBIO_SPEC(kUnit, t.get(), c.to, c.from, c.on, c.tasa), dec(c.factor)) << c.to << c.from;
        EXPECT_EQ(XCAMBIO_SPEC(kUnit, t.get(), c.to, c.from, c.on, c.tasa), dec(c.xsigned)) << c.to << c.from;
    }
    // With XMANEJO_TC set, the reverse lookup returns the stored rate 500 unsigned instead of
    // -500.
    XMANEJO_TC = 1;
    EXPECT_EQ(XCAMBIO_SPEC(kUnit, t.get(), "US", "CR", QDate(2014, 3, 15)), dec("500"));
}

// Only CR-to-US at 0.002 is stored, so asking for CR from US on 2 March inverts it: 1 / 0.002 =
// 500.
TEST_P(Monedas, APairStoredOnlyInReverseServesTheOtherDirection) {
    rate("CR", "US", QDate(2014, 3, 1), "0.002");
    TableRef t(nullptr, QStringLiteral("T_CAMBIO"));
    EXPECT_EQ(CAMBIO_SPEC(kUnit, t.get(), "CR", "US", QDate(2014, 3, 2)), dec("500"));
}

// The _ACT forms take the date from the session clock. The rate is 10 days old, so CFECHA_ACT
// returns that date; the same currency returns today, and a pair with no row returns an invalid
// date.
TEST_P(Monedas, TodaysFormsUseTheWorkstationDateAndTheDailyChange) {
    const QDate today = inst->session().clock().date();
    rate("US", "CR", today.addDays(-10), "500");
    TableRef t(nullptr, QStringLiteral("T_CAMBIO"));
    EXPECT_EQ(CAMBIO_ACT(kUnit, t.get(), "CR", "US"), dec("500"));
    // 500 + (10 days + 2 extra) × 0.5
    EXPECT_EQ(CAMBIO_ACT(kUnit, t.get(), "CR", "US", dec("0.5"), 2), dec("506"));
    EXPECT_EQ(XCAMBIO_ACT(kUnit, t.get(), "US", "CR"), dec("-500"));
    XMANEJO_TC = 1;
    EXPECT_EQ(XCAMBIO_ACT(kUnit, t.get(), "US", "CR"), dec("-500"));  // the signed form stays
    EXPECT_EQ(CFECHA_ACT(kUnit, t.get(), "CR", "US"), today.addDays(-10));
    EXPECT_EQ(CFECHA_ACT(kUnit, t.get(), "CR", "CR"), today);
    EXPECT_FALSE(CFECHA_ACT(kUnit, t.get(), "CR", "EU").isValid());
    // SIMBOLO returns the stored symbol of a known code and an empty string for an unknown one.
    currency("CR", "Colones");
    TableRef m(nullptr, QStringLiteral("MONEDAS"));
    EXPECT_EQ(SIMBOLO(m.get(), "CR", kUnit), "$");
    EXPECT_EQ(SIMBOLO(m.get(), "XX", kUnit), "");
}

// CANT_MON 0 reports nothing. With CHECK_MON 1 and a range of 30, the 3-day-old US rate passes,
// the 40-day-old EU rate does not, and MX, which has no rate, is reported too. The text starts
// with a blank, ends each line with a carriage return, and is also shown once under Atención.
TEST_P(Monedas, TheFreshnessCheckReportsCurrenciesOlderThanTheRange) {
    currency("CR", "Colones");
    currency("US", "Dólares");
    currency("EU", "Euros");
    currency("MX", "Pesos");
    const QDate today = inst->session().clock().date();
    rate("US", "CR", today.addDays(-3), "500");
    rate("CR", "EU", today.addDays(-40), "0.0015");
    setUnit({{"MONEDA_CON", "CR"}, {"CANT_MON", 0}});
    EXPECT_EQ(CHECK_CAMBIO(kUnit), "");
    setUnit({{"CANT_MON", 30}, {"CHECK_MON", 1}});
    const QString text = CHECK_CAMBIO(kUnit);
    EXPECT_EQ(text, " Debe actualizar la definición de tipos de cambio de Euros a Colones\r"
                    "Debe actualizar la definición de tipos de cambio de Pesos a Colones\r");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Atención");
}

// With CHECK_MON 0, a range of 2 steps back from 31 March to 31 January, that month's last day. A
// rate of 30 January is too old; one of 31 January is enough.
TEST_P(Monedas, TheMonthRangeStepsBackToTheMonthsLastDay) {
    currency("CR", "Colones");
    currency("US", "Dólares");
    setUnit({{"MONEDA_CON", "CR"}, {"CANT_MON", 2}, {"CHECK_MON", 0}});
    const QDate march31(2014, 3, 31);
    inst->session().clock = [] { return QDateTime(QDate(2014, 3, 31), QTime(12, 0)); };
    rate("US", "CR", QDate(2014, 1, 30), "500");
    EXPECT_NE(CHECK_CAMBIO(kUnit, march31), "");
    rate("US", "CR", QDate(2014, 1, 31), "500");
    EXPECT_EQ(CHECK_CAMBIO(kUnit, march31), "");
}

// Saving on a date that already has a rate returns the existing id and adds no row. Passing
// another row's id moves that row onto the date and replaces the one there, so r1's 500 remains.
// An all-zero set returns 0 and adds nothing.
TEST_P(Monedas, ASecondRateOfTheSameDateReplacesTheFirst) {
    const Decimal r1[5] = {dec("500"), 0, 0, 0, 0}, r2[5] = {dec("505"), dec("1"), 0, 0, 0},
                  zero[5] = {0, 0, 0, 0, 0};
    const long long first = GRABA_T_CAMBIO(nullptr, kUnit, "US", "CR", QDate(2014, 3, 1), r1);
    ASSERT_GT(first, 0);
    EXPECT_EQ(GRABA_T_CAMBIO(nullptr, kUnit, "US", "CR", QDate(2014, 3, 1), r2), first);
    EXPECT_EQ(count("T_CAMBIO"), 1);
    // Moving another rate onto that date leaves one rate there too.
    const long long other = GRABA_T_CAMBIO(nullptr, kUnit, "US", "CR", QDate(2014, 3, 2), r1);
    EXPECT_EQ(GRABA_T_CAMBIO(nullptr, kUnit, "US", "CR", QDate(2014, 3, 1), r1, other), other);
    EXPECT_EQ(count("T_CAMBIO"), 1);
    EXPECT_EQ(GRABA_T_CAMBIO(nullptr, kUnit, "US", "CR", QDate(2014, 3, 5), zero), 0);
    EXPECT_EQ(messages().back().text, "El Tipo de Cambio #1 debe ser distinto de CERO");
    EXPECT_EQ(count("T_CAMBIO"), 1);
    TableRef t(nullptr, QStringLiteral("T_CAMBIO"));
    EXPECT_EQ(CAMBIO_SPEC(kUnit, t.get(), "CR", "US", QDate(2014, 3, 1)), dec("500"));
}

// Renaming US to DL in unit 01 rewrites its MONEDAS code, DET_MON's MONEDA_1, T_CAMBIO's MONEDA2,
// DET_AS and the unit's MONEDA_CON, while unit 02's US row stays.
TEST_P(Monedas, ARenamedCodeIsCarriedIntoEveryTableOfTheUnitOnly) {
    currency("US", "Dólares");
    currency("CR", "Colones");
    addRow("MONEDAS", {{"NEGOCIO", PADR("02", 15)}, {"CODIGO", "US"}});
    addRow("DET_MON", {{"NEGOCIO", kUnit}, {"MONEDA_1", "US"}, {"MONEDA_2", "CR"}});
    rate("CR", "US", QDate(2014, 3, 1), "0.002");
    addRow("DET_AS", {{"NEGOCIO", kUnit}, {"MONEDA", "US"}});
    setUnit({{"MONEDA_CON", "US"}});
    ASSERT_TRUE(RENOMBRA_MONEDA(nullptr, kUnit, "US", "DL"));
    auto values = [&](const QString& table, const QString& field) {
        QStringList v;
        TableRef t(nullptr, table);
        for (t->GoTop(); !t->Eof(); t->Skip()) v << t->Str(field);
        return v;
    };
    EXPECT_EQ(values("MONEDAS", "CODIGO"), QStringList({"DL", "CR", "US"}));
    EXPECT_EQ(values("DET_MON", "MONEDA_1"), QStringList({"DL"}));
    EXPECT_EQ(values("T_CAMBIO", "MONEDA2"), QStringList({"DL"}));
    EXPECT_EQ(values("DET_AS", "MONEDA"), QStringList({"DL"}));
    EXPECT_EQ(values("NEGOCIOS", "MONEDA_CON"), QStringList({"DL"}));
}

// Runs every Monedas test once per engine from testEngines(), with engineName used as the suffix.
INSTANTIATE_TEST_SUITE_P(Engines, Monedas, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
