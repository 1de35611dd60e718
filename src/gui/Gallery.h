#pragma once
// The gallery: every registered screen and every dialog template opened in a
// 1366x768 main-window area, one PNG each, and index.html with their titles
// and sizes. How the look of every screen is reviewed without a display.

#include <QString>
#include <QStringList>

namespace kovario {

class QtFrontEnd;

// Writes the pictures and the index into `dir` (created when missing); the
// number of pictures, or -1 when `dir` cannot be written. Message boxes and
// dialogs a screen opens by itself are pictured too, then answered "Cancelar".
// `faults` receives what went wrong on the way: a template that cannot be
// read or is missing, an error that reached the program, a registered screen
// or a template left without a picture.
int writeGallery(const QString& dir, QtFrontEnd& fe, QStringList* faults = nullptr);

}  // namespace kovario
