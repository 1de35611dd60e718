#pragma once
// Demo data of the cash folder: desks, clerks, deposits and the bank book.
#include <QString>

namespace kovario {

void fillCashDemo(const QString& unit);
void fillCashDeskDemo(const QString& unit);
void fillDepositDemo(const QString& unit);

}  // namespace kovario
