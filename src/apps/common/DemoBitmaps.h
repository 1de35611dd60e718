#pragma once
// Plain generated bitmaps for a demo installation: the splash window, the two
// pictures of the login dialog and the keyboard's button, written as
// uncompressed 24-bit BMP files into BMP/ (existing files are kept). The other
// toolbar buttons show the desktop's icons.

#include <QString>

namespace kovario {

// Writes the bitmaps that are missing under <home>/BMP; returns how many it wrote.
int writeDemoBitmaps(const QString& home);

}  // namespace kovario
