#pragma once
// Pictures of grid columns and entry fields: "!" positions show capitals,
// "999,999,999.99" formats numbers, dates show "dd/mm/yy", logicals "S"/"N".

#include "Value.h"

namespace kovario {

// A number through a numeric picture: right-aligned in the picture's width,
// commas only between digits, "*" filled when it does not fit.
QString formatNumber(const Decimal& n, const QString& picture);
int pictureDecimals(const QString& picture);
// A value as a grid cell shows it. `width` is the field's width for a text
// without picture.
QString TRANSFORM(const Value& v, const QString& picture);

}  // namespace kovario
