// The sound system's state of a previous console.
#include "main/sound/kvs.h"
#include "tests/support/reset.h"

namespace {

const tzvmtest::ResetRegistrar soundReset("main/sound", 16, KvsSysReset);

}  // namespace
