// The map group positions and the tracking list (sources "gcmap", "gctracking"). Minimal until
// built: the blocks are empty and the set-up, step and ends do nothing.
#pragma once

#include "console/ee/types.h"

struct GC_MAP_SYS {};
struct GC_TRACKING_SYS {};

char gcInitMap();
char gcEndMap();
char gcTrackingInit();
char gcTrackingProc();
char gcTrackingEnd();
