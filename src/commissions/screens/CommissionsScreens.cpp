/*
 * Registers the person catalogue, the SelComi screen and the commission table editor, in that
 * order.
 */
#include "CommissionsScreens.h"

#include "CommissionCatalogs.h"
#include "SelComi.h"
#include "TablaComisiones.h"

namespace kovario {

void registerCommissionsScreens() {
    registerCommissionCatalogs();
    registerSelComi();
    registerTablaComisiones();
}

}  // namespace kovario
