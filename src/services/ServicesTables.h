#pragma once

namespace kovario {

class Catalogue;

// Declares the tables of the shared services: series, change and client logs,
// currencies and rates, the journal entry and ledger tables, and the
// inventory's price lists that the scheduled price changes write.
void declareServicesTables(Catalogue& cat);

}  // namespace kovario
