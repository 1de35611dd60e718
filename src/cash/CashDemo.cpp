/*
 * Fills one unit's cash demo data: cash desks first, then deposits.
 */
#include "CashDemo.h"

namespace kovario {

void fillCashDemo(const QString& unit) {
    fillCashDeskDemo(unit);
    fillDepositDemo(unit);
}

}  // namespace kovario
