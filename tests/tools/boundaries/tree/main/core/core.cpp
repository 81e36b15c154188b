// Formatting into a buffer is no host call.
#include <cstdio>

#include "console/bits/bits.h"
#include "console/ee/ee.h"
#include "main/core/core.h"
#include "main/core/heap.h"

int core_start() {
  char text[16];
  std::snprintf(text, sizeof text, "%d", kHeapBlocks);
  return ee_alloc(bits_low(text[0]));
}
