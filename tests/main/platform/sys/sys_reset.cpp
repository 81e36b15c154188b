// The platform library's open files.
#include "main/platform/sys/sys.h"
#include "tests/support/reset.h"

namespace {

const tzvmtest::ResetRegistrar platformSysReset("main/platform/sys", 12, kvFileResetAll);

}  // namespace
