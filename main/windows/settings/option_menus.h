// The main option menu, "menu    config  ": the window that leads to every other option menu
// (the game, window, miscellany and global menus are in game_menus.h, the text colour menus
// in text_color_menus.h, the language menu in language_menu.h, the key assignment menus in
// key_assign_menus.h, the chat filter in chat_filter_menu.h). Its frame, seven buttons and
// help texts are the layout's; it draws nothing of its own and keeps no state, and its
// cancel is the manager's, which closes it.
#pragma once

#include "main/ui/du_primitive.h"

// OK on buttons 1 to 7 opens the language menu of the program's language (Japanese
// "conf1", else "conf1us"), the game, chat filter, text colour, window, miscellany and global
// menus; every other key and button does nothing.
class NuMainConfigMenu : public CDuMenuPrimitive {
 public:
  void OnKeyDown(short key, short cursor) override;
};
