#pragma once
// "Lista de Liners" (CREA_LS1) and "Lista de Closers" (CREA_LS2): the floor
// manager's editor of the unit's uplist. Entries are added from the active
// members ("Liners Activos" / "Closers Activos"), removed, and moved up and
// down; "Aceptar" rewrites the whole list.

#include "Uplist.h"
#include "WDIAG.h"

#include <optional>

namespace kovario {

class CREA_LS : public WDIAG {
  public:
    CREA_LS(const QString& negocio, UplistKind kind);
    static constexpr int kList = 101;
    static constexpr int kUp = 201, kDown = 202, kAdd = 203, kRemove = 204;

    void BindControls() override;
    void AGREGAR();
    void QUITAR();
    void MOVER(int by);
    void GRABAR();

  private:
    void show(int current);
    UplistKind kind_;
    QStringList codes_;
    QStringList names_;
};

// The active-member chooser: the row taken (code and name), or nothing.
std::optional<UplistMember> CHOOSE_ACTIVE_MEMBER(UplistKind kind, const QString& negocio);

}  // namespace kovario
