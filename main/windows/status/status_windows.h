// The status, battle and action windows: equipment and inspection (equip.h), the status
// screens (persona.h), the pickers (pickers.h), the spell and ability menus (ob_menu_magic.h,
// ob_menu_ability.h), the action menu (battle_mode.h), the gauge window (gauge_window.h) and
// the logs: quests (ob_menu_quest.h), missions (ob_menu_mission.h) and key items
// (ob_menu_evitem.h).
#pragma once

#include "main/ui/du_primitive.h"
#include "main/windows/status/battle_mode.h"
#include "main/windows/status/gauge_window.h"
#include "main/windows/status/ob_menu_ability.h"
#include "main/windows/status/ob_menu_magic.h"
#include "main/windows/status/pickers.h"

#include "main/windows/status/ob_menu_evitem.h"
#include "main/windows/status/ob_menu_mission.h"
#include "main/windows/status/ob_menu_quest.h"

#include "main/windows/status/equip.h"
#include "main/windows/status/persona.h"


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
