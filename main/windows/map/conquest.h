// The region-control map window ("menu    cnqframe").
#pragma once

#include "main/ui/du_primitive.h"

// Minimal until the map windows are built: the window object only.
class RoWndConquestMain : public CDuMenuPrimitive {};

extern RoWndConquestMain* g_pRoWndConquestMain;  // made by RoInit
