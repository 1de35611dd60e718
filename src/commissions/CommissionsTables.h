#pragma once
// The commission tables (TS_COMI) and the commissionable persons (OTRO_COM).
// The contract's commission rows (DET_RCI7) are declared with the contract.

namespace kovario {

class Catalogue;

void declareCommissionsTables(Catalogue& cat);

}  // namespace kovario
