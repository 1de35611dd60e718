#pragma once
// Demo leads of a business unit: the unit's lead series and a few hundred
// prospects attributed with whatever marketing catalogues the unit has.
#include <QString>

namespace kovario {

void fillLeadsDemo(const QString& negocio, int count = 300);

}  // namespace kovario
