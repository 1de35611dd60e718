#pragma once
// Demo data of commissions: the unit in commission mode 2 with its bracket
// columns, tables of the three calculation kinds, appointments with staff for
// the recent contracts, and the rows of last month's generation run.

#include <QString>

namespace kovario {

void fillCommissionsDemo(const QString& negocio);

}  // namespace kovario
