#include "console/ee/ee.h"
#include "main/core/core.h"  // expect: layering unlinked-include

int console_bad() { return ee_alloc(1); }
