#pragma once
// Files whose names come from data (a client's name, a date with "/"): the name
// is reduced to a safe base name inside one directory and the file is created
// exclusively, so that no existing file is ever opened or replaced.
#include <QString>

namespace kovario {

// Keeps letters, digits, blanks and ". - _ ( )"; every other character
// (separators, "/", control characters) becomes "_"; no leading dots; at most
// 120 characters. Empty when nothing is left.
QString safeBaseName(const QString& name);

// Creates `dir`/`baseName` exclusively (O_EXCL); when the name is taken,
// " (2)", " (3)" ... is added before the extension. Returns the path created,
// or empty when no file could be made.
QString createExclusive(const QString& dir, const QString& baseName);

// A free name "T" + seven digits from the seconds of the day + `ext`, created
// exclusively (the number grows while names are taken).
QString createFreeTName(const QString& dir, const QString& ext);

// The temporary directory of the installation (TEMP/), created when missing;
// the system's temporary directory when no installation is open.
QString printTempDirectory();

}  // namespace kovario
