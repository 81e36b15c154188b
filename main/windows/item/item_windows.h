// The item windows beside the inventory, the description, the money and quantity dialogs and
// the main menu (their own headers): trade, loot, hand-over, gift and storage. Minimal until built: each is a window object with the base part only, so
// the window table can name its global and the manager can link it.
#pragma once

#include "main/core/char_id.h"
#include "main/ui/du_primitive.h"
#include "main/windows/item/item_ctrl.h"
#include "main/windows/item/menu_wind.h"
#include "main/windows/item/money.h"

// The player trade ("menu    trade   ") as the main menu starts it. Minimal until the player trade
// is built: the request and the partner are kept as the menu reads them, a choice records its
// target and opens the window, an invalid target is counted.
class CDuTrade : public CDuMenuPrimitive {
 public:
  char TradeMenuSelected(const CHAR_ID& target);
  void ShowInvalidTargetMessage(const CHAR_ID& target);
  // 1 when the own character and the target both have a buffer and an actor and stand at most
  // 6 units apart (strict: also the target may be targeted, target_flag not 2); otherwise
  // system message 9 names the target and 0. The trade, the hand-over and the item use ask it.
  static char CheckTargetDist(const CHAR_ID& target, char strict);

  CHAR_ID m_RequestId;  // a request that waits for the player's answer
  CHAR_ID m_TargetId;   // the partner
  CHAR_ID m_Selected;   // the last choice's target
  int m_InvalidShown = 0;
  // The player's side of a trade: TRADESTATUS_NONE (0) while none is under way. Minimal until
  // the trade window is built: nothing sets it.
  int m_LocalStatus = 0;
};
// The gift window ("menu    gift    "). Minimal: its member list is only marked made.
class CDuGift : public CDuMenuPrimitive {
 public:
  // Makes the list of the gift's members (start-up calls it once after construction).
  void CreateGiftMenber() { m_MenberMade = 1; }
  char m_MenberMade = 0;
};
class CDuLoot : public CDuMenuPrimitive {};          // "menu    loot    "
class CDuLootMenu : public CDuMenuPrimitive {};      // "menu    lootope "
// The hand-over to a server character ("menu    handover"). Minimal until the hand-over is built:
// the start records its character and opens the window.
class CDuHandOver : public CDuMenuPrimitive {
 public:
  char HandOverStart(const CHAR_ID& target);
  CHAR_ID m_Target;
};
class CDuPostCtrl : public CDuMenuPrimitive {};      // "menu    post2   "

extern CDuTrade* g_pDuTrade;
extern CDuGift* g_pDuGift;
extern CDuLoot* g_pDuLoot;
extern CDuLootMenu* g_pDuLootMenu;
extern CDuHandOver* g_pDuHandOver;
extern CDuPostCtrl* g_pDuPostCtrl;
