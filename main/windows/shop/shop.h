// The shop window ("menu    shop    ").
#pragma once

#include "main/ui/du_primitive.h"

// Minimal until the shop windows are built: the window object only.
class RoWndShop : public CDuMenuPrimitive {};

extern RoWndShop* g_pRoWndShop;  // made by RoInit
