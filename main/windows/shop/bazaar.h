// The bazaar menu ("menu    bazaar  ").
#pragma once

#include "main/ui/du_primitive.h"

// Minimal until the bazaar windows are built: the window object only.
class RoWndBazarMenu : public CDuMenuPrimitive {};

extern RoWndBazarMenu* g_pRoWndBazarMenu;  // made by RoInit
