#pragma once
// The receivables tables: documents, movements, their catalogues, the
// parameter record and the clients.

namespace kovario {

class Catalogue;

void declareReceivablesTables(Catalogue& cat);

}  // namespace kovario
