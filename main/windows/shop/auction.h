// The auction house's windows: the main window ("menu    auc1    ": browse, list an item, own
// listings) with its walk-away and the closing of the whole set, the category menus and the two
// refining menus that fill the item query, the item list in market and own mode (a search list),
// the price history, the row menu and bids, the inventory controller that prices a listing, the
// fee table and the own-listing menu with the withdrawal. Behaviour: docs/windows.md,
// "Auction house".
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"
#include "main/ui/ro_wnd_list.h"
#include "main/windows/item/item_window.h"
#include "main/windows/social/search.h"

class GP_GAME;
class QeMenuShape;
class CDuItemDataMenber;
struct GC_ITEM_DATA;
struct GP_AUC_BOX;

inline constexpr char kAuctionMainMenuId[] = "menu    auc1    ";
inline constexpr char kAuctionSubMenuId[] = "menu    auc2    ";
inline constexpr char kAuctionWepMenuId[] = "menu    aucweapo";
inline constexpr char kAuctionBulletMenuId[] = "menu    aucammo ";
inline constexpr char kAuctionArmMenuId[] = "menu    aucarmor";
inline constexpr char kAuctionMgcMenuId[] = "menu    aucmagic";
inline constexpr char kAuctionMatMenuId[] = "menu    aucmater";
inline constexpr char kAuctionFoodMenuId[] = "menu    aucfood ";
inline constexpr char kAuctionDishMenuId[] = "menu    aucmeals";
inline constexpr char kAuctionEtcMenuId[] = "menu    aucitem ";
inline constexpr char kAuctionItemMenuId[] = "menu    auclist ";
inline constexpr char kAuctionHistoryMenuId[] = "menu    auchisto";
inline constexpr char kAuctionMarketMenuId[] = "menu    auc3    ";
inline constexpr char kAuctionOwnMenuId[] = "menu    auc4    ";
inline constexpr char kAuctionWepSortMenuId[] = "menu    wepsort ";
inline constexpr char kAuctionArmSortMenuId[] = "menu    armsort ";

// The market of `zone` from MarketTbl (main/windows/social/bazar_message.h), 0 when it is not
// listed.
int AuctionMarketOfZone(int zone);
// The market of the current zone (0 without a zone connection).
int AuctionCurrentMarket();

// The category numbers of the leaf menus' buttons (button - 1); 0 marks a button that opens a
// further menu instead.
inline constexpr u8 AucWepCateTbl[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0};
inline constexpr u8 AucBulletCateTbl[] = {15, 47, 48};
inline constexpr u8 AucArmCateTbl[] = {16, 17, 22, 18, 19, 23, 20, 21, 26, 24, 25};
inline constexpr u8 AucMgcCateTbl[] = {28, 29, 32, 31, 30};
inline constexpr u8 AucMatCateTbl[] = {38, 39, 40, 41, 42, 43, 44};
inline constexpr u8 AucFoodCateTbl[] = {0, 59, 51};
inline constexpr u8 AucDishCateTbl[] = {52, 53, 54, 55, 56, 57, 58};
inline constexpr u8 AucEtcCateTbl[] = {46, 50, 36, 49, 37};

// ---- the main window --------------------------------------------------------------------------

class RoWndAuctionMain : public CDuMenuPrimitive {
 public:
  // Makes every other window of the set (and the listing controller) whose global is null.
  RoWndAuctionMain();
  ~RoWndAuctionMain() override;
  RoWndAuctionMain(const RoWndAuctionMain&) = delete;
  RoWndAuctionMain& operator=(const RoWndAuctionMain&) = delete;

  // 1 when the window opened; 0 (error message 3) while a window with property bit 0x20000 is
  // open or a target is being picked, 0 without an own character.
  int Open();
  // Closes it (the window manager's close of its menu), which closes the whole set.
  void Close();
  bool IsOpen() const { return IsDrawWindow(); }
  // Open and not in the middle of its own closing.
  bool IsLive() const { return IsDrawWindow() && !m_closing; }

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnDrawCalc(char active) override;

  float m_pos[3] = {};  // the own character's position when the window opened

