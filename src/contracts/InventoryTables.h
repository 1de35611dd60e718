#pragma once
// The weeks and points inventory: week types and numbered weeks, timeshare
// room types, the week detail with its blocks and sold counts, points per
// night, the points parameters, movement concepts and a contract's movements.

namespace kovario {

class Catalogue;

void declareInventoryTables(Catalogue& cat);

}  // namespace kovario
