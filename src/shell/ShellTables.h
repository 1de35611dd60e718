#pragma once
#include "Catalogue.h"

namespace kovario {
// Business units, users and rights, system parameters, terminology, fonts and
// the activity logs.
void declareShellTables(Catalogue& cat);
}  // namespace kovario
