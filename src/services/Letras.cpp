/*
 * Spells amounts in Spanish or English words and formats day names, month names and dates. inWords
 * cuts the integer part into millions, thousands and units groups of three digits, spells each
 * group with group() from one language's Words table, and adds the scale words and the cents.
 * firstLine then keeps only what fits in the requested width. The "-" syllable marks in the tables
 * let firstLine break inside a word and never reach the returned text.
 */
#include "Letras.h"

#include "Text.h"

#include <QStringList>

namespace kovario {

namespace {

// Word tables of one language; "-" marks syllable points.
struct Words {
    QStringList upTo;       // 1..N, N = 15 (Spanish) or 20 (English)
    QString teen;           // prefix of 16-19 (Spanish only)
    QString twenty, twentyPrefix;
    QStringList tens;       // 30, 40 ... 90
    QString tensJoin;       // between the tens word and the unit
    QString hundredExact;   // a group of exactly 100
    QString hundredPlus;    // 101-199
    QStringList hundreds;   // 200 ... 900
};

// Built once on first use. upTo stops at 15, so group() spells 16 to 19 as the teen prefix plus a
// unit (17 gives DIE-CI + SIE-TE) and 21 to 29 as VEIN-TI plus a unit.
const Words& spanish() {
    static const Words w{
        {"UN", "DOS", "TRES", "CUA-TRO", "CIN-CO", "SEIS", "SIE-TE", "O-CHO", "NUE-VE", "DIEZ", "ON-CE",
         "DO-CE", "TRE-CE", "CA-TOR-CE", "QUIN-CE"},
        "DIE-CI",
        "VEIN-TE",
        "VEIN-TI",
        {"TREIN-TA", "CUA-REN-TA", "CIN-CUEN-TA", "SE-SEN-TA", "SE-TEN-TA", "O-CHEN-TA", "NO-VEN-TA"},
        " Y ",
        "CIEN",
        "CIEN-TO ",
        {"DOS-CIEN-TOS ", "TRES-CIEN-TOS ", "CUA-TRO-CIEN-TOS ", "QUI-NIEN-TOS ", "SEIS-CIEN-TOS ",
         "SE-TE-CIEN-TOS ", "O-CHO-CIEN-TOS ", "NO-VE-CIEN-TOS "},
    };
    return w;
}

const Words& english() {
    static const Words w{
        {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE", "TEN", "ELEVEN", "TWELVE",
         "THIRTEEN", "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN", "TWENTY"},
        QString(),
        "TWENTY",
        "TWENTY ",
        {"THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"},
        " ",
        "ONE HUNDRED",
        "ONE HUNDRED ",
        {"TWO HUNDRED ", "THREE HUNDRED ", "FOUR HUNDRED ", "FIVE HUNDRED ", "SIX HUNDRED ", "SEVEN HUNDRED ",
         "EIGHT HUNDRED ", "NINE HUNDRED "},
    };
    return w;
}

QString group(int n, const Words& w) {
    if (n == 100) return w.hundredExact;
    QString s;
    const int h = n / 100, rest = n % 100;
    if (h == 1) s = w.hundredPlus;
    else if (h >= 2) s = w.hundreds[h - 2];
    if (rest == 0) return s;
    const int unit = rest % 10;
    // Branch order matters. Numbers the table lists come first, so in English 16 to 20 are found
    // here, and the teen and twenty branches serve Spanish only. Example: 45 takes the last
    // branch, giving tens[1] "CUA-REN-TA" + " Y " + "CIN-CO".
    if (rest <= w.upTo.size()) {
        s += w.upTo[rest - 1];
    } else if (rest == 20) {
        s += w.twenty;
    } else if (rest < 20) {
        s += w.teen + w.upTo[unit - 1];
    } else if (rest < 30) {
        s += w.twentyPrefix + w.upTo[unit - 1];
    } else {
        s += w.tens[rest / 10 - 3];
        if (unit) s += w.tensJoin + w.upTo[unit - 1];
    }
    return s;
}

// The first line of `text` laid out in `width` characters; "-" marks where a
// word may break and prints nothing inside a line.
QString firstLine(const QString& text, int width) {
    // The text without marks gives the printed length. A text that fits is returned as is, without
    // the '/' padding used below.
    const QString plain = QString(text).remove(u'-');
    if (plain.size() <= width) return plain;
    // Break at the last blank or syllable point that still fits.
    QString line;
    int i = 0;
    int lastBreak = -1;     // position in `text` after which the line may end
    int lineAtBreak = 0;    // characters of the line at that point
    bool breakInWord = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // A syllable point is kept only while the line still has room for the hyphen that will
        // mark the break.
        if (c == u'-') {
            if (line.size() + 1 <= width) {
                lastBreak = i;
                lineAtBreak = int(line.size());
                breakInWord = true;
            }
            continue;
        }
        // A blank is recorded before the width test, so a blank that falls right after a full line
        // is still a valid break.
        if (c == u' ') {
            lastBreak = i;
            lineAtBreak = int(line.size());
            breakInWord = false;
        }
        if (line.size() == width) break;
        line += c;
    }
    // Example: width 10 on "CIN-CUEN-TA MIL" (13 printed characters). Breaks are recorded after
    // CIN, CINCUEN and CINCUENTA; the blank wins, and the line becomes "CINCUENTA/". With no break
    // point the text is cut hard at the width.
    if (lastBreak >= 0) line = line.left(lineAtBreak);
    line = line.trimmed();
    if (breakInWord) line += u'-';
    return line.leftJustified(width, u'/');
}

QString inWords(const Decimal& monto, int ancho, bool sinCentavos, const Words& w, bool spanishRules) {
    if (monto.sign() < 0 || monto >= Decimal(1000000000)) return {};
    const QString fixed = STR(monto, 12, 2);  // "   1234.56"
    const QString cents = fixed.right(2);
    // The nine integer positions, with blanks made zeros, split into three groups. 1234.56 gives
    // "000001234": millions 0, thousands 1, units 234.
    const QString digits = fixed.left(9).replace(u' ', u'0');
    const int millions = digits.mid(0, 3).toInt(), thousands = digits.mid(3, 3).toInt(),
              units = digits.mid(6, 3).toInt();
    QString s;
    if (millions) {
        s += group(millions, w);
        if (spanishRules) s += millions > 1 ? QStringLiteral(" MI-LLO-NES ") : QStringLiteral(" MI-LLON ");
        else s += QStringLiteral(" MILLION ");
    }
    if (thousands) s += group(thousands, w) + (spanishRules ? QStringLiteral(" MIL ") : QStringLiteral(" THOUSAND "));
    if (units) {
        s += group(units, w);
        // "UN" becomes "UNO" only at the end of the units group. 21 ends as VEIN-TIUNO, while 1000
        // stays "UN MIL".
        if (spanishRules && s.endsWith(u"UN")) s += u'O';
    }
    if (!sinCentavos) {
        if (cents != u"00") s += (spanishRules ? QStringLiteral(" CON ") : QStringLiteral(" WITH ")) + cents + QStringLiteral("/100");
        else s += spanishRules ? QStringLiteral(" EXACTOS") : QStringLiteral(" EXACT");
    }
    QString line = firstLine(s, ancho);
    while (line.endsWith(u' ')) line.chop(1);
    return line;
}

}  // namespace

