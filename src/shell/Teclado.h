#pragma once
// The on-screen keyboard "Teclado Virtual" (TECLADO2, dialog TECLADO): it types
// into the control that had the focus last, from the toolbar or from the window
// "Acceso a Compañía".

#include <QString>

namespace kovario {

// The character key `id` types (201..245), or nothing for any other control.
// 211 ("<------") removes the last character instead and is not a character key.
QString TECLADO_KEY(int id);

// Opens the keyboard over the control that had the focus last: an edit box
// lends its text (a password box lends nothing and the keyboard hides what is
// typed), a grid its last search. "Enter" writes the text back (or searches
// the grid); "Esc" writes nothing. Returns IDOK when the text was handed over.
int TECLADO2();

}  // namespace kovario
