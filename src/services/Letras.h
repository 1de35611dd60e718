#pragma once
// Amounts in words for contracts and receipts, day and month names, and the
// two-decimal rounding of amounts.

#include "Decimal.h"

#include <QDate>
#include <QString>

namespace kovario {

// Amount in Spanish words ("UN MIL DOSCIENTOS TREINTA Y CUATRO CON 56/100"),
// laid out in lines of `ancho` characters; the first line, right-trimmed.
// Empty for a negative amount or one of a thousand millions or more.
QString MONEX(const Decimal& monto, int ancho = 300, bool sinCentavos = false);
// The same in English ("ONE THOUSAND TWO HUNDRED THIRTY FOUR WITH 56/100").
QString MONEXINGLES(const Decimal& monto, int ancho = 300);
// Language 2: English; anything else Spanish.
QString MONEX2(const Decimal& monto, int ancho = 300, bool sinCentavos = false, int idioma = 1);

// 1 = Sunday … 7 = Saturday; form 1 gives the two-letter abbreviation.
QString DIAS_EN_LETRAS(int dia, int forma = 0);
// Language 1 Spanish, 2 English.
QString MES_EN_LETRAS(int mes, int idioma = 1);
// "dd/MMM/yyyy" with the month abbreviated in Spanish (1) or English (2), or
// as two digits for any other language.
QString DTOC2(const QDate& fecha, int idioma = 2);

// Rounded to 2 decimals, half away from zero.
Decimal ROUND5(const Decimal& n);

}  // namespace kovario
