/*
 * Finds an item by name and turns the use of an inventory slot into a queued client request. Both
 * look-ups share one scan, find(), which walks the zone's item slots and compares names from the
 * item definitions. A use branches on the target's unique number: a server character gets a
 * hand-over record built here, while other targets go through gcItemUseSet and may open the cast
 * bar. The look-up history is an array made on first need and a ring index, and the two are reset
 * together.
 */
#include "main/windows/item/item_use.h"

#include <cstring>

#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/windows/item/cast_time.h"
#include "main/windows/item/item_windows.h"

GetItemDataHistory* g_GetItemDataCache = nullptr;
u8 g_GetItemDataIdx = 0;

namespace {

constexpr u32 kServerCharacter = 0x01;  // the top byte of a server character's unique number

// The hand-over of items to a server character (command 54).
class GP_CLI_ITEM_TRANSFER {
  GC_REC_VIEW(GP_CLI_ITEM_TRANSFER, 64)
  GC_REC_U32(UniqueNo, 4)
  std::uint32_t ItemNumTbl(int i) const { return le::load32(b_ + 8 + 4 * (i % 10)); }
  // The index wraps at 10, so i = 12 writes entry 2. Ten entries of 4 bytes fill bytes 8 to 47,
  // right up to the slot table at 48.
  void SetItemNumTbl(int i, std::uint32_t v) { le::store32(b_ + 8 + 4 * (i % 10), v); }
  GC_REC_U8N(PropertyItemIndexTbl, 48, 10)
  GC_REC_U16(ActIndex, 58)
  GC_REC_U8(ItemNum, 60)
};
static_assert(sizeof(GP_CLI_ITEM_TRANSFER) == 64);

// `name` equals the text of a field of n bytes (up to its first zero byte, or all n).
bool fieldIs(const char* field, std::size_t n, const char* name, std::size_t len) {
  std::size_t used = 0;
  while (used < n && field[used]) ++used;
  // Lengths are compared first, so a mere prefix such as "Pot" does not match "Potion", and memcmp
  // stays within the field.
  return used == len && std::memcmp(field, name, len) == 0;
}

bool named(const GC_ITEM_DATA* item, const char* name, std::size_t len) {
  DUITEM_BINDATA* bin = g_pDuItemData ? g_pDuItemData->LoadItemDataNow_NOICON(item->Head.ItemNo) : nullptr;
  return bin && (fieldIs(bin->m_Name, sizeof bin->m_Name, name, len) ||
                 fieldIs(bin->m_EnNameFULL, sizeof bin->m_EnNameFULL, name, len));
}

// A slot a history row names that was returned less than two seconds ago.
bool recentlyReturned(u8 slot, u32 now) {
  // Rows not yet filled hold slot 0, which the scan never asks about, so their fresh time stamps
  // match nothing. A slot returned at second 100 is passed over at 100 and 101 and found again at
  // 102.
  for (int i = 0; i < kGetItemDataHistoryRows; ++i)
    if (g_GetItemDataCache[i].m_idx == slot && now - g_GetItemDataCache[i].m_time < kGetItemDataHistorySec) return true;
  return false;
}

// The first matching slot's record; with `history` the recent ones are passed over and a match
// is written into it.
GC_ITEM_DATA* find(int category, const char* name, char unlockedOnly, bool history) {
  if (!name || !pGlobalNowZone || category < 0 || category > 2) return nullptr;
  const std::size_t len = std::strlen(name);
  const u32 now = history ? ntTimeGetSec() : 0;
  if (history && !g_GetItemDataCache) g_GetItemDataCache = new GetItemDataHistory[kGetItemDataHistoryRows];
  const int capacity = gcItemMaxSpaceGet(category);
  // Slot 0 is left out, and the smaller of the capacity and the table size ends the scan.
  for (int slot = 1; slot < capacity && slot < kGcItemSlots; ++slot) {
    GC_ITEM_DATA* item = gcItemIndex(category, slot);
    // The lock and history tests come before the name test, which needs the item's definition.
    if (!item || (unlockedOnly && item->Head.LockFlg != 0)) continue;
    if (history && recentlyReturned(static_cast<u8>(slot), now)) continue;
    if (!named(item, name, len)) continue;
    if (history) {
      g_GetItemDataCache[g_GetItemDataIdx] = GetItemDataHistory();
      g_GetItemDataCache[g_GetItemDataIdx].m_time = now;
      g_GetItemDataCache[g_GetItemDataIdx].m_idx = static_cast<u8>(slot);
      // The ring wraps from row 5 to row 0, so a seventh match overwrites the oldest, even if that
      // one is under two seconds old.
      g_GetItemDataIdx = static_cast<u8>((g_GetItemDataIdx + 1) % kGetItemDataHistoryRows);
    }
    return item;
  }
  return nullptr;
}

}  // namespace

GetItemDataHistory::GetItemDataHistory() : m_time(ntTimeGetSec()), m_idx(0) {}

void GetItemDataHistoryFree() {
  delete[] g_GetItemDataCache;
  g_GetItemDataCache = nullptr;
  // The index goes back to 0 with the array, so a new history starts at its first row.
  g_GetItemDataIdx = 0;
}

int GetItemIndexByName(int category, const char* name, char unlockedOnly) {
  const GC_ITEM_DATA* item = find(category, name, unlockedOnly, false);
  return item ? item->Head.ItemIndex : -1;
}

GC_ITEM_DATA* GetItemDataByName(int category, const char* name, char unlockedOnly, char useHistory) {
  return find(category, name, unlockedOnly, useHistory != 0);
}

int UseItemIndex(int slot, const CHAR_ID* target) {
  if (!target || slot == 0 || slot < 0 || slot >= gcItemMaxSpaceGet(0)) return 0;
  if ((target->UniqueNo >> 24) == kServerCharacter) {
    // Distance is checked before a queue record is requested, so a refusal leaves the send queue
    // untouched.
    if (!CDuTrade::CheckTargetDist(*target, 1)) return 0;
    GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_ITEM_TRANSFER, 0, 0);
    if (!g) return 0;
    GP_CLI_ITEM_TRANSFER* r = GP_CLI_ITEM_TRANSFER::at(g);
    r->SetUniqueNo(target->UniqueNo);
    // Entry 0 of both tables describes the hand-over: a quantity of 1, taken from this slot.
    r->SetItemNumTbl(0, 1);
    r->SetPropertyItemIndexTbl(0, static_cast<u8>(slot));
    r->SetActIndex(static_cast<u16>(target->GuideNo));
    r->SetItemNum(1);
    return gcZoneSendQueSet(g, GP_CLI_ITEM_TRANSFER::kSize, 0) ? 1 : 0;
  }
  if (!gcItemUseSet(static_cast<u8>(slot), target->UniqueNo, static_cast<u16>(target->GuideNo))) return 0;
  const GC_ITEM_DATA* item = gcItemIndex(0, slot);
  // The request is already queued here, so a missing definition only means no cast bar; the result
  // is still 1.
  DUITEM_BINDATA* bin = item && g_pDuItemData ? g_pDuItemData->LoadItemDataNow_NOICON(item->Head.ItemNo) : nullptr;
  if (g_pDuCastTime && bin && bin->m_CastTime != 0) g_pDuCastTime->OpenCastTime(static_cast<u8>(bin->m_CastTime & 0xFF));
  return 1;
}

void RoWndItemUseCancelCallBack() {
  if (g_pDuCastTime) g_DuMenuMng.DestroyDrawMenu(kCastTimeMenuId);
}
