#pragma once
// The screen-opening log: every screen and modal dialog opened is a record of
// LOG_DIAG (the oldest record is reused once it is more than 240 days old).

#include <QString>

namespace kovario {

// True when openings of this dialog are not recorded.
bool LOG_DIAG_EXCLUDED(const QString& dialog);
// Records the opening of `dialog` under the remembered menu option id
// (UiGlobals::XID_MENU), which it clears.
void NEW_LOG_DIAG(const QString& dialog);

}  // namespace kovario
