#pragma once
// The profile chooser of the contract screen (SEL_PROF): the unit's profiles;
// "Aceptar" (Enter) or a double click hands the current profile's code to
// the opener, which fills a new contract from it.

#include "WDIAG.h"

#include <functional>

namespace kovario {

class SEL_PROF : public WDIAG {
  public:
    using Chosen = std::function<void(const QString& codigo)>;
    SEL_PROF(const QString& negocio, Chosen chosen = {})
        : WDIAG(negocio, 0), chosen_(std::move(chosen)) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;
    void ELEGIR();

  private:
    Chosen chosen_;
    WDBTABLE* prof_ = nullptr;
    Browse* oB_ = nullptr;
};

}  // namespace kovario
