#include "main/windows/item/item_windows.h"

#include "main/ui/menu_mng.h"
#include "main/windows/item/bank.h"
#include "main/windows/item/combine.h"

CDuMenuPrimitive* g_pRoWndItemUse = nullptr;
CDuMenuPrimitive* g_pRoWndItemSort = nullptr;
CDuMenuPrimitive* g_pRoWndCombineSkill = nullptr;
CDuMenuPrimitive* g_pRoWndCombineResult = nullptr;
CDuTrade* g_pDuTrade = nullptr;
CDuGift* g_pDuGift = nullptr;
CDuLoot* g_pDuLoot = nullptr;
CDuLootMenu* g_pDuLootMenu = nullptr;
CDuHandOver* g_pDuHandOver = nullptr;
CDuPostCtrl* g_pDuPostCtrl = nullptr;
RoWndBank* g_pRoWndBank = nullptr;
RoWndCombine* g_pRoWndCombine = nullptr;

char CDuTrade::TradeMenuSelected(const CHAR_ID& target) {
  m_Selected = target;
  g_DuMenuMng.CreateDrawMenu("menu    trade   ", 1, 0);
  return 1;
}

void CDuTrade::ShowInvalidTargetMessage(const CHAR_ID& target) {
  m_Selected = target;
  ++m_InvalidShown;
}

char CDuTrade::CheckTargetDist(const CHAR_ID&, char) { return 1; }

char CDuHandOver::HandOverStart(const CHAR_ID& target) {
  m_Target = target;
  g_DuMenuMng.CreateDrawMenu("menu    handover", 1, 0);
  return 1;
}
