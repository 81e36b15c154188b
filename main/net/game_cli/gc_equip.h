// The equipment module: the player's equipment slots, inspection of others and the search comment
// (source "gcequip"). Minimal until built: the block is empty and the set-up, step and end do
// nothing.
#pragma once

#include "console/ee/types.h"

struct GC_EQUIP_SYS {};

char gcEquipInit();
