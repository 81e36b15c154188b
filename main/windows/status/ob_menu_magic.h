// The spell menu's side of casting: told when the player's casting of a spell started so the
// spell goes on recast. Minimal until the action menus are built: the spell is recorded.
#pragma once

#include "console/ee/types.h"

void ObMenuMagicActionCallBack(int spell);
// The spells' recast countdowns of one frame (the window manager's calculation pass in the
// zone phases). Minimal until the spell menu is built: no countdown runs yet.
void ObMenuMagicUpdateRecastTime();
// The last spell reported (-1 before any) and how many were reported.
int ObMenuMagicLastAction();
int ObMenuMagicActionCount();
// Forgets the record (a new console).
void ObMenuMagicActionReset();

// The server reports the player's spell being cast (its casting bar opens) or interrupted (the
// bar closes). Minimal until the spell menu is built: the last call is recorded.
void ObMenuMagicUseCallBack(u16 spell);
void ObMenuMagicCancelCallBack(u16 spell);
// What the casting calls recorded: the last call (kCastNone, kCastUse, kCastCancel), its number
// and how many calls came since the last reset.
enum ObMenuCastCall : int { kCastNone = 0, kCastUse = 1, kCastCancel = 2 };
struct ObMenuCastRecord {
  ObMenuCastCall last = kCastNone;
  u16 number = 0;
  int count = 0;
};
const ObMenuCastRecord& ObMenuMagicCastRecord();
void ObMenuMagicCastReset();

// The spell number of a spell name in the spell records (ob_data.h) of a category (0: any),
// -1 when none has that name. Minimal until the spell menu is built: an exact name in the
// records start-up handed over.
int ObMenuMagicQueryMagicNumberByName(const char* name, int category);
// The seconds before spell n can be cast again, -1 when unknown. Minimal until the spell
// menu is built: no countdown runs, so always -1.
int ObMenuMagicGetRecastTime(int n);
// The weapon-skill number of a name, -1 when unknown. Minimal until the weapon-skill menu is
// built: there is no weapon-skill table, so always -1.
int ObMenuTechQueryTechNumberByName(const char* name);
// Opens the spell menu (mode 0 from the action menu and the main menu). Minimal until the spell
// menu is built: its window ("menu    magic   ") is created by its id.
void ObMenuMagicOpenMenu(int mode, int sub);
