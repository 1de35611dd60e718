#pragma once
// The demo installation: realistic records that walk the road of a sale. Each
// folder adds its part as it grows.

#include "DataSession.h"

namespace kovario {

void fillDemoData(DataSession& session, const QString& password);

}  // namespace kovario
