// The bazaar: the bazaar menu ("menu    bazaar  ": set prices, edit the comment), the shop
// list's two bazaar controllers (pricing the own inventory, browsing and buying from another
// player's bazaar) and the handlers of the zone's bazaar packets (a purchase's answer, a sale,
// the browsed seller closing, shoppers entering and leaving the own bazaar). The browsed list
// and the tax live in the game state (gc_bazaar); the lists are rebuilt from it every frame.
// Behaviour: docs/windows.md, "Bazaars".
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"
#include "main/windows/shop/shop.h"

class GP_GAME_PACKET_HEAD;
class GP_GAME;
struct GC_ZONE;

inline constexpr char kBazarMenuId[] = "menu    bazaar  ";

// Button 1 prices the own inventory, button 2 edits the own comment once it has arrived;
// button 3 is switched off. Makes the comment window and both controllers that are missing.
class RoWndBazarMenu : public CDuMenuPrimitive {
 public:
  RoWndBazarMenu();
  ~RoWndBazarMenu() override;
  void OnInitialUpdatePrimitive() override;
  void OnKeyDown(short key, short button) override;
};

// Another player's bazaar: the entries with their price, the tax column, and the purchase.
// Row user word: the entry's index (1-80).
class RoWndBazarBuyCtrl : public RoWndShopCtrl {
 public:
  static constexpr int kRows = 81;
  static constexpr float kWalkAwaySquared = 2500.0f;  // 50 units

  void OnCreate() override;
  void OnDestroy() override;
  // The description follows the cursor; the list closes when the seller is gone or more than
  // 50 units away on the plane.
  void OnCalc(char active, unsigned char cursor) override;
  const char* GetTitle() override;
  const char* GetHelp() override;
  void MakeList(RoWndList* list, int money) override;
  u32 DispFilter(GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  int OnOK(unsigned char cursor, int money) override;
  // Browses the bazaar of that character: asks for its list.
  void SetBazarChar(unsigned int uniqueNo, unsigned short actIndex);

  char m_select = 0;    // a purchase is being chosen or confirmed
  u8 m_selectidx = 0;   // its entry's item index
  s16 m_curidx = 0;     // its row
  u16 m_shopact = 0;    // the seller's actor index
  char m_helpstr[206] = {};
};

// The own inventory with the bazaar prices; closing the list opens the bazaar when anything is
// priced. Row user word: the inventory slot.
class RoWndBazarSellCtrl : public RoWndShopCtrl {
 public:
  static constexpr u32 kPriceMax = 99999999;

  void OnCreate() override;
  void OnDestroy() override;
  const char* GetTitle() override;
  const char* GetHelp() override;
  void MakeList(RoWndList* list, int money) override;
  u32 DispFilter(GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  int OnOK(unsigned char cursor, int money) override;

  char m_select = 0;   // a price is being entered or confirmed
  u8 m_selectidx = 0;  // the inventory slot of that item
  u8 m_curidx = 0;     // its row
  u8 m_count = 0;      // rows of the last list that carry a price
};

// Server commands 262, 265, 263 and 264. 1.
char RecvBazarBuy(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);
char RecvBazarSell(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);
char RecvBazarClose(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);
char RecvBazarShop(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);

// Other players browsing the own bazaar, never below 0.
extern s32 g_BazarCnt;
extern RoWndBazarMenu* g_pRoWndBazarMenu;  // made by RoInit
// The quantity of the purchase being confirmed.
extern s32 BazarBuyPrice;
extern RoWndBazarBuyCtrl* g_pBazarBuyCtrl;   // made by the bazaar menu
extern RoWndBazarSellCtrl* g_pBazarSellCtrl;  // made by the bazaar menu
