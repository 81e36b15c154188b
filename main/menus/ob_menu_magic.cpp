/*
 * Remembers the last reported spell and counts the reports in file-local variables, until a reset
 * restores -1 and 0.
 */
#include "main/menus/ob_menu_magic.h"

namespace {
int g_last = -1;
int g_count = 0;
}  // namespace

void ObMenuMagicActionCallBack(int spell) {
  g_last = spell;
  ++g_count;
}

int ObMenuMagicLastAction() { return g_last; }
int ObMenuMagicActionCount() { return g_count; }

void ObMenuMagicActionReset() {
  g_last = -1;
  g_count = 0;
}
