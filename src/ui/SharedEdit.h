#pragma once
// Edits of records that other workstations read, draw from or write (settings,
// the business unit, counters): the database first, then the record.

#include <functional>

namespace kovario {

// Runs `edit` inside a transaction begun before it locks anything, and commits
// it when `edit` returns true. A cancelled wait, a wait given up inside the
// transaction or a refused write rolls everything back (every lock taken is
// released) and is told to the user after the rollback. Returns whether the
// edit was committed.
bool EDIT_SHARED(const std::function<bool()>& edit);

}  // namespace kovario
