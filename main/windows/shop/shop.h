// The shop windows: the server character's shop menu ("menu    shopmain", Buy and Sell), the
// one list window ("menu    shop    ") that the shop, the guild shop and the bazaar drive with
// controllers of their own, the two confirmations ("menu    shopbuy ", "menu    shopsell") and
// the shop's buy and sell controllers. The list is rebuilt every frame from the zone's shop
// table and the inventory container; the windows keep no copy of the goods. Behaviour:
// docs/windows.md, "Shops".
#pragma once

#include <functional>

#include "console/ee/types.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/ui/du_primitive.h"
#include "main/ui/ro_wnd_list.h"

class CDuItemDataMenber;
class GP_GAME_PACKET_HEAD;
class GP_GAME;
class RoWndYesno;
struct GC_ZONE;

inline constexpr char kShopMenuId[] = "menu    shop    ";
inline constexpr char kShopMainMenuId[] = "menu    shopmain";
inline constexpr char kShopBuyYnMenuId[] = "menu    shopbuy ";
inline constexpr char kShopSellYnMenuId[] = "menu    shopsell";

// Row colours of the shop lists (GS colour words: alpha, blue, green, red from the top byte).
inline constexpr u32 kShopNormal = 0x80808080u;
inline constexpr u32 kShopCarried = 0x80606060u;  // the price of an item the player carries
inline constexpr u32 kShopGrey = 0x80505050u;     // cannot be chosen
inline constexpr u32 kShopEquipped = 0x80509050u;  // equipped, or a spell already known
inline constexpr u32 kShopUsable = 0x80409090u;   // wearable, or a spell the job level allows
inline constexpr u32 kShopPicked = 0x80204080u;   // being bought or sold

// Column kinds of the rows (RoWndListItem).
inline constexpr char kShopCellText = 1, kShopCellMoney = 6, kShopCellMoneyOrUnknown = 7, kShopCellIconOfNumber = 12,
                      kShopCellIconOfRecord = 13, kShopCellNameOfNumber = 14;

// Items that never leave the inventory through a sale: the chat-group items.
bool ShopIsChatGroupItem(u16 itemNo);

// What the shop list window delegates: which rows it shows, and what OK and cancel do.
class RoWndShopCtrl {
 public:
  virtual ~RoWndShopCtrl();
  // Frees the rows.
  virtual void Clear();
  virtual void OnCreate() {}
  virtual void OnDestroy() { Clear(); }
  // Shows the inventory item of the row under the cursor in the item description window.
  virtual void OnCalc(char active, unsigned char cursor);
  virtual const char* GetTitle() { return nullptr; }
  virtual const char* GetHelp() { return nullptr; }
  virtual void MakeList(RoWndList* list, int money) {
    (void)list;
    (void)money;
  }
  // A row's colour; 0 leaves it out, kShopGrey shows it greyed and refuses it.
  virtual u32 DispFilter(GC_ITEM_DATA* item, CDuItemDataMenber* def) {
    (void)item;
    (void)def;
    return kShopNormal;
  }
  // Non-zero when the choice was accepted.
  virtual int OnOK(unsigned char cursor, int money) = 0;
  // Non-zero when the list window is to close.
  virtual int OnCancel() { return 1; }

  // Rows of `count` fresh (empty) entries, kept in m_item.
  void Allocate(int count);
  // The sell lists' rows: once the item tables are complete, one row per carried item that
  // DispFilter shows, its icon and its name in the filter's colour; `third` fills the rest of
  // the row. `prepare` runs once there are items, before the rows are made.
  using CarriedColumns = std::function<void(RoWndListItem& row, GC_ITEM_DATA* item, CDuItemDataMenber* def, u32 colour)>;
  void MakeCarriedList(RoWndList* list, const CarriedColumns& third, const std::function<void()>& prepare = {});

  s16 m_idx = 0;  // rows filled by the last MakeList
  s16 m_max = 0;  // rows allocated
  RoWndListItem* m_item = nullptr;
  char m_wide = 0;       // 1: a fourth column is shown
  s16 m_widesize = 0;    // its width in pixels
};

// The appraisals of a shop visit: item numbers (0 a free entry) and unit prices (-1 none).
struct RoShopSellData {
  static constexpr int kEntries = 81;
  void Clear();
  // The first free entry, or -1.
  int SearchFree() const;
  // The first entry's price for the item number, -1 when none.
  s32 PriceOf(u16 itemNo) const;
  u16 m_itemno[kEntries] = {};
  s32 m_price[kEntries] = {};
};

