#pragma once
// Text helpers with xBase meaning: fixed-width padding, right-aligned numbers in
// keys, "YYYYMMDD" dates, "dd/mm/yy" dates with the 80/20 century rule,
// Spanish-aware upper case.

#include "Decimal.h"

#include <QDate>
#include <QString>

namespace kovario {

// Pads with blanks or cuts to exactly `width` characters.
QString PADR(const QString& s, int width);
QString PADL(const QString& s, int width);
// Right-aligned decimal text of `width` characters; "*" filled when it does not fit.
QString STR(const Decimal& n, int width, int decimals = 0);
// "YYYYMMDD", or 8 blanks for an empty date.
QString DTOS(const QDate& d);
QDate STOD(const QString& s);
// "dd/mm/yy"; empty for an empty date.
QString DTOC(const QDate& d);
// Reads "dd/mm/yy" or "dd/mm/yyyy"; two-digit years 80-99 are 1980-1999, 00-79 2000-2079.
QDate CTOD(const QString& s);
QString UPPER(const QString& s);
// A field equals a shorter value when it begins with it.
bool xEquals(const QString& field, const QString& value);

}  // namespace kovario
