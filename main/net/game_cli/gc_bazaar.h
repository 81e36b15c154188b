// The bazaar module: the player's own bazaar, browsing another player's and the sales tax (source
// "gcbazaar"). Minimal until built: the block is empty and the set-up, step and end do nothing.
#pragma once

#include "console/ee/types.h"

struct GC_BAZAAR_SYS {};

char gcBazaarInit();
char gcBazaarProc();
char gcBazaarEnd();
