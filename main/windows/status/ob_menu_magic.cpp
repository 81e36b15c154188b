#include "main/windows/status/ob_menu_magic.h"

#include <cstring>

#include "main/ui/menu_mng.h"
#include "main/ui/ob_data.h"

namespace {
int g_last = -1;
int g_count = 0;
}  // namespace

void ObMenuMagicActionCallBack(int spell) {
  g_last = spell;
  ++g_count;
}

void ObMenuMagicUpdateRecastTime() {}

int ObMenuMagicLastAction() { return g_last; }
int ObMenuMagicActionCount() { return g_count; }

void ObMenuMagicActionReset() {
  g_last = -1;
  g_count = 0;
}

namespace {
ObMenuCastRecord g_cast;
}  // namespace

void ObMenuMagicUseCallBack(u16 spell) { g_cast = {kCastUse, spell, g_cast.count + 1}; }
void ObMenuMagicCancelCallBack(u16 spell) { g_cast = {kCastCancel, spell, g_cast.count + 1}; }
const ObMenuCastRecord& ObMenuMagicCastRecord() { return g_cast; }
void ObMenuMagicCastReset() { g_cast = {}; }

int ObMenuMagicQueryMagicNumberByName(const char* name, int category) {
  if (!name || !g_pObDataMagic) return -1;
  for (int i = 0; i < g_ObDataMagicNum; ++i) {
    const ObDataMagic& m = g_pObDataMagic[i];
    if (m.no == 0 || (category != 0 && m.category != category)) continue;
    if (std::strncmp(m.name, name, sizeof m.name) == 0 && std::strlen(name) < sizeof m.name) return m.no;
  }
  return -1;
}
int ObMenuMagicGetRecastTime(int) { return -1; }
int ObMenuTechQueryTechNumberByName(const char*) { return -1; }
void ObMenuMagicOpenMenu(int, int) { g_DuMenuMng.CreateDrawMenu("menu    magic   ", 1, 0); }
