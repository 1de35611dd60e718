#pragma once

namespace kovario {

class Catalogue;

// Declares the sales-floor tables: leads and their converter lines,
// appointments and their details, the word search dictionary, the marketing
// catalogues, the uplists of liners and closers and the timeshare parameters
// of a business unit.
void declareSalesFloorTables(Catalogue& cat);

}  // namespace kovario
