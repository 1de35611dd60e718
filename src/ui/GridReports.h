#pragma once
// The reports of a grid, run from its context menu: the listing ("Imprimir
// Listado") and the export to a workbook ("Exportar a Excel"). The printing
// layer installs them; until it does, the entries do nothing.

#include <functional>

namespace kovario {

class Browse;

struct GridReports {
    std::function<void(Browse&)> print;
    std::function<void(Browse&)> exportSheet;
    static GridReports& get();
};

}  // namespace kovario
