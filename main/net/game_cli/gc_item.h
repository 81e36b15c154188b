// The item module: the player's three item containers as the zone server reports them, and the
// item requests (source "gcitem"). Its state is GC_ZONE::ItemSys.
#pragma once

#include "console/ee/types.h"

struct GC_ZONE;

struct GC_ITEM_SYS {};

char gcItemInit();
