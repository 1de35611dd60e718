#include "CashScreens.h"

namespace kovario {

void registerCashDeskScreens() {}

}  // namespace kovario
