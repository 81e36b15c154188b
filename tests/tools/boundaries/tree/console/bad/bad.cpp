#include "console/bits/bits.h"  // expect: unlinked-include
#include "console/ee/ee.h"
#include "main/core/core.h"  // expect: layering unlinked-include rank

int console_bad() { return ee_alloc(bits_low(1)); }
