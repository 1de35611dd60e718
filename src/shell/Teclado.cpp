/*
 * Runs the on-screen keyboard dialog over the control that last had the focus and writes what was
 * typed back to it. TECLADO2 reads the focus target from the front end and seeds the dialog's text
 * box from an edit box or from a grid's search text. Each key button maps to a character through
 * TECLADO_KEY. After the dialog closes, the target is compared again before the text is handed
 * over.
 */
#include "Teclado.h"

#include "Browse.h"
#include "DialogTemplate.h"
#include "FrontEnd.h"

namespace kovario {

namespace {
// Control ids in the TECLADO dialog: the text box and the key that deletes the last character.
constexpr int kText = 501;
constexpr int kBackspace = 211;
}  // namespace

QString TECLADO_KEY(int id) {
    // clang-format off
    static const QString keys[] = {
        // 201..210
        "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
        // 211: "<------"
        QString(),
        // 212..223
        "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "´", "+",
        // 224..233
        "A", "S", "D", "F", "G", "H", "J", "K", "L", "Ñ",
        // 234: no key
        QString(),
        // 235..244
        "Z", "X", "C", "V", "B", "N", "M", ",", ".", "-",
        // 245: "Space"
        " "};
    // clang-format on
    const int i = id - 201;
    // The index is id − 201, so 224 gives index 23, which is "A". Ids 211 and 234 hit empty slots,
    // and any id outside 201..245 gives an empty string, which the dialog treats as "not a key".
    return i >= 0 && i < int(std::size(keys)) ? keys[i] : QString();
}

int TECLADO2() {
    FrontEnd& fe = FrontEnd::current();
    const FrontEnd::FocusTarget target = fe.lastFocus();
    // A focus target without a form gives no control; the dialog still opens, but its result is
    // discarded.
    const ControlDef* control = target.form ? target.form->templ().control(target.id) : nullptr;
    using K = ControlDef::Kind;
    const bool edit = control && control->kind == K::Edit && !control->readOnly;
    Browse* grid = control && control->kind == K::Grid ? target.form->grid(target.id) : nullptr;
    // What a password box holds is never shown, not even here.
    const bool secret = edit && (control->password || target.form->masked(target.id));
    const QString initial = secret ? QString()
                            : edit ? target.form->text(target.id)
                            : grid ? grid->searchText()
                                   : QString();

    QString typed;
    // The callback returns 1 for a message it handled and 0 to leave the message to the dialog's
    // own handling.
    const int r = DIALOG_BOX(QStringLiteral("TECLADO"), [&](Form& k, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            k.setMasked(kText, secret);
            k.setText(kText, initial);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDOK || id == IDCANCEL) {
            // The text is captured for both buttons but used only after IDOK.
            typed = k.text(kText);
            EndDialog(k, id);
            return 1;
        }
        if (id == kBackspace) {
            // Removing at most one character keeps chopped within the string's length when the box
            // is already empty.
            k.setText(kText, k.text(kText).chopped(std::min<qsizetype>(1, k.text(kText).size())));
            return 1;
        }
        const QString key = TECLADO_KEY(id);
        if (key.isEmpty()) return 0;
        k.setText(kText, k.text(kText) + key);
        return 1;
    });
    // The control's window may have gone while the keyboard was open.
    const FrontEnd::FocusTarget now = fe.lastFocus();
    // Cancel, a control that is neither an editable box nor a grid, or a changed focus target each
    // return IDCANCEL and write nothing.
    if (r != IDOK || !(edit || grid) || now.form != target.form || now.id != target.id)
        return IDCANCEL;
    target.form->setFocus(target.id);
    if (edit)
        target.form->setText(target.id, typed);
    else
        grid->seekText(typed);
    return IDOK;
}

}  // namespace kovario
