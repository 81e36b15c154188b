// The interpreter's line, its filter bits, its pending target choice and last target, the
// handler table a test may have put in, the player commands' look-ups and board, and the
// inspection and compass clock they reach.
#include "main/commandcalc/command_player.h"
#include "main/commandcalc/commandcalc.h"
#include "main/windows/status/ob_compass.h"
#include "main/windows/status/status_windows.h"
#include "tests/support/reset.h"

namespace {

void resetCommands() {
  CommandCalcReset();
  CommandPlayerReset();
  CDuInspect::Reset();
  ObCompassTimeReset();
}

const tzvmtest::ResetRegistrar commandcalcReset("main/commandcalc", 50, resetCommands);

}  // namespace
