#include "main/windows/item/item_windows.h"

#include "main/ui/menu_mng.h"
#include "main/windows/item/bank.h"
#include "main/windows/item/combine.h"
#include "main/windows/item/item_window.h"

CDuMenuPrimitive* g_pRoWndItemUse = nullptr;
CDuMenuPrimitive* g_pRoWndItemSort = nullptr;
CDuMenuPrimitive* g_pRoWndCombineSkill = nullptr;
CDuMenuPrimitive* g_pRoWndCombineResult = nullptr;
CDuMenuWind* g_pDuMenuWind = nullptr;
CDuMoney* g_pDuMoney = nullptr;
CDuTrade* g_pDuTrade = nullptr;
CDuGift* g_pDuGift = nullptr;
CDuItemCtrl* g_pDuItemCtrl = nullptr;
CDuMoneyCtrl* g_pDuMoneyCtrl = nullptr;
CDuLoot* g_pDuLoot = nullptr;
CDuLootMenu* g_pDuLootMenu = nullptr;
CDuHandOver* g_pDuHandOver = nullptr;
CDuPostCtrl* g_pDuPostCtrl = nullptr;
RoWndBank* g_pRoWndBank = nullptr;
RoWndItem* g_pRoWndItem = nullptr;
RoWndCombine* g_pRoWndCombine = nullptr;

void CDuMenuWind::OnKeyDown(short onKey, short) {
  if (onKey == 6) g_DuMenuMng.DestroyDrawMenu("menu    menuwind");
}
