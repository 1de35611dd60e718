#include "StaffPicker.h"

#include "Browse.h"
#include "FrontEnd.h"
#include "StaffList.h"
#include "TableLayer.h"
#include "WDBTABLE.h"

#include <memory>

namespace kovario {

std::optional<StaffChoice> SEL_STAFF(UplistKind kind, const QString& negocio,
                                     const QStringList& exclude, int slot, bool historic) {
    StaffChoice answer{QString(), slot};
    TableRef list(&answer, QStringLiteral("TMP_LIST.DBF"), QStringLiteral("TMP_LIS1"));
    if (!list) return std::nullopt;
    // Busy marks are read once, when the picker opens.
    FILL_STAFF_LIST(list.get(), pickerMembers(&answer, kind, negocio, exclude, historic));
    std::unique_ptr<Browse> grid;
    std::optional<StaffChoice> chosen;
    const QString dialog =
        kind == UplistKind::Liners ? QStringLiteral("SEL_LIN") : QStringLiteral("SEL_CLOS");
    DIALOG_BOX(dialog, [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            grid = std::make_unique<Browse>(list.get());
            grid->attach(&f, 700);
            STAFF_LIST_COLUMNS(*grid, false);
            BrowseOptions o;
            // Historic records may be sorted by code or name; the uplist's
            // order is the list's own.
            o.sortable = historic
                             ? std::vector<std::pair<int, QString>>{{1, QStringLiteral("TMP_LIS2")},
                                                                    {2, QStringLiteral("TMP_LIS3")}}
                             : std::vector<std::pair<int, QString>>{};
            o.noMarks = true;
            o.noQuickSearch = !historic;
            grid->BROWMARKS(o);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        // Enter or a double click on a row answers it too.
        if (id == IDOK || id == 700) {
            if (!grid->syncTable() || list->Eof()) return 1;
            answer.code = list->Str(QStringLiteral("CODIGO"));
            chosen = answer;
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
