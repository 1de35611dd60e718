#pragma once
// "Definición de Clientes": the receivable clients of the business unit, their
// principal branch's phones and address above the grid, the client editor
// (CLIETS_2), deleting, renaming the history and recoding (RECOD_CLIENTE).

#include "WDIAG.h"

namespace kovario {

struct DatosCliente;

class CLIE_TS : public WDIAG {
  public:
    static constexpr int kScreenId = 5886;
    explicit CLIE_TS(const QString& negocio) : WDIAG(negocio, kScreenId) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;
    void ADD_CLIENTE() { CLIETS_2(true); }
    void MOD_CLIENTE() { CLIETS_2(false); }
    void DEL_CLIENTE();
    void ACT_NOMBRES();
    void RECOD_CLIENTE();
    Browse* oB() const { return oB_; }

  private:
    // The client editor; true when it saved.
    bool CLIETS_2(bool adding);
    // The current client's principal branch phones and address.
    void SHOW_SUCURSAL();
    QString currentCode();

    WDBTABLE* clientes_ = nullptr;
    Browse* oB_ = nullptr;
};

}  // namespace kovario
