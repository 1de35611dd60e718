#pragma once
// "Generar Tabla Comisiones": the generation run of commission mode 2 over
// the chosen sales rooms, with the optional adjustment and spiff passes, or
// the fortnight run of mode 1.

#include "WDIAG.h"

namespace kovario {

class Browse;

class SEL_COMI : public WDIAG {
  public:
    // Mode 2 runs the generation; mode 1 the fortnight run (dialog SEL_COMI1).
    SEL_COMI(const QString& negocio, int mode) : WDIAG(negocio, 5875), mode_(mode) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;
    void ACEPTAR();

  private:
    void markAll(bool on);
    QStringList chosenRooms() const;
    void fortnight();

    int mode_ = 2;
    WDBTABLE* salas_ = nullptr;
    Browse* oB_ = nullptr;
};

// Registers SEL_COMI under menu command 5875: the unit's commission mode
// decides whether it opens.
void registerSelComi();

}  // namespace kovario
