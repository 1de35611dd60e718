// The range-row text and the "[code]" lists that editors, engine and listings share.

#include "CodeList.h"
#include "RangeRow.h"

#include <gtest/gtest.h>

using namespace kovario;

// A whole row is twelve numbers, ten bracket values then the two range limits, each followed by a
// comma.
TEST(RangeRow, ReadsTwelveNumbersAndFillsWhatIsMissingWithZero) {
    const RangeRow whole =
        readRangeRow(QStringLiteral("100,200,300.125,0,0,0,0,0,0,7.5,1,999999,"));
    EXPECT_TRUE(whole.whole());
    EXPECT_EQ(whole.valor[0], Decimal(100));
    EXPECT_EQ(whole.valor[2], Decimal::fromScaled(300125, 3));
    EXPECT_EQ(whole.valor[9], Decimal::fromScaled(75, 1));
    EXPECT_EQ(whole.rango1, Decimal(1));
    EXPECT_EQ(whole.rango2, Decimal(999999));

    struct Case {
        const char* text;
        int count;
        int first;
    };
    const Case cases[] = {
        {"", 0, 0},                                 // an empty field: a row with no values
        {"5,6", 1, 5},                              // the last number has no comma: not read
        {"x,2,", 2, 0},                             // not a number reads as 0
        {" 4 ,", 1, 4},                             // blanks around a number
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,", 12, 1},  // more than 12: the rest ignored
    };
    for (const Case& c : cases) {
        const RangeRow r = readRangeRow(QString::fromLatin1(c.text));
        EXPECT_EQ(r.count, c.count) << c.text;
        EXPECT_EQ(r.valor[0], Decimal(c.first)) << c.text;
        // rango2 is the twelfth number, so it equals 12 only in the case that reads all twelve and
        // stays 0 in the shorter ones.
        EXPECT_EQ(r.rango2, Decimal(c.count == 12 ? 12 : 0)) << c.text;
    }
}

// Written numbers drop trailing zeros, and reading them back gives the same decimals.
TEST(RangeRow, WritesPlainNumbersAndReadsThemBack) {
    RangeRow r;
    r.valor[0] = 100;
    r.valor[1] = Decimal::fromScaled(450, 2);              // 4.50 is written "4.5"
    r.valor[2] = Decimal::fromScaled(-12345, 4);           // -1.2345
    // The tenth value column allows nine integer digits, one more than the other value columns.
    r.valor[9] = Decimal::fromScaled(9999999999999LL, 4);  // 999,999,999.9999 in the tenth column
    r.rango1 = 1;
    r.rango2 = Decimal::fromScaled(99999999999LL, 2);
    const auto text = writeRangeRow(r);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QStringLiteral("100,4.5,-1.2345,0,0,0,0,0,0,999999999.9999,1,999999999.99,"));
    const RangeRow back = readRangeRow(*text);
    EXPECT_EQ(back.valor, r.valor);
    EXPECT_EQ(back.rango2, r.rango2);
    // A row at the largest pictures still fits the stored field width.
    EXPECT_LE(text->size(), kRangeRowWidth);
}

// Writing fails rather than round or cut, and it sets the error text exactly when it fails.
TEST(RangeRow, RefusesAValueThatDoesNotFitItsPicture) {
    struct Case {
        int column;
        Decimal value;
        bool fits;
    };
    const Case cases[] = {
        {0, Decimal::fromScaled(999999999999LL, 4), true},  // 99,999,999.9999
        {0, Decimal(100000000), false},                     // nine digits in a value column
        {9, Decimal(999999999), true},                      // the tenth column has nine
        {9, Decimal(1000000000), false},
        {0, Decimal::fromScaled(123456, 5), false},  // five decimals: never cut
        {10, Decimal::fromScaled(105, 3), false},    // the range keeps two decimals
        {11, Decimal(999999999), true},
    };
    for (const Case& c : cases) {
        RangeRow r;
        // Columns below kBracketColumns are values, the next is rango1 and the last is rango2.
        if (c.column < kBracketColumns)
            r.valor[size_t(c.column)] = c.value;
        else if (c.column == kBracketColumns)
            r.rango1 = c.value;
        else
            r.rango2 = c.value;
        QString error;
        EXPECT_EQ(writeRangeRow(r, &error).has_value(), c.fits)
            << c.column << " " << c.value.toString().toStdString();
        // An empty error string must go with success, and a filled one with refusal.
        EXPECT_EQ(error.isEmpty(), c.fits);
    }
}

TEST(RangeRow, RowsPerRoleFollowMaxRangosWithinTheFieldsDeclared) {
    // MAX_RANGOS 0 means four rows per role, and values above the limit are capped at
    // kMaxRangeRows.
    EXPECT_EQ(rangeRowsFor(0), 4);
    EXPECT_EQ(rangeRowsFor(2), 2);
    EXPECT_EQ(rangeRowsFor(99), kMaxRangeRows);
    EXPECT_EQ(rangeRoles().size(), 15u);
    // Field names are the role's prefix, an underscore and the column number.
    EXPECT_EQ(rangeRoles()[6].field(3), QStringLiteral("HOST_3"));
    EXPECT_EQ(rangeRoles()[14].field(10), QStringLiteral("OTRO8_10"));
}

TEST(CodeList, MembershipComparesCodesWhateverTheirPadding) {
    const QString list = makeCodeList({QStringLiteral("A"), QStringLiteral("B1")}, 4);
    EXPECT_EQ(list, QStringLiteral("[A   ][B1  ]"));
    EXPECT_EQ(codeListItems(list), (QStringList{"A", "B1"}));
    EXPECT_TRUE(inCodeList(list, QStringLiteral("B1")));
    // Padding on either side is ignored when comparing codes.
    EXPECT_TRUE(inCodeList(QStringLiteral("[A][B1]"), QStringLiteral("B1  ")));
    // Matching is by whole bracketed code, so "B" does not match inside "[B1  ]".
    EXPECT_FALSE(inCodeList(list, QStringLiteral("B")));  // no substring of another code
    EXPECT_FALSE(inCodeList(list, QString()));
    // A blank list allows every code, while a filled list allows only its members.
    EXPECT_TRUE(codeListAllows(QString(), QStringLiteral("Z")));
    EXPECT_TRUE(codeListAllows(QStringLiteral("   "), QStringLiteral("Z")));
    EXPECT_FALSE(codeListAllows(list, QStringLiteral("Z")));
    EXPECT_EQ(renameInCodeList(list, QStringLiteral("B1"), QStringLiteral("C"), 4).value_or("-"),
              QStringLiteral("[A   ][C   ]"));
    // Renaming a code that is not in the list returns no value.
    EXPECT_FALSE(renameInCodeList(list, QStringLiteral("Q"), QStringLiteral("C"), 4));
}
