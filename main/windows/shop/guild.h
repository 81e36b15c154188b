// The guild shop window ("menu    guildsho").
#pragma once

#include "main/ui/du_primitive.h"

// Minimal until the shop windows are built: the window object only.
class RoWndGuildMain : public CDuMenuPrimitive {};

extern RoWndGuildMain* g_pRoWndGuildMain;  // made by RoInit
