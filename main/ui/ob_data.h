// Spell, ability and key-item records of the menus. The spell and ability records are minimal
// until the menus are built: tables that start-up (or a test) hands over. The key-item names
// come from the key-item block that the key-item menu's start-up prepares.
#pragma once

#include <cstddef>

#include "console/ee/ee.h"

// A spell record (64 bytes) and an ability record (48 bytes) as the tables of the menu
// resources hold them once the framework's start-up has turned them back (little-endian, no
// padding: the fields lie at their natural offsets).
struct ObDataMagic {
  s16 no = 0;  // 0: an empty record
  s16 category = 0;
  s16 status = 0;
  u16 targetInfo = 0;
  u16 skillNumber = 0;
  u16 mp = 0;
  u8 castTime = 0;
  u8 recastTime = 0;
  u8 useLevel[16] = {};
  u8 iconNo = 0;
  char name[20] = {};
  u8 dummy[13] = {};
};
static_assert(sizeof(ObDataMagic) == 64 && offsetof(ObDataMagic, useLevel) == 14 &&
              offsetof(ObDataMagic, name) == 31 && offsetof(ObDataMagic, dummy) == 51);
struct ObDataAbility {
  u16 no = 0;  // 0: an empty record
  u8 type = 0;
  u8 iconNo = 0;
  u16 mp = 0;
  u16 recastTime = 0;
  u16 targetInfo = 0;
  char name[32] = {};
  u8 dummy[6] = {};
};
static_assert(sizeof(ObDataAbility) == 48 && offsetof(ObDataAbility, name) == 10 &&
              offsetof(ObDataAbility, dummy) == 42);

// Spell and ability records by number, with their counts; null / 0 while not loaded.
extern ObDataMagic* g_pObDataMagic;
extern int g_ObDataMagicNum;
extern ObDataAbility* g_pObDataAbility;
extern int g_ObDataAbilityNum;

// The key item's name: the second title of its entry in English, the first otherwise; "" for a
// number outside 0-511, one without an entry, and without a key-item block.
const char* ObMenuEvitemGetName2(int itemnum);
// In English the key item's article (the entry's first title; null when it is empty); null for
// every other language and where GetName2 gives "".
const char* ObMenuEvitemGetKansi2(int itemnum);

// The key-item text block of the language, prepared (checked and unpacked) by the key-item
// menu's start-up, which keeps it; null forgets it. Fills the number table: key item n (0-511)
// is the last kept entry whose flagIdx is n.
class ObQuestData;
inline constexpr int kObEvitemNumbers = 512;
void ObMenuEvitemSetBlock(const ObQuestData* block);
const ObQuestData* ObMenuEvitemBlock();
// The entry index of key item n, -1 for none.
int ObMenuEvitemEntry(int itemnum);
