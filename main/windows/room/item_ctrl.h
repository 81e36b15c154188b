// The item window's controllers for planting, crystals and seeds: they drive the item window
// when the gardening windows choose an item.
#pragma once

#include "console/ee/types.h"

// Minimal until the gardening windows are built: their state as they start.
class RoWndItemCtrlPlnt {
 public:
  char is_active = 0;
  s16 lastcur = 0;
  s32 SelectedIndex = 1;
};
// Minimal until the gardening windows are built: their state as they start.
class RoWndItemCtrlCrystal {
 public:
  s16 lastcur = 0;
};
// Minimal until the gardening windows are built: their state as they start.
class RoWndItemCtrlSeed {
 public:
  s16 lastcur = 0;
};

// Made by RoInit.
extern RoWndItemCtrlPlnt* g_pItemCtrlPlnt;
extern RoWndItemCtrlCrystal* g_pItemCtrlCrystal;
extern RoWndItemCtrlSeed* g_pItemCtrlSeed;
