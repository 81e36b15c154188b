/*
 * Holds the single hook table the social windows call through: the setter fills it and the getter
 * hands out a reference, so a later set shows through references already held.
 */
#include "main/windows/social/social_family.h"

#include "main/core/hooks.h"

namespace {

DuSocialFamilyHooks g_family;

const char* familyGap() {
  return QeFirstEmptySlot({{"open_help_desk", g_family.open_help_desk != nullptr},
                           {"open_macro_select", g_family.open_macro_select != nullptr},
                           {"loot_slot", g_family.loot_slot != nullptr},
                           {"loot_has_items", g_family.loot_has_items != nullptr},
                           {"trade_requested", g_family.trade_requested != nullptr},
                           {"bazaar_shoppers", g_family.bazaar_shoppers != nullptr},
                           {"inventory_count", g_family.inventory_count != nullptr},
                           {"inventory_item", g_family.inventory_item != nullptr}});
}
// Registers the function itself, because this runs in static initialisation, when each slot is
// still null.
[[maybe_unused]] const bool g_familyListed = QeRegisterHookTable("DuSocialFamilyHooks", familyGap);

}  // namespace

// Replaces the whole table; a slot null in hooks clears the earlier one.
void DuSocialFamilySetHooks(const DuSocialFamilyHooks& hooks) { g_family = hooks; }
const DuSocialFamilyHooks& DuSocialFamily() { return g_family; }