 private:
  bool m_closing = false;
};

// ---- the category menus -----------------------------------------------------------------------

class RoWndAuctionMenuEq : public CDuMenuPrimitive {
 public:
  void OnActive(unsigned char active) override;
  // OK only while the item list exists; a beep while a search is running.
  void OnKeyDown(short key, short button) override;
  virtual void OnOK(short button) = 0;
};

class RoWndAuctionSub : public RoWndAuctionMenuEq {
 public:
  void OnOK(short button) override;
};

// A leaf menu: each button starts the category query of its table's entry; `kMore` names the
// button that opens a further menu instead (0 none).
template <const u8* Table, int Size, int More, const char* MoreId, bool FoodSort>
class RoWndAuctionLeafMenu : public RoWndAuctionMenuEq {
 public:
  void OnOK(short button) override;
};

using RoWndAuctionMenuWep = RoWndAuctionLeafMenu<AucWepCateTbl, 15, 15, kAuctionBulletMenuId, false>;
using RoWndAuctionMenuBullet = RoWndAuctionLeafMenu<AucBulletCateTbl, 3, 0, nullptr, false>;
using RoWndAuctionMenuArm = RoWndAuctionLeafMenu<AucArmCateTbl, 11, 0, nullptr, false>;
using RoWndAuctionMenuMgc = RoWndAuctionLeafMenu<AucMgcCateTbl, 5, 0, nullptr, false>;
using RoWndAuctionMenuMat = RoWndAuctionLeafMenu<AucMatCateTbl, 7, 0, nullptr, false>;
using RoWndAuctionMenuFood = RoWndAuctionLeafMenu<AucFoodCateTbl, 3, 1, kAuctionDishMenuId, true>;
using RoWndAuctionMenuDish = RoWndAuctionLeafMenu<AucDishCateTbl, 7, 0, nullptr, true>;
using RoWndAuctionMenuEtc = RoWndAuctionLeafMenu<AucEtcCateTbl, 5, 0, nullptr, false>;

// The refining menus opened from the row menu: one sort key or value condition added to the
// current query, which is submitted again.
class RoWndAuctionWepSort : public RoWndAuctionMenuEq {
 public:
  void OnOK(short button) override;
};
class RoWndAuctionArmSort : public RoWndAuctionMenuEq {
 public:
  void OnOK(short button) override;
};

// Fills the item list's query with the current market and `category` and submits it.
void AuctionCategoryQuery(u8 category, bool foodSort);

// ---- the item list and the price history ------------------------------------------------------

class RoWndAuctionItem : public RoWndSearchList {
 public:
  static constexpr int kOwnRows = 8;

  RoWndAuctionItem();
  ~RoWndAuctionItem() override;
  RoWndAuctionItem(const RoWndAuctionItem&) = delete;
  RoWndAuctionItem& operator=(const RoWndAuctionItem&) = delete;

  // Mode 0: the market results (`again`: the kept results, no new query); mode 1: the own
  // listings, only while the main window is open.
  void Open(int mode, char again);
  bool IsOpen() const { return IsDrawWindow(); }

  void OnCalc(char active) override;
  char OnKeyOK(short index) override;
  void DrawStr(short x, short y, char* text, unsigned long colour) override;
  void DrawStrLimited(short width, short x, short y, char* text, unsigned long colour) override;
  void OpenWindow() override;
  void CloseWindow() override;
  int EditLine(RoWndListItem* row, _RO_SEARCH_DATA* data) override;
  void EndLine() override;
  // The own listings from the auction box, rebuilt every frame in mode 1.
  void MakeListOwn();
  // The box slot of the own row under the cursor, -1 none.
  int OwnSlotAtCursor();

  char m_mode = 0;
  char m_reload = 1;
  char m_lastcurok = 0;
  s16 m_ownmax = 0;
  s16 m_lastcur = 0;  // the row to restore when the market list is shown again
  s16 m_lastitem = 0;
  QeMenuShape* m_market[5] = {};
  _RO_SEARCH_DATA* m_ownuser = nullptr;
  RoWndListItem* m_ownitem = nullptr;
  char m_owncheck[kOwnRows] = {};

