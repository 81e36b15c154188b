// The friend list window ("menu    friend  ").
#pragma once

#include "main/ui/du_primitive.h"

// Minimal until the friend windows are built: the window object only.
class RoWndFriendMain : public CDuMenuPrimitive {};

extern RoWndFriendMain* g_pRoWndFriendMain;  // made by RoInit
