// The installer application of a previous console: its instance and count, the engine's
// global view of it and the dialogs it made (plain objects, deleted here).
#include "main/boot/vm_installer.h"
#include "main/ui/du_primitive.h"
#include "main/windows/lobby/lobby_windows.h"
#include "tests/support/reset.h"

namespace {

void resetBoot() {
  VmInstaller::s_instance = nullptr;
  VmInstaller::InstanceNum = 0;
  g_VmInstaller = nullptr;
  for (CDuMenuPrimitive** d : {&g_nuIHelpMenu, &g_nuIBarMenu, &g_nuIStopMenu, &g_nuIWindowMenu, &g_nuIWarnMenu,
                               &g_nuIYesNoMenu, &g_nuIOkMenu, &g_nuIReturnMenu}) {
    delete *d;
    *d = nullptr;
  }
}

const tzvmtest::ResetRegistrar bootReset("main/boot", 60, resetBoot);

}  // namespace
