/*
 * Builds the program's full table catalogue by having each folder declare its tables into the
 * global Catalogue, once per process, and returns that catalogue.
 */
#include "AllTables.h"

#include "CatalogScreen.h"
#include "CashTables.h"
#include "CommissionsTables.h"
#include "ContractsTables.h"
#include "InventoryTables.h"
#include "ReceivablesTables.h"
#include "SalesFloorTables.h"
#include "ServicesTables.h"
#include "ShellTables.h"

namespace kovario {

Catalogue& declareAllTables() {
    // A function-local static is initialised only on the first call, so the folders declare their
    // tables once however often this is called; later calls only return the catalogue.
    static const bool done = [] {
        Catalogue& cat = Catalogue::global();
        declareDataTables(cat);
        declareShellTables(cat);
        declareServicesTables(cat);
        declareSalesFloorTables(cat);
        declareReceivablesTables(cat);
        declareContractsTables(cat);
        declareInventoryTables(cat);
        declareCommissionsTables(cat);
        declareCashTables(cat);
        // Last: it declares the referencing tables no folder declares yet.
        declareCatalogTables(cat);
        return true;
    }();
    (void)done;
    return Catalogue::global();
}

}  // namespace kovario
