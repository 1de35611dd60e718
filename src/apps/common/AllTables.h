#pragma once
#include "Catalogue.h"

namespace kovario {
// Fills the global catalogue with the tables of every folder (once).
Catalogue& declareAllTables();
}  // namespace kovario
