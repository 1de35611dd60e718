/*
 * Runs the liner or closer picker. It fills a temporary staff list from the members pickerMembers
 * returns, shows the list in a grid dialog, and turns the row taken into a StaffChoice that
 * carries the slot it was asked for. The answer object owns the temporary table through TableRef,
 * and the row callback writes the chosen code into it.
 */
#include "StaffPicker.h"

#include "Browse.h"
#include "ScreenHelpers.h"
#include "StaffList.h"
#include "TableLayer.h"
#include "WDBTABLE.h"

namespace kovario {

std::optional<StaffChoice> SEL_STAFF(UplistKind kind, const QString& negocio,
                                     const QStringList& exclude, int slot, bool historic) {
    StaffChoice answer{QString(), slot};
    TableRef list(&answer, QStringLiteral("TMP_LIST.DBF"), QStringLiteral("TMP_LIS1"));
    if (!list) return std::nullopt;
    // Busy marks are read once, when the picker opens.
    FILL_STAFF_LIST(list.get(), pickerMembers(&answer, kind, negocio, exclude, historic));
    const QString dialog =
        kind == UplistKind::Liners ? QStringLiteral("SEL_LIN") : QStringLiteral("SEL_CLOS");
    // The answer depends on what GRID_CHOICE_DIALOG returns. The row callback only sets the code,
    // so if the dialog reports nothing taken, any code it set is thrown away.
    const bool taken = GRID_CHOICE_DIALOG(
        dialog, list.get(),
        [&](Browse& grid) {
            STAFF_LIST_COLUMNS(grid, false);
            BrowseOptions o;
            // Historic records may be sorted by code or name; the uplist's
            // order is the list's own.
            o.sortable = historic
                             ? std::vector<std::pair<int, QString>>{{1, QStringLiteral("TMP_LIS2")},
                                                                    {2, QStringLiteral("TMP_LIS3")}}
                             : std::vector<std::pair<int, QString>>{};
            o.noMarks = true;
            // Quick search is offered only for historic records, the same case that gets the two
            // sortable orders above.
            o.noQuickSearch = !historic;
            grid.BROWMARKS(o);
        },
        [&](const WDBTABLE& row) { answer.code = row.Str(QStringLiteral("CODIGO")); });
    return taken ? std::optional(answer) : std::nullopt;
}

}  // namespace kovario
