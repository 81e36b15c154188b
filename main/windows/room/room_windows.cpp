/*
 * Defines the global pointers through which the residence, layout, plant and item control menus
 * are reached, and runs no code of its own. They start null, which is how CDuMyRoom's constructor
 * tells which of its four menus it still has to make.
 */
#include "main/windows/room/item_ctrl.h"
#include "main/windows/room/layout.h"
#include "main/windows/room/plant.h"
#include "main/windows/room/room_windows.h"

CDuMyRoom* g_pDuMyRoom = nullptr;
DuMyroomPost* g_pDuMyroomPost = nullptr;
CDuMyRoom2* g_pDuMyRoom2 = nullptr;
DuMyroomJobMain* g_pDuMyroomJobMain = nullptr;
DuMyroomJobKind* g_pDuMyroomJobKind = nullptr;
RoWndLayout1* g_pRoMenuLayout1 = nullptr;
RoWndLayout2* g_pRoMenuLayout2 = nullptr;
RoWndPlant1* g_pRoMenuPlant1 = nullptr;
RoWndPlant2* g_pRoMenuPlant2 = nullptr;
RoWndPlant3* g_pRoMenuPlant3 = nullptr;
RoWndPlant4* g_pRoMenuPlant4 = nullptr;
RoWndPlant5* g_pRoMenuPlant5 = nullptr;
RoWndPlant6* g_pRoMenuPlant6 = nullptr;
RoWndItemCtrlPlnt* g_pItemCtrlPlnt = nullptr;
RoWndItemCtrlCrystal* g_pItemCtrlCrystal = nullptr;
RoWndItemCtrlSeed* g_pItemCtrlSeed = nullptr;
