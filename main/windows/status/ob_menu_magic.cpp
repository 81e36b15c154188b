#include "main/windows/status/ob_menu_magic.h"

#include "main/ui/menu_mng.h"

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

void ObMenuMagicOpenMenu(int, int) { g_DuMenuMng.CreateDrawMenu("menu    magic   ", 1, 0); }
