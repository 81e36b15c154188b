// The zone hand-over: client set-up (6) with the zone log-in key, data load (7) and reload (8),
// the zone mode (9), zone change (10), leaving (11, 14), the error end (12, 21), and the two
// queries the mode machine makes before each step.
#include <cstdint>
#include <cstring>

#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/game_cli/gc_login_local.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/text/msg_zur.h"

using namespace gclogin;

namespace {

constexpr int kSetUpError = 4001;
constexpr int kCliModeLobby = 3;

constexpr u32 kZoneLoggedIn = GC_ZONE_FLG_G;
constexpr u32 kZoneLeave = GC_ZONE_FLG_O;
constexpr u32 kZoneLeft = GC_ZONE_FLG_E;
constexpr u32 kZoneChange = GC_ZONE_FLG_C;
constexpr u32 kZoneReported = GC_ZONE_FLG_Y;

constexpr int kPhaseZoneStart = 15;

// Phases 0 to 14: the zone log-in key from the lobby object (made again when none is left).
int gcLoginCliinitProcStart2(s32* phase) {
  GC_MAIN_SYS& m = *pGcMainSys;
  auto waitStep = [phase]() {
    const int r = wait();
    if (r < 0) return -1;
    if (r > 0) ++*phase;
    return 0;
  };
  switch (*phase) {
    case 0:
      m.oblError = 0;
      if (dllsw != 0) {
        *phase = 2;
        return 0;
      }
      // The object is made from the log-in's parameters; without a log-in there are none.
      if (!input()->pserver_ip) return -1;
      ntTcpDLLStart();
      {
        void* obj = nullptr;
        ntTcpDLLRequestCreateObject(&obj, input());
        m.pTcpObject = obj;
      }
      dllsw = 1;
      *phase = 1;
      return 0;
    case 1: return waitStep();
    case 2:
      ntTcpDLLRequestSetWork(object(), work());
      *phase = 3;
      return 0;
    case 3: return waitStep();
    case 4: case 6:
      ntTcpDLLRequestKeyIncrement(object());
      ++*phase;
      return 0;
    case 5: case 7: return waitStep();
    case 8:
      ntTcpDLLRequestGetWork(object(), work());
      *phase = 9;
      return 0;
    case 9: return waitStep();
    case 10: {
      const lpkt_work& w = *work();
      if (w.selected_chr >= 16) return -1;
      const lpkt_chr_info_sub2& e = w.character_info[w.selected_chr];
      std::memcpy(m.sName, e.character_name, 15);
      m.sName[15] = '\0';
      m.UniqueNo = e.tzvm_id_world;
      std::memset(m.sPass, 0, sizeof m.sPass);
      ntTcpDLLRequestMakeMD5(object(), m.sPass);
      // The key is a secret: its 16 bytes are shown masked, on one line.
      wng_print("Passwd to Login to Zone\n");
      char masked[16 * 3 + 2] = {};
      for (int i = 0; i < 16; ++i) std::memcpy(masked + 3 * i, "**:", 3);
      masked[16 * 3] = '\n';
      wng_print("%s", masked);
      *phase = 11;
      return 0;
    }
    case 11: return waitStep();
    case 12:
      ntTcpDLLRequestDeleteObject(object());
      *phase = 13;
      return 0;
    case 13: {
      if (!object()) return -1;
      ntTcpDLLStatus(object(), &m.stts);
      if (m.stts == -1) return -1;
      if (m.stts == 0) {
        m.pTcpObject = nullptr;
        *phase = 14;
      }
      return 0;
    }
    case 14:
      ntTcpDLLEnd();
      dllsw = 0;
      *phase = kPhaseZoneStart;
      return 0;
    default: return -1;
  }
}

// Phase 15: the zone session starts with the key.
int gcLoginCliinitProcStart(s32* phase) {
  GC_MAIN_SYS& m = *pGcMainSys;
  if (gcZoneInit(1, m.MyZonePort, m.ZoneIP, m.ZonePort, reinterpret_cast<const u8*>(m.sAccunt),
                 reinterpret_cast<const u8*>(m.sPass), m.PacketCnt) != 1) {
    return -1;
  }
  *phase = 16;
  return 0;
}

// Phase 16: until the zone log-in is through.
int gcLoginCliinitProcWaiting(s32*) { return (gcZoneFlg() & kZoneLoggedIn) ? 1 : 0; }

bool runnerIdle() { return OblSysComAllRepeat() == 0; }

// The zone change's and the leave's sub-steps (phases 0 to 3).
int gcLoginZonechangeProcStart(s32* phase) {
  if (runnerIdle()) *phase = 1;
  return 0;
}
int gcLoginZonechangeProcMain(s32* phase) {
  if (gcZoneFlg() & kZoneLeft) *phase = 2;
  return 0;
}
int gcLoginZonechangeProcEnd(s32* phase) {
  gcZoneEnd();
  *phase = 3;
  return 0;
}
int gcLoginZonechangeProcEnd2(s32*) { return 1; }

int gcLoginTZVMoutProcStart(s32* phase) {
  if (!withPlatform()) {
    *phase = 1;
    return 0;
  }
  if (!runnerIdle()) return 0;
  *phase = 1;
  // The platform's own status loses its active character.
  tagOblComWorkType* com =
      OBL_ComIdleCreateFunc(3, OBL_STATUS_ActiveCharacterStoreComRepeatStart, OBL_STATUS_AllStoreComRepeatEnd);
  OBL_ComRepeatAuto(com, reinterpret_cast<void*>(static_cast<std::intptr_t>(-1)), nullptr, nullptr);
  return 0;
}
int gcLoginTZVMoutProcMain(s32* phase) {
  if ((gcZoneFlg() & kZoneLeft) && (!withPlatform() || runnerIdle())) *phase = 2;
  return 0;
}
int gcLoginTZVMoutProcEnd(s32* phase) {
  gcZoneEnd();
  *phase = 3;
  return 0;
}
int gcLoginTZVMoutProcEnd2(s32*) { return 1; }

using SubStep = int (*)(s32* phase);
constexpr SubStep kZonechangeSteps[] = {gcLoginZonechangeProcStart, gcLoginZonechangeProcMain,
                                        gcLoginZonechangeProcEnd, gcLoginZonechangeProcEnd2};
constexpr SubStep kTZVMoutSteps[] = {gcLoginTZVMoutProcStart, gcLoginTZVMoutProcMain, gcLoginTZVMoutProcEnd,
                                     gcLoginTZVMoutProcEnd2};

// Runs the sub-step of the phase from a table of four, then the zone step.
int runSteps(const SubStep (&steps)[4], s32* phase) {
  if (!pGcMainSys) return -1;
  const int r = (*phase >= 0 && *phase < 4) ? steps[*phase](phase) : -1;
  gcZoneProc();
  return r;
}

int setUpFailed() {
  gcZoneGetHooks().VmErrDispose(kSetUpError);
  return -1;
}

// Answers once for a pending leave of the kind and marks it reported.
char takeLeave(bool zoneChange) {
  const u32 f = gcZoneFlg();
  if (f == 0 || (f & kZoneReported) || !(f & kZoneLeave)) return 0;
  if (((f & kZoneChange) != 0) != zoneChange) return 0;
  gcZoneFlgOrSet(kZoneReported);
  return 1;
}

}  // namespace

