// What the shop, guild-shop and bazaar windows share (private to the shop family).
#pragma once

#include "console/ee/types.h"

class CDuItemDataMenber;
struct GC_ITEM_DATA;

// The definition of an item when it is cached and loaded (asked for otherwise), else null.
CDuItemDataMenber* ShopLoadedDef(u16 itemNo);
// Whether an inventory slot is equipped.
bool ShopIsEquipped(u8 slot);
// The buy lists' colour of an item: equipment equipped or wearable, a spell known or usable.
u32 ShopBuyColour(u16 itemNo, CDuItemDataMenber* def);
// Grey for what never leaves the inventory through a sale (chat-group items, on sale in the
// own bazaar, equipped, property bit 0x1000), else normal.
u32 ShopSellBaseColour(const GC_ITEM_DATA* item, CDuItemDataMenber* def);
// The click for an accepted choice, the beep for a refused one.
void ShopPlayAnswer(int accepted);
// A window beside a character refuses to open while a window with property bit 0x20000 is
// open or a target is being picked (error message 3).
bool ShopOpenRefused();
// The own character's position; false without one.
bool ShopOwnPosition(float (&pos)[3]);
// Whether the own character is farther than the root of `limitSquared` from `from` on the
// horizontal plane.
bool ShopWalkedAway(const float (&from)[3], float limitSquared);

