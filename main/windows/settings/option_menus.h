// The option menus: the settings windows the main option menu opens (game, text colours,
// windows, miscellany, global; the language and key assignment menus are their own). Each
// menu's listener shows a setting's new value in the menu. Minimal until the option menus
// are built: a menu is the window object only, and its listener records the value it
// heard (OptionMenuStandIn::m_shown) and returns 1.
#pragma once

#include "main/text/config.h"
#include "main/ui/du_primitive.h"

// What a menu's listener heard: the last value of each id (m_shown), and which ids were
// heard at all.
class OptionMenuStandIn : public CDuMenuPrimitive {
 public:
  int shown(NU_CONFIG id) const { return m_shown[id]; }
  bool heard(NU_CONFIG id) const { return m_heard[id] != 0; }
  void record(NU_CONFIG id, int value) {
    if (id < 0 || id > NU_CONFIG_LAST) return;
    m_shown[id] = value;
    m_heard[id] = 1;
  }
  int m_shown[NU_CONFIG_LAST + 1] = {};
  char m_heard[NU_CONFIG_LAST + 1] = {};
};

// The main option menu: OK on buttons 1 to 7 opens the language menu of the program's language
// (Japanese "conf1", else "conf1us"), the game, chat filter, text colour, window, miscellany
// and global menus.
class NuMainConfigMenu : public OptionMenuStandIn {
 public:
  void OnKeyDown(short key, short cursor) override;
};
class NuGameConfigMenu : public OptionMenuStandIn {
 public:
  NuGameConfigMenu();
  static int GameConfigCallback(NU_CONFIG id, int value, void* menu);
};
class NuTextColorConfigMenu : public OptionMenuStandIn {};
class NuTextColorCategoryMenu : public OptionMenuStandIn {};
class NuTextColorSampleMenu : public OptionMenuStandIn {};
class NuTextColorColorMenu : public OptionMenuStandIn {
 public:
  NuTextColorColorMenu();
};
class NuColorConfirmMenu : public OptionMenuStandIn {
 public:
  NuColorConfirmMenu();
};
class NuWindowConfigMenu : public OptionMenuStandIn {
 public:
  NuWindowConfigMenu();
  static int WindowConfigMenuCallback(NU_CONFIG id, int value, void* menu);
};
class NuMiscConfigMenu : public OptionMenuStandIn {
 public:
  NuMiscConfigMenu();
  static int MiscConfigCallback(NU_CONFIG id, int value, void* menu);
};
class NuGlobalConfigMenu : public OptionMenuStandIn {
 public:
  NuGlobalConfigMenu();
  static int GlobalConfigCallback(NU_CONFIG id, int value, void* menu);
};
// The colour menus' listener of the 23 text colours (no user data): the values are recorded
// in g_pNuTextColorConfigMenu when it exists.
int TextColorConfigMenuCallback(NU_CONFIG id, int value, void* user);
