// The item windows' containers: the entry points the phase machine calls around the world's
// user files (minimal until built: a container keeps only its save table, loaded from and
// saved to its user file; it lists no items).
#pragma once

#include "console/ee/types.h"

enum SAVE_ITEM_CATEGORY : int {
  SAVE_ITEM_CATEGORY_PROPERTY = 0,
  SAVE_ITEM_CATEGORY_MYROOM = 1,
  SAVE_ITEM_CATEGORY_CLOSET = 2,
};

// The container's user file: version word 0x237C0208 (bytes 08 02 7C 23: version 8, body
// length 9,084 in the top half) and a 9,084-byte body (docs/user-files.md).
inline constexpr u32 kUgItemFileVersion = 0x237C0208;
inline constexpr int kUgItemSaveTableSize = 9084;

class UgItem {
 public:
  // Starts the container of a save category and loads its save table from the user file (a
  // file that does not load leaves the table zeroed).
  void Start(SAVE_ITEM_CATEGORY category, const char* file);
  // Saves the save table to the user file; only a started container saves, so a container
  // that never loaded cannot overwrite the character's file with an empty table.
  void End(const char* file);
  // The container's step of a frame in the zone phases (nothing to step until the containers
  // are built).
  void Proc();

  SAVE_ITEM_CATEGORY m_Cate = SAVE_ITEM_CATEGORY_PROPERTY;
  s8 m_bDataSet = 0;  // 1 between Start and End
  u8 m_saveTable[kUgItemSaveTableSize] = {};
};
// Made by the framework's start-up (DuInit); before it static objects stand in for the first
// two.
extern UgItem* g_pUgItemProperty;
extern UgItem* g_pUgItemMyroom;
extern UgItem* g_pUgItemCloset;
