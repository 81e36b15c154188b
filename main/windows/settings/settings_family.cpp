/*
 * Keeps the one hook table, both slots null until NuSettingsFamilySetHooks copies a whole table
 * in, and registers a check that names the first slot still empty when it runs.
 */
#include "main/windows/settings/settings_family.h"

#include "main/core/hooks.h"

namespace {

NuSettingsFamilyHooks g_family;

const char* familyGap() {
  return QeFirstEmptySlot({{"ok_dialog", g_family.ok_dialog != nullptr},
                           {"error_dialogs", g_family.error_dialogs != nullptr}});
}
[[maybe_unused]] const bool g_familyListed = QeRegisterHookTable("NuSettingsFamilyHooks", familyGap);

}  // namespace

void NuSettingsFamilySetHooks(const NuSettingsFamilyHooks& hooks) { g_family = hooks; }
const NuSettingsFamilyHooks& NuSettingsFamily() { return g_family; }
