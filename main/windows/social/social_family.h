// What the social windows ask of the window families beside them (they share the social
// family's rank, so it links none of them): the social menu's help desk and the macro editor's
// set choice. The window table's start-up installs every slot (DuInstallWindowHooks,
// main/windows/setup); start-up's check names a slot left empty, and the callers do nothing for
// an empty one.
#pragma once

struct DuSocialFamilyHooks {
  void (*open_help_desk)() = nullptr;     // the help desk's window (FaqMainMenuPopup)
  void (*open_macro_select)() = nullptr;  // the macro editor's set choice (openMacroEditSelect)
};
void DuSocialFamilySetHooks(const DuSocialFamilyHooks& hooks);
const DuSocialFamilyHooks& DuSocialFamily();