QString MONEX(const Decimal& monto, int ancho, bool sinCentavos) {
    return inWords(monto, ancho, sinCentavos, spanish(), true);
}

QString MONEXINGLES(const Decimal& monto, int ancho) { return inWords(monto, ancho, false, english(), false); }

QString MONEX2(const Decimal& monto, int ancho, bool sinCentavos, int idioma) {
    // English ignores sinCentavos, so its text always ends with the cents or EXACT.
    return idioma == 2 ? MONEXINGLES(monto, ancho) : MONEX(monto, ancho, sinCentavos);
}

QString DIAS_EN_LETRAS(int dia, int forma) {
    static const char* largo[] = {"DOMINGO", "LUNES", "MARTES", "MIERCOLES", "JUEVES", "VIERNES", "SABADO"};
    static const char* corto[] = {"DO", "LU", "MA", "MI", "JU", "VI", "SA"};
    if (dia < 1 || dia > 7 || (forma != 0 && forma != 1)) return QStringLiteral("-----------");
    return QString::fromLatin1(forma == 0 ? largo[dia - 1] : corto[dia - 1]);
}

QString MES_EN_LETRAS(int mes, int idioma) {
    static const char* es[] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO", "JULIO", "AGOSTO",
                               "SETIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    static const char* en[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST",
                               "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    if (mes < 1 || mes > 12 || (idioma != 1 && idioma != 2)) return QStringLiteral("-----------");
    return QString::fromLatin1(idioma == 1 ? es[mes - 1] : en[mes - 1]);
}

QString DTOC2(const QDate& fecha, int idioma) {
    static const char* es[] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN", "JUL", "AGO", "SET", "OCT", "NOV", "DIC"};
    static const char* en[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (!fecha.isValid()) return QString();
    const int m = fecha.month() - 1;
    const QString month = idioma == 1   ? QString::fromLatin1(es[m])
                          : idioma == 2 ? QString::fromLatin1(en[m])
                                        : QStringLiteral("%1").arg(fecha.month(), 2, 10, QChar(u'0'));
    // Day and month are zero-padded to two digits and the year to four. Day 5 of month 3 gives
    // "05/MAR/" and the year in language 1, and "05/03/" and the year in language 3.
    return QStringLiteral("%1/%2/%3").arg(fecha.day(), 2, 10, QChar(u'0')).arg(month).arg(fecha.year(), 4, 10, QChar(u'0'));
}

Decimal ROUND5(const Decimal& n) { return n.round(2); }

}  // namespace kovario
