/*
 * Implements the xBase text helpers over QString and QDate: padding or cutting to a fixed width,
 * numbers as right-aligned text, and dates to and from their "YYYYMMDD" and "dd/mm/yy" forms. Each
 * function stands alone. Malformed input gives blanks, an empty string or an invalid QDate, never
 * an exception.
 */
#include "Text.h"

#include <QLocale>

namespace kovario {

QString PADR(const QString& s, int width) {
    // Cutting keeps the leftmost characters: PADR("ABCDE", 3) is "ABC", and PADR("AB", 4) is "AB"
    // followed by two blanks.
    if (s.size() >= width) return s.left(width);
    return s + QString(width - s.size(), u' ');
}

QString PADL(const QString& s, int width) {
    // Cutting keeps the rightmost characters, so PADL("12345", 3) is "345".
    if (s.size() >= width) return s.right(width);
    return QString(width - s.size(), u' ') + s;
}

QString STR(const Decimal& n, int width, int decimals) {
    QString t = n.toString(decimals);
    // Text wider than the field becomes all asterisks instead of a cut number: "1234" in width 3
    // gives "***".
    if (t.size() > width) return QString(width, u'*');
    return PADL(t, width);
}

QString DTOS(const QDate& d) {
    // Eight blanks keep a key built from an empty date at its fixed width.
    if (!d.isValid()) return QString(8, u' ');
    return QStringLiteral("%1%2%3")
        .arg(d.year(), 4, 10, QChar(u'0'))
        .arg(d.month(), 2, 10, QChar(u'0'))
        .arg(d.day(), 2, 10, QChar(u'0'));
}

QDate STOD(const QString& s) {
    const QString t = s.trimmed();
    // An all-blank DTOS result trims to empty and so reads back as an invalid date.
    if (t.size() != 8) return QDate();
    for (QChar c : t)
        if (c < u'0' || c > u'9') return QDate();
    // QDate itself rejects impossible parts such as a month of 13, so eight digits can still give
    // an invalid date.
    return QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
}

QString DTOC(const QDate& d) {
    if (!d.isValid()) return QString();
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(d.month(), 2, 10, QChar(u'0'))
        .arg(d.year() % 100, 2, 10, QChar(u'0'));
}

QDate CTOD(const QString& s) {
    const QStringList parts = s.trimmed().split(u'/');
    if (parts.size() != 3) return QDate();
    // Digits only: day and month of one or two, the year of two or four.
    auto digits = [](const QString& p, int lo, int hi) {
        if (p.size() < lo || p.size() > hi) return false;
        for (QChar c : p)
            if (c < u'0' || c > u'9') return false;
        return true;
    };
    // A three-digit year is refused, because the year must have exactly two or exactly four
    // digits.
    if (!digits(parts[0], 1, 2) || !digits(parts[1], 1, 2) || !(digits(parts[2], 2, 2) || digits(parts[2], 4, 4)))
        return QDate();
    bool okD = false, okM = false, okY = false;
    int d = parts[0].toInt(&okD), m = parts[1].toInt(&okM), y = parts[2].toInt(&okY);
    if (!okD || !okM || !okY) return QDate();
    // Only two-digit years are shifted: "85" becomes 1985 and "07" becomes 2007.
    if (parts[2].size() <= 2) y += y >= 80 ? 1900 : 2000;
    return QDate(y, m, d);
}

QString UPPER(const QString& s) { return s.toUpper(); }

// An empty value matches every field, and a value longer than the field never matches.
bool xEquals(const QString& field, const QString& value) { return field.startsWith(value); }

}  // namespace kovario
