#pragma once
// Registers the commission screens by name and menu command.

namespace kovario {

void registerCommissionsScreens();

}  // namespace kovario
