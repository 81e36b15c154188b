/*
 * Holds the storage for eight shared window pointers, each null at start, so code that uses one
 * tests it first.
 */
#include "main/windows/lobby/lobby_windows.h"

CDuMenuPrimitive* g_nuIBarMenu = nullptr;
CDuMenuPrimitive* g_nuIHelpMenu = nullptr;
CDuMenuPrimitive* g_nuIOkMenu = nullptr;
CDuMenuPrimitive* g_nuIReturnMenu = nullptr;
CDuMenuPrimitive* g_nuIWarnMenu = nullptr;
CDuMenuPrimitive* g_nuIWindowMenu = nullptr;
CDuMenuPrimitive* g_nuIYesNoMenu = nullptr;
CDuMenuPrimitive* g_nuIStopMenu = nullptr;
