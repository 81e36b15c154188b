// The storage window ("menu    bank    "): the room storage or the closet beside the inventory
// window, each run by a pair of controllers; items move in counts chosen with the quantity
// selector, and the inventory and the room storage are rearranged by hand. Behaviour:
// docs/windows.md, "The storage window".
#pragma once

#include "console/ee/types.h"
#include "main/ui/ro_wnd_list.h"
#include "main/windows/item/item_use_menu.h"
#include "main/windows/item/item_window.h"

class UgItem;

class RoWndBank : public RoWndList {
 public:
  static constexpr int kPage = 10;
  static constexpr int kRowHeight = 18;
  static constexpr u8 kAnySlot = 82;  // a move's destination that names no slot

  // Makes the six controllers whose globals are null; deletes them when it goes.
  RoWndBank();
  ~RoWndBank() override;

  // Opens on a controller (null: the room storage's).
  void Open(RoWndItemCtrl* ctrl);
  void Close();
  GC_ITEM_DATA* GetIdxData(int row);
  GC_ITEM_DATA* GetCurData() { return GetIdxData(GetCurPos()); }
  // Rebuilds the rows from the storage (every frame).
  void MakeList();

  void OnCreate() override;
  void OnDestroy() override;
  void OnCalc(char active) override;
  void OnDraw(char active) override;
  char OnKey(short key, short button) override;
  void DrawStr(short x, short y, char* text, unsigned long colour) override;
  void DrawStrLimited(short width, short x, short y, char* text, unsigned long colour) override;

  s16 m_idx = 0;
  s16 m_max = 0;
  RoWndListItem* m_item = nullptr;
  RoWndItemCtrl* m_ctrl = nullptr;
  UgItem* m_data = nullptr;
  char* m_help = nullptr;

 private:
  RoWndItemCtrl* m_made[6] = {};
  void freeRows();
};

// The inventory beside the room storage: OK moves into the storage shown.
class RoWndBankCtrl : public RoWndItemCtrl {
 public:
  char GetSide() override { return 0; }
  char GetPos() override { return 1; }
  char PrintStack() override { return 1; }
  char IsHaveMax() override { return 0; }
  char IsPager() override { return 0; }
  void OnCreate(CDuMenuCtrlData* window) override;
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;

  char m_select = 0;
  u8 m_idx = 0;
};
// The inventory beside the closet: furniture and pots cannot go in.
class RoWndClosetCtrl : public RoWndBankCtrl {
 public:
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
};
// The room storage's list: OK takes out to the inventory; laid-out pieces are locked.
class RoWndMyroomBankCtrl : public RoWndItemCtrl {
 public:
  SAVE_ITEM_CATEGORY GetCate() override { return SAVE_ITEM_CATEGORY_MYROOM; }
  char IsPager() override { return 0; }
  void OnCreate(CDuMenuCtrlData* window) override;
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;

  char m_select = 0;
  u8 m_idx = 0;
};
// The closet's list: no rearranging (the option key beeps, the sort window hides).
class RoWndClosetBankCtrl : public RoWndMyroomBankCtrl {
 public:
  SAVE_ITEM_CATEGORY GetCate() override { return SAVE_ITEM_CATEGORY_CLOSET; }
  void OnCalc(char active) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
};
// Rearranging the inventory beside the storage.
class RoWndBankCtrlMove : public RoWndItemCtrlMove {
 public:
  char GetPos() override { return 1; }
  char PrintStack() override { return 1; }
  char IsChase() override { return 0; }
  char IsPager() override { return 0; }
  void OnCreate(CDuMenuCtrlData* window) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
};
// Rearranging the room storage; laid-out pieces cannot be picked.
class RoWndMyroomBankCtrlMove : public RoWndItemCtrlMove {
 public:
  char PrintStack() override { return 1; }
  char IsChase() override { return 1; }
  char IsPager() override { return 0; }
  void OnCreate(CDuMenuCtrlData* window) override;
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
};

// The quantity selector's answers: count > 0 moves that many (to slot 82 of the other side).
void PropertyToMyroom(int count, void* item);
void MyroomToProperty(int count, void* item);
void PropertyToCloset(int count, void* item);
void ClosetToProperty(int count, void* item);

extern RoWndBank* g_pRoWndBank;  // made by RoInit
extern RoWndBankCtrl* g_pBankCtrl;
extern RoWndClosetCtrl* g_pClosetCtrl;
extern RoWndBankCtrlMove* g_pBankCtrlMove;
extern RoWndMyroomBankCtrlMove* g_pMyroomBankCtrlMove;
extern const s16 robank_offset[4];
