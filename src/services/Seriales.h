#pragma once
// Numbering series: every number a record or document receives is drawn from a
// series of its business unit, under the series record's lock.

#include <QString>

namespace kovario {

class WDBTABLE;

// The formatted number of counter value `n`: digits zero-padded to `indent`
// when `justifica` is 0 (never cut), between the trimmed prefix and postfix.
// Not cut to 15: the caller checks that it fits.
QString FORMAT_SERIAL(long long n, const QString& prefijo, const QString& posfijo, int indent, int justifica);

// The text shown for a series that does not exist (previews only; never stored).
QString NO_SERIAL();

// Draws the next number of the series (15 characters) and advances the counter
// under the series lock; inside a transaction the draw is undone by its rollback.
// A series that does not exist, or whose number would not fit 15 characters, is
// refused with a message ("Error") and nothing is written: the result is empty
// and the caller refuses its save.
QString GET_NXSERIAL(const void* owner, const QString& negocio, const QString& codigo,
                     WDBTABLE* seriales = nullptr);

// The number the next draw would give (15 characters), without any lock or
// write; NO_SERIAL() for a series that does not exist.
QString GET_CURRENTSERIAL(const void* owner, const QString& negocio, const QString& codigo);

// The key of a series on tag SERIALES.
QString SERIAL_KEY(const QString& negocio, const QString& codigo);

}  // namespace kovario
