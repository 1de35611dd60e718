#pragma once
// "Definición de Usuarios y Perfiles": users and profiles of the business unit,
// their rights, the password rules of the unit and the forced exit.

namespace kovario {
void registerUsersScreen();
}  // namespace kovario
