/*
 * Registers the cash screens: cash desk screens first, then deposit screens.
 */
#include "CashScreens.h"

namespace kovario {

void registerCashScreens() {
    registerCashDeskScreens();
    registerDepositScreens();
}

}  // namespace kovario
