// The map windows: the map menus, tracking and the region-control map. Each is made as its
// window is built; null until then.
#pragma once

class CDuMenuPrimitive;

extern CDuMenuPrimitive* g_pRoWndMapMenu;
extern CDuMenuPrimitive* g_pRoWndMapList;
extern CDuMenuPrimitive* g_pRoWndMap3;
extern CDuMenuPrimitive* g_pRoWndTrack;
extern CDuMenuPrimitive* g_pRoWndTrackMenu;
extern CDuMenuPrimitive* g_pRoWndConquestData;
extern CDuMenuPrimitive* g_pRoWndConquestPow;
extern CDuMenuPrimitive* g_pRoWndConquestPoint;

// The own position on the area map's grid as a short text ("F-7"); null when the map cannot
// tell it. Minimal until the area map is built: null.
const char* GetMapPositionStr();
