// The storage window ("menu    bank    ").
#pragma once

#include "main/ui/du_primitive.h"

class RoWndItemCtrl;

// Minimal until the storage window is built: the window object, which Open shows by its id with
// the controller kept.
class RoWndBank : public CDuMenuPrimitive {
 public:
  void Open(RoWndItemCtrl* ctrl);
  RoWndItemCtrl* m_ctrl = nullptr;
};

extern RoWndBank* g_pRoWndBank;  // made by RoInit
