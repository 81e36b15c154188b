// The main option menu, and the option menus still to be built (language, keyboard and shortcut
// keys). Each menu's listener shows a setting's new value in the menu. Minimal until the option
// menus are built: a menu is the window object only, and its listener records the value it
// heard (OptionMenuStandIn::m_shown) and returns 1. The game, window, miscellany and global
// menus are in game_menus.h, the text colour menus in text_color_menus.h.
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
class NuLanguageConfigMenu : public OptionMenuStandIn {
 public:
  NuLanguageConfigMenu();
  static int LanguageConfigCallback(NU_CONFIG id, int value, void* menu);
  int m_keyboard = 0;  // the keyboard chosen: 1 the compact one
};
class NuLanguageConfigEngMenu : public NuLanguageConfigMenu {};
class NuKeyboardConfigMenuInterface : public OptionMenuStandIn {};
class NuKeyboardConfigMenu : public NuKeyboardConfigMenuInterface {
 public:
  NuKeyboardConfigMenu();
  static int ConfigCallback(NU_CONFIG id, int value, void* menu);
};
class NuShortcutConfigMenu : public NuKeyboardConfigMenuInterface {
 public:
  NuShortcutConfigMenu();
  static int ConfigCallback(NU_CONFIG id, int value, void* menu);
};
class NuKeyLayoutMenu : public OptionMenuStandIn {
 public:
  NuKeyLayoutMenu();
};
