/*
 * Defines the region-control map's four window pointers, which start null until their windows
 * exist.
 */
#include "main/windows/map/conquest.h"
#include "main/windows/map/map_windows.h"

RoWndConquestData* g_pRoWndConquestData = nullptr;
RoWndConquestPow* g_pRoWndConquestPow = nullptr;
RoWndConquestPoint* g_pRoWndConquestPoint = nullptr;
RoWndConquestMain* g_pRoWndConquestMain = nullptr;
