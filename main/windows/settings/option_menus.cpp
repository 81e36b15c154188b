#include "main/windows/settings/option_menus.h"

#include "main/core/app.h"
#include "main/ui/menu_mng.h"
#include "main/windows/settings/settings_windows.h"

namespace {
int recordIn(void* menu, NU_CONFIG id, int value) {
  if (menu) static_cast<OptionMenuStandIn*>(menu)->record(id, value);
  return 1;
}
}  // namespace

NuGameConfigMenu::NuGameConfigMenu() = default;
NuTextColorColorMenu::NuTextColorColorMenu() = default;
NuColorConfirmMenu::NuColorConfirmMenu() = default;
NuWindowConfigMenu::NuWindowConfigMenu() = default;
NuMiscConfigMenu::NuMiscConfigMenu() = default;
NuGlobalConfigMenu::NuGlobalConfigMenu() = default;

int NuGameConfigMenu::GameConfigCallback(NU_CONFIG id, int value, void* menu) {
  return recordIn(menu, id, value);
}
int NuWindowConfigMenu::WindowConfigMenuCallback(NU_CONFIG id, int value, void* menu) {
  return recordIn(menu, id, value);
}
int NuMiscConfigMenu::MiscConfigCallback(NU_CONFIG id, int value, void* menu) {
  return recordIn(menu, id, value);
}
int NuGlobalConfigMenu::GlobalConfigCallback(NU_CONFIG id, int value, void* menu) {
  return recordIn(menu, id, value);
}
int TextColorConfigMenuCallback(NU_CONFIG id, int value, void*) {
  return recordIn(static_cast<OptionMenuStandIn*>(g_pNuTextColorConfigMenu), id, value);
}

void NuMainConfigMenu::OnKeyDown(short key, short cursor) {
  if (key != 5) return;
  static const char* const kSubMenus[] = {nullptr,
                                          "menu    conf2   ",
                                          "menu    cfilter ",
                                          "menu    conftxtc",
                                          "menu    conf5   ",
                                          "menu    conf3   ",
                                          "menu    conf4   "};
  if (cursor < 1 || cursor > 7) return;
  const char* id = kSubMenus[cursor - 1];
  if (!id) id = app.lang_kind == LANGUAGE_JAPANESE ? "menu    conf1   " : "menu    conf1us ";
  g_DuMenuMng.CreateDrawMenu(id, 1, 0);
}
