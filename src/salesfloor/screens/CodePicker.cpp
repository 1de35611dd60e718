/*
 * Shows a modal dialog with a grid over one catalogue table, scoped by the spec and sortable on
 * its index tag, and returns the code field of the current row when "Aceptar" is pressed. The grid
 * is built when the dialog opens and closed by either button, and a result is set only on OK over
 * a non-empty table.
 */
#include "CodePicker.h"

#include "Browse.h"
#include "FrontEnd.h"
#include "TableLayer.h"
#include "WDBTABLE.h"

#include <memory>

namespace kovario {

std::optional<QString> PICK_CODE(const PickerSpec& spec) {
    TableRef t(&spec, spec.table, spec.tag);
    // A table that fails to open gives no result, and no dialog is shown.
    if (!t) return std::nullopt;
    std::unique_ptr<Browse> grid;
    std::optional<QString> chosen;
    DIALOG_BOX(spec.dialog, [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            grid = std::make_unique<Browse>(t.get());
            grid->attach(&f, 700);
            for (const auto& [heading, field] : spec.columns) grid->AGREGARCOL(heading, field, QString(40, u'X'));
            BrowseOptions o;
            o.sortable = {{1, spec.tag}};
            o.scopeLow = spec.scope;
            o.noMarks = true;
            grid->BROWMARKS(o);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDOK) {
            if (grid->syncTable() && !t->Eof()) chosen = t->Str(spec.codeField);
            grid->CLOSEBROWSE();
            EndDialog(f, IDOK);
            return 1;
        }
        if (id == IDCANCEL) {
            grid->CLOSEBROWSE();
            EndDialog(f, IDCANCEL);
            return 1;
        }
        return 0;
    });
    return chosen;
}

}  // namespace kovario
