#pragma once
// The marketing catalogues of the sales floor that carry more than a code and a
// description (companies, sources, liners, hosts, closers, occupations, OPCs
// and their supervisors, marketing keys, programs and operators, sales rooms,
// qualification types), as rows of the generic catalogue.

#include "CatalogScreen.h"

#include <vector>

namespace kovario {

const std::vector<CatalogRow>& MARKETING_CATALOGS();
void registerMarketingCatalogs();

}  // namespace kovario
