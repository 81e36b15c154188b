#include "main/windows/map/conquest.h"
#include "main/windows/map/map_windows.h"

CDuMenuPrimitive* g_pRoWndConquestData = nullptr;
CDuMenuPrimitive* g_pRoWndConquestPow = nullptr;
CDuMenuPrimitive* g_pRoWndConquestPoint = nullptr;
RoWndConquestMain* g_pRoWndConquestMain = nullptr;
