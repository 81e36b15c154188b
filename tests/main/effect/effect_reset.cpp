// The active effect generators, which lived in a previous console's heaps.
#include "main/effect/generater.h"
#include "tests/support/reset.h"

namespace {

void resetEffect() { QeGenerater::SysInit(); }

const tzvmtest::ResetRegistrar effectReset("main/effect", 23, resetEffect);

}  // namespace
