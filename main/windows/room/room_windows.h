// The room windows: the private room's menus, the furniture layout, gardening and the room
// exit. Each is made as its window is built; null until then.
#pragma once

#include "main/ui/du_primitive.h"

// "menu    myroom  ". Minimal until the room window is built: the game time until which the
// room is busy (0: never), which nothing sets yet.
class CDuMyRoom : public CDuMenuPrimitive {
 public:
  u32 m_time = 0;
};

extern CDuMenuPrimitive* g_pRoWndPufOut;
extern CDuMyRoom* g_pDuMyRoom;
extern CDuMenuPrimitive* g_pDuMyroomPost;
extern CDuMenuPrimitive* g_pDuMyRoom2;
extern CDuMenuPrimitive* g_pDuMyroomJobMain;
extern CDuMenuPrimitive* g_pDuMyroomJobKind;
