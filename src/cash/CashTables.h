#pragma once
// The cash folder's tables: cash desks and deposits.

namespace kovario {

class Catalogue;

void declareCashTables(Catalogue& cat);
void declareCashDeskTables(Catalogue& cat);
void declareDepositTables(Catalogue& cat);

}  // namespace kovario
