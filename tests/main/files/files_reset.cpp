// The file manager and the power-off handler of a previous console, its exit request, and the
// expansion-disk bits a manager without an environment left in the default's word.
#include "main/files/file_manager.h"
#include "tests/support/reset.h"

namespace {

void resetFiles() {
  g_vmFileManager = nullptr;
  g_vmPowerOff = nullptr;
  g_force_exit = 0;
  vm_file_default::noExpansionDisk = 0;
}

const tzvmtest::ResetRegistrar filesReset("main/files", 16, resetFiles);

}  // namespace
