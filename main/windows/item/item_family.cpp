/*
 * Holds one table of function pointers through which the item windows reach other window families,
 * and one optional receiver for their system messages. Setting the hooks replaces the whole table,
 * so a null slot in the new one clears an earlier function. A check registered at start-up reads
 * the same table and names its first empty slot.
 */
#include "main/windows/item/item_family.h"

#include "main/actor/atelnet/atel_message.h"
#include "main/core/hooks.h"

namespace {

DuItemFamilyHooks g_family;
DuItemSysMesFunc g_sysMes = nullptr;

const char* familyGap() {
  const DuItemFamilyHooks& h = g_family;
  return QeFirstEmptySlot({{"is_equipment", h.is_equipment != nullptr},
                           {"open_status", h.open_status != nullptr},
                           {"open_equipment", h.open_equipment != nullptr},
                           {"open_party", h.open_party != nullptr},
                           {"reset_search", h.reset_search != nullptr},
                           {"open_chat_groups", h.open_chat_groups != nullptr},
                           {"open_region_map", h.open_region_map != nullptr},
                           {"open_area_map", h.open_area_map != nullptr},
                           {"equip_row_colour", h.equip_row_colour != nullptr},
                           {"equip_item_key", h.equip_item_key != nullptr},
                           {"equip_items_created", h.equip_items_created != nullptr}});
}
// Registers the function, not its result, so slots filled later are seen when the check calls
// familyGap.
[[maybe_unused]] const bool g_familyListed = QeRegisterHookTable("DuItemFamilyHooks", familyGap);

}  // namespace

void DuItemFamilySetHooks(const DuItemFamilyHooks& hooks) { g_family = hooks; }
const DuItemFamilyHooks& DuItemFamily() { return g_family; }

void DuItemSetSysMesSink(DuItemSysMesFunc sink) { g_sysMes = sink; }
char DuItemPutSystemMessage(SYSMES* message) { return g_sysMes ? g_sysMes(message) : PutSystemMessage(message); }
