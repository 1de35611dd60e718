/*
 * Turns typed passwords and fixed-width keys into argon2id hash strings with libsodium, and checks
 * typed text against a stored hash. Passwords pass through normalizePassword and keys through
 * padKey. Both are encoded as UTF-8 and then go to hashNormalized or verifyNormalized, which start
 * libsodium first.
 */
#include "PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace kovario {

namespace {
void ensureSodium() {
    // The static runs sodium_init once per process, so a failed start is remembered and every
    // later call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium no pudo iniciarse");
}
}  // namespace

QString normalizePassword(const QString& typed, int length) {
    return typed.toUpper().left(length).leftJustified(length, u' ');
}

namespace {
QString hashNormalized(const QByteArray& pw) {
    ensureSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("no hay memoria para calcular la clave");
    return QString::fromLatin1(out);
}

bool verifyNormalized(const QString& storedHash, const QByteArray& pw) {
    ensureSodium();
    // Blanks around the stored text are dropped, and an empty hash never matches.
    const QByteArray h = storedHash.trimmed().toLatin1();
    if (h.isEmpty()) return false;
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), pw.size()) == 0;
}

// Unlike normalizePassword, case is kept: at width 15, "ab" becomes "ab" followed by 13 blanks.
QByteArray padKey(const QString& typed, int width) { return typed.left(width).leftJustified(width, u' ').toUtf8(); }
}  // namespace

QString hashPassword(const QString& typed) { return hashNormalized(normalizePassword(typed).toUtf8()); }

bool verifyPassword(const QString& storedHash, const QString& typed) {
    return verifyNormalized(storedHash, normalizePassword(typed).toUtf8());
}

QString hashKey(const QString& typed, int width) { return hashNormalized(padKey(typed, width)); }

bool verifyKey(const QString& storedHash, const QString& typed, int width) {
    return verifyNormalized(storedHash, padKey(typed, width));
}

}  // namespace kovario
