#pragma once
// The picker of commissionable persons: the unit's active persons (OTRO_COM)
// by code or by name; Enter or a double click on a row closes it and gives
// the row's code (in full field width), "Salir" gives nothing.

#include <QString>
#include <optional>

namespace kovario {

std::optional<QString> PICK_OTRO_COM(const QString& negocio);

}  // namespace kovario
