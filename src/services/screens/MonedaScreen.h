#pragma once
// "Definición de Monedas": the business unit's currencies and their editor
// "Mantenimiento de Moneda" (MODIMONEDA).

#include "WDIAG.h"

namespace kovario {

class MONEDA : public WDIAG {
public:
    static constexpr int kScreenId = 2779;
    explicit MONEDA(const QString& negocio) : WDIAG(negocio, kScreenId) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;
    void ADD_MONEDA() { edit(true); }
    void MOD_MONEDA() { edit(false); }
    void DEL_MONEDA();

private:
    void edit(bool adding);

    WDBTABLE* monedas_ = nullptr;
    Browse* oB_ = nullptr;
};

}  // namespace kovario
