// The inventory window's controllers of gardening: the laid-out pots of the room (choosing one
// opens its gardening menu), the seeds to plant and the crystals to add. Behaviour:
// docs/room-services.md, "Gardening".
#pragma once

#include "console/ee/types.h"
#include "main/windows/item/item_window.h"

// The pots laid out in the room.
class RoWndItemCtrlPlnt : public RoWndItemCtrl {
 public:
  SAVE_ITEM_CATEGORY GetCate() override { return SAVE_ITEM_CATEGORY_MYROOM; }
  char IsChase() override { return 1; }
  char IsSave() override { return 1; }
  // Selects the pot under the window's cursor among the laid-out ones; greets in the own room.
  void OnCreate(CDuMenuCtrlData* window) override;
  void OnDestroy(CDuMenuCtrlData* window) override;
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  // OK opens the pot's menu by its step; cancel ends garden mode.
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
  // Whether the room storage holds a laid-out pot (garden mode is refused without one).
  bool Init();

  char is_active = 0;  // the inventory window runs this controller
  s16 lastcur = 0;     // list position when last left
  GC_ITEM_DATA* SelectedItem = nullptr;
};

// The seeds of the room storage: OK asks to plant one in the selected pot.
class RoWndItemCtrlSeed : public RoWndItemCtrl {
 public:
  SAVE_ITEM_CATEGORY GetCate() override { return SAVE_ITEM_CATEGORY_MYROOM; }
  char IsChase() override { return 1; }
  char IsSave() override { return 1; }
  void OnDestroy(CDuMenuCtrlData* window) override;
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
  static void Yesno(void* item, char yes);

  s16 lastcur = 0;
};

// The crystals of the room storage: OK asks to add one to the selected pot.
class RoWndItemCtrlCrystal : public RoWndItemCtrl {
 public:
  SAVE_ITEM_CATEGORY GetCate() override { return SAVE_ITEM_CATEGORY_MYROOM; }
  char IsChase() override { return 1; }
  char IsSave() override { return 1; }
  void OnDestroy(CDuMenuCtrlData* window) override;
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
  static void Yesno(void* item, char yes);

  s16 lastcur = 0;
};

// Made by RoInit.
extern RoWndItemCtrlPlnt* g_pItemCtrlPlnt;
extern RoWndItemCtrlCrystal* g_pItemCtrlCrystal;
extern RoWndItemCtrlSeed* g_pItemCtrlSeed;
