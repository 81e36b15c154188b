// The room's layout menus ("menu    rmlo1   " with nothing targeted, "menu    rmlo2   " for
// the targeted piece) and the item window's furniture list, which lists the furniture and pots
// of the room storage container so that one can be picked for placing.
#pragma once

#include "main/ui/du_primitive.h"
#include "main/windows/item/item_window.h"

// The most pots laid out at once.
inline constexpr int kRoomPotLimit = 10;
inline constexpr u32 kFurnitureRowLaidOut = 0x80509050u;

class RoWndItemCtrlFurniture : public RoWndItemCtrl {
 public:
  SAVE_ITEM_CATEGORY GetCate() override { return SAVE_ITEM_CATEGORY_MYROOM; }
  char PrintStack() override { return 1; }
  char IsChase() override { return 1; }
  // Furniture and pots only; laid-out pieces greenish.
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  // Decide places the piece (a pot only while fewer than ten are laid out); cancel closes.
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
  // The laid-out pots of the room storage container.
  static int CountLayoutPlant();
};

class RoWndLayout1 : public CDuMenuPrimitive {
 public:
  // Makes the furniture list's controller when none exists; the destructor deletes it.
  RoWndLayout1();
  ~RoWndLayout1() override;
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnActive(unsigned char active) override;
  void OnTargetLost() override;

  s32 last_key_level = 66;
};

class RoWndLayout2 : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnActive(unsigned char active) override;
  void OnTargetLost() override;

  s32 last_key_level = 66;
};

extern RoWndLayout1* g_pRoMenuLayout1;  // made by RoInit
extern RoWndLayout2* g_pRoMenuLayout2;  // made by RoInit
extern RoWndItemCtrlFurniture* g_pItemCtrlFurniture;
