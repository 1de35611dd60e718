#pragma once
// "Tabla de Comisiones" (TS_COMI): the unit's commission tables on the
// generic catalogue, with "Duplicar Tabla", a delete refused while unapplied
// commission rows use the table, and renames carried into the commission
// rows and the rooms' lists of allowed tables.

#include "CatalogScreen.h"

namespace kovario {

class TABLA_COMISIONES : public CATALOGO {
  public:
    TABLA_COMISIONES(const CatalogRow& row, const QString& negocio) : CATALOGO(row, negocio) {}
    void BindControls() override;
    void DUPLICAR();
    void BORRAR();
};

void registerTablaComisiones();

}  // namespace kovario
