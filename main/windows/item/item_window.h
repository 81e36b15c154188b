// The item window ("menu    inventor").
#pragma once

#include "main/ui/du_primitive.h"

// Minimal until the item windows are built: the window object only.
class RoWndItem : public CDuMenuPrimitive {};

extern RoWndItem* g_pRoWndItem;  // made by RoInit
