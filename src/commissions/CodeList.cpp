/*
 * Writes and reads code lists kept in one text field, each code in brackets. Reading drops
 * trailing blanks, so padded and unpadded lists compare alike, and renaming rebuilds the whole
 * list.
 */
#include "CodeList.h"

#include "Text.h"

namespace kovario {

QString makeCodeList(const QStringList& codes, int width) {
    QString list;
    for (const QString& c : codes) list += u'[' + (width > 0 ? PADR(c, width) : c) + u']';
    return list;
}

// Text outside brackets is ignored, and an unclosed "[" ends the scan: "[A ][B" gives only A.
QStringList codeListItems(const QString& list) {
    QStringList items;
    qsizetype at = 0;
    while (true) {
        const qsizetype open = list.indexOf(u'[', at);
        if (open < 0) break;
        const qsizetype close = list.indexOf(u']', open + 1);
        if (close < 0) break;
        QString code = list.mid(open + 1, close - open - 1);
        while (code.endsWith(u' ')) code.chop(1);
        items << code;
        at = close + 1;
    }
    return items;
}

bool inCodeList(const QString& list, const QString& code) {
    QString c = code;
    while (c.endsWith(u' ')) c.chop(1);
    // The code is trimmed the same way, so "A" matches "[A   ]".
    return codeListItems(list).contains(c);
}

// Every code of the result is rewritten at width, and only the first occurrence of from is
// renamed.
std::optional<QString> renameInCodeList(const QString& list, const QString& from, const QString& to,
                                        int width) {
    QStringList items = codeListItems(list);
    QString f = from;
    while (f.endsWith(u' ')) f.chop(1);
    const qsizetype i = items.indexOf(f);
    if (i < 0) return std::nullopt;
    items[i] = to;
    return makeCodeList(items, width);
}

}  // namespace kovario
