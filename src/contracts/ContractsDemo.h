#pragma once

#include <QString>

namespace kovario {

// The demo contracts of a business unit whose leads exist: numbering series,
// parameters, stages, the contract catalogues, a points project and a weeks
// project, profiles, and `count` contracts on the unit's first leads. Runs
// once (a unit with contracts is left as it is); the inventory's own demo
// runs after it on these contracts.
void fillContractsDemo(const QString& negocio, int count = 300);

}  // namespace kovario
