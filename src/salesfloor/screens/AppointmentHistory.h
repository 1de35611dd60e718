#pragma once
// The appointment lists: the history of the unit filtered by tour state
// (HIS_CITA "Historial de Citas") and a host's appointments (VW_CIT2
// "Consulta de Citas por Host"), each with its operations on the current row.

#include "WDIAG.h"

namespace kovario {

class HIS_CITA : public WDIAG {
  public:
    static constexpr int kScreenId = 5704;  // its "Editar" operations; menu option 5686
    explicit HIS_CITA(const QString& negocio) : WDIAG(negocio, kScreenId) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;
    // 0..5 a tour state, 6 every state.
    void FILTRO(int which);
    // The current row's appointment number; a warning and empty when none.
    QString current();

  private:
    void refresh();
    WDBTABLE* cita_ = nullptr;
    Browse* oB_ = nullptr;
    int filter_ = 0;
};

class VW_CIT2 : public WDIAG {
  public:
    static constexpr int kScreenId = 5710;
    explicit VW_CIT2(const QString& negocio) : WDIAG(negocio, kScreenId) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;
    // 0..4 a tour state.
    void FILTRO(int which);
    void VER_HOST();
    QString current();

  private:
    void rescope();
    WDBTABLE* cita_ = nullptr;
    Browse* oB_ = nullptr;
    int filter_ = 0;
    QString host_;
};

}  // namespace kovario
