// The status, battle and action windows: equipment and inspection, the status screens and the
// quest, mission and event-item menus; the action menu (battle_mode.h), the gauge window
// (gauge_window.h), the pickers (pickers.h) and the spell and ability menus (ob_menu_magic.h,
// ob_menu_ability.h). Minimal until built: each but those is a window object with the base
// part only, so the window table can name its global and the manager can link it.
#pragma once

#include "main/ui/du_primitive.h"
#include "main/windows/status/battle_mode.h"
#include "main/windows/status/gauge_window.h"
#include "main/windows/status/ob_menu_ability.h"
#include "main/windows/status/ob_menu_magic.h"
#include "main/windows/status/pickers.h"

struct GC_ITEM_DATA;

// "menu    equip   ". Minimal until the equipment window is built: the slot names and the
// change request, without the window.
class CDuEquip : public CDuMenuPrimitive {
 public:
  // The equipment slot (0-15) a slot name stands for ("main", "sub", "range", "ammo", "head",
  // "body", "hands", "legs", "feet", "neck", "waist", "ear1", "ear2", "ring1", "ring2",
  // "back"); -1 for another word.
  static int GetEquipNoByName(const char* name);
  // Puts an inventory item in the slot (null: empties it); 1 when the request was queued.
  char SetEquipPos(const GC_ITEM_DATA* item, int slot);
};
// "menu    inspect ". Minimal until the inspection window is built: an inspection asked for is
// only noted on the host log and kept.
class CDuInspect : public CDuMenuPrimitive {
 public:
  static void BeginInspect(u32 targetUniqNo, int cmd);
  static u32 LastInspected();  // the unique number last asked for, 0 for none
  static void Reset();
};
class CDuPersona : public CDuMenuPrimitive {};       // "menu    persona "

extern CDuEquip* g_pDuEquip;
extern CDuInspect* g_pDuInspect;
extern CDuBattleMode* g_pDuBattleMode;
extern CDuPersona* g_pDuPersona;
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
