/*
 * Defines the global pointers through which the rest of the program reaches the in-game windows.
 * All of them start null, so a pointer must not be followed before its window object has been made
 * and stored. The single behaviour here is the main menu closing itself on a key.
 */
#include "main/ui/du_windows.h"

#include "main/ui/menu_mng.h"

CDuEquip* g_pDuEquip = nullptr;
CDuInspect* g_pDuInspect = nullptr;
CDuBattleMode* g_pDuBattleMode = nullptr;
CDuFullLog* g_pDuFullLog = nullptr;
CDuMenuWind* g_pDuMenuWind = nullptr;

void CDuMenuWind::OnKeyDown(short onKey, short) {
  // Closing goes through the manager by window id, not by deleting the object, so g_pDuMenuWind
  // still points to it afterwards. Other key codes are ignored.
  if (onKey == 6) g_DuMenuMng.DestroyDrawMenu("menu    menuwind");
}
CDuPersona* g_pDuPersona = nullptr;
CDuMoney* g_pDuMoney = nullptr;
CDuTrade* g_pDuTrade = nullptr;
CDuGift* g_pDuGift = nullptr;
CDuChat* g_pDuChat = nullptr;
CDuSocial* g_pDuSocial = nullptr;
CDuMyRoom* g_pDuMyRoom = nullptr;
CDuItemCtrl* g_pDuItemCtrl = nullptr;
CDuMoneyCtrl* g_pDuMoneyCtrl = nullptr;
CDuLoot* g_pDuLoot = nullptr;
CDuLootMenu* g_pDuLootMenu = nullptr;
CDuHandOver* g_pDuHandOver = nullptr;
CDuDrawMessageWindow* g_pDrawMessageWindow = nullptr;
CDuMagicSelect* g_pDuMagicSelect = nullptr;
CDuMagicSelect2* g_pDuMagicSelect2 = nullptr;
CDuAbiSelect* g_pDuAbiSelect = nullptr;
CDuAbiSelect2* g_pDuAbiSelect2 = nullptr;
CDuGuageWindow* g_pDuGuageWindow = nullptr;
CDuCastTime* g_pDuCastTime = nullptr;
CDuSubWindow* g_pDuSubWindow = nullptr;
CDuPostCtrl* g_pDuPostCtrl = nullptr;

CDuMenuPrimitive* g_pDuPersonaMain = nullptr;
CDuMenuPrimitive* g_pDuPersonaLevel = nullptr;
CDuMenuPrimitive* g_pDuPersonaProf = nullptr;
CDuMenuPrimitive* g_pDuPersonaBattle = nullptr;
CDuMenuPrimitive* g_pDuPersonaMagic = nullptr;
CDuMenuPrimitive* g_pDuPersonaCombine = nullptr;
CDuMenuPrimitive* g_pDuMyroomPost = nullptr;
CDuMenuPrimitive* g_pDuMyRoom2 = nullptr;
CDuMenuPrimitive* g_pDuMyroomJobMain = nullptr;
CDuMenuPrimitive* g_pDuMyroomJobKind = nullptr;
