#pragma once
// The liner and closer pickers: "Liners Disponibles" (SEL_LIN) and "Closers
// Disponibles" (SEL_CLOS). Screens that assign staff to an appointment call
// them from their "Seleccionar" buttons; the user picks any row, busy ones
// (highlighted) included.

#include "Uplist.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kovario {

// What the picker answers: the chosen code and the slot it was asked for.
struct StaffChoice {
    QString code;
    int slot = 0;
};

// Opens the picker modally over the unit's uplist (historic: every catalogue
// row of the unit). `exclude` holds the codes not to offer (the other slot's
// code; a blank one excludes nobody). "Aceptar", Enter or a double click
// answers the current row; "Salir" answers nothing.
std::optional<StaffChoice> SEL_STAFF(UplistKind kind, const QString& negocio,
                                     const QStringList& exclude, int slot, bool historic);

inline std::optional<StaffChoice> SEL_LIN(const QString& negocio, const QStringList& exclude,
                                          int slot, bool historic) {
    return SEL_STAFF(UplistKind::Liners, negocio, exclude, slot, historic);
}
inline std::optional<StaffChoice> SEL_CLOS(const QString& negocio, const QStringList& exclude,
                                           int slot, bool historic) {
    return SEL_STAFF(UplistKind::Closers, negocio, exclude, slot, historic);
}

}  // namespace kovario
