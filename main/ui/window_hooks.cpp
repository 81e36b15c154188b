/*
 * Keeps one table of function pointers through which lower layers reach the window families
 * without including their headers. DuSetWindowHooks replaces the table and DuWindows hands out the
 * live one, so the installation has to come before the first call through a slot. During static
 * initialization a check function is registered under the table's name; it looks at the slots when
 * it runs, not when it is registered.
 */
#include "main/ui/window_hooks.h"

#include "main/core/hooks.h"

namespace {

// The member defaults are constants, so the slots are null before any start-up code runs and the
// order of static initializers does not matter.
DuWindowHooks g_hooks;

const char* hooksGap() {
  const DuWindowHooks& h = g_hooks;
  // Each pair holds a slot's name and whether it has a function. A slot added to DuWindowHooks is
  // covered by this check only once a pair for it stands here.
  return QeFirstEmptySlot({{"item_use_cancel", h.item_use_cancel != nullptr},
                           {"delivery_enter", h.delivery_enter != nullptr},
                           {"delivery_exit", h.delivery_exit != nullptr},
                           {"delivery_open", h.delivery_open != nullptr},
                           {"delivery_log", h.delivery_log != nullptr},
                           {"post_enter", h.post_enter != nullptr},
                           {"post_exit", h.post_exit != nullptr},
                           {"post_open", h.post_open != nullptr},
                           {"post_log", h.post_log != nullptr},
                           {"item_info_show", h.item_info_show != nullptr},
                           {"item_info_close", h.item_info_close != nullptr},
                           {"item_info_exists", h.item_info_exists != nullptr},
                           {"magic_action", h.magic_action != nullptr},
                           {"magic_use", h.magic_use != nullptr},
                           {"magic_cancel", h.magic_cancel != nullptr},
                           {"ability_use", h.ability_use != nullptr},
                           {"ability_cancel", h.ability_cancel != nullptr},
                           {"ability_recast", h.ability_recast != nullptr},
                           {"dead_bind_shown", h.dead_bind_shown != nullptr},
                           {"dead_bind_open", h.dead_bind_open != nullptr},
                           {"dead_bind_close", h.dead_bind_close != nullptr},
                           {"dead_bind_confirmed", h.dead_bind_confirmed != nullptr},
                           {"inspect_handlers", h.inspect_handlers != nullptr},
                           {"party_handlers", h.party_handlers != nullptr},
                           {"trade_handlers", h.trade_handlers != nullptr},
                           {"shop_handlers", h.shop_handlers != nullptr},
                           {"auction_main_open", h.auction_main_open != nullptr},
                           {"auction_main_close", h.auction_main_close != nullptr},
                           {"auction_item_open", h.auction_item_open != nullptr},
                           {"auction_fee", h.auction_fee != nullptr},
                           {"auction_result", h.auction_result != nullptr},
                           {"own_room_in_use", h.own_room_in_use != nullptr},
                           {"room_controllers_make", h.room_controllers_make != nullptr},
                           {"room_controllers_delete", h.room_controllers_delete != nullptr},
                           {"room_menu_open", h.room_menu_open != nullptr},
                           {"map_open", h.map_open != nullptr},
                           {"map_is_open", h.map_is_open != nullptr},
                           {"map_close", h.map_close != nullptr},
                           {"map_add_mark", h.map_add_mark != nullptr},
                           {"map_rename_mark", h.map_rename_mark != nullptr},
                           {"map_show_mark", h.map_show_mark != nullptr}});
}
// The constant exists for its initializer, which does the registering. The function itself is
// passed, not its result, because the table is still empty at that moment.
[[maybe_unused]] const bool g_listed = QeRegisterHookTable("DuWindowHooks", hooksGap);

}  // namespace

// Copies the whole struct, so the argument may be a temporary. Nothing is merged: a slot left null
// in it becomes null here, even if an earlier call had filled it.
void DuSetWindowHooks(const DuWindowHooks& hooks) { g_hooks = hooks; }
// The reference is to the live table, so a holder also sees a later installation.
const DuWindowHooks& DuWindows() { return g_hooks; }
