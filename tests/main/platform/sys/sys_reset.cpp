// The platform library's open files, its timer, whose alarm lived in a previous console's
// kernel, and its character-code tables, which lay in that console's memory.
#include "main/platform/sys/kv_charcode.h"
#include "main/platform/sys/kv_services.h"
#include "main/platform/sys/sys.h"
#include "tests/support/reset.h"

namespace {

void resetPlatformSys() {
  kvFileResetAll();
  kvTimerForget();
  kvCharCodeReset();
}

const tzvmtest::ResetRegistrar platformSysReset("main/platform/sys", 12, resetPlatformSys);

}  // namespace
