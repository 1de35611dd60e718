/*
 * Declares the cash tables in the catalogue: cash desks, then deposits.
 */
#include "CashTables.h"

namespace kovario {

void declareCashTables(Catalogue& cat) {
    declareCashDeskTables(cat);
    declareDepositTables(cat);
}

}  // namespace kovario
