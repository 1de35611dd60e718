#pragma once
// The screens of the shared services, registered by name for the menu and the
// script runner, and the rate check run when a session enters a business unit.

namespace kovario {

// Registers MANT_SER, LOG_TAB2, MONEDA, T_CAMBIO and NEG_CAMB, and makes every
// entry into a business unit load its rate handling and check its rates.
void registerServicesScreens();

}  // namespace kovario
