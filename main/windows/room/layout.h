// The room's furniture layout windows ("menu    rmlo1   ", "menu    rmlo2   ").
#pragma once

#include "main/ui/du_primitive.h"

// Minimal until the room windows are built: the window object only.
class RoWndLayout1 : public CDuMenuPrimitive {};
// Minimal until the room windows are built: the window object only.
class RoWndLayout2 : public CDuMenuPrimitive {};

extern RoWndLayout1* g_pRoMenuLayout1;  // made by RoInit
extern RoWndLayout2* g_pRoMenuLayout2;  // made by RoInit
