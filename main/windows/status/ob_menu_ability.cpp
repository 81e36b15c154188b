#include "main/windows/status/ob_menu_ability.h"

#include "main/windows/status/ob_menu_magic.h"

namespace {
u32 g_recast[kAbilityRecastNum] = {};
}

void ObMenuAbilitySetRecastTime(const u32* recast) {
  for (int i = 0; i < kAbilityRecastNum; ++i) g_recast[i] = recast[i];
}

u32 ObMenuAbilityRecastTime(int i) { return i >= 0 && i < kAbilityRecastNum ? g_recast[i] : 0; }

void ObMenuAbilityUpdateRecastTime() {}

namespace {
ObMenuCastRecord g_cast;
}  // namespace

void ObMenuAbilityUseCallBack(u16 ability) { g_cast = {kCastUse, ability, g_cast.count + 1}; }
void ObMenuAbilityCancelCallBack(u16 ability) { g_cast = {kCastCancel, ability, g_cast.count + 1}; }
const ObMenuCastRecord& ObMenuAbilityCastRecord() { return g_cast; }
void ObMenuAbilityCastReset() { g_cast = {}; }