 private:
  void showCursorItem(char active);
};

class RoWndAuctionHistory : public RoWndSearchList {
 public:
  RoWndAuctionHistory() : RoWndSearchList(0) {}
  void OnCalc(char active) override;
  void OpenWindow() override;
  void CloseWindow() override;
  int EditLine(RoWndListItem* row, _RO_SEARCH_DATA* data) override;

  u16 m_itemno = 0;
  s16 m_retmode = -1;
};

// The row menu of the market list: 1 price history, 2 bid, 3 refine.
class RoWndAuctionMarket : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnDrawCalc(char active) override;

  char m_bet = 0;
};

// The own-listing menu of a slot on sale: 1 price history, 2 withdraw.
class RoWndAuctionOwn : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnKeyDown(short key, short button) override;
};

// ---- listing an item --------------------------------------------------------------------------

// Fees by inventory slot: 0 or more known, -1 not asked, -2 asked.
class RoAuctionFee {
 public:
  static constexpr int kSlots = 81;
  RoAuctionFee();
  void SetFee(unsigned short itemNo, int fee, int single);
  s32 m_fee[kSlots];
};

class RoWndItemCtrlAuction : public RoWndItemCtrl {
 public:
  char IsChase() override { return 1; }
  void OnCreate(CDuMenuCtrlData* window) override;
  void OnDestroy(CDuMenuCtrlData* window) override;
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;

  char m_select = 0;
  u8 m_selectidx = 0;
};

// ---- answers and callbacks --------------------------------------------------------------------

// The commission answer (before the game-state client's own handling).
void RecvAuctionFee(GP_GAME* answer);
// The bid answer (before the game-state client updates its box copy).
void RecvAuctionResult(GP_GAME* answer);
// Counts the waiting bid result down by this frame's ticks and prints it when due, or at once
// with `force`.
void PrintAuctionResult(char force);

void BetCallBack(int price, void* row);
void BetYnCallBack(void* itemNo, char yes);
void PriceCallBack(int price, void* item);
void PriceYnCallBack(void* item, char yes);
void CancelYnCallBack(void* slot, char yes);

// Bid state.
extern char g_Betted;
extern char g_BetPrint;
extern char g_BetResult;
extern s16 g_BetResTime;
extern u16 g_BetResItem;
extern s32 g_BetResPrice;
extern s32 g_BetPrice;
extern s32 g_BetCount;
extern char betstr1[64];
// Listing state.
extern s32 g_price;
extern s32 g_count;

extern s16 roauctionitemoffset[7];
extern s16 roauctionhisoffset[6];

// Made by the start-up's window set (RoInit) and the main window's constructor; null before.
extern RoWndAuctionMain* g_pRoWndAuctionMain;
extern RoWndAuctionSub* g_pRoWndAuctionSub;
extern RoWndAuctionMenuWep* g_pRoWndAuctionMenuWep;
extern RoWndAuctionMenuBullet* g_pRoWndAuctionMenuBullet;
extern RoWndAuctionMenuArm* g_pRoWndAuctionMenuArm;
extern RoWndAuctionMenuMgc* g_pRoWndAuctionMenuMgc;
extern RoWndAuctionMenuMat* g_pRoWndAuctionMenuMat;
extern RoWndAuctionMenuFood* g_pRoWndAuctionMenuFood;
extern RoWndAuctionMenuDish* g_pRoWndAuctionMenuDish;
extern RoWndAuctionMenuEtc* g_pRoWndAuctionMenuEtc;
extern RoWndAuctionItem* g_pRoWndAuctionItem;
extern RoWndAuctionHistory* g_pRoWndAuctionHistory;
extern RoWndAuctionMarket* g_pRoWndAuctionMarket;
extern RoWndAuctionOwn* g_pRoWndAuctionOwn;
extern RoWndAuctionWepSort* g_pRoWndAuctionWepSort;
extern RoWndAuctionArmSort* g_pRoWndAuctionArmSort;
extern RoWndItemCtrlAuction* g_pItemCtrlAuction;
extern RoAuctionFee* g_pAuctionFee;
