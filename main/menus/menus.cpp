/*
 * Keeps one dead-bind object for the whole run; ObInit resets it to its defaults and then
 * publishes its address.
 */
#include "main/menus/menus.h"

#include "main/menus/dead_bind.h"

namespace {
CDuDeadBind g_deadBind;
}

void ObInit() {
  g_deadBind = CDuDeadBind{};
  g_pDuDeadBind = &g_deadBind;
}
