#pragma once
// The grid of range rows of the ranged commission table editors: one grid row
// per range row of a role ("Tipo", "Val", "Porc", the ten bracket columns and
// the monthly range, captioned from F_SHARE), roles in two alternating
// colours. Values are typed in place and checked against their column's
// picture; typing in "Val" or "Porc" flips the role between amounts and
// percentages; Delete removes a grid row, whose field is then not written
// (a stored table keeps its text there).

#include "CatalogScreen.h"

#include <memory>

namespace kovario {

// Grid control id of the editors.
inline constexpr int kRangeGridId = 700;

// `mode` 1: two rows per role, no host, the source type from drop-down list
// 504; mode 2: F_SHARE.MAX_RANGOS rows per role (4 when 0), the host, and
// FUENTE, PRODUCTO, OFIC_TOUR from the first code of their lists.
std::unique_ptr<CatalogEditorPart> makeRangeGrid(const QString& negocio, const void* owner,
                                                 int mode);

}  // namespace kovario
