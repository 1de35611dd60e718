#pragma once
// The working list of the liner and closer pickers and of the uplist query:
// members as rows of a temporary copy of TMP_LIST, busy ones highlighted.

#include "Uplist.h"

#include <vector>

namespace kovario {

class Browse;
class WDBTABLE;

// Empties `list` and writes the members in the order given, numbered 1..n.
void FILL_STAFF_LIST(WDBTABLE* list, const std::vector<UplistMember>& members);
// Columns "Código", "Nombre" (after "No." when `numbered`) and the busy colour.
void STAFF_LIST_COLUMNS(Browse& grid, bool numbered);

}  // namespace kovario
