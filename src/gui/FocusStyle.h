#pragma once
// The desktop's style: the platform's own, with the focused push button
// plainly marked, so a clerk working from the keyboard sees which button
// Space or Enter will press.

class QApplication;

namespace kovario {

void installFocusStyle(QApplication& app);

}  // namespace kovario
