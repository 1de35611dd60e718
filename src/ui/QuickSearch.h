#pragma once
// The quick search window (dialog OBSEARCH) of the grids.

#include <QString>

namespace kovario {

class Browse;

// Opens the quick search window over a grid with `typed` in "Entre:".
// Controls: 500 "Entre:", 501 "y:", list 601 "Últimas Búsquedas:", buttons
// 1 "Enter: Buscar", 3 "F2: Buscar Patrón", 4 "F3: Siguiente", 2 "Cancelar",
// choices 602 "Hacia Abajo" / 603 "Hacia Arriba".
void OBSEARCH(Browse& grid, const QString& typed);

}  // namespace kovario
