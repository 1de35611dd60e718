#pragma once

namespace kovario {

class Catalogue;

// Declares the tables of the shared services: series, change and client logs,
// currencies and rates, and the journal entry and ledger tables.
void declareServicesTables(Catalogue& cat);

}  // namespace kovario
