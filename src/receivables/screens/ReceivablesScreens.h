#pragma once
// Registers the receivables screens with the screen registry.

namespace kovario {

void registerReceivablesScreens();

}  // namespace kovario
