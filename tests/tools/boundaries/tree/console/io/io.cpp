/*
 * Passes a path's first character through ee_alloc as a size.
 */
#include "console/io/io.h"
#include "console/ee/ee.h"

// The path must be non-null; "a" (97) gives 112.
int io_open(const char* path) { return ee_alloc(path[0]); }
