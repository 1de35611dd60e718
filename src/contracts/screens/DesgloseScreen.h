#pragma once
// "Desglose de Periódos del Contratos": the yearly rows (DET_RCI) of one
// contract edited on a copy and written back on "Aceptar". The contract list
// opens it for its current contract ("Modificar Plazos del Contrato").

#include <QString>

namespace kovario {

class WDIAG;

WDIAG* OPEN_DESGLOSE(const QString& negocio, const QString& contrato);

}  // namespace kovario
