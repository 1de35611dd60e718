#pragma once
// Code lists kept inside one text field: each code in full field width
// wrapped in "[" and "]", one after another ("[A              ][B              ]").
// Membership compares the codes without their trailing blanks, so lists
// written with trimmed codes read the same.

#include <QString>
#include <QStringList>
#include <optional>

namespace kovario {

// The list of `codes` in their order, each padded to `width` (0: as given).
QString makeCodeList(const QStringList& codes, int width);
// The codes of a list, in order, without trailing blanks.
QStringList codeListItems(const QString& list);
bool inCodeList(const QString& list, const QString& code);
// An empty list means "all".
inline bool codeListAllows(const QString& list, const QString& code) {
    return list.trimmed().isEmpty() || inCodeList(list, code);
}
// The list with `from` renamed `to` (same width), or nothing when `from` is absent.
std::optional<QString> renameInCodeList(const QString& list, const QString& from, const QString& to,
                                        int width);

}  // namespace kovario
