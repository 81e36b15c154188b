// The player search's result window ("menu    scresult").
#pragma once

#include "main/ui/du_primitive.h"

// Minimal until the search windows are built: the window object only.
class RoWndSearchMain : public CDuMenuPrimitive {};

extern RoWndSearchMain* g_pRoWndSearchMain;  // made by RoInit
