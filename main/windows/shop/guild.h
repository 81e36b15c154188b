// The guild shop: the menu "menu    guildsho" (Buy, Sell) that the guild-open packet brings up,
// and the three controllers of the shop list window: the buy list, the sell list (what the guild
// takes; its first row stands for all of it) and the inventory narrowed to what is to be sold.
// Behaviour: docs/windows.md, "Guild shops".
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_shop.h"
#include "main/ui/du_primitive.h"
#include "main/windows/shop/shop.h"

inline constexpr char kGuildMenuId[] = "menu    guildsho";

class RoWndGuildBuyCtrl : public RoWndShopCtrl {
 public:
  void OnCreate() override { m_select = 0; }
  void OnCalc(char active, unsigned char cursor) override;
  const char* GetTitle() override;
  const char* GetHelp() override;
  void MakeList(RoWndList* list, int money) override;
  u32 DispFilter(GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  int OnOK(unsigned char cursor, int money) override;

  char m_select = 0;
  u8 m_selectidx = 0;
};

class RoWndGuildSellListCtrl : public RoWndShopCtrl {
 public:
  void OnCreate() override;
  void OnCalc(char active, unsigned char cursor) override;
  const char* GetTitle() override;
  const char* GetHelp() override;
  void MakeList(RoWndList* list, int money) override;
  int OnOK(unsigned char cursor, int money) override;
  int OnCancel() override;

  char m_select = 0;
  u8 m_selectidx = 0;
};

class RoWndGuildSellCtrl : public RoWndShopCtrl {
 public:
  void OnCreate() override { m_select = 0; }
  const char* GetTitle() override;
  const char* GetHelp() override;
  void MakeList(RoWndList* list, int money) override;
  u32 DispFilter(GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  int OnOK(unsigned char cursor, int money) override;
  int OnCancel() override;
  // The sell-list entry of an item number, or null.
  GP_GUILD_ITEM* SearchSell(u16 itemNo);

  char m_select = 0;
  u8 m_selectidx = 0;
  u16 m_itemno = 0;  // only this item is listed; 0 every item the guild takes
};

class RoWndGuildMain : public CDuMenuPrimitive {
 public:
  RoWndGuildMain();
  ~RoWndGuildMain() override;
  void OnKeyDown(short key, short button) override;
  void OnDrawCalc(char active) override;
  // Server command 134: the guild opens (Stat 0) or tells when it is open (1: hours, 2: a day).
  static char RecvGuildOpen(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);

  float m_pos[3] = {};

 private:
  RoWndGuildBuyCtrl* m_made_buy = nullptr;
  RoWndGuildSellListCtrl* m_made_list = nullptr;
  RoWndGuildSellCtrl* m_made_sell = nullptr;
};

// Server commands 130 and 132: a purchase's and a sale's result. 1.
char RecvGuildBuy(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);
char RecvGuildSell(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);

// The opening and closing hours of a closed-hours notice: the lowest hour bit set in 0-23 and
// the first clear one after it below 24; -1 for one that is not there.
void GuildHours(u32 time, int* open, int* close);

extern RoWndGuildMain* g_pRoWndGuildMain;  // made by RoInit
extern RoWndGuildBuyCtrl* g_pGuildBuyCtrl;
extern RoWndGuildSellListCtrl* g_pGuildSellListCtrl;
extern RoWndGuildSellCtrl* g_pGuildSellCtrl;
extern s32 g_buynum;
extern s32 g_sellnum;
