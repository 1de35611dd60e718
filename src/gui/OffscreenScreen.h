#pragma once
// A screen of a chosen size for Qt's offscreen platform, so that windows are
// laid out and pictured as on a real 1366x768 display without one.

#include <QSize>

class QTemporaryDir;

namespace kovario {

// Chooses the offscreen platform with one screen of `size` (96 dpi), described
// in a file inside `config`, unless a platform was already chosen. Call it
// before the QApplication is made.
void useOffscreenScreen(const QTemporaryDir& config, QSize size = QSize(1366, 768));

}  // namespace kovario
