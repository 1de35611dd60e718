#pragma once

#include <QString>

namespace kovario {

// Adds a few more liners and closers to a business unit's demo staff and,
// while the unit has none, its uplists of liners and of closers (a retired
// liner stays on the list, as floor managers leave them). Needs the
// marketing demo's staff first.
void fillUplistDemo(const QString& negocio);

}  // namespace kovario
