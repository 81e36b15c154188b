// What the actors, the zone session and the event machine ask of the game's window families,
// which stand above them: the item windows (item use, delivery box, post, item description),
// the status windows (spell and ability menus, the knocked-out window), the auction house, the
// private room and the area map. The window table's start-up installs every slot
// (DuInstallWindowHooks, main/windows/setup); a slot whose window does not exist does nothing
// and answers "no".
#pragma once

#include "console/ee/types.h"

struct GP_GAME;

struct DuWindowHooks {
  // Item windows.
  void (*item_use_cancel)() = nullptr;                 // the casting bar closes (RoWndItemUseCancelCallBack)
  char (*delivery_enter)() = nullptr;                  // RequestEnterDeliveryMode; 0 without the window
  void (*delivery_exit)() = nullptr;
  bool (*delivery_open)() = nullptr;                   // the delivery box is open
  void (*delivery_log)(const GP_GAME* reply) = nullptr;  // Log_Operation
  void (*post_enter)() = nullptr;
  void (*post_exit)() = nullptr;
  bool (*post_open)() = nullptr;
  void (*post_log)(const GP_GAME* reply) = nullptr;
  // The item description beside an event's text: shown for `item`, following its parent.
  void (*item_info_show)(int item) = nullptr;
  void (*item_info_close)() = nullptr;                 // its menu is destroyed
  bool (*item_info_exists)() = nullptr;                // the description window's object exists
  // Status windows.
  void (*magic_action)(int spell) = nullptr;           // ObMenuMagicActionCallBack
  void (*magic_use)(u16 spell) = nullptr;              // ObMenuMagicUseCallBack
  void (*magic_cancel)(u16 spell) = nullptr;           // ObMenuMagicCancelCallBack
  void (*ability_use)(u16 ability) = nullptr;          // ObMenuAbilityUseCallBack
  void (*ability_cancel)(u16 ability) = nullptr;       // ObMenuAbilityCancelCallBack
  void (*ability_recast)(const u32* times) = nullptr;  // ObMenuAbilitySetRecastTime (31 times)
  bool (*dead_bind_shown)() = nullptr;                 // the knocked-out window is on screen
  void (*dead_bind_open)(u16 seconds) = nullptr;
  void (*dead_bind_close)() = nullptr;
  bool (*dead_bind_confirmed)() = nullptr;             // the player confirmed the return
  // The zone set-up registers the inspect window's packet handler (EquipCallBackInit); 1.
  char (*inspect_handlers)() = nullptr;
  // The zone set-up registers the party list's invitation handler (CallBackInit); 1.
  char (*party_handlers)() = nullptr;
  // The zone set-up registers the trade window's handlers of the trade records (CDuTrade::
  // CallBackInit); 1, 0 when one failed.
  char (*trade_handlers)() = nullptr;
  // And the shop, guild-shop and bazaar handlers (ShopCallBackInit); 1, 0 at the first failure.
  char (*shop_handlers)() = nullptr;
  // The auction house.
  void (*auction_main_open)() = nullptr;
  void (*auction_main_close)() = nullptr;
  void (*auction_item_open)(char mode, char sub) = nullptr;
  // The auction windows' readers of the commission and bid answers (RecvAuctionFee,
  // RecvAuctionResult), before the game-state client's own handling.
  void (*auction_fee)(GP_GAME* answer) = nullptr;
  void (*auction_result)(GP_GAME* answer) = nullptr;
  // The private room.
  bool (*own_room_in_use)() = nullptr;                 // a room controller, and the room not rented
  void (*room_controllers_make)(bool room, bool puf) = nullptr;  // those asked for, once each
  void (*room_controllers_delete)() = nullptr;
  void (*room_menu_open)(int mode) = nullptr;          // OpenMyroomMenu
  // The area map.
  void (*map_open)(int mode, int zone, int floor) = nullptr;  // OpenMap2
  bool (*map_is_open)() = nullptr;                     // the map window object exists
  void (*map_close)() = nullptr;                       // Close; nothing without the object
  char (*map_handlers)() = nullptr;                    // MapCallBackInit (zone set-up)
  void (*map_add_mark)(int group, int mark, float x, float z) = nullptr;
  void (*map_rename_mark)(int group, int mark, const char* name) = nullptr;
  void (*map_show_mark)(int group, int mark) = nullptr;
};
void DuSetWindowHooks(const DuWindowHooks& hooks);
const DuWindowHooks& DuWindows();
