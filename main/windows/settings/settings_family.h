// What the settings windows ask of the window families beside them (the lobby family shares
// their rank, so the settings family links none of them): the lobby's OK dialog and its error
// dialogs of a lost connection. The window table's start-up installs every slot
// (DuInstallWindowHooks, main/windows/setup); start-up's check names a slot left empty, and the
// callers do nothing for an empty one.
#pragma once

struct NuSettingsFamilyHooks {
  // The OK dialog (g_pEfOkMenu) with `text` as its error text, opened with the callback.
  void (*ok_dialog)(const char* text, void (*callback)(void*)) = nullptr;
  // The error dialogs of the lost connection: false suppressed (DisableVmErr), true shown again
  // (EnableVmErr).
  void (*error_dialogs)(bool on) = nullptr;
};
void NuSettingsFamilySetHooks(const NuSettingsFamilyHooks& hooks);
const NuSettingsFamilyHooks& NuSettingsFamily();
