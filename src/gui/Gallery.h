#pragma once
// The gallery: every registered screen and every dialog template opened in a
// 1366x768 main-window area, one PNG each, and index.html with their titles
// and sizes. How the look of every screen is reviewed without a display.

#include <QString>

namespace kovario {

class QtFrontEnd;

// Writes the pictures and the index into `dir` (created when missing); the
// number of pictures, or -1 when `dir` cannot be written. Message boxes and
// dialogs a screen opens by itself are pictured too, then answered "Cancelar".
int writeGallery(const QString& dir, QtFrontEnd& fe);

}  // namespace kovario
