#include "main/windows/map/conquest.h"
#include "main/windows/map/map_windows.h"

CDuMenuPrimitive* g_pRoWndMapMenu = nullptr;
CDuMenuPrimitive* g_pRoWndMapList = nullptr;
CDuMenuPrimitive* g_pRoWndMap3 = nullptr;
CDuMenuPrimitive* g_pRoWndTrack = nullptr;
CDuMenuPrimitive* g_pRoWndTrackMenu = nullptr;
CDuMenuPrimitive* g_pRoWndConquestData = nullptr;
CDuMenuPrimitive* g_pRoWndConquestPow = nullptr;
CDuMenuPrimitive* g_pRoWndConquestPoint = nullptr;
RoWndConquestMain* g_pRoWndConquestMain = nullptr;

const char* GetMapPositionStr() { return nullptr; }
