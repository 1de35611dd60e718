#pragma once
// Plain generated bitmaps for a demo installation: the splash window, the two
// pictures of the login dialog and the toolbar's button pictures, written as
// uncompressed 24-bit BMP files into BMP/ (existing files are kept).

#include <QString>

namespace kovario {

// Writes the bitmaps that are missing under <home>/BMP; returns how many it wrote.
int writeDemoBitmaps(const QString& home);

}  // namespace kovario
