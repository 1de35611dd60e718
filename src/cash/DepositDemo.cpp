// Demo data of the deposits, their concepts and the bank book.
#include "CashDemo.h"

namespace kovario {

void fillDepositDemo(const QString& unit) {
    (void)unit;
}

}  // namespace kovario
