#pragma once
// "Definición de Contratos" (VIEW_CON): the business unit's contracts, active,
// inactive or all, ordered by the clicked column's tag; cancelled contracts
// light red, contracts without receivable document yellow. Its operations
// open the contract's screens (through ContractLinks where other folders
// provide them), renumber the contract (VIEW_CON3), set its points table and
// keep its comments (DET_RCI9).

#include "WDIAG.h"

namespace kovario {

class VIEW_CON : public WDIAG {
  public:
    static constexpr int kScreenId = 4717;
    explicit VIEW_CON(const QString& negocio) : WDIAG(negocio, kScreenId) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;

    // Filters: 0 "Activos", 1 "Inactivos", 2 "Todos".
    void FILTRO(int which);
    void RECODIFICAR();
    void TIPO_TABLA();
    void ADD_ANOTACION();
    void VER_ANOTACIONES();
    Browse* oB() const { return oB_; }

  private:
    // The current row's contract code; empty (after "Falta posicionarse sobre
    // un contrato valido") when the grid has none.
    QString current();
    void link(const QString& action, const QString& screen);

    WDBTABLE* rci_ = nullptr;
    WDBTABLE* cita_ = nullptr;
    Browse* oB_ = nullptr;
    int filter_ = 0;
};

// The comments of one contract (DET_RCI9), newest last.
class ANOT_RCI : public WDIAG {
  public:
    ANOT_RCI(const QString& negocio, const QString& contrato)
        : WDIAG(negocio, 0), contrato_(contrato) {}
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;

  private:
    QString contrato_;
    WDBTABLE* notes_ = nullptr;
    Browse* oB_ = nullptr;
};

// Appends a comment to the contract; false when refused (empty text).
bool ADD_ANOTACION_RCI(const void* owner, const QString& negocio, const QString& contrato,
                       const QString& tipo, const QString& texto);

void registerViewCon();

}  // namespace kovario
