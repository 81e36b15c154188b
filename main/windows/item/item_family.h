// What the item windows ask of the window families beside them (the status, social and map
// families share their rank, so the item family links none of them): the equipment test every
// item list colours its rows with, and the windows the main menu opens. The window table's
// start-up installs every slot (DuInstallWindowHooks, main/windows/setup); start-up's check
// names a slot left empty, and the callers do nothing for an empty one.
#pragma once

#include "console/ee/types.h"

struct SYSMES;
struct GC_ITEM_DATA;
class CDuItemDataMenber;

struct DuItemFamilyHooks {
  // The equipment window's test whether an inventory slot is equipped (CDuEquip::IsEquipment).
  char (*is_equipment)(u8 slot) = nullptr;
  // The main menu's windows of other families: the status window in its first mode
  // ("menu    persona "), the equipment window (CDuEquip::OpenEquip), the party menu that fits
  // the party state (OpenPartyMenu), the search query reset when the search window exists
  // (RoWndSearchList::InitInfo(0)), the chat-group window (RoWndClinkItem::OpenClinkItem), the
  // region-control map of a zone when its window exists (RoWndConquestMain::Open; false
  // without it) and the area map at the player's position (OpenMap).
  void (*open_status)() = nullptr;
  void (*open_equipment)() = nullptr;
  void (*open_party)() = nullptr;
  void (*reset_search)() = nullptr;
  void (*open_chat_groups)() = nullptr;
  bool (*open_region_map)(u32 zoneNo) = nullptr;
  void (*open_area_map)(int mode) = nullptr;

  // The equipment window behind the inventory's equipment controller: a row's colour (0
  // leaves it out), a key on a row (item null for an empty list), the inventory's opening.
  u32 (*equip_row_colour)(const GC_ITEM_DATA* item, CDuItemDataMenber* def) = nullptr;
  void (*equip_item_key)(short key, GC_ITEM_DATA* item) = nullptr;
  void (*equip_items_created)() = nullptr;
};
void DuItemFamilySetHooks(const DuItemFamilyHooks& hooks);
const DuItemFamilyHooks& DuItemFamily();

// The item windows' system messages (the trade's "not near", the synthesis's results) go to the
// zone session's decoder (PutSystemMessage). A test seam: a test may put a recorder of its own
// in; null puts the decoder back.
using DuItemSysMesFunc = char (*)(SYSMES* message);
void DuItemSetSysMesSink(DuItemSysMesFunc sink);
char DuItemPutSystemMessage(SYSMES* message);
