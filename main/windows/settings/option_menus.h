// The main option menu. Minimal until the option menus are built: the menu is the window
// object that opens the others (the game, window, miscellany and global menus are in
// game_menus.h, the text colour menus in text_color_menus.h, the language menu in
// language_menu.h, the key assignment menus in key_assign_menus.h); OptionMenuStandIn records
// what a listener heard (m_shown).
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
