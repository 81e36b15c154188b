// The lobby client's modes on the real network mode machine: a stepped console with the IP
// stack and the peers in-process (onlinetest::OnlineTest), the network object and the client
// main work as the network start-up leaves them for the lobby client (client mode 3), and the
// hook tables start-up installs, answered by main/net/game_cli.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/core/mcb.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/lobby_clt/ntlogin.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/ui/msg_zur.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/platform/online/online_fixture.h"

namespace logintest {

// The application record's expansion bits as start-up keeps them.
inline u32 g_expansionDisk = 1;
inline u32 g_expansionId = 1;
inline int g_debugRoots = 0;

// Start-up's tables (main/boot/install_net.cpp) as far as the lobby client and the mode
// machine use them.
inline void installHooks() {
  NtSysHooks h;
  NtModeHooks& m = h.mode;
  m.gcLoginProc = gcLoginProc;
  m.gcLoginCharLoadProc = gcLoginCharLoadProc;
  m.gcLoginChrListProc = gcLoginChrListProc;
  m.gcLoginChrSelectProc = gcLoginChrSelectProc;
  m.gcLoginChrCreatePreProc = gcLoginChrCreatePreProc;
  m.gcLoginChrCreateProc = gcLoginChrCreateProc;
  m.gcLoginRenameChrProc = gcLoginRenameChrProc;
  m.gcLoginMoveGMChrProc = gcLoginMoveGMChrProc;
  m.gcLoginChrDeleteProc = gcLoginChrDeleteProc;
  m.gcHnCreateProc = gcHnCreateProc;
  m.gcChrBindProc = gcChrBindProc;
  m.gcLoginCliinitProc = gcLoginCliinitProc;
  m.gcLoginDataloadProc = gcLoginDataloadProc;
  m.gcLoginDatareloadProc = gcLoginDatareloadProc;
  m.gcLoginZoneProc = gcLoginZoneProc;
  m.gcLoginZonechangeProc = gcLoginZonechangeProc;
  m.gcLoginTZVMoutProc = gcLoginTZVMoutProc;
  m.gcLoginRagoutProc = gcLoginRagoutProc;
  m.gcLoginGetIsZoneChange = gcLoginGetIsZoneChange;
  m.gcLoginGetIsLogout = gcLoginGetIsLogout;
  m.OBLSTAT_Reset = OBLSTAT_Reset;
  m.gcLoginGetInfoMationString = gcLoginGetInfoMationString;
  NtZoneHooks& z = h.zone;
  z.gcZoneFlg = gcZoneFlg;
  z.gcZoneFlgOrSet = gcZoneFlgOrSet;
  z.gcZoneBackUpPos = gcZoneBackUpPos;
  z.gcZoneOBLProc = gcZoneOBLProc;
  z.gcZoneEnd = gcZoneEnd;
  z.gcZoneChangeStateSet = gcZoneChangeStateSet;
  NtServiceHooks& s = h.service;
  s.gcOblLoginProcLoop = gcOblLoginProcLoop;
  s.gcOblLoginProcLoopConsole = gcOblLoginProcLoopConsole;
  s.gcLoginProcBreak = gcLoginProcBreak;
  s.appExpansionDisk = [] { return &g_expansionDisk; };
  s.appExpansionId = [] { return &g_expansionId; };
  s.dbgOblInit = [] { ++g_debugRoots; };
  NtLobbyHooks& l = h.lobby;
  l.gcLoginGetWorld = gcLoginGetWorld;
  l.gcLoginGetVmError = gcLoginGetVmError;
  ntSetHooks(h);
}

// The network object, the main work and the deployment values as the start-up leaves them,
// without the network's services (they have their own tests).
inline void networkUp(bool platform, u32 lobbyIP = 0, u16 lobbyPort = 0, const char* account = "Sample01",
                      const char* password = "") {
  ntSysForget();
  gcLoginProcBreak();
  gcZoneEnd();
  OblSysInit();
  installHooks();
  g_expansionDisk = 1;
  g_expansionId = 1;
  g_debugRoots = 0;
  NT_DEPLOYMENT d{};
  std::strcpy(d.lobbyHost, "lobby.tzvm.test");
  std::strcpy(d.platformIdPrefix, "pp");
  ntGameSetDeployment(d);
  pGame = &Game;
  Game.CliMode = 3;
  Game.OBLCON = platform ? 1 : 0;
  g_pNtSys = &NtSys;
  NtSys.m_climode = 3;
  NtSys.m_oblcon = platform ? 1 : 0;
  NtSys.m_currentMode = NT_MODE_IDLE;
  pGcMainSys = &GcMainSys;
  std::memset(static_cast<void*>(&GcMainSys), 0, sizeof GcMainSys);
  std::snprintf(GcMainSys.sAccunt, sizeof GcMainSys.sAccunt, "%s", account);
  std::snprintf(GcMainSys.sPassRaw, sizeof GcMainSys.sPassRaw, "%s", password);
  GcMainSys.LobbyIP = lobbyIP;
  GcMainSys.LobbyPort = htons(lobbyPort);
  GcMainSys.MyZonePort = htons(54090);
  GcMainSys.PacketCnt = 100;
  GcMainSys.ZoneInitMode = 1;
  VmErrDisposeReset();
  gcLoginSetInfoMationString("");
  char version[] = "tzvm-test";
  gcLoginSetVersionString(version);
}

inline lpkt_work& mainWork() { return *reinterpret_cast<lpkt_work*>(GcMainSys.work); }
inline lpkt_input& mainInput() { return *reinterpret_cast<lpkt_input*>(GcMainSys.input); }

struct ModeRun {
  int result = 0;   // the mode's number when it ended, 201-203 for an error mode, 100 still busy
  int frames = 0;   // frames until then
};

// Asks for the mode and runs the network step once a frame until the mode is posted.
inline ModeRun runMode(int mode, int select = 0, int maxFrames = 5000) {
  NtSys.modeSet(mode, select);
  ModeRun r;
  for (r.frames = 1; r.frames <= maxFrames; ++r.frames) {
    NtSys.Proc();
    const int got = NtSys.modeGet();
    sceGsSyncV(0);
    if (got != kNtModeBusy) {
      r.result = got;
      return r;
    }
  }
  r.result = kNtModeBusy;
  return r;
}

inline void forgetNetwork() {
  gcLoginProcBreak();
  gcZoneEnd();
  ntSysForget();
  ntSetHooks(NtSysHooks{});
}

}  // namespace logintest
