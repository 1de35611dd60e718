/*
 * Implements fixed-point decimals held as a 128-bit mantissa m_ and a scale s_, where the value is
 * m_ / 10^s_. Sums and comparisons first bring both sides to the larger scale. Products and
 * quotients first drop trailing zeros with normalized. Overflowing products and sums throw
 * DataError instead of wrapping, and every rounding is half away from zero through divRound. parse
 * accepts an optional sign, thousands commas in groups of three and one decimal point.
 */
#include "Decimal.h"

#include "DataError.h"

#include <algorithm>
#include <stdexcept>

namespace kovario {
namespace {

// Unchecked: 10^39 no longer fits signed 128 bits, so callers that may pass larger exponents use
// pow10Checked.
__int128 pow10(int n) {
    __int128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

// Divides num by den (den > 0) rounding half away from zero.
__int128 divRound(__int128 num, __int128 den) {
    bool neg = num < 0;
    if (neg) num = -num;
    __int128 q = num / den;
    __int128 r = num % den;
    // Half rounds away from zero: 25/10 gives q 2 and r 5, and 10 >= 10 makes it 3, while -25/10
    // gives -3.
    if (r * 2 >= den) ++q;
    return neg ? -q : q;
}

[[noreturn]] void overflow() {
    throw DataError(QStringLiteral("El número excede la precisión de %1 dígitos").arg(Decimal::kMaxDigits));
}

// Products and sums that would leave 128 bits are errors, never wrapped values.
__int128 mulChecked(__int128 a, __int128 b) {
    __int128 r;
    if (__builtin_mul_overflow(a, b, &r)) overflow();
    return r;
}

__int128 addChecked(__int128 a, __int128 b) {
    __int128 r;
    if (__builtin_add_overflow(a, b, &r)) overflow();
    return r;
}

__int128 pow10Checked(int n) {
    // 10^38 is the largest power of ten that fits a signed 128-bit integer.
    if (n > 38) overflow();
    return pow10(n);
}

}  // namespace

Decimal Decimal::fromScaled(long long mantissa, int scale) {
    Decimal d;
    d.m_ = mantissa;
    // The scale is clamped without rescaling the mantissa.
    d.s_ = std::clamp(scale, 0, kMaxScale);
    return d;
}

std::optional<Decimal> Decimal::parse(QStringView text) {
    QStringView t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool neg = false;
    qsizetype i = 0;
    if (t[0] == u'-' || t[0] == u'+') {
        neg = t[0] == u'-';
        ++i;
    }
    __int128 m = 0;
    int scale = 0;
    int digits = 0;        // significant digits kept
    int groupDigits = -1;  // digits since the last thousands comma (-1: none seen)
    int leadDigits = 0;    // digits before the first comma
    bool point = false;
    bool anyDigit = false;
    for (; i < t.size(); ++i) {
        QChar c = t[i];
        // Commas count only before the decimal point; after it a comma is not a digit and is
        // refused below.
        if (c == u',' && !point) {
            // Thousands commas only between groups of three digits: "1,5" is no number.
            if (!anyDigit || (groupDigits < 0 ? leadDigits > 3 : groupDigits != 3)) return std::nullopt;
            groupDigits = 0;
            continue;
        }
        if (c == u'.') {
            // A point right after a comma ("1,.5") or after a short group ("1,23.5") is refused.
            if (point || groupDigits == 0 || (groupDigits > 0 && groupDigits != 3)) return std::nullopt;
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9') return std::nullopt;
        anyDigit = true;
        if (!point) {
            if (groupDigits >= 0)
                ++groupDigits;
            else
                ++leadDigits;
        }
        if (point) {
            if (scale >= kMaxScale) return std::nullopt;  // more decimals than the type holds
            ++scale;
        }
        // Leading zeros do not count toward the digit limit: in "0.001" only the 1 is counted.
        if (m != 0 || c != u'0') ++digits;
        if (digits > kMaxDigits) return std::nullopt;
        m = m * 10 + (c.unicode() - u'0');
    }
    // A lone sign is refused, as is a last group of other than three digits ("1,23").
    if (!anyDigit || (!point && groupDigits >= 0 && groupDigits != 3)) return std::nullopt;
    Decimal d;
    d.m_ = neg ? -m : m;
    d.s_ = scale;
    return d;
}

Decimal Decimal::parseOrZero(QStringView text) { return parse(text).value_or(Decimal()); }

Decimal Decimal::round(int decimals) const {
    decimals = std::clamp(decimals, 0, kMaxScale);
    // Rounding never adds decimals: 1.5 rounded to 4 keeps scale 1.
    if (decimals >= s_) return *this;
    Decimal d;
    // 1.235 (m 1235, s 3) rounded to 2 gives divRound(1235, 10) = 124, that is 1.24.
    d.m_ = divRound(m_, pow10(s_ - decimals));
    d.s_ = decimals;
    return d;
}

Decimal Decimal::truncate(int decimals) const {
    decimals = std::clamp(decimals, 0, kMaxScale);
    if (decimals >= s_) return *this;
    Decimal d;
    // Integer division drops digits toward zero: -1.239 truncated to 2 gives -1.23.
    d.m_ = m_ / pow10(s_ - decimals);
    d.s_ = decimals;
    return d;
}

Decimal Decimal::operator+(const Decimal& o) const {
    int s = std::max(s_, o.s_);
    Decimal d;
    // 1.5 + 0.25 is aligned to scale 2 as 150 + 25 = 175, that is 1.75.
    d.m_ = addChecked(mulChecked(m_, pow10Checked(s - s_)), mulChecked(o.m_, pow10Checked(s - o.s_)));
    d.s_ = s;
    return d;
}

Decimal Decimal::operator-(const Decimal& o) const { return *this + (-o); }

Decimal Decimal::operator-() const {
    Decimal d = *this;
    d.m_ = -d.m_;
    return d;
}

Decimal Decimal::operator*(const Decimal& o) const {
    // Trailing zeros are dropped first so the summed scale is as small as possible before any
    // rounding.
    Decimal a = normalized();
    Decimal b = o.normalized();
    Decimal d;
    d.m_ = mulChecked(a.m_, b.m_);
    d.s_ = a.s_ + b.s_;
    if (d.s_ > kMaxScale) {
        d.m_ = divRound(d.m_, pow10(d.s_ - kMaxScale));
        d.s_ = kMaxScale;
    }
    return d;
}

Decimal Decimal::divided(const Decimal& divisor, int decimals) const {
    // Division by zero gives zero rather than an error.
    if (divisor.m_ == 0) return Decimal();
    decimals = std::clamp(decimals, 0, kMaxScale);
    Decimal a = normalized();
    Decimal b = divisor.normalized();
    // result = (a.m / 10^a.s) / (b.m / 10^b.s), wanted at `decimals` places:
    // m = a.m * 10^(decimals + b.s - a.s) / b.m
    int shift = decimals + b.s_ - a.s_;
    __int128 num = a.m_;
    __int128 den = b.m_;
    if (shift >= 0)
        num = mulChecked(num, pow10Checked(shift));
    else
        den = mulChecked(den, pow10Checked(-shift));
    // divRound needs a positive divisor, so the sign is moved to the numerator.
    if (den < 0) {
        den = -den;
        num = -num;
    }
    Decimal d;
    d.m_ = divRound(num, den);
    d.s_ = decimals;
    return d;
}

int Decimal::compare(const Decimal& o) const {
    int s = std::max(s_, o.s_);
    __int128 a, b;
    // Only one side is scaled up; when it leaves 128 bits it is the larger in magnitude.
    if (__builtin_mul_overflow(m_, pow10(std::min(s - s_, 38)), &a)) return sign();
    if (__builtin_mul_overflow(o.m_, pow10(std::min(s - o.s_, 38)), &b)) return -o.sign();
    return a < b ? -1 : (a > b ? 1 : 0);
}

Decimal Decimal::normalized() const {
    Decimal d = *this;
    // 1.500 (m 1500, s 3) becomes m 15, s 1.
    while (d.s_ > 0 && d.m_ % 10 == 0) {
        d.m_ /= 10;
        --d.s_;
    }
    return d;
}

std::optional<long long> Decimal::toScaled(int decimals) const {
    Decimal r = round(decimals);
    __int128 m;
    // The value is rounded, then scaled back up to exactly `decimals` places: 1.5 at 3 gives 1500.
    // The result is nullopt when it does not fit a long long.
    if (decimals - r.s_ > 38 || __builtin_mul_overflow(r.m_, pow10(decimals - r.s_), &m)) return std::nullopt;
    if (m > INT64_MAX || m < INT64_MIN) return std::nullopt;
    return static_cast<long long>(m);
}

// The fraction is dropped toward zero: -2.7 gives -2.
long long Decimal::toLongLong() const { return static_cast<long long>(m_ / pow10(s_)); }

QString Decimal::toString(int decimals) const {
    // A negative `decimals` keeps the value's own scale.
    Decimal r = decimals >= 0 ? round(decimals) : *this;
    int s = decimals >= 0 ? decimals : r.s_;
    __int128 m = r.m_ * pow10(s - r.s_);
    bool neg = m < 0;
    if (neg) m = -m;
    std::string digits;
    do {
        digits.push_back(char('0' + int(m % 10)));
        m /= 10;
    } while (m > 0);
    while (int(digits.size()) <= s) digits.push_back('0');
    std::reverse(digits.begin(), digits.end());
    std::string out = neg ? "-" : "";
    out += digits.substr(0, digits.size() - s);
    if (s > 0) out += "." + digits.substr(digits.size() - s);
    return QString::fromLatin1(out.c_str());
}

bool Decimal::fitsField(int width, int decimals) const {
    // The width counts the sign and the point: -1.5 at 2 decimals is "-1.50", five characters.
    return toString(decimals).size() <= width;
}

}  // namespace kovario
