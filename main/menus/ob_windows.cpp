/*
 * Provides the storage of the shared menu pointers. They all start null, and nothing here creates
 * or frees a menu, so users must test them.
 */
#include "main/menus/ob_windows.h"

CDuMenuPrimitive* g_pObMenuQuest = nullptr;
CDuMenuPrimitive* g_pObMenuQuestSub = nullptr;
CDuMenuPrimitive* g_pObMenuMission = nullptr;
CDuMenuPrimitive* g_pObMenuEventItem = nullptr;
CDuMenuPrimitive* g_pObMenuEventItemSub = nullptr;
CDuMenuPrimitive* g_pObMenuMagicSort = nullptr;
CDuMenuPrimitive* g_pObMenuMagicSel = nullptr;
CDuMenuPrimitive* g_pObMenuMenuYN = nullptr;
CDuMenuPrimitive* g_pObMenuAbilitySort = nullptr;
CDuMenuPrimitive* g_pObMenuAbilitySel = nullptr;
