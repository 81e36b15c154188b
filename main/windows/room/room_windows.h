// The room windows: the private room's menus, the furniture layout, gardening and the room
// exit. Each is made as its window is built; null until then.
#pragma once

#include "main/ui/du_primitive.h"

class CDuMyRoom : public CDuMenuPrimitive {};        // "menu    myroom  "

extern CDuMenuPrimitive* g_pRoWndPufOut;
extern CDuMyRoom* g_pDuMyRoom;
extern CDuMenuPrimitive* g_pDuMyroomPost;
extern CDuMenuPrimitive* g_pDuMyRoom2;
extern CDuMenuPrimitive* g_pDuMyroomJobMain;
extern CDuMenuPrimitive* g_pDuMyroomJobKind;
