// Item look-up by name and item use: the slot of the first item of a container whose short or
// full name matches (with a short history, so that repeated look-ups of one name within two
// seconds find different stacks), the use of an inventory slot on a character (handed over to
// a server character instead, when it is near) with the cast bar, and the end of the cast bar
// when the server reports an item use interrupted.
#pragma once

#include "console/ee/types.h"
#include "main/core/char_id.h"

struct GC_ITEM_DATA;

// One row of the look-up history: a slot a look-up returned and the network-clock second.
struct GetItemDataHistory {
  GetItemDataHistory();
  u32 m_time;
  u8 m_idx;
};
inline constexpr int kGetItemDataHistoryRows = 6;
inline constexpr u32 kGetItemDataHistorySec = 2;  // a slot returned this recently is passed over
// The history's rows, made by the first look-up that uses it (null before) and freed with the
// inventory window; the next row to overwrite.
extern GetItemDataHistory* g_GetItemDataCache;
extern u8 g_GetItemDataIdx;
void GetItemDataHistoryFree();

// The zone slot (1 to the capacity - 1) of the first item of container `category` whose
// compact record's short name or full English name is `name` (exact bytes, never past an
// unterminated field), passing over locked items with `unlockedOnly`; -1 for none, a null
// name, no zone connection or a category outside 0 to 2.
int GetItemIndexByName(int category, const char* name, char unlockedOnly);
// The same look-up giving the item's record (null for none); with `useHistory` a slot returned
// less than two seconds ago is passed over and a match is written into the history.
GC_ITEM_DATA* GetItemDataByName(int category, const char* name, char unlockedOnly, char useHistory);
// Uses the item of an inventory slot on a target: a server character (unique number 0x01 in
// the top byte) near enough gets it handed over (ITEM_TRANSFER, one item); any other target is
// asked for (ITEM_USE) and the cast bar opens for an item with a cast time. 1 when a request
// was queued; 0 without a target, for slot 0 or a slot not below the inventory's capacity, a
// server character too far away, or a full send queue.
int UseItemIndex(int slot, const CHAR_ID* target);
// The server reports the player's item use interrupted: the cast bar closes.
void RoWndItemUseCancelCallBack();