int gcLoginCliinitProc(s32* localPhase) {
  if (!pGcMainSys) return setUpFailed();
  // Without the lobby the mode machine starts at the zone session's start: the budget starts
  // there too, or it would run on across every zone change.
  const bool noLobbyStart = *localPhase == kPhaseZoneStart && g_pNtSys && g_pNtSys->m_climode != kCliModeLobby;
  if (*localPhase == 0 || noLobbyStart) {
    timer = 0;
  } else if (++timer >= kTimeOut) {
    return setUpFailed();
  }
  int r = -1;
  if (*localPhase >= 0 && *localPhase < kPhaseZoneStart) {
    r = gcLoginCliinitProcStart2(localPhase);
  } else if (*localPhase == kPhaseZoneStart) {
    r = gcLoginCliinitProcStart(localPhase);
  } else if (*localPhase == 16) {
    r = gcLoginCliinitProcWaiting(localPhase);
  }
  if (r == -1) return setUpFailed();
  gcZoneProc();
  return r;
}

int gcLoginDataloadProc(s32* localPhase) {
  if (!pGcMainSys) return -1;
  const bool obl = withPlatform();
  int r = 0;
  switch (*localPhase) {
    case 0:
      pGcMainSys->oblError = 0;
      if (obl) {
        const s32 select = g_pNtSys ? g_pNtSys->m_select : 0;
        gcFriendWorldNoSet(static_cast<unsigned short>(gcLoginGetWorld(static_cast<u32>(select))));
        gcFriendChrUpdateAll();
      }
      *localPhase = 1;
      break;
    case 1:
      if (!obl || gcFriendChrUpdateAllCheck() == 1) *localPhase = 2;
      break;
    case 2: r = 1; break;
    default: r = -1; break;
  }
  gcZoneProc();
  return r;
}

int gcLoginDatareloadProc(s32* localPhase) {
  if (!pGcMainSys) return -1;
  gcZoneProc();
  const bool obl = withPlatform();
  switch (*localPhase) {
    case 0:
      pGcMainSys->oblError = 0;
      *localPhase = 1;
      return 0;
    case 1:
      if (obl) gcFriendChrUpdateAll();
      *localPhase = 2;
      return 0;
    case 2: return (!obl || gcFriendChrUpdateAllCheck() != 0) ? 1 : 0;
    default: return -1;
  }
}

int gcLoginZoneProc(s32*) {
  if (!pGcMainSys) return -1;
  return gcZoneProc();
}

int gcLoginZonechangeProc(s32* localPhase) { return runSteps(kZonechangeSteps, localPhase); }
int gcLoginTZVMoutProc(s32* localPhase) { return runSteps(kTZVMoutSteps, localPhase); }

int gcLoginRagoutProc(s32*) {
  gcZoneEnd();
  return 1;
}

char gcLoginGetIsZoneChange() { return takeLeave(true); }
char gcLoginGetIsLogout() { return takeLeave(false); }
