#pragma once
// Catalogues of the receivables module that carry more than a code and a
// description: payment concepts (CONC2_TS), forms of payment (TIP_MVTS) and
// classifications #1 and #2 (TS_CLAS1, TS_CLAS2). They are rows of the generic
// catalogue: documents carry their codes, so a code is fixed once the row
// exists and the description must be typed.

#include "CatalogScreen.h"

#include <vector>

namespace kovario {

const std::vector<CatalogRow>& CXC_CATALOGS();

}  // namespace kovario
