// The menu list box (buttons and cursor of the main menu). Minimal until the menus are built:
// it keeps whether it is drawn.
#pragma once

#include "main/ui/du_primitive.h"

class ObListBox : public CDuMenuPrimitive {
 public:
  // Hides the list box while keeping it open; EnableDraw shows it again.
  void DisableDraw() { draw_ = false; }
  void EnableDraw() { draw_ = true; }
  bool IsDrawn() const { return draw_; }

 private:
  bool draw_ = true;
};

// The main menu's list box; null while the menus are not up.
extern ObListBox* g_pObMenuBuff;
