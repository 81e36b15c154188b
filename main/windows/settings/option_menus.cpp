/*
 * Opens the option menu that belongs to the button on which OK was pressed, using a table of
 * layout names.
 */
#include "main/windows/settings/option_menus.h"

#include "main/core/app.h"
#include "main/ui/menu_mng.h"
#include "main/windows/settings/settings_windows.h"


void NuMainConfigMenu::OnKeyDown(short key, short cursor) {
  if (key != 5) return;
  static const char* const kSubMenus[] = {nullptr,
                                          "menu    conf2   ",
                                          "menu    cfilter ",
                                          "menu    conftxtc",
                                          "menu    conf5   ",
                                          "menu    conf3   ",
                                          "menu    conf4   "};
  // Keeps the table index within 0 to 6.
  if (cursor < 1 || cursor > 7) return;
  const char* id = kSubMenus[cursor - 1];
  // The null first entry stands for the language menu, whose layout depends on the program's
  // language at the moment of the key press.
  if (!id) id = app.lang_kind == LANGUAGE_JAPANESE ? "menu    conf1   " : "menu    conf1us ";
  g_DuMenuMng.CreateDrawMenu(id, 1, 0);
}
