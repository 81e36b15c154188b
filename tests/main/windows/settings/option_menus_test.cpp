// The main option menu: which menu OK on each of its buttons opens.
#include "main/windows/settings/option_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/ui/menu_mng.h"
#include "main/windows/settings/settings_windows.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace {

// Every id here gets a window table row, and after the key every id is checked, so a case fails
// when its own menu stays closed and also when a different one opens. The ids are compared as
// whole strings, so the space padding to 16 characters is part of each name.
const char* const kSubMenus[] = {"menu    conf1   ", "menu    conf1us ", "menu    conf2   ",
                                 "menu    cfilter ", "menu    conftxtc", "menu    conf5   ",
                                 "menu    conf3   ", "menu    conf4   "};

TEST(MainConfigMenu, OkOnAButtonOpensItsMenu) {
  struct Case {
    const char* what;
    LANGUAGE language;
    short key, cursor;
    const char* opened;  // null: none
  };
  const Case cases[] = {
      {"button 1, Japanese", LANGUAGE_JAPANESE, 5, 1, "menu    conf1   "},
      {"button 1, English", LANGUAGE_ENGLISH, 5, 1, "menu    conf1us "},
      {"button 1, any other language", LANGUAGE_ALL, 5, 1, "menu    conf1us "},
      {"button 3: the chat filter", LANGUAGE_JAPANESE, 5, 3, "menu    cfilter "},
      {"button 7: the global settings", LANGUAGE_ENGLISH, 5, 7, "menu    conf4   "},
      {"button 0", LANGUAGE_JAPANESE, 5, 0, nullptr},
      {"button 8", LANGUAGE_JAPANESE, 5, 8, nullptr},
      {"down is not OK", LANGUAGE_JAPANESE, 1, 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::onElementHeap([&] {
      const LANGUAGE savedLanguage = app.lang_kind;
      // Set before the menu is built and the key is sent, because button 1 opens a different menu
      // by language. The inner block destroys the menu and the fixture before the language is put
      // back.
      app.lang_kind = c.language;
      {
        std::vector<uitest::MenuRow> rows;
        for (const char* id : kSubMenus) {
          uitest::MenuRow r;
          r.id = id;
          r.buttons = 1;
          rows.push_back(r);
        }
        uitest::MenuFixture f(rows);
        NuMainConfigMenu menu;
        // The key and the button go straight to the menu, not through the window manager, so it
        // needs no window of its own. Key 5 is OK, key 1 is down.
        menu.OnKeyDown(c.key, c.cursor);
        // With a null opened the right side is false for each id, so all of them must be closed;
        // the null test also keeps the string from being compared with a null pointer.
        for (const char* id : kSubMenus)
          EXPECT_EQ(g_DuMenuMng.IsDrawWindow(id) != 0, c.opened && std::string(id) == c.opened) << id;
      }
      app.lang_kind = savedLanguage;
    });
  }
}

}  // namespace
