#pragma once
// Small helpers the services' screens share: numbers typed in edit boxes,
// numbers shown through pictures, refusals and field limits.

#include "Decimal.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

namespace kovario {

class Browse;
class Form;
class WDBTABLE;

// A number typed in an edit box: thousands commas ignored, empty is 0; nothing
// when the text is not a number.
std::optional<Decimal> typedNumber(const Form& f, int id);
// A number through a picture, without its leading blanks.
QString shownNumber(const Decimal& n, const QString& picture);
// Shows a refusal (title "Error", stop icon) and returns false.
bool refuse(const QString& text);
// Whether `n` fits the numeric field `field` of the table (width and decimals).
bool fitsField(const WDBTABLE* t, const QString& field, const Decimal& n);
// Whether the texts of the edit boxes fit their text fields of the table:
// pairs of (control id, field). Refuses the first that does not and returns false.
bool textsFit(const WDBTABLE* t, const Form& f, std::initializer_list<std::pair<int, const char*>> boxes);
// A dialog with "Aceptar" and "Cancelar": `init` (when given) fills the form as
// it opens; IDCANCEL closes it; IDOK runs `accept`, which returns true to close
// the dialog with IDOK or false to keep it open (after a refusal). Returns IDOK
// or IDCANCEL.
int OK_CANCEL_DIALOG(const QString& dialogName, const std::function<void(Form&)>& init,
                     const std::function<bool(Form&)>& accept);
// A dialog that chooses one row of `table` in its grid 700: `setup` gives the
// grid its columns and options as it opens; Enter, a double click or
// "Aceptar" (IDOK) hands the current row to `take` and closes the dialog (on
// an empty grid they do nothing); "Cancelar" (IDCANCEL) closes it without an
// answer. True when a row was taken.
bool GRID_CHOICE_DIALOG(const QString& dialogName, WDBTABLE* table,
                        const std::function<void(Browse&)>& setup,
                        const std::function<void(const WDBTABLE&)>& take);

}  // namespace kovario
