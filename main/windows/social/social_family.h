// What the social windows ask of the window families beside them (they share the social
// family's rank, so it links none of them): the social menu's help desk and the macro editor's
// set choice; the party list's icons of the treasure pool, the trade and the bazaar; the
// inventory's order for the chat-group item list. The window
// table's start-up installs every slot (DuInstallWindowHooks, main/windows/setup); start-up's
// check names a slot left empty, and the callers do nothing for an empty one.
#pragma once

#include "console/ee/types.h"

struct GC_ITEM_DATA;

struct DuSocialFamilyHooks {
  void (*open_help_desk)() = nullptr;     // the help desk's window (FaqMainMenuPopup)
  void (*open_macro_select)() = nullptr;  // the macro editor's set choice (openMacroEditSelect)
  // The treasure-pool slot under its window's cursor (GetCurLootSlotNo), 65535 for none.
  u16 (*loot_slot)() = nullptr;
  bool (*loot_has_items)() = nullptr;   // the treasure-pool window holds items (HaveData)
  bool (*trade_requested)() = nullptr;  // the trade window holds a request (m_RequestId)
  int (*bazaar_shoppers)() = nullptr;   // shoppers in the player's bazaar (g_BazarCnt)
  // The inventory container's rows in its current order, for the chat-group item list: the row
  // count and the zone record of a row (null for none).
  int (*inventory_count)() = nullptr;
  GC_ITEM_DATA* (*inventory_item)(int row) = nullptr;
};
void DuSocialFamilySetHooks(const DuSocialFamilyHooks& hooks);
const DuSocialFamilyHooks& DuSocialFamily();
