// The platform library's open files, its timer, whose alarm lived in a previous console's
// kernel, its character-code tables, which lay in that console's memory, its data files' keys and
// contents, and the input method's state with the engine library's file calls.
#include "main/platform/sys/kv_charcode.h"
#include "main/platform/sys/kv_imm.h"
#include "main/platform/sys/kv_platform_data.h"
#include "main/platform/sys/kv_services.h"
#include "main/platform/sys/sys.h"
#include "tests/support/reset.h"

namespace {

void resetPlatformSys() {
  kvFileResetAll();
  kvTimerForget();
  kvCharCodeReset();
  kvImmResetForTest();
  kvOrbilanePlatformDataReset();
}

const tzvmtest::ResetRegistrar platformSysReset("main/platform/sys", 12, resetPlatformSys);

}  // namespace
