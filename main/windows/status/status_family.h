// What the status windows ask of the window families beside them (the item and social families
// share their rank, so the status family links none of them): the action menu's windows of
// other families. The window table's start-up installs every slot (DuInstallWindowHooks,
// main/windows/setup); start-up's check names a slot left empty, and the callers do nothing
// for an empty one.
#pragma once

#include "console/ee/types.h"

struct DuStatusFamilyHooks {
  // The inventory sorted by kind without a filter, opened with the use-item controller.
  void (*open_item_use)() = nullptr;
  // The main menu's trade with the current target (CDuMenuWind::OpenTrade); 0 when none began.
  char (*open_trade)() = nullptr;
  // An inspection of the character with that unique number (0: the current target).
  void (*begin_inspect)(u32 uniqueNo, char fromCommand) = nullptr;
  // The treasure pool holds items (CDuLoot::HaveData), and its window (CDuLoot::OpenLoot).
  bool (*loot_have_data)() = nullptr;
  void (*open_loot)() = nullptr;
  // The cast bar over a cast time (CDuCastTime::OpenCastTime); nothing without the bar.
  void (*open_cast_time)(u8 time) = nullptr;
};
void DuStatusFamilySetHooks(const DuStatusFamilyHooks& hooks);
const DuStatusFamilyHooks& DuStatusFamily();
