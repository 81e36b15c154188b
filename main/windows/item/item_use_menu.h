// From the inventory window the player uses an item on a target, throws an item away, sorts the
// inventory or rearranges it by hand: the use sub-menu ("menu    iuse    ": 1 use, 2 discard),
// the use controller with which the battle menu lists only usable items, the sort window
// beside the inventory ("menu    itmsort ": 1 sort, 2 rearrange) and the rearranging
// controller. The inventory window makes them all (docs/windows.md, "Use, discard, sort and
// rearrange").
#pragma once

#include "console/ee/types.h"
#include "main/core/char_id.h"
#include "main/ui/du_primitive.h"
#include "main/windows/item/item_window.h"

class VmActor;
class UgItem;

inline constexpr char kStorageMenuId[] = "menu    bank    ";

class RoWndItemUse : public CDuMenuPrimitive {
 public:
  static constexpr short kButtonUse = 1, kButtonDiscard = 2;

  ~RoWndItemUse() override { ReleaseInstance(); }

  // The buttons by the item under the inventory's cursor: use for a loaded usable item (a
  // crystal, a usable item, a fish), discard for an item that is not locked and is not money.
  void OnInitialUpdatePrimitive() override;
  // Every frame: without an item under the cursor the sub-menu goes; the description shows it.
  void OnDrawCalc(char isActive) override;
  // Cancel back to the inventory; OK on use: a crystal opens the synthesis (beep when refused),
  // another item starts the target picking; OK on discard asks first.
  void OnKeyDown(short key, short button) override;

  // Starts the target picking for the item under the inventory's cursor (its target kinds, 255
  // without a definition): the item windows hide meanwhile; the slot and the item number are
  // remembered for the pick's end.
  void SetUse();
  // The picked target: the remembered slot is used on it, unless it no longer holds the
  // remembered item (beep, nothing sent); then as a cancel.
  static void UseCallBack(VmActor* actor, CHAR_ID* target);
  // The picking ended: the texts cleared, the item windows shown again, the inventory in front.
  static void UseCancelCallBack(u16 code, void* user);
  // The discard questions' answers (user: the zone record): an item with property bit 14 or 15
  // is asked about a second time; a yes throws the whole stack away, unless the slot no longer
  // holds the item asked about.
  static void DeleteCallBack(void* item, char yes);
  static void DeleteCallBackLast(void* item, char yes);

  GC_ITEM_DATA* m_pID = nullptr;  // the item the list controller handed over
  u8 m_useSlot = 0;               // the picking's item: its slot and number
  u16 m_useNo = 0;
  u16 m_deleteNo = 0;             // the item the discard question is about

 private:
  void buttons();
  static void destroy();
};

// The battle menu's list: only crystals, usable items and fish (teal); OK synthesises or
// starts the use, cancel closes.
class RoWndItemCtrlUse : public RoWndItemCtrl {
 public:
  char PrintStack() override { return 1; }
  char IsChase() override { return 1; }
  char IsSave() override { return 1; }
  char IsHaveMax() override { return 1; }
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
};

class RoWndItemSort : public CDuMenuPrimitive {
 public:
  static constexpr short kButtonSort = 1, kButtonArrange = 2;

  ~RoWndItemSort() override { ReleaseInstance(); }

  // No cancel sound; the inventory and the rearranging controller by default.
  void OnInitialUpdatePrimitive() override;
  // Cancel and the option key give the focus back; OK on sort asks first, OK on rearrange opens
  // the list with the rearranging controller.
  void OnKeyDown(short key, short button) override;
  // A yes merges the stacks on the server and sorts the container by kind.
  static void SortCallBack(void* user, char yes);

  UgItem* m_data = nullptr;          // the container served
  RoWndItemCtrl* m_ctrl = nullptr;   // the controller the rearrange button opens

 private:
  void focusBack();
};

// Rearranging by hand: OK picks a row, OK on another swaps the two (merging the stacks on the
// server when they hold the same item), OK on the picked row splits one item off a stack.
class RoWndItemCtrlMove : public RoWndItemCtrl {
 public:
  static constexpr u8 kSplitSlot = 82;  // names no slot: the server puts the item split off

  char PrintStack() override { return 1; }
  char IsChase() override { return 1; }
  void OnCreate(CDuMenuCtrlData* window) override;
  void OnDestroy(CDuMenuCtrlData* window) override;
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;

  s8 m_select = 0;   // a row is picked
  u8 m_idx = 0;      // its list row
  u8 m_itemidx = 0;  // its zone slot
};

extern RoWndItemUse* g_pRoWndItemUse;        // made by the inventory window
extern RoWndItemSort* g_pRoWndItemSort;
extern RoWndItemCtrl* g_pItemCtrlUse;
extern RoWndItemCtrl* g_pItemCtrlMove;
// The second discard question's text.
extern char deleteitemstr[256];
