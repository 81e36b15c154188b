// The item module: the player's three item containers as the zone server reports them, and the
// item requests (source "gcitem"). Its state is GC_ZONE::ItemSys.
#pragma once

#include "console/ee/types.h"

struct GC_ZONE;

struct GC_ITEM_SYS {};
struct GC_ITEM_DATA;

char gcItemInit();

// The slot's record (container 0-2, slot 0-80): slot 0 (money) always, another only when it
// holds an item; null otherwise or without a zone connection.
GC_ITEM_DATA* gcItemIndex(int container, int slot);
// The container's capacity; 255 without a zone connection.
int gcItemMaxSpaceGet(int container);
// Empties the whole loot pool (every entry, its trigger and count): leaving a group clears it.
void gcItemTrophyAllClear();
