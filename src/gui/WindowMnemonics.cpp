/*
 * Turns Alt+key pressed in a focused widget inside one window into a click on that window's button
 * whose caption mnemonic matches. An application-wide event filter claims the ShortcutOverride
 * event first, so the key reaches the window as a key press instead of firing a menu shortcut,
 * then clicks on the following KeyPress. The filter is a child of the window, so Qt deletes it
 * with the window.
 */
#include "WindowMnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>

namespace kovario {

namespace {

class WindowMnemonics : public QObject {
  public:
    explicit WindowMnemonics(QWidget* window) : QObject(window), window_(window) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Only Alt alone counts; the keypad flag is masked off, so Alt+Shift or Ctrl+Alt pass
        // through untouched.
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return false;
        // Once per key, at the widget that has the focus inside this window.
        QWidget* focus = QApplication::focusWidget();
        // The filter sees every object's events, so acting only at the focus widget's copy makes
        // each key act once; window_ reads null once the window is destroyed.
        if (!window_ || watched != focus || !window_->isAncestorOf(focus)) return false;
        QAbstractButton* button = buttonFor(k->key());
        if (!button) return false;
        if (e->type() == QEvent::ShortcutOverride) {
            // The key comes to the window as a key press, not as the menu's shortcut.
            e->accept();
            return true;
        }
        // The button takes the focus only if it accepts tab focus.
        if (button->focusPolicy() & Qt::TabFocus) button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        return true;
    }

  private:
    QAbstractButton* buttonFor(int key) const {
        if (key < Qt::Key_Space || key > Qt::Key_ydiaeresis) return nullptr;
        const QKeySequence wanted(Qt::ALT | Qt::Key(key));
        for (QAbstractButton* b : window_->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && !b->text().isEmpty() &&
                QKeySequence::mnemonic(b->text()) == wanted)
                return b;
        return nullptr;
    }

    QPointer<QWidget> window_;
};

}  // namespace

void keepWindowMnemonics(QWidget* window) {
    if (window) new WindowMnemonics(window);
}

}  // namespace kovario
