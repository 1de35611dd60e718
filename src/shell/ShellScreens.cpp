#include "ShellScreens.h"

namespace kovario {

void registerShellScreens() {}

}  // namespace kovario
