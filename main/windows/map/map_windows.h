// The map windows: the area map's menus and tracking (map_main.h, track.h) and the
// region-control map's companion windows, made with their main windows.
#pragma once

#include "main/windows/map/conquest.h"
#include "main/windows/map/map_main.h"
#include "main/windows/map/track.h"

extern RoWndMapMenu* g_pRoWndMapMenu;
extern RoWndMapList* g_pRoWndMapList;
extern RoWndMap3* g_pRoWndMap3;
extern RoWndConquestData* g_pRoWndConquestData;
extern RoWndConquestPow* g_pRoWndConquestPow;
extern RoWndConquestPoint* g_pRoWndConquestPoint;
