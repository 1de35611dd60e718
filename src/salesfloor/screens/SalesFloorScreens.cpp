#include "SalesFloorScreens.h"

#include "Screens.h"

namespace kovario {

void registerSalesFloorScreens() {
}

}  // namespace kovario
