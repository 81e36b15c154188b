// The per-client platform services the network's start-up and frame step run (minimal until
// their subsystems are built): the platform status, the search driver, the friend list's
// start, the message service's step and the search client's cache. The command runner's start
// is with the runner (game_cli.cpp).
#include <algorithm>
#include <cstring>

#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/sys_ps2/nt_time.h"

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

// The search client's cache as the search comment uses it (minimal until that client is
// built): the install time is the calendar time of its first read, kept for the program's run
// (the client's system file is not written); the comment is kept in memory, one for the run.
namespace {
u32 g_installTime = 0;
bool g_installTimeSet = false;
u32 g_userMessageType = 0;
char g_userMessage[kGcUserMessageSize] = {};
}  // namespace

u32 gcCacheGetInstallTime() {
  if (!g_installTimeSet) {
    g_installTime = vmGetTime();
    g_installTimeSet = true;
  }
  return g_installTime;
}

u8 gcCacheGetInstallTimeSize() { return static_cast<u8>(sizeof g_installTime); }

void gcCacheLoadUserMessage(u32* type, char* text, int size) {
  if (type) *type = g_userMessageType;
  if (!text || size <= 0) return;
  const std::size_t n = strnlen(g_userMessage, std::min<std::size_t>(sizeof g_userMessage, static_cast<std::size_t>(size) - 1));
  std::memcpy(text, g_userMessage, n);
  text[n] = 0;
}

void gcCacheSaveUserMessage(u32 type, const char* text) {
  g_userMessageType = type;
  std::memset(g_userMessage, 0, sizeof g_userMessage);
  if (text) std::memcpy(g_userMessage, text, strnlen(text, sizeof g_userMessage - 1));
}
