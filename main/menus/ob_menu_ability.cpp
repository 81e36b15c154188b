/*
 * Keeps a private copy of the ability recast times, replaced as a whole and read back by slot.
 */
#include "main/menus/ob_menu_ability.h"

namespace {
u32 g_recast[kAbilityRecastNum] = {};
}

// The array must hold at least kAbilityRecastNum values; it is copied, so the caller may reuse it.
void ObMenuAbilitySetRecastTime(const u32* recast) {
  for (int i = 0; i < kAbilityRecastNum; ++i) g_recast[i] = recast[i];
}

// A slot out of range reads as 0, the same as one whose stored time is 0.
u32 ObMenuAbilityRecastTime(int i) { return i >= 0 && i < kAbilityRecastNum ? g_recast[i] : 0; }
