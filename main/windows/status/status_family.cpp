/*
 * Keeps the single table of function pointers through which the status windows call other window
 * families. DuStatusFamilySetHooks fills it, DuStatusFamily lends it out for reading, and
 * familyGap reports on its empty slots.
 */
#include "main/windows/status/status_family.h"

#include "main/core/hooks.h"

namespace {

// Every slot starts null, so a caller has to test a slot before calling it.
DuStatusFamilyHooks g_family;

// The slots are listed by hand: one added to the struct must be added here as well, or its absence
// goes unreported.
const char* familyGap() {
  const DuStatusFamilyHooks& h = g_family;
  return QeFirstEmptySlot({{"open_item_use", h.open_item_use != nullptr},
                           {"open_trade", h.open_trade != nullptr},
                           {"begin_inspect", h.begin_inspect != nullptr},
                           {"loot_have_data", h.loot_have_data != nullptr},
                           {"open_loot", h.open_loot != nullptr},
                           {"open_cast_time", h.open_cast_time != nullptr},
                           {"equip_items_open", h.equip_items_open != nullptr},
                           {"items_close", h.items_close != nullptr},
                           {"items_open", h.items_open != nullptr},
                           {"items_front", h.items_front != nullptr},
                           {"items_sort", h.items_sort != nullptr},
                           {"items_sort_set", h.items_sort_set != nullptr},
                           {"items_first_row", h.items_first_row != nullptr},
                           {"pointer_on_items", h.pointer_on_items != nullptr},
                           {"item_info_blocks", h.item_info_blocks != nullptr},
                           {"item_info_set", h.item_info_set != nullptr},
                           {"item_info_show", h.item_info_show != nullptr},
                           {"item_info_beside", h.item_info_beside != nullptr},
                           {"shop_close", h.shop_close != nullptr},
                           {"bazaar_open", h.bazaar_open != nullptr},
                           {"bazaar_message", h.bazaar_message != nullptr},
                           {"bazaar_comment_open", h.bazaar_comment_open != nullptr},
                           {"job_change_pick", h.job_change_pick != nullptr},
                           {"job_change_exit", h.job_change_exit != nullptr}});
}
// Initialising this constant registers the check before main code needs it; its value is not read.
[[maybe_unused]] const bool g_familyListed = QeRegisterHookTable("DuStatusFamilyHooks", familyGap);

}  // namespace

// Copies the whole table, so a second call replaces every slot, null ones included, rather than
// merging.
void DuStatusFamilySetHooks(const DuStatusFamilyHooks& hooks) { g_family = hooks; }
const DuStatusFamilyHooks& DuStatusFamily() { return g_family; }
