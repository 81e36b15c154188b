// The ability and spell tables the zone server sends (sources "gcfeat", "gcmagic"). Minimal until
// built: the blocks are empty and the set-up, steps and ends do nothing.
#pragma once

#include "console/ee/types.h"

struct GC_FEAT_SYS {};
struct GC_MAGIC_SYS {};

char gcFeatInit();
char gcMagicInit();
char gcFeatProc();
char gcMagicProc();
char gcMagicEnd();
char gcFeatEnd();
