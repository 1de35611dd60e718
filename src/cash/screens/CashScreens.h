#pragma once
// Registers the cash screens by name and menu command.

namespace kovario {

void registerCashScreens();
void registerCashDeskScreens();
void registerDepositScreens();

}  // namespace kovario
