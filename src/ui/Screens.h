#pragma once
// Screens by name: each folder registers its screen classes; the menu (and the
// headless runner) opens them with the current business unit.

#include "WDIAG.h"

#include <functional>

namespace kovario {

using ScreenFactory = std::function<std::unique_ptr<WDIAG>(const QString& negocio)>;

// Registers a screen class under its name (upper case) and optional screen id.
void REGISTER_SCREEN(const QString& name, int screenId, ScreenFactory factory);
QStringList registeredScreens();
// Whether a name or screen id is registered; the screen id of a name.
int screenIdOf(const QString& name);
QString screenNameOf(int screenId);

// Opens a screen (by name, or by its screen id written as digits); the screens
// stay open until their windows are destroyed. Nothing when the screen is
// unknown or did not open (its missing template was reported).
WDIAG* OPEN_SCREEN(const QString& nameOrId, const QString& negocio, int menuId = 0);
// Keeps a screen that its opener built with arguments and opened (Init);
// nothing when it did not open.
WDIAG* ADOPT_SCREEN(std::unique_ptr<WDIAG> screen);
std::vector<WDIAG*> openScreens();
// Destroys the screen objects whose windows are gone.
void reapScreens();
void closeAllScreens();
// Says that a screen comes with a later version (an information box naming it).
void SCREEN_NOT_AVAILABLE(const QString& screen, const QString& title);

}  // namespace kovario
