// Amounts in words, day and month names and two-decimal rounding.

#include "Letras.h"

#include <gtest/gtest.h>

using namespace kovario;

namespace {

// Amounts are parsed from text so that cases such as 1.005 are exact decimals.
Decimal dec(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }

TEST(Letras, SpanishWords) {
    struct Case {
        const char* amount;
        bool sinCentavos;
        const char* expected;
    } cases[] = {
        {"1234.56", false, "UN MIL DOSCIENTOS TREINTA Y CUATRO CON 56/100"},
        {"21", false, "VEINTIUNO EXACTOS"},
        {"100", false, "CIEN EXACTOS"},
        {"200", false, "DOSCIENTOS  EXACTOS"},
        {"1000000", false, "UN MILLON  EXACTOS"},
        {"21000", false, "VEINTIUN MIL  EXACTOS"},
        {"101", false, "CIENTO UNO EXACTOS"},
        {"0.50", false, " CON 50/100"},
        {"31", true, "TREINTA Y UNO"},
        {"20", false, "VEINTE EXACTOS"},
        {"17", false, "DIECISIETE EXACTOS"},
        {"2500000.05", false, "DOS MILLONES QUINIENTOS  MIL  CON 05/100"},
        {"999999999.99", false,
         "NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE CON 99/100"},
    };
    // A width of 300 is wide enough that no case is broken or filled.
    for (const Case& c : cases) EXPECT_EQ(MONEX(dec(c.amount), 300, c.sinCentavos), c.expected) << c.amount;
}

TEST(Letras, EnglishWords) {
    struct Case {
        const char* amount;
        const char* expected;
    } cases[] = {
        {"1234.56", "ONE THOUSAND TWO HUNDRED THIRTY FOUR WITH 56/100"},
        {"100", "ONE HUNDRED EXACT"},
        {"18", "EIGHTEEN EXACT"},
        {"40", "FORTY EXACT"},
        {"25", "TWENTY FIVE EXACT"},
        {"2000000", "TWO MILLION  EXACT"},
    };
    for (const Case& c : cases) EXPECT_EQ(MONEXINGLES(dec(c.amount)), c.expected) << c.amount;
    // The last argument chooses the language: 2 gives English and 7 gives Spanish.
    EXPECT_EQ(MONEX2(dec("18"), 300, false, 2), "EIGHTEEN EXACT");
    EXPECT_EQ(MONEX2(dec("18"), 300, false, 7), "DIECIOCHO EXACTOS");
}

TEST(Letras, AmountsTheWordsCannotExpressAreRefused) {
    // Negative amounts and amounts from one thousand million up give empty text. 999999999.99 is
    // the largest amount shown worded.
    EXPECT_EQ(MONEX(dec("-1")), "");
    EXPECT_EQ(MONEX(dec("1000000000")), "");
    EXPECT_EQ(MONEXINGLES(dec("1000000000")), "");
}

TEST(Letras, ANarrowWidthBreaksAtASyllableAndFillsTheLine) {
    // "VEIN-TIUNO EXACTOS" in 8 characters breaks at its only syllable point.
    EXPECT_EQ(MONEX(dec("21"), 8), "VEIN-///");
    // At width 12, "VEINTIUNO" takes 9 characters and "///" fills the remaining 3 instead of the
    // next word.
    EXPECT_EQ(MONEX(dec("21"), 12), "VEINTIUNO///");
}

TEST(Letras, DayAndMonthNamesAndShortDates) {
    EXPECT_EQ(DIAS_EN_LETRAS(1), "DOMINGO");
    // A second argument of 1 gives the two-letter abbreviation. Day numbers outside 1 to 7, or an
    // unknown language, give the dash text.
    EXPECT_EQ(DIAS_EN_LETRAS(4, 1), "MI");
    EXPECT_EQ(DIAS_EN_LETRAS(8), "-----------");
    EXPECT_EQ(MES_EN_LETRAS(9), "SETIEMBRE");
    EXPECT_EQ(MES_EN_LETRAS(9, 2), "SEPTEMBER");
    EXPECT_EQ(MES_EN_LETRAS(9, 3), "-----------");
    // Without a second argument the month is abbreviated in English; 1 gives Spanish and 3 gives
    // the month's number.
    EXPECT_EQ(DTOC2(QDate(2014, 8, 5)), "05/AUG/2014");
    EXPECT_EQ(DTOC2(QDate(2014, 8, 5), 1), "05/AGO/2014");
    EXPECT_EQ(DTOC2(QDate(2014, 8, 5), 3), "05/08/2014");
}

TEST(Letras, Round5IsHalfAwayFromZero) {
    EXPECT_EQ(ROUND5(dec("2.675")), dec("2.68"));
    EXPECT_EQ(ROUND5(dec("-2.675")), dec("-2.68"));
    // Decimals are exact, so 1.005 is a true half and rounds up to 1.01.
    EXPECT_EQ(ROUND5(dec("1.005")), dec("1.01"));
    EXPECT_EQ(ROUND5(dec("1.004")), dec("1.00"));
}

}  // namespace
