#pragma once
// Exact decimal numbers for amounts, rates and every numeric field.
// A value is an integer mantissa scaled by a power of ten; addition, subtraction
// and multiplication are exact, division rounds to a chosen number of decimals.
// Rounding is always half away from zero.

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

namespace kovario {

class Decimal {
public:
    static constexpr int kMaxScale = 30;
    static constexpr int kDefaultDivisionScale = 12;
    // Significant digits a value may have; arithmetic beyond 128 bits throws DataError.
    static constexpr int kMaxDigits = 34;

    constexpr Decimal() = default;
    Decimal(long long integer) : m_(integer), s_(0) {}  // NOLINT: implicit on purpose
    Decimal(int integer) : m_(integer), s_(0) {}        // NOLINT
    // mantissa / 10^scale, e.g. Decimal::fromScaled(12345, 2) == 123.45
    static Decimal fromScaled(long long mantissa, int scale);

    // Accepts "-1,234.567", "  12 ", ".5", "+3"; thousands commas only between
    // groups of three digits ("1,5" is not a number). Returns nothing for text
    // that is not a number or has more digits than kMaxDigits (or decimals than
    // kMaxScale).
    static std::optional<Decimal> parse(QStringView text);
    // Like parse, but empty or invalid text reads as 0 (entry fields, CSV).
    static Decimal parseOrZero(QStringView text);

    Decimal round(int decimals) const;  // half away from zero
    Decimal truncate(int decimals) const;
    // Division rounded half away from zero to `decimals`; division by zero yields 0.
    Decimal divided(const Decimal& divisor, int decimals = kDefaultDivisionScale) const;

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    Decimal operator/(const Decimal& o) const { return divided(o); }
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }

    bool operator==(const Decimal& o) const { return compare(o) == 0; }
    std::strong_ordering operator<=>(const Decimal& o) const {
        int c = compare(o);
        return c < 0 ? std::strong_ordering::less
                     : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }

    int sign() const { return m_ < 0 ? -1 : (m_ > 0 ? 1 : 0); }
    bool isZero() const { return m_ == 0; }
    Decimal abs() const { return m_ < 0 ? -*this : *this; }
    int scale() const { return s_; }

    // The mantissa at exactly `decimals` places after rounding; nothing when it
    // does not fit 64 bits.
    std::optional<long long> toScaled(int decimals) const;
    long long toLongLong() const;  // truncated toward zero

    // Plain text, '.' as decimal point. decimals < 0 keeps the value's own
    // scale without trailing zeros beyond it.
    QString toString(int decimals = -1) const;
    // Digits the integer part needs, and whether it fits a field of
    // `width` characters with `decimals` places (sign and point counted).
    bool fitsField(int width, int decimals) const;

private:
    int compare(const Decimal& o) const;
    Decimal normalized() const;

    __int128 m_ = 0;
    int s_ = 0;
};

}  // namespace kovario
