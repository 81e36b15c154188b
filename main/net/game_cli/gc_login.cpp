#include "main/net/game_cli/gc_login.h"

#include "main/net/game_cli/game_cli.h"
#include "main/net/sys_ps2/nt_game.h"

namespace {
char g_empty[1] = {};
constexpr int kNoLobbyError = 113;   // no TCP error and no platform error kept
constexpr int kNoMainWork = 101;

// The zone connection's flags of a leave: pending, a zone change, reported to the mode machine.
constexpr u32 kZoneFlagLeave = 0x0004;
constexpr u32 kZoneFlagChange = 0x0040;
constexpr u32 kZoneFlagReported = 0x0080;

// Answers once, marking the leave reported, when the flags show a pending leave of the kind.
char takeLogout(bool zoneChange) {
  const u32 f = gcZoneFlg();
  if (f == 0 || (f & kZoneFlagReported) || !(f & kZoneFlagLeave)) return 0;
  if (((f & kZoneFlagChange) != 0) != zoneChange) return 0;
  gcZoneFlgOrSet(kZoneFlagReported);
  return 1;
}
}  // namespace

int gcLoginProc(s32*) { return 1; }
int gcLoginCharLoadProc(s32*) { return 1; }
int gcLoginChrListProc(s32*) { return 1; }
int gcLoginChrSelectProc(s32*, s32) { return 1; }
int gcLoginChrCreatePreProc(s32*, s32) { return 1; }
int gcLoginChrCreateProc(s32*, s32) { return 1; }
int gcLoginRenameChrProc(s32*, s32) { return 1; }
int gcLoginMoveGMChrProc(s32*, s32) { return 1; }
int gcLoginChrDeleteProc(s32*, s32) { return 1; }
int gcHnCreateProc(s32*) { return 1; }
int gcChrBindProc(s32*) { return 1; }
int gcLoginCliinitProc(s32*) { return 1; }
int gcLoginDataloadProc(s32*) { return 1; }
int gcLoginDatareloadProc(s32*) { return 1; }
int gcLoginZoneProc(s32*) { return 1; }
// The ends of a zone session end the zone connection and are done.
int gcLoginZonechangeProc(s32*) { return gcZoneEnd() == 1 ? 1 : 0; }
int gcLoginTZVMoutProc(s32*) { return gcZoneEnd() == 1 ? 1 : 0; }
int gcLoginRagoutProc(s32*) { return gcZoneEnd() == 1 ? 1 : 0; }

char gcLoginGetIsZoneChange() { return takeLogout(true); }
char gcLoginGetIsLogout() { return takeLogout(false); }
const char* gcLoginGetInfoMationString() { return ""; }
int gcLoginProcBreak() { return 0; }

int gcLoginGetTotalCharacters() { return 0; }
char* gcLoginGetChrName(u32) { return g_empty; }
int gcLoginGetChrStatus(u32) { return 0; }
int gcLoginGetRenameFlag(u32) { return 0; }
int gcLoginGetMonsNo(u32) { return 0; }
int gcLoginGetJob(u32) { return 0; }
int gcLoginGetFaceNo(u32) { return 0; }
int gcLoginGetTownNo(u32) { return 0; }
int gcLoginGetHair(u32) { return 0; }
int gcLoginGetSize(u32) { return 0; }
u16* gcLoginGetEuip(u32) { return nullptr; }
int gcLoginGetWorld(u32) { return 0; }
u32 gcLoginGetTZVMID(u32) { return 0; }
char* gcLoginGetWorldName(u32) { return g_empty; }
int gcLoginGetArea(u32) { return 0; }
int gcLoginGetLv(u32) { return 0; }
int gcLoginSetChrInfo(u32, void*) { return 0; }
int gcLoginSetChrName(u32, char*) { return 0; }
int gcLoginSetFriendPasswd(u32, char*) { return 0; }
int gcLoginSetWorldName(u32, char*) { return 0; }
int gcLoginSetVersionString(char*) { return 0; }
int gcLoginSetGMWorldNo(int) { return 0; }
char* gcLoginGetWorldNameByNo(int) { return nullptr; }
int gcLoginGetVmError() {
  if (!pGcMainSys) return kNoMainWork;
  return pGcMainSys->oblError != 0 ? pGcMainSys->oblError : kNoLobbyError;
}
int gcLoginSafeError() { return 0; }
int gcLoginIsConnect() { return -1; }  // no lobby connection
void gcChrMakeSetMonsNo(void*, int) {}
void gcChrMakeSetJob(void*, int) {}
void gcChrMakeSetFaceNo(void*, int) {}
void gcChrMakeSetTownNo(void*, int) {}
void gcChrMakeSetHairNo(void*, int) {}
void gcChrMakeSetSize(void*, int) {}

int gcOblLoginProcLoop(const char*, const char*, const char*, const char*) { return 0; }
int gcOblLoginProcLoopConsole(const char*, const char*, const char*, const char*) { return 0; }
void OblSysInit() {}
void OBLSTAT_Init() {}
void OBLSTAT_Reset() {}
void gcCacheInit(GC_MAIN_SYS*) {}
void gcCacheProc(GC_MAIN_SYS*) {}
void gcCacheTerminate(GC_MAIN_SYS*) {}
void gcFriendInit(int) {}
void gcOblMessageProc() {}
