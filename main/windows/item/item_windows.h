// The item windows: the inventory, the main menu, money, trade, loot, hand-over, gift,
// storage, synthesis and the item controllers. Minimal until built: each is a window object with
// the base part only, so the window table can name its global and the manager can link it.
#pragma once

#include "main/ui/du_primitive.h"

// The main menu ("menu    menuwind"). Minimal until the status and action menus are built: the
// window table keeps it open on cancel (property 0x2), so it closes itself on the cancel key;
// its commands open nothing yet.
class CDuMenuWind : public CDuMenuPrimitive {
 public:
  void OnKeyDown(short onKey, short buttonNo) override;
};
class CDuMoney : public CDuMenuPrimitive {};         // "menu    money   "
class CDuTrade : public CDuMenuPrimitive {};         // "menu    trade   "
// The gift window ("menu    gift    "). Minimal: its member list is only marked made.
class CDuGift : public CDuMenuPrimitive {
 public:
  // Makes the list of the gift's members (start-up calls it once after construction).
  void CreateGiftMenber() { m_MenberMade = 1; }
  char m_MenberMade = 0;
};
class CDuItemCtrl : public CDuMenuPrimitive {};      // "menu    itemctrl"
class CDuMoneyCtrl : public CDuMenuPrimitive {};     // "menu    moneyctr"
class CDuLoot : public CDuMenuPrimitive {};          // "menu    loot    "
class CDuLootMenu : public CDuMenuPrimitive {};      // "menu    lootope "
class CDuHandOver : public CDuMenuPrimitive {};      // "menu    handover"
class CDuPostCtrl : public CDuMenuPrimitive {};      // "menu    post2   "

extern CDuMenuPrimitive* g_pRoWndItemUse;
extern CDuMenuPrimitive* g_pRoWndItemSort;
extern CDuMenuPrimitive* g_pRoWndCombineSkill;
extern CDuMenuPrimitive* g_pRoWndCombineResult;
extern CDuMenuWind* g_pDuMenuWind;
extern CDuMoney* g_pDuMoney;
extern CDuTrade* g_pDuTrade;
extern CDuGift* g_pDuGift;
extern CDuItemCtrl* g_pDuItemCtrl;
extern CDuMoneyCtrl* g_pDuMoneyCtrl;
extern CDuLoot* g_pDuLoot;
extern CDuLootMenu* g_pDuLootMenu;
extern CDuHandOver* g_pDuHandOver;
extern CDuPostCtrl* g_pDuPostCtrl;
