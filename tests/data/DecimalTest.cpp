/*
 * Checks kovario::Decimal: rounding half away from zero, exact decimal arithmetic, and parsing of
 * entered text with thousands commas. It also checks that values or results beyond the type's
 * capacity are refused or raise DataError, and whether a value fits a field of given width and
 * decimals.
 */
#include "DataError.h"
#include "Decimal.h"

#include <gtest/gtest.h>

using kovario::Decimal;

TEST(Decimal, RoundsHalfAwayFromZero) {
    struct Case { const char* in; int dec; const char* out; };
    // Ties go away from zero on both signs, for example 2.665 to 2.67 and -0.5 to -1. -0.004
    // rounds to 0.00 with no minus sign.
    const Case cases[] = {
        {"2.675", 2, "2.68"}, {"1.005", 2, "1.01"}, {"-2.675", 2, "-2.68"}, {"2.665", 2, "2.67"},
        {"0.5", 0, "1"},      {"-0.5", 0, "-1"},    {"1.2345", 3, "1.235"}, {"-0.004", 2, "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decimal::parse(QString::fromLatin1(c.in))->round(c.dec).toString(c.dec), QString::fromLatin1(c.out)) << c.in;
}

TEST(Decimal, ArithmeticIsExact) {
    EXPECT_EQ(*Decimal::parse(u"0.30") - *Decimal::parse(u"0.10"), *Decimal::parse(u"0.20"));
    EXPECT_EQ((*Decimal::parse(u"0.1") + *Decimal::parse(u"0.2")).toString(), QStringLiteral("0.3"));
    EXPECT_EQ((*Decimal::parse(u"1234.56") * *Decimal::parse(u"0.0825")).round(2).toString(2), QStringLiteral("101.85"));
    // divided takes the number of decimals: 10/3 at 4 gives 3.3333, and -2/3 at 2 gives -0.67,
    // rounded away from zero.
    EXPECT_EQ(Decimal(10).divided(Decimal(3), 4).toString(), QStringLiteral("3.3333"));
    EXPECT_EQ(Decimal(-2).divided(Decimal(3), 2).toString(), QStringLiteral("-0.67"));
    EXPECT_TRUE(Decimal(5).divided(Decimal(0)).isZero());  // division by zero yields 0
}

TEST(Decimal, ParsesEntryText) {
    EXPECT_EQ(Decimal::parse(u"1,234,567.89")->toString(), QStringLiteral("1234567.89"));
    EXPECT_EQ(Decimal::parse(u" -.5 ")->toString(), QStringLiteral("-0.5"));
    EXPECT_FALSE(Decimal::parse(u"12a").has_value());
    EXPECT_FALSE(Decimal::parse(u"1.2.3").has_value());
    EXPECT_FALSE(Decimal::parse(u"").has_value());
    EXPECT_TRUE(Decimal::parseOrZero(u"x").isZero());
}

TEST(Decimal, RefusesWhatItCannotHoldExactly) {
    // Thousands commas only between groups of three; more digits than the type holds.
    for (const char* text : {"1,5", "12,34", ",123", "1,2345", "1234,567", "1,234,56", "1,,234", "1,.5",
                             "12345678901234567890123456789012345", "0.1234567890123456789012345678901"})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(text)).has_value()) << text;
    EXPECT_EQ(Decimal::parse(u"1234567890123456789012345678901234")->toString(),
              QStringLiteral("1234567890123456789012345678901234"));
    EXPECT_EQ(Decimal::parse(u"-12,345")->toString(), QStringLiteral("-12345"));
    // Arithmetic beyond 128 bits is an error, never a wrapped value.
    const Decimal big = *Decimal::parse(u"9999999999999999999999999999999999");
    // Products or sums past the 128-bit range throw DataError instead of wrapping.
    EXPECT_THROW(big * big, kovario::DataError);
    EXPECT_THROW(big * Decimal::fromScaled(1, 10) + big, kovario::DataError);
    EXPECT_GT(big, Decimal::fromScaled(1, 30));  // comparing never overflows
    // big × 10 has 35 digits, so it has no representation scaled to 2 decimals and toScaled
    // returns empty.
    EXPECT_FALSE((big * Decimal(10)).toScaled(2).has_value());
}

TEST(Decimal, FieldFit) {
    // The width counts the sign and the point: with 5 and 2, 99.99 and -9.99 fit but 100.00 and
    // -10.00 do not. toScaled(2) rounds 12.345 to 1235.
    EXPECT_TRUE(Decimal::parse(u"99.99")->fitsField(5, 2));
    EXPECT_FALSE(Decimal::parse(u"100.00")->fitsField(5, 2));
    EXPECT_TRUE(Decimal::parse(u"-9.99")->fitsField(5, 2));
    EXPECT_FALSE(Decimal::parse(u"-10.00")->fitsField(5, 2));
    EXPECT_EQ(Decimal::parse(u"12.345")->toScaled(2), 1235);
}
