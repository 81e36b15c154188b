// The quest, mission, event-item, spell and ability menus: the globals the window table names. Each
// is made by ObInit as its menus are built; null until then.
#pragma once

class CDuMenuPrimitive;

extern CDuMenuPrimitive* g_pObMenuQuest;
extern CDuMenuPrimitive* g_pObMenuQuestSub;
extern CDuMenuPrimitive* g_pObMenuMission;
extern CDuMenuPrimitive* g_pObMenuEventItem;
extern CDuMenuPrimitive* g_pObMenuEventItemSub;
extern CDuMenuPrimitive* g_pObMenuMagicSort;
extern CDuMenuPrimitive* g_pObMenuMagicSel;
extern CDuMenuPrimitive* g_pObMenuMenuYN;
extern CDuMenuPrimitive* g_pObMenuAbilitySort;
extern CDuMenuPrimitive* g_pObMenuAbilitySel;
