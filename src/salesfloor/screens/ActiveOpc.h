#pragma once
// "Seleccionar Opc": the workstation's active OPC, chosen from the active OPCs
// and confirmed with the OPC's key.

#include "WDIAG.h"

namespace kovario {

class ABRE_OPC : public WDIAG {
public:
    explicit ABRE_OPC(const QString& negocio) : WDIAG(negocio, 5462) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;
    void SELECCIONAR();

private:
    WDBTABLE* opcs_ = nullptr;
    Browse* oB_ = nullptr;
};

}  // namespace kovario
