// The synthesis window ("menu    tskill1 ").
#pragma once

#include "main/ui/du_primitive.h"

// Minimal until the synthesis windows are built: the window object only.
class RoWndCombine : public CDuMenuPrimitive {};

extern RoWndCombine* g_pRoWndCombine;  // made by RoInit
