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

NuLanguageConfigMenu::NuLanguageConfigMenu() = default;
NuKeyboardConfigMenu::NuKeyboardConfigMenu() = default;
NuShortcutConfigMenu::NuShortcutConfigMenu() = default;
NuKeyLayoutMenu::NuKeyLayoutMenu() = default;

int NuLanguageConfigMenu::LanguageConfigCallback(NU_CONFIG id, int value, void* menu) {
  return recordIn(menu, id, value);
}
int NuKeyboardConfigMenu::ConfigCallback(NU_CONFIG id, int value, void* menu) {
  return recordIn(menu, id, value);
}
int NuShortcutConfigMenu::ConfigCallback(NU_CONFIG id, int value, void* menu) {
  return recordIn(menu, id, value);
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
