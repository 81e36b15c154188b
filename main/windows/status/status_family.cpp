#include "main/windows/status/status_family.h"

#include "main/core/hooks.h"

namespace {

DuStatusFamilyHooks g_family;

const char* familyGap() {
  const DuStatusFamilyHooks& h = g_family;
  return QeFirstEmptySlot({{"open_item_use", h.open_item_use != nullptr},
                           {"open_trade", h.open_trade != nullptr},
                           {"begin_inspect", h.begin_inspect != nullptr},
                           {"loot_have_data", h.loot_have_data != nullptr},
                           {"open_loot", h.open_loot != nullptr},
                           {"open_cast_time", h.open_cast_time != nullptr}});
}
[[maybe_unused]] const bool g_familyListed = QeRegisterHookTable("DuStatusFamilyHooks", familyGap);

}  // namespace

void DuStatusFamilySetHooks(const DuStatusFamilyHooks& hooks) { g_family = hooks; }
const DuStatusFamilyHooks& DuStatusFamily() { return g_family; }
