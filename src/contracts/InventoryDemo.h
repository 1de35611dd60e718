#pragma once
// Demo data of the weeks and points inventory: week types and weeks, hotel
// and timeshare room types, the week detail, points per night, parameters and
// concepts; then the yearly rows and a few movements of the unit's contracts.

#include <QString>

namespace kovario {

// The catalogues and parameters (before contracts are made).
void fillInventoryDemo(const QString& negocio);
// The yearly rows and movements of the contracts that exist, and the recount.
void fillInventoryContractsDemo(const QString& negocio);

}  // namespace kovario
