#pragma once
// The commissionable persons (OTRO_COM) as a row of the generic catalogue.

namespace kovario {

void registerCommissionCatalogs();

}  // namespace kovario
