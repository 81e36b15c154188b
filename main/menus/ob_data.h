// Spell, ability and key-item records of the menus. Minimal until the menus are built: tables
// that start-up (or a test) hands over, and a small key-item name table.
#pragma once

#include "console/ee/ee.h"

struct ObDataMagic {
  char name[32] = {};
};
struct ObDataAbility {
  char name[32] = {};
};

// Spell and ability records by number, with their counts; null / 0 while not loaded.
extern ObDataMagic* g_pObDataMagic;
extern int g_ObDataMagicNum;
extern ObDataAbility* g_pObDataAbility;
extern int g_ObDataAbilityNum;

// The key item's name ("" when unknown) and its English article without a blank ("a", "an",
// "the", "some"; null when it has none).
const char* ObMenuEvitemGetName2(int itemnum);
const char* ObMenuEvitemGetKansi2(int itemnum);
// The English article text of an article kind: 0 "a ", 1 "an ", 2 "the ", 3 "some ", other "".
const char* GetKansi(int kind);

// Minimal key-item table: enter a name with its article kind (-1 none), forget all.
void ObMenuEvitemSet(int itemnum, const char* name, int kansi);
void ObMenuEvitemClear();
