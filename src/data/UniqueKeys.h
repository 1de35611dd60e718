#pragma once
// Unique keys for installations made before them: tables created without the
// unique index that the catalogue now declares for a tag get it at start-up,
// unless records already share a key. Those are reported and the index waits
// until they are resolved; no record is changed or removed.

#include "Catalogue.h"
#include "StorageEngine.h"

#include <vector>

namespace kovario {

class DataSession;

struct DuplicateKeys {
    QString location;    // "BASES" or a sub-database "BASES/SB1"
    QString table;       // CLIENTES
    QString tag;         // its unique tag
    QString expression;  // NEGOCIO+CODIGO
    UniqueTagOutcome outcome;

    // "CLIENTES (NEGOCIO+CODIGO): 2 claves repetidas en 5 registros: 01  C001, ..."
    QString text() const;
};

// Adds every missing unique index of the catalogue's tables in BASES/ and in
// the sub-databases listed in SUBBASES. Returns the indexes left out because of
// stored duplicates; a table busy now is tried again at the next start.
std::vector<DuplicateKeys> addMissingUniqueKeys(DataSession& session, const Catalogue& catalogue);

}  // namespace kovario
