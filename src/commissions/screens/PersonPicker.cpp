/*
 * Shows the BUS_OTRO dialog with a browse over OTRO_COM, limited to the unit's active persons, and
 * returns the chosen code. The grid is created in WM_INITDIALOG, and it is detached from the form
 * once the dialog has returned.
 */
#include "PersonPicker.h"

#include "Browse.h"
#include "Form.h"
#include "FrontEnd.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <memory>

namespace kovario {

std::optional<QString> PICK_OTRO_COM(const QString& negocio) {
    constexpr int kGrid = 700;
    std::optional<QString> picked;
    TableRef persons(&picked, QStringLiteral("OTRO_COM"), QStringLiteral("OTRO_COM2"));
    std::unique_ptr<Browse> grid;
    DIALOG_BOX(QStringLiteral("BUS_OTRO"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            grid = std::make_unique<Browse>(persons.get());
            grid->AGREGARCOL(QStringLiteral("Código"), QStringLiteral("CODIGO"),
                             QStringLiteral("XXXX"));
            grid->AGREGARCOL(QStringLiteral("Nombre"), QStringLiteral("NOMBRE"), QString(40, u'X'));
            BrowseOptions o;
            // Clicking column 1 orders by code (OTRO_COM2) and column 2 by name (OTRO_COM3); both
            // tags start with the unit and ACTIVO, so the same scope works for either.
            o.sortable = {{1, QStringLiteral("OTRO_COM2")}, {2, QStringLiteral("OTRO_COM3")}};
            // Active persons only: the tags begin with the unit and ACTIVO.
            o.scopeLow = PADR(negocio, 15) + u'1';
            o.markWidth = 0;
            grid->BROWMARKS(o);
            grid->attach(&f, kGrid);
            grid->refresh();
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != kGrid) return 0;
        // Enter or a double click on a row.
        if (grid->syncTable() && !persons->Eof()) {
            picked = persons->Str(QStringLiteral("CODIGO"));
            EndDialog(f, IDOK);
        }
        return 1;
    });
    // Detaches the grid from the ended form.
    if (grid) grid->attach(nullptr, 0);
    return picked;
}

}  // namespace kovario
