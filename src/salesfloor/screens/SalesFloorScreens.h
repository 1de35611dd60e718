#pragma once
// Registers the sales-floor screens with the screen registry.

namespace kovario {

void registerSalesFloorScreens();

}  // namespace kovario
