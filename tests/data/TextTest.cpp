/*
 * Checks the text helpers and catalogue declarations: parsing and formatting dates with a
 * two-digit-year century window, building fixed-width keys, refusing malformed table declarations,
 * and a table definition that survives being serialized and read back.
 */
#include "Catalogue.h"
#include "DataError.h"
#include "Text.h"

#include <gtest/gtest.h>

using namespace kovario;

TEST(Text, DatesUseTheCenturyWindow) {
    // Two-digit years up to 79 go to the 2000s, and 80 and above go to the 1900s.
    EXPECT_EQ(CTOD("31/12/79"), QDate(2079, 12, 31));
    EXPECT_EQ(CTOD("01/01/80"), QDate(1980, 1, 1));
    EXPECT_EQ(CTOD("15/06/2026"), QDate(2026, 6, 15));
    EXPECT_FALSE(CTOD("31/02/26").isValid());
    // Each fails for one reason: too few digits, a sign, stray characters, a month or day out of
    // range, or a decimal point.
    for (const char* text : {"1/2/3", "01/02/203", "+1/02/26", " 1/02/26x", "01/13/26", "00/01/26", "1.5/02/26"})
        EXPECT_FALSE(CTOD(QString::fromLatin1(text)).isValid()) << text;
    EXPECT_FALSE(STOD("2024023a").isValid());
    EXPECT_FALSE(STOD("20240230").isValid());
    EXPECT_FALSE(CTOD("").isValid());
    EXPECT_EQ(DTOC(QDate(2026, 3, 5)), "05/03/26");
    EXPECT_EQ(DTOS(QDate(2026, 3, 5)), "20260305");
    // A blank date gives eight blanks, the full width of DTOS.
    EXPECT_EQ(DTOS(QDate()), "        ");
}

TEST(Text, KeysArePaddedFixedWidth) {
    Catalogue cat;
    cat.table("T", "test").c("NEGOCIO", 15).n("CODIGO", 4).d("FECHA").c("NOMBRE", 6)
        .tag("T1", "NEGOCIO+STR(CODIGO,4)")
        .tag("T2", "DTOS(FECHA)+UPPER(NOMBRE)")
        .tag("T3", "CODIGO");
    auto def = cat.find("T");
    std::vector<Value> row{Value("01"), Value(7), Value(QDate(2026, 1, 2)), Value("muñoz")};
    EXPECT_EQ(def->keyOf(0, row), "01             " "   7");
    // "muñoz" becomes MUÑOZ plus one blank, which is six characters, not six bytes.
    EXPECT_EQ(def->keyOf(1, row), "20260102MUÑOZ ");  // widths count characters
    EXPECT_EQ(def->keyOf(2, row), "   7");
    EXPECT_EQ(def->tags()[0].keyWidth, 19);
    // A number too wide for its width becomes asterisks.
    EXPECT_EQ(STR(Decimal(12345), 4), "****");
}

TEST(Text, MalformedDeclarationsAreRefused) {
    Catalogue cat;
    // Refused in turn: an unknown key expression, STR over a character field, two fields that
    // differ only in case, a table name that is too long, and T declared a second time.
    EXPECT_THROW(cat.table("T", "t").c("A", 5).tag("X", "NOPE"), DataError);
    EXPECT_THROW(cat.table("U", "t").c("A", 5).tag("X", "STR(A,4)"), DataError);
    EXPECT_THROW(cat.table("V", "t").c("A", 5).c("a", 3), DataError);
    EXPECT_THROW(cat.table("NAMETOOLONG", "t"), DataError);
    EXPECT_THROW(cat.table("T", "t"), DataError);  // declared twice
}

TEST(Text, StructureSurvivesItsTextForm) {
    Catalogue cat;
    cat.table("T", "test").c("NEGOCIO", 15).n("MONTO", 12, 2).d("FECHA").l("ACTIVO").m("NOTAS")
        .tag("T1", "NEGOCIO+DTOS(FECHA)").templ();
    const auto def = cat.find("T");
    // Reading back keeps the template flag and the decimals.
    const TableDef back = TableDef::deserialize("T", def->serialize());
    EXPECT_EQ(back.serialize(), def->serialize());
    EXPECT_TRUE(back.isTemplate());
    EXPECT_EQ(back.fields()[1].decimals, 2);
}
