/*
 * Holds the OK dialog and picture window as static objects; their global pointers start null and
 * are set by EfInit.
 */
#include "main/ui/title.h"

#include <cstdio>

namespace {
CEfOkMenu g_okMenu;
CEfOnePic g_onePic;
}  // namespace

CEfOkMenu* g_pEfOkMenu = nullptr;
char g_ErrMsg[256] = {};
CEfOnePic* g_pEfOnePic = nullptr;
s32 polircstts = 0;

void EfSetErrorString2(int code) { std::snprintf(g_ErrMsg, sizeof g_ErrMsg, "error %d", code); }
void CEfOnePic::init(int) {}
void EfInit() {
  g_pEfOkMenu = &g_okMenu;
  g_pEfOnePic = &g_onePic;
}
void EfEnd() {}
