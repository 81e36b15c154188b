#include "main/core/core.h"  // expect: rank

int low_start() { return core_start(); }
