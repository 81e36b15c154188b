/*
 * Rounds a size up to the next multiple of kEeAlign.
 */
#include "console/ee/ee.h"
#include "console/ee/detail.h"

// Adding 15 before clearing the low four bits rounds up: 17 becomes 32, 16 stays 16.
int ee_alloc(int size) { return (size + kEeAlign - 1) & ~(kEeAlign - 1); }
