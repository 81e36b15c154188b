// The ability menu's recast times. Minimal until the action menus are built: the 31 times the
// client status hands over are kept.
#pragma once

#include "console/ee/types.h"

inline constexpr int kAbilityRecastNum = 31;
// Takes the 31 recast times of the abilities.
void ObMenuAbilitySetRecastTime(const u32* recast);
// The recast time last handed over for ability slot i (0 outside 0 to 30).
u32 ObMenuAbilityRecastTime(int i);
// The abilities' recast countdowns of one frame (the window manager's calculation pass in the
// zone phases). Minimal until the ability menu is built: the handed-over times are kept as
// they are.
void ObMenuAbilityUpdateRecastTime();

// The server reports the player's ability being readied or interrupted (its casting bar
// closes). Minimal until the ability menu is built: the last call is recorded.
void ObMenuAbilityUseCallBack(u16 ability);
void ObMenuAbilityCancelCallBack(u16 ability);
// The same record as the spell menu's (ob_menu_magic.h).
struct ObMenuCastRecord;
const ObMenuCastRecord& ObMenuAbilityCastRecord();
void ObMenuAbilityCastReset();

// The ability number of an ability name in the ability records (ob_data.h), -1 when none has
// that name. Minimal until the ability menu is built: an exact name in the records start-up
// handed over (`pet` asks for a pet command; the records do not tell them apart yet).
int ObMenuAbilityQueryAbilityNumberByName(const char* name, int pet);
// The seconds before ability n can be used again, -1 when unknown. Minimal until the ability
// menu is built: always -1.
int ObMenuAbilityGetRecastTime(int n);
