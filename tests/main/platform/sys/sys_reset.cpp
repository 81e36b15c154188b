// The platform library's open files and its timer, whose alarm lived in a previous console's
// kernel.
#include "main/platform/sys/kv_services.h"
#include "main/platform/sys/sys.h"
#include "tests/support/reset.h"

namespace {

void resetPlatformSys() {
  kvFileResetAll();
  kvTimerForget();
}

const tzvmtest::ResetRegistrar platformSysReset("main/platform/sys", 12, resetPlatformSys);

}  // namespace
