#pragma once

#include <QString>

namespace kovario {

// Demo rows of the shared services for a business unit: colones and dollars
// with their pair and rates, the numbering series the later screens name, the
// entry series of the posting types, a small chart of accounts and the ledger
// links of cash, receivables, income, deposits and expenses. Existing rows are kept.
void fillServicesDemo(const QString& negocio);

}  // namespace kovario
