/*
 * Formats values for display through pictures. Numbers fill the whole part of the picture from
 * right to left, keep commas only between digits and use a minus before the first digit; a number
 * that does not fit turns into asterisks.
 */
#include "Picture.h"

#include "Text.h"

namespace kovario {

// Counts the characters after the first dot: "99.999" gives 3, and no dot gives 0.
int pictureDecimals(const QString& picture) {
    const int dot = picture.indexOf(u'.');
    return dot < 0 ? 0 : int(picture.size() - dot - 1);
}

// Example: -5 with "99.99" fills " 5", the blank before the 5 becomes "-" and ".00" is added,
// giving "-5.00"; 1234 with "99.99" leaves digits over, giving "*****".
QString formatNumber(const Decimal& n, const QString& picture) {
    const int decimals = pictureDecimals(picture);
    const QString plain = n.round(decimals).abs().toString(decimals);
    const int dot = plain.indexOf(u'.');
    QString whole = dot < 0 ? plain : plain.left(dot);
    const QString frac = dot < 0 ? QString() : plain.mid(dot + 1);
    const bool negative = n.round(decimals).sign() < 0;
    const int pdot = picture.indexOf(u'.');
    const QString wholePic = pdot < 0 ? picture : picture.left(pdot);
    // Fill the whole part from the right along the picture.
    QString out;
    int d = int(whole.size()) - 1;
    for (int i = int(wholePic.size()) - 1; i >= 0; --i) {
        const QChar p = wholePic[i];
        if (p == u',') {
            out.prepend(d >= 0 ? QChar(u',') : QChar(u' '));
        } else if (d >= 0) {
            out.prepend(whole[d--]);
        } else {
            out.prepend(QChar(u' '));
        }
    }
    if (d >= 0) return QString(picture.size(), u'*');
    if (negative) {
        const int first = int(out.size() - QStringView(out).trimmed().size());
        // A negative number with no blank left before its first digit cannot show its sign, so it
        // becomes asterisks.
        if (first == 0) return QString(picture.size(), u'*');
        out[first - 1] = u'-';
    }
    if (pdot >= 0) out += u'.' + frac;
    return out;
}

// Dates go through DTOC, with a blank date as "  /  /  ", and logicals show as S or N. For text,
// "@!" upper-cases all of it; otherwise the output is as long as the picture, padding or cutting
// the text, and "!" upper-cases its position.
QString TRANSFORM(const Value& v, const QString& picture) {
    if (v.isDate()) return v.toDate().isValid() ? DTOC(v.toDate()) : QStringLiteral("  /  /  ");
    if (v.isLogical()) return v.toLogical() ? QStringLiteral("S") : QStringLiteral("N");
    if (v.isNumber()) {
        if (picture.isEmpty()) return v.toNumber().toString();
        return formatNumber(v.toNumber(), picture);
    }
    const QString s = v.toText();
    if (picture.isEmpty()) return s;
    if (picture.startsWith(u"@!")) return UPPER(s);
    QString out;
    for (int i = 0; i < picture.size(); ++i) {
        const QChar c = i < s.size() ? s[i] : QChar(u' ');
        out += picture[i] == u'!' ? UPPER(QString(c)) : QString(c);
    }
    return out;
}

}  // namespace kovario
