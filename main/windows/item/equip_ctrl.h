// The inventory window's controller for the equipment window (RoWndItemCtrlEquip): the
// description on side 1, the window at position 2, the count line's maximum; the rows'
// colours, the keys and the window's opening go to the equipment window through
// DuItemFamilyHooks (it stands in a family of the same rank).
#pragma once

#include "main/windows/item/item_window.h"

class RoWndItemCtrlEquip : public RoWndItemCtrl {
 public:
  char GetSide() override { return 1; }
  char GetPos() override { return 2; }
  char IsHaveMax() override { return 1; }
  void OnCreate(CDuMenuCtrlData* window) override;
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
};

// Made by the item window set's start-up (RoInit); null before.
extern RoWndItemCtrl* g_pItemCtrlEquip;
