// The zone and its files of a previous run.
#include "main/zone/zone.h"
#include "tests/support/reset.h"

namespace {

void resetZone() { zone = nullptr; }

const tzvmtest::ResetRegistrar zoneReset("main/zone", 20, resetZone);

}  // namespace
