#pragma once
// Passwords are kept only as argon2id hashes of their normalised form: upper
// case, first 10 characters, blank-padded to 10.

#include <QString>

namespace kovario {

QString normalizePassword(const QString& typed, int length = 10);
// Throws std::runtime_error when the hashing library cannot start or runs out of memory.
QString hashPassword(const QString& typed);
bool verifyPassword(const QString& storedHash, const QString& typed);

// Keys compared exactly as typed after a fixed-width padding (OPC, supervisor
// and host keys: blank-padded to 15, capitals significant).
QString hashKey(const QString& typed, int width);
bool verifyKey(const QString& storedHash, const QString& typed, int width);

}  // namespace kovario
