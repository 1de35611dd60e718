#pragma once
// A screen window's mnemonics (Alt+letter of its buttons) win over the main
// menu bar's while the focus is inside the window: the window is a child of
// the main window, so both kinds of shortcut would otherwise compete.

class QWidget;

namespace kovario {

// Alt+letter pressed with the focus inside `window` presses the visible,
// enabled button (or check box, or radio choice) of `window` whose caption
// marks that letter; other keys go on as usual. Lives as long as `window`.
void keepWindowMnemonics(QWidget* window);

}  // namespace kovario
