#pragma once
// The shell's own screens, registered by name and screen id for the menu and
// the script runner.

namespace kovario {
void registerShellScreens();
}  // namespace kovario
