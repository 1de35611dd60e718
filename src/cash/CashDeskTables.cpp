// The tables of the cash desks, their sessions, clerks and authorisations.
#include "CashTables.h"

namespace kovario {

void declareCashDeskTables(Catalogue& cat) {
    (void)cat;
}

}  // namespace kovario
