#pragma once
// The inventory's code catalogues: week types (ENC_SEMA), timeshare room types
// (ROOM_PTO, with the hotel room types that make them up) and the movement
// concepts (CONC_RCI). Rows of the generic catalogue whose grids show a few
// more columns. Contracts carry their codes, so a code is fixed once its row
// exists.

namespace kovario {

void registerInventoryCatalogs();

}  // namespace kovario
