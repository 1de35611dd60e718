#include "AllTables.h"

#include "ShellTables.h"

namespace kovario {

Catalogue& declareAllTables() {
    static const bool done = [] {
        Catalogue& cat = Catalogue::global();
        declareDataTables(cat);
        declareShellTables(cat);
        return true;
    }();
    (void)done;
    return Catalogue::global();
}

}  // namespace kovario
