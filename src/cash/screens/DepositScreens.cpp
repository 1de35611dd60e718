#include "CashScreens.h"

namespace kovario {

void registerDepositScreens() {}

}  // namespace kovario
