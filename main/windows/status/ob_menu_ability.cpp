#include "main/windows/status/ob_menu_ability.h"

#include <cstring>

#include "main/ui/ob_data.h"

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

int ObMenuAbilityQueryAbilityNumberByName(const char* name, int) {
  if (!name || !g_pObDataAbility) return -1;
  for (int i = 0; i < g_ObDataAbilityNum; ++i) {
    const ObDataAbility& a = g_pObDataAbility[i];
    if (a.no == 0) continue;
    if (std::strncmp(a.name, name, sizeof a.name) == 0 && std::strlen(name) < sizeof a.name) return a.no;
  }
  return -1;
}
int ObMenuAbilityGetRecastTime(int) { return -1; }
