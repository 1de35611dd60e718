// The tables of the deposits, their concepts and the bank book.
#include "CashTables.h"

namespace kovario {

void declareDepositTables(Catalogue& cat) {
    (void)cat;
}

}  // namespace kovario
