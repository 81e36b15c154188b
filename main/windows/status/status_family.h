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

  // The equipment and inspect windows' neighbours: the inventory window with the equipment
  // controller, the inventory's list order, the item description, the shop and the bazaar.
  void (*equip_items_open)() = nullptr;          // RoWndItem::Open(g_pItemCtrlEquip)
  void (*items_close)() = nullptr;               // RoWndItem::Close
  bool (*items_open)() = nullptr;                // the inventory window is open
  void (*items_front)() = nullptr;               // the inventory window comes to the front
  void (*items_sort)(u16 filter, int sort) = nullptr;     // UgItem::Sort of the inventory
  void (*items_sort_set)(u16 filter, int sort) = nullptr; // UgItem::SortSet of the inventory
  void (*items_first_row)() = nullptr;           // the list cursor on the first row, its page anew
  bool (*pointer_on_items)() = nullptr;          // the mouse is held by a window and lies on it
  bool (*item_info_blocks)() = nullptr;          // the description is open, or has no object
  void (*item_info_set)(u16 itemNo) = nullptr;   // CDuItemInfo::SetItemInfo(itemNo, 0, 0)
  void (*item_info_show)(u16 itemNo) = nullptr;  // SetItemInfo when open, else OpenInfo
  void (*item_info_beside)() = nullptr;          // CDuItemInfo::Open(0, 1, 0)
  void (*shop_close)() = nullptr;                // RoWndShop::Close
  void (*bazaar_open)() = nullptr;               // RoWndShop::Open(g_pBazarBuyCtrl)
  // The bazaar's comment window: a comment stored (own 1: the player's own; null text: the
  // viewed one cleared), and its window opened beside the inspection.
  void (*bazaar_message)(const char* text, int own) = nullptr;
  void (*bazaar_comment_open)() = nullptr;

  // The job-change scene, for the job-level panel in its job-change mode: a job chosen (the
  // scene's marker takes it, WoJobChangeRoot::SetJob, and its main-or-support choice opens),
  // and leaving the list (RozevaJobChangeExit).
  void (*job_change_pick)(int job) = nullptr;
  void (*job_change_exit)() = nullptr;
};
void DuStatusFamilySetHooks(const DuStatusFamilyHooks& hooks);
const DuStatusFamilyHooks& DuStatusFamily();
