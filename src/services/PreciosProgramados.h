#pragma once
// The scheduled price lists of the suite's inventory: a price change
// (ENC_PPRE with its lines DET_PPRE) waits, pending, until its application
// date and time; the application then copies its prices into the price table
// DET_PREC and marks it processed. The shell runs it on a timer while the
// unit's inventory parameters (F_INV.PREC_AUTO) ask for it.

#include <QSet>
#include <QString>
#include <QStringList>

namespace kovario {

// Whether the unit applies its price changes on schedule (F_INV.PREC_AUTO 1).
bool PRECIOS_AUTOMATICOS(const QString& negocio);

struct PreciosAplicados {
    int aplicados = 0;     // changes written and marked processed
    int retenidos = 0;     // held by another workstation: left pending for the next run
    QStringList fallidos;  // codes of changes that could not be written (value, key)
};

// Applies every pending change of the unit whose application date is before
// today, or is today with a time not after now (XDATE/XTIME). Each change is
// one transaction: its prices, then its mark (PENDIENTE 0, F_PROCESA,
// H_PROCESA). A change whose header or one of whose price rows another
// workstation holds is left untouched and pending. Codes in `omitir` are not
// tried (changes that already failed).
PreciosAplicados APLICA_PRECIOS(const QString& negocio, const QSet<QString>& omitir = {});

}  // namespace kovario
