#pragma once
// The activity logs' viewers (errors, sessions, rolled-back transactions, the
// mail queue) and the database server's screens.

#include <QString>

namespace kovario {

void registerLogViewers();

// "ADS Config.": the server's version and sessions, or that there is no server.
void ADS_xINFO();

// The usage of one menu option in the current business unit: who opened it and when.
void SHOW_LOG_DIAG(int optionId);

}  // namespace kovario
