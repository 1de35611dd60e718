#pragma once
// Card numbers at rest: sealed with a secret key (libsodium secretbox) kept in
// a file that the setting [SEGURIDAD] LLAVE_TARJETAS of VELLUMAR.INI names,
// outside the tables. A sealed number is shown only masked; the clear number
// is opened only for the file the card processor reads.

#include <QString>

namespace kovario {

// The sealed form of a card number ("" for ""); empty with a message when no
// key is configured or readable.
QString SELLA_TARJETA(const QString& numero);
// The clear number of a sealed value; empty when it cannot be opened.
QString ABRE_TARJETA(const QString& sellado);
// The masked number: one "*" per hidden digit and the last four digits.
QString MASCARA_TARJETA(const QString& sellado);
bool ES_SELLADA(const QString& valor);
// Writes a new random key (owner read/write only) to `path`. The key is read
// back only from a regular file of this user that nobody else may read.
bool CREA_LLAVE_TARJETAS(const QString& path);
// Creates a key file where none exists and names it in the installation's
// settings ([SEGURIDAD] LLAVE_TARJETAS); refuses an existing file with a message.
bool LLAVE_TARJETAS_NUEVA(const QString& path);

}  // namespace kovario
