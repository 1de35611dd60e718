// Demo data of the cash desks, their sessions, clerks and authorisations.
#include "CashDemo.h"

namespace kovario {

void fillCashDeskDemo(const QString& unit) {
    (void)unit;
}

}  // namespace kovario
