/*
 * Holds the code lookups shared by the inventory screens and reports, and the single entry point
 * that registers every inventory screen, batch command, report and contract-list link. fillCodes
 * and describe both read a table scoped by the unit code padded to 15 characters. Both show the
 * code when a description is blank.
 */
#include "InventoryScreens.h"

#include "ContractLinks.h"
#include "DesgloseScreen.h"
#include "FieldAids.h"
#include "InventoryCatalogs.h"
#include "SetRead.h"
#include "Text.h"

namespace kovario {

void fillCodes(const void*, CCOMBOBOX& list, const QString& negocio, const QString& table) {
    SetRead(table, table)
        .scope(PADR(negocio, 15))
        .fields({"DESCRIP", "CODIGO"})
        .forEach([&](const SetRow& r) {
            // Each entry shows the description, or the code when the description is empty, and
            // carries the code as its value.
            list.Add(r.Str(0).isEmpty() ? r.Str(1) : r.Str(0), r.Str(1));
            return true;
        });
}

// Example: describe(negocio, "CONC_RCI", "01") returns that concept's description, or "01" when no
// row or no description exists.
QString describe(const QString& negocio, const QString& table, const QString& code) {
    QString out = code.trimmed();
    // A blank code returns an empty string without reading the table.
    if (out.isEmpty()) return out;
    SetRead(table, table)
        .scope(PADR(negocio, 15) + code)
        .fields({"DESCRIP"})
        .forEach([&](const SetRow& r) {
            // Only the first row is taken. An empty description keeps the trimmed code.
            if (!r.Str(0).isEmpty()) out = r.Str(0);
            return false;
        });
    return out;
}

void registerInventoryScreens() {
    // The catalogue screens are registered first, then the other screens, batches and reports.
    registerInventoryCatalogs();
    registerSemanasScreen();
    registerDetalleSemanasScreen();
    registerBloqueoScreen();
    registerPuntosTemporadaScreen();
    registerParametrosPuntosScreen();
    registerMovimientoScreens();
    registerInventarioSemanasScreen();
    registerInventoryBatches();
    registerInventoryReports();
    // The contract list opens these for its current contract.
    REGISTER_CONTRACT_LINK(
        QStringLiteral("Modificar Plazos del Contrato"),
        [](const QString& negocio, const QString& contrato) { OPEN_DESGLOSE(negocio, contrato); });
    REGISTER_CONTRACT_LINK(
        QStringLiteral("Historial Movs"),
        [](const QString& negocio, const QString& contrato) { OPEN_HISTORIAL(negocio, contrato); });
}

}  // namespace kovario
