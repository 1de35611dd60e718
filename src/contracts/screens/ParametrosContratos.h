#pragma once
// The contract parameters of the business unit: "Parámetros de Control"
// (F_SHARE2, with the receivables' active month and year of F_FAC_TS) and
// "Montos y Gastos Adicionales " (F_SHARE3). Each is one form over the
// unit's F_SHARE record, created on opening when missing; "Aceptar" writes
// every field of the screen.

#include "CatalogFields.h"
#include "WDIAG.h"

#include <memory>

namespace kovario {

class PARAM_RCI : public WDIAG {
  public:
    // `withReceivables`: the form also edits F_FAC_TS (created when missing).
    PARAM_RCI(const QString& negocio, int screenId, const CatalogRow& share,
              const CatalogRow* receivables);
    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void ACEPTAR();

  private:
    const CatalogRow& share_;
    const CatalogRow* receivables_;
    WDBTABLE* shareTable_ = nullptr;
    WDBTABLE* facTable_ = nullptr;
    std::unique_ptr<CatalogEditorFields> shareFields_, facFields_;
};

// The unit's F_SHARE record (and F_FAC_TS with `receivables`), appended when
// missing; false when a lock wait was given up.
bool ENSURE_PARAMETERS(const void* owner, const QString& negocio, bool receivables);

void registerContractParameters();

}  // namespace kovario
