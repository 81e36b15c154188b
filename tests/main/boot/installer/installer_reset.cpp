// The installer engine's statics: the source setMode recorded and the stored password.
#include "main/boot/installer/installer.h"
#include "tests/support/reset.h"

namespace {

const tzvmtest::ResetRegistrar installerReset("main/boot/installer", 19, NuInstallerReset);

}  // namespace
