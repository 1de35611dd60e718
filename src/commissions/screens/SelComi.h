#pragma once
// "Generar Tabla Comisiones": the generation run of commission mode 2 over
// the chosen sales rooms, with the optional adjustment and spiff passes.

#include "WDIAG.h"

namespace kovario {

class Browse;

class SEL_COMI : public WDIAG {
  public:
    explicit SEL_COMI(const QString& negocio) : WDIAG(negocio, 5875) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;
    void ACEPTAR();

  private:
    void markAll(bool on);

    WDBTABLE* salas_ = nullptr;
    Browse* oB_ = nullptr;
};

// Registers SEL_COMI under menu command 5875: the unit's commission mode
// decides whether it opens.
void registerSelComi();

}  // namespace kovario
