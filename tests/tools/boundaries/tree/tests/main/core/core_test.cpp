/*
 * Adds kHeapBlocks, 4, to core_start, whose declaration arrives through fixture.h.
 */
#include "main/core/heap.h"
#include "tests/main/core/fixture.h"

int core_test() { return core_start() + kHeapBlocks; }
