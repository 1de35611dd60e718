#pragma once
// Passwords are kept only as argon2id hashes of their normalised form: upper
// case, first 10 characters, blank-padded to 10.

#include <QString>

namespace kovario {

QString normalizePassword(const QString& typed, int length = 10);
// Throws std::runtime_error when the hashing library cannot start or runs out of memory.
QString hashPassword(const QString& typed);
bool verifyPassword(const QString& storedHash, const QString& typed);

}  // namespace kovario
