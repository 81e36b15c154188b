// The gardening windows ("menu    plnt1   " to "menu    plnt6   ").
#pragma once

#include "main/ui/du_primitive.h"

// Minimal until the gardening windows are built: the window objects only.
class RoWndPlant1 : public CDuMenuPrimitive {};
class RoWndPlant2 : public CDuMenuPrimitive {};
class RoWndPlant3 : public CDuMenuPrimitive {};
class RoWndPlant4 : public CDuMenuPrimitive {};
class RoWndPlant5 : public CDuMenuPrimitive {};
class RoWndPlant6 : public CDuMenuPrimitive {};

// Made by RoInit.
extern RoWndPlant1* g_pRoMenuPlant1;
extern RoWndPlant2* g_pRoMenuPlant2;
extern RoWndPlant3* g_pRoMenuPlant3;
extern RoWndPlant4* g_pRoMenuPlant4;
extern RoWndPlant5* g_pRoMenuPlant5;
extern RoWndPlant6* g_pRoMenuPlant6;
