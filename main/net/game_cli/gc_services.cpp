// The per-client platform services the network's start-up and frame step run (minimal until
// their Parts are built): the platform status, the search driver, the friend list's start and
// the message service's step. The command runner's start is with the runner (game_cli.cpp).
#include "main/net/game_cli/gc_login.h"

void OBLSTAT_Init() {}
void OBLSTAT_Reset() {}
void gcCacheInit(GC_MAIN_SYS*) {}
void gcCacheProc(GC_MAIN_SYS*) {}
void gcCacheTerminate(GC_MAIN_SYS*) {}
void gcFriendInit(int) {}
void gcFriendProc() {}

namespace {
int g_onlineStat = 0;
}  // namespace

int OBLSTAT_OnlineStatGet() { return g_onlineStat; }
void OBLSTAT_OnlineStatSet(int stat) { g_onlineStat = stat; }
void gcOblMessageProc() {}
