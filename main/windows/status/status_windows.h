// The status, battle and action windows: equipment and inspection (equip.h), the status
// screens (persona.h), the spell and ability pickers and the quest, mission, event-item, spell
// and ability menus; the action menu (battle_mode.h) and the gauge window (gauge_window.h).
// The pickers are minimal until built: window objects with the base part only, so the window
// table can name their globals and the manager can link them.
#pragma once

#include "main/ui/du_primitive.h"
#include "main/windows/status/battle_mode.h"
#include "main/windows/status/gauge_window.h"

#include "main/windows/status/equip.h"
#include "main/windows/status/persona.h"

class CDuMagicSelect : public CDuMenuPrimitive {};   // "menu    magselec"
class CDuMagicSelect2 : public CDuMenuPrimitive {};  // "menu    mgcmenu "
class CDuAbiSelect : public CDuMenuPrimitive {};     // "menu    abiselec"
class CDuAbiSelect2 : public CDuMenuPrimitive {};    // "menu    abimenu "

extern CDuEquip* g_pDuEquip;
extern CDuInspect* g_pDuInspect;
extern CDuBattleMode* g_pDuBattleMode;
extern CDuMagicSelect* g_pDuMagicSelect;
extern CDuMagicSelect2* g_pDuMagicSelect2;
extern CDuAbiSelect* g_pDuAbiSelect;
extern CDuAbiSelect2* g_pDuAbiSelect2;
extern CDuGuageWindow* g_pDuGuageWindow;
extern CDuMenuPrimitive* g_pDuPersonaMain;
extern CDuMenuPrimitive* g_pDuPersonaLevel;
extern CDuMenuPrimitive* g_pDuPersonaProf;
extern CDuMenuPrimitive* g_pDuPersonaBattle;
extern CDuMenuPrimitive* g_pDuPersonaMagic;
extern CDuMenuPrimitive* g_pDuPersonaCombine;
extern CDuMenuPrimitive* g_pObMenuQuest;
extern CDuMenuPrimitive* g_pObMenuQuestSub;
extern CDuMenuPrimitive* g_pObMenuMission;
extern CDuMenuPrimitive* g_pObMenuEventItem;
extern CDuMenuPrimitive* g_pObMenuEventItemSub;
extern CDuMenuPrimitive* g_pObMenuMagicSort;
extern CDuMenuPrimitive* g_pObMenuMagicSel;
extern CDuMenuPrimitive* g_pObMenuAbilitySort;
extern CDuMenuPrimitive* g_pObMenuAbilitySel;
