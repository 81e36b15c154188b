#include "main/ui/title.h"

#include <cstdio>

#include "main/net/sys_ps2/nt_sys.h"

namespace {
CEfOkMenu g_okMenu;
CEfOnePic g_onePic;
constexpr char kMenuOk[] = "menu    ok      ";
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
  g_DuMenuMng.RegisterPrimitive(kMenuOk, &g_okMenu);
}
void EfEnd() {}
// The stand-in lobby signs in and chooses the first character through the network's lobby
// modes, one after the other: idle, log-in, loading and refreshing the character list, and
// the selection (which follows only a log-in or a list). A failed mode starts the sequence
// again from the idle mode, where the network rests after a failure.
namespace {
constexpr int kLobbyModes[] = {NT_MODE_IDLE, NT_MODE_LOGIN, NT_MODE_CHARLOAD, NT_MODE_CHRLIST,
                               NT_MODE_CHRSELECT};
constexpr int kLobbySteps = static_cast<int>(sizeof kLobbyModes / sizeof kLobbyModes[0]);
int g_lobbyStep = 0;
bool g_lobbyAsked = false;
}  // namespace

void _EfLobbyInit(int) {
  g_lobbyStep = 0;
  g_lobbyAsked = false;
}

int _EfLobbyMain() {
  if (!g_pNtSys) return 1;
  if (g_lobbyAsked) {
    const int r = g_pNtSys->modeGet();
    if (r >= NT_MODE_ERR_ORDER) {
      g_lobbyStep = 0;
    } else if (r == kLobbyModes[g_lobbyStep]) {
      ++g_lobbyStep;
    } else {
      return 0;
    }
    g_lobbyAsked = false;
  }
  if (g_lobbyStep >= kLobbySteps) return 1;
  g_pNtSys->modeSet(kLobbyModes[g_lobbyStep], 0);
  g_lobbyAsked = true;
  return 0;
}
void _EfLobbyInitSetCursor(int) {}
