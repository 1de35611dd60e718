#pragma once

#include <QString>

namespace kovario {

// Fills the marketing catalogues of a business unit with demo rows (sources,
// marketing keys and companies, products, promotions, staff, sales rooms,
// classifications), the lists of the lead screen (buyer types, countries and
// their states, languages), converters, commission tables and commissionable
// people. OPC, supervisor and host keys are "1234". Rows that exist are kept.
void fillMarketingDemo(const QString& negocio);

}  // namespace kovario
