#include "CommissionsScreens.h"

#include "CommissionCatalogs.h"
#include "SelComi.h"

namespace kovario {

void registerCommissionsScreens() {
    registerCommissionCatalogs();
    registerSelComi();
}

}  // namespace kovario