class RoWndShopBuyCtrl : public RoWndShopCtrl {
 public:
  void OnCreate() override { m_select = 0; }
  void OnCalc(char active, unsigned char cursor) override;
  const char* GetTitle() override;
  const char* GetHelp() override;
  void MakeList(RoWndList* list, int money) override;
  u32 DispFilter(GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  int OnOK(unsigned char cursor, int money) override;

  char m_select = 0;     // a purchase is being confirmed
  u8 m_selectidx = 0;    // its shop list index
  u8 m_buymax = 0;       // the goods the open shop announced
};

class RoWndShopSellCtrl : public RoWndShopCtrl {
 public:
  ~RoWndShopSellCtrl() override;
  void OnCreate() override { m_select = 0; }
  const char* GetTitle() override;
  const char* GetHelp() override;
  void MakeList(RoWndList* list, int money) override;
  u32 DispFilter(GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  int OnOK(unsigned char cursor, int money) override;
  // The appraisal table, made and cleared on first need.
  RoShopSellData* Appraisals();
  void DeleteAppraisals();

  char m_select = 0;   // a sale is being confirmed
  u8 m_selectidx = 0;  // the inventory slot being sold
  RoShopSellData* m_user = nullptr;
};

// The shop menu: Buy (button 1) and Sell (button 2); it closes the shop when the player walks
// more than 6 units away from where it opened.
class RoWndShopMain : public CDuMenuPrimitive {
 public:
  void OnKeyDown(short key, short button) override;
  void OnDrawCalc(char active) override;
  // Server command 62: 0 when refused (a window that forbids it, a target being picked).
  static char RecvShopOpen(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);

  float m_pos[3] = {};
};

class RoWndShop : public RoWndList {
 public:
  static constexpr int kPage = 10;
  static constexpr int kRowHeight = 18;

  // Makes the shop menu, both controllers and both confirmations whose globals are null.
  RoWndShop();
  ~RoWndShop() override;

  // Makes `ctrl` the controller (null: the shop's buy controller) and opens the window; on an
  // open window it switches controllers.
  void Open(RoWndShopCtrl* ctrl);
  void Close();

  void OnCreate() override;
  void OnDestroy() override;
  void OnCalc(char active) override;
  char OnKey(short key, short cursor) override;
  void DrawStr(short x, short y, char* text, unsigned long colour) override;
  void DrawStrLimited(short width, short x, short y, char* text, unsigned long colour) override;

  // Server command 61: the appraisal of an inventory slot. 1.
  static char RecvShopSell(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);

  s32 m_money = 0;
  RoWndShopCtrl* m_ctrl = nullptr;

 private:
  RoWndShopMain* m_made_main = nullptr;
  RoWndShopBuyCtrl* m_made_buy = nullptr;
  RoWndShopSellCtrl* m_made_sell = nullptr;
  RoWndYesno* m_made_buyyn = nullptr;
  RoWndYesno* m_made_sellyn = nullptr;
};

// The player's money: the stack of inventory slot 0, 0 without one.
s32 ShopMoney();
// Closes the shop list as by the cancel key of the shop menu when it is open.
void ShopCloseMenu();

// Registers the shop, guild-shop and bazaar handlers of table 1 for the zone, stopping at the
// first that fails (0); 1 when all ten are registered. Resets the bazaar's shopper count.
char ShopCallBackInit();
// The same through another registrar of table 1 (gcZoneRecvCallBack's form).
char ShopCallBackInit(char (*registrar)(unsigned int command, GC_ZONE_RECV_FUNC func));

// Width of the list's layout rectangle, -1 until the window is first created.
extern s32 g_defwidth;
// Column x offsets of the list: icon, name, price, fourth column, end.
extern s16 roshop_offset[5];
// The quantity of the sale being confirmed, -1 none.
extern s32 sellnum;

extern RoWndShop* g_pRoWndShop;  // made by RoInit
extern RoWndShopMain* g_pRoWndShopMain;
extern RoWndYesno* g_pRoWndShopBuyYn;
extern RoWndYesno* g_pRoWndShopSellYn;
extern RoWndShopBuyCtrl* g_pShopBuyCtrl;
extern RoWndShopSellCtrl* g_pShopSellCtrl;
