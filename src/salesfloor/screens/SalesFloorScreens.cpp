#include "SalesFloorScreens.h"

#include "MarketingCatalogs.h"
#include "Screens.h"

namespace kovario {

void registerSalesFloorScreens() {
    registerMarketingCatalogs();
}

}  // namespace kovario
