/*
 * Defines the status windows' global pointers, all null at program start.
 */
#include "main/windows/status/status_windows.h"


CDuEquip* g_pDuEquip = nullptr;
CDuInspect* g_pDuInspect = nullptr;
CDuBattleMode* g_pDuBattleMode = nullptr;
CDuPersona* g_pDuPersona = nullptr;
CDuMagicSelect* g_pDuMagicSelect = nullptr;
CDuMagicSelect2* g_pDuMagicSelect2 = nullptr;
CDuAbiSelect* g_pDuAbiSelect = nullptr;
CDuAbiSelect2* g_pDuAbiSelect2 = nullptr;
CDuGuageWindow* g_pDuGuageWindow = nullptr;
// These six are held as the base class, so reaching a panel's own members takes a cast; the
// job-level panel's pointer is defined beside its class.
CDuMenuPrimitive* g_pDuPersonaMain = nullptr;
CDuMenuPrimitive* g_pDuPersonaLevel = nullptr;
CDuMenuPrimitive* g_pDuPersonaProf = nullptr;
CDuMenuPrimitive* g_pDuPersonaBattle = nullptr;
CDuMenuPrimitive* g_pDuPersonaMagic = nullptr;
CDuMenuPrimitive* g_pDuPersonaCombine = nullptr;
