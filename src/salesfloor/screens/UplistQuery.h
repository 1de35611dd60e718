#pragma once
// "Consulta de Uplist de Liners" (VER_LIN) and "Consulta de Uplist de
// Closers" (VER_CLOS): the active members in list order, busy ones
// highlighted; Enter or a double click on a member shows the appointments
// the member attends. The list is read again every 30 seconds.

#include "Uplist.h"
#include "WDIAG.h"

namespace kovario {

class VER_LIST : public WDIAG {
  public:
    VER_LIST(const QString& negocio, UplistKind kind);
    ~VER_LIST() override;
    static constexpr int kMembers = 700, kAttended = 701, kAttendedTitle = 702;
    static constexpr int kReloadMs = 30000;

    void AbrirBases() override;
    void CerrarBases() override;
    void BindControls() override;
    void MontarColumnas() override;
    void ConfigBrow() override;
    // Reads the list again: the cursor at the top, the appointments hidden.
    void CARGAR();
    void VER_CITAS();

  private:
    void showAttended(bool on);
    void hideAttended();
    UplistKind kind_;
    WDBTABLE* members_ = nullptr;
    WDBTABLE* attended_ = nullptr;
    Browse* oB_ = nullptr;
    Browse* oCitas_ = nullptr;
    int timer_ = 0;
    bool loading_ = false;
};

}  // namespace kovario
