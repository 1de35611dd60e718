#pragma once
// Table rows as CSV: a header of field names, then one line per record. Numbers
// with '.' and the field's decimals, dates as YYYYMMDD, logicals as T/F.

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace kovario {

// Writes every visible record of `table` in the order of `tag` (natural order when empty).
void dumpCsv(const QString& table, const QString& tag, QIODevice& out);
// The same with only the named columns in that order (all when empty) and only
// the rows whose fields, as written, equal the given values (blanks trimmed).
void dumpCsv(const QString& table, const QString& tag, QIODevice& out, const QStringList& columns,
             const QList<std::pair<QString, QString>>& where);
// Appends the rows of `in` to `table` in one transaction: any bad value refuses
// the whole file with a message naming the line and field. Returns the rows loaded.
long long loadCsv(const QString& table, QIODevice& in);

}  // namespace kovario
