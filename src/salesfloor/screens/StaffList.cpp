/*
 * Fills a staff list table from uplist members and sets up the grid that shows it. FILL_STAFF_LIST
 * writes the ORDEN, CODIGO, NOMBRE and OCUPADO fields, and STAFF_LIST_COLUMNS reads ORDEN, CODIGO
 * and NOMBRE and colours each row by OCUPADO, so the two functions must agree on these field
 * names.
 */
#include "StaffList.h"

#include "Browse.h"
#include "TableLayer.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {
constexpr unsigned kBlack = 0x000000;
constexpr unsigned kBusy = 0xFFCC80;  // light orange
}  // namespace

void FILL_STAFF_LIST(WDBTABLE* list, const std::vector<UplistMember>& members) {
    CLEAR_FORM(list, 0);
    int n = 0;
    for (const UplistMember& m : members) {
        // If a record cannot be added, the fill stops early. The rows written so far stay, and
        // GoTop is skipped, so the cursor is left where it was.
        if (!ADD_NEW_REC(list)) return;
        list->FieldPut(QStringLiteral("ORDEN"), ++n);
        list->FieldPut(QStringLiteral("CODIGO"), m.code);
        // The name is cut to 40 characters to match the 40-wide "Nombre" column.
        list->FieldPut(QStringLiteral("NOMBRE"), m.name.left(40));
        list->FieldPut(QStringLiteral("OCUPADO"), m.busy ? 1 : 0);
        UNLOCK_NEW_REC(list);
    }
    list->GoTop();
}

void STAFF_LIST_COLUMNS(Browse& grid, bool numbered) {
    if (numbered)
        grid.AGREGARCOL(QStringLiteral("No."), QStringLiteral("ORDEN"), QStringLiteral("9999"), 1);
    grid.AGREGARCOL(QStringLiteral("Código"), QStringLiteral("CODIGO"), QString(15, u'!'));
    grid.AGREGARCOL(QStringLiteral("Nombre"), QStringLiteral("NOMBRE"), QString(40, u'X'));
    grid.COLOR_BLOCK(
        [](WDBTABLE& t, int) { return t.Num(QStringLiteral("OCUPADO")).toLongLong() == 1 ? 1 : 0; },
        {{kBlack, kBusy}});
}

}  // namespace kovario
