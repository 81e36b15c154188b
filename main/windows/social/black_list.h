// The black list window ("menu    blklist ").
#pragma once

#include "main/ui/du_primitive.h"

// Minimal until the black-list windows are built: the window object only.
class RoWndBlackMain : public CDuMenuPrimitive {};

extern RoWndBlackMain* g_pRoWndBlackMain;  // made by RoInit
