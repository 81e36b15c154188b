// The interpreter's line, its filter bits, its pending target choice and last target, and the
// handler table a test may have put in.
#include "main/commandcalc/commandcalc.h"
#include "tests/support/reset.h"

namespace {

const tzvmtest::ResetRegistrar commandcalcReset("main/commandcalc", 50, CommandCalcReset);

}  // namespace
