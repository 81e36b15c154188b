// The storage window ("menu    bank    ").
#pragma once

#include "main/ui/du_primitive.h"

// Minimal until the item windows are built: the window object only.
class RoWndBank : public CDuMenuPrimitive {};

extern RoWndBank* g_pRoWndBank;  // made by RoInit
