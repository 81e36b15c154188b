// The inventory window ("menu    inventor"): one paged list of the items of a container that
// every item window opens with a controller of its own. The controller decides which container
// the list shows, the colour of each row (0 hides it), what the keys do and where the window and
// the item description stand. Layout and behaviour: docs/windows.md, "The inventory window".
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_item.h"
#include "main/ui/ro_wnd_list.h"
#include "main/windows/item/item.h"

class CDuItemDataMenber;
class CDuMenuCtrlData;

inline constexpr char kInventoryMenuId[] = "menu    inventor";
inline constexpr char kItemSortMenuId[] = "menu    itmsort ";
inline constexpr char kItemUseMenuId[] = "menu    iuse    ";
inline constexpr char kMainMenuId[] = "menu    menuwind";
inline constexpr char kBattleMenuId[] = "menu    playermo";

// Row colours (GS colour words: alpha, blue, green, red from the top byte).
inline constexpr u32 kItemRowNormal = 0x80808080u;
inline constexpr u32 kItemRowUsable = 0x80409090u;
inline constexpr u32 kItemRowEquipped = 0x80509050u;
inline constexpr u32 kItemRowPicked = 0x80204080u;
inline constexpr u32 kItemRowDisabled = 0x80505050u;
// Lock flags of a zone item record: 5 keeps the row's colour, 25 the item is on sale in the
// player's own bazaar.
inline constexpr u8 kItemLockKeepsColour = 5;
inline constexpr u8 kItemLockOnSale = 25;

// What an item window plugs into the inventory window. One object per kind, made once.
class RoWndItemCtrl {
 public:
  virtual ~RoWndItemCtrl() = default;
  // The container shown.
  virtual SAVE_ITEM_CATEGORY GetCate() { return SAVE_ITEM_CATEGORY_PROPERTY; }
  // Where the item description (0, 1 or 2) and the inventory window (0, 1 or 2) stand.
  virtual char GetSide() { return 0; }
  virtual char GetPos() { return 0; }
  // The help line of every row: string page 14, text 3.
  virtual const char* GetHelp();
  // The count line; the description follows the message window; the window remembers the slot
  // of the chosen item; the count line shows the free slots; the list pages with left and right.
  virtual char PrintStack() { return 0; }
  virtual char IsChase() { return 0; }
  virtual char IsSave() { return 0; }
  virtual char IsHaveMax() { return 0; }
  virtual char IsPager() { return 1; }
  virtual void OnCreate(CDuMenuCtrlData* window) { (void)window; }
  virtual void OnDestroy(CDuMenuCtrlData* window) { (void)window; }
  // Once a frame after the list is rebuilt.
  virtual void OnCalc(char active) { (void)active; }
  // The colour of a row; 0 leaves it out.
  virtual u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) {
    (void)item;
    (void)def;
    return kItemRowNormal;
  }
  // A window key on the row under the cursor (item null when the list is empty).
  virtual void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) {
    (void)key;
    (void)button;
    (void)row;
    (void)item;
  }
};

// The inventory's own list: equipped and in-use chat-group items green, usable kinds teal; OK
// opens the use sub-menu, cancel closes, the option key goes to the sort window.
class RoWndItemCtrlList : public RoWndItemCtrl {
 public:
  char PrintStack() override { return 1; }
  char IsChase() override { return 1; }
  char IsSave() override { return 1; }
  void OnCreate(CDuMenuCtrlData* window) override;
  void OnDestroy(CDuMenuCtrlData* window) override;
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
};

// The room storage's and the closet's lists: every row grey, only cancel.
class RoWndItemCtrlBankList : public RoWndItemCtrl {
 public:
  SAVE_ITEM_CATEGORY GetCate() override { return SAVE_ITEM_CATEGORY_MYROOM; }
  const char* GetHelp() override { return " "; }
  char PrintStack() override { return 1; }
  char IsChase() override { return 1; }
  u32 DispFilter(const GC_ITEM_DATA*, CDuItemDataMenber*) override { return kItemRowDisabled; }
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
};
class RoWndItemCtrlClosetList : public RoWndItemCtrlBankList {
 public:
  SAVE_ITEM_CATEGORY GetCate() override { return SAVE_ITEM_CATEGORY_CLOSET; }
};

class RoWndItem : public RoWndList {
 public:
  static constexpr int kPage = 10;       // rows a page
  static constexpr int kRowHeight = 18;
  static constexpr int kRows = 100;      // the most rows a rebuild makes (the debug catalogue's page)
  static constexpr int kDebugSwitch = 32;  // the developers' switch of the debug catalogue

  // Makes the list, use and rearranging controllers, the use sub-menu and the sort window whose
  // globals are still null.
  RoWndItem();
  // Deletes what it made and frees the name look-up's history.
  ~RoWndItem() override;

  // Opens the window on a controller (null: the inventory's own list).
  void Open(RoWndItemCtrl* ctrl);
  // Empties the list, destroys the window and shows the main menu and the battle menu again.
  void Close();
  // Rebuilds the rows from the controller's container (every frame).
  void MakeList();
  // The zone record of the row under the cursor, or of a row; null when none.
  GC_ITEM_DATA* GetCurData();
  GC_ITEM_DATA* GetIdxData(int row);

  void OnCreate() override;
  void OnDestroy() override;
  void OnCalc(char active) override;
  void OnDraw(char active) override;
  char OnKey(short key, short button) override;
  void DrawStr(short x, short y, char* text, unsigned long colour) override;
  void DrawStrLimited(short width, short x, short y, char* text, unsigned long colour) override;
  // Request 512 (entering the lobby) empties the item definition cache.
  void OnRecvRequest(unsigned int req) override;
  void OnZoneChange(char isExit, char isLogin) override;
  // A non-zero flag acts as the cancel key.
  virtual void OnZoneChagne(char flag);

  s16 m_idx = 0;  // rows listed
  s16 m_max = 0;  // rows of the container's current list
  RoWndListItem m_item[kRows];
  RoWndItemCtrl* m_ctrl = nullptr;
  UgItem* m_data = nullptr;
  s8 m_cate = 0;
  s8 m_lastidx = 0;  // the zone slot of the last chosen item
  s32 m_page = 0;    // the debug catalogue's page (items page * 100 to page * 100 + 99)
  s32 m_pagedir = 1;

 private:
  // The controller's colour, grey for a lock other than 5; 0 leaves the row out.
  u32 rowColour(const GC_ITEM_DATA* item, CDuItemDataMenber* def);
  void debugList();
  void noteRows();
  void showInfo(GC_ITEM_DATA* item);
  void pointerKeys();
  // The debug catalogue's rows hold records of their own.
  GC_ITEM_DATA m_debugItems[kRows] = {};
  u32 m_debugStacks[kRows] = {};
  RoWndItemCtrl* m_made[6] = {};
  class RoWndItemUse* m_use = nullptr;
  class RoWndItemSort* m_sort = nullptr;
  char m_noted[kRows * 24] = {};  // the rows last noted in the host log
};

extern RoWndItem* g_pRoWndItem;  // made by RoInit
extern RoWndItemCtrl* g_pItemCtrlList;
extern RoWndItemCtrl* g_pItemCtrlBankList;
extern RoWndItemCtrl* g_pItemCtrlClosetList;
// The storage window's lists of the room storage and of the closet (made by the storage window).
extern RoWndItemCtrl* g_pMyroomBankCtrl;
extern RoWndItemCtrl* g_pClosetBankCtrl;
// Column offsets of the rows (icon, name, count, end) by language.
extern const s16 roitem_offset[4];
extern const s16 roitem_offset_en[4];
