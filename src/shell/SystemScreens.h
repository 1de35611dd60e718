#pragma once
// The system parameter screens editing the F_SYS record: "Fuente Despliegue de
// Datos" (SYS_FONT, option 2152) and "Parámetros Manipulación DB" (SYS_DB,
// option 2539).

namespace kovario {

void registerSystemScreens();

}  // namespace kovario
