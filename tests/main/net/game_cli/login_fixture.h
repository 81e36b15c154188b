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
#include "main/net/game_cli/gc_zone.h"
#include "main/net/lobby_clt/ntlogin.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/text/msg_zur.h"
#include "main/windows/lobby/vm_err.h"
#include "peers/tzvm_peers/peer_set.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/faq/error_ring.h"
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
  z.gcZoneFlgOrSet = [](u32 flags) { gcZoneFlgOrSet(flags); };
  z.gcZoneBackUpPos = [] { gcZoneBackUpPos(); };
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
  GcZoneHooks g = gcZoneGetHooks();
  g.VmErrDispose = VmErrDispose;
  gcZoneSetHooks(g);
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
  faqtest::resetErrors();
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

// Runs the set-up (mode 6) up to the zone connection's start: its phase 15, the zone key
// computed and not yet handed to gcZoneInit. Whether it got there.
inline bool runSetUpToZoneStart(int maxFrames = 3000) {
  NtSys.modeSet(NT_MODE_CLIINIT, 0);
  for (int i = 0; i < maxFrames; ++i) {
    NtSys.Proc();
    sceGsSyncV(0);
    if (NtSys.m_currentMode == NT_MODE_CLIINIT && NtSys.m_localPhase == 15) return true;
    if (NtSys.modeGet() != kNtModeBusy) return false;
  }
  return false;
}

inline void forgetNetwork() {
  gcLoginProcBreak();
  gcZoneEnd();
  ntSysForget();
  ntSetHooks(NtSysHooks{});
  gcZoneSetHooks(GcZoneHooks{});
}

// The sample accounts with the lobby's side: Sample01's platform characters Rin (attached to
// handle 0), Kai (not attached) and Mio (world 2, attached to handle 2) are its lobby
// characters too, with Nix, a lobby character the platform does not know; Sample04 has one
// unattached character and no handle name to attach it to.
inline datapack::AccountsFile lobbyAccounts() {
  datapack::AccountsFile f = onlinetest::sampleAccounts();
  f.worlds = {{1, "Sample"}, {2, "Second"}};
  auto& a = f.accounts[0];
  a.lobbyPassword = "sample01";
  a.lobbyExpansions = 0b1011;
  auto lobbyCharacter = [](const char* name, u32 userId, int world, int id) {
    datapack::AccountsFile::LobbyCharacter l;
    l.name = name;
    l.userId = userId;
    l.world = world;
    l.id = id;
    l.model = 1;
    l.level = 1;
    return l;
  };
  a.lobbyCharacters = {lobbyCharacter("Rin", 77, 1, 7), lobbyCharacter("Kai", 78, 1, 8),
                       lobbyCharacter("Mio", 79, 2, 9), lobbyCharacter("Nix", 90, 1, 10)};
  a.lobbyCharacters[1].renamef = 1;
  datapack::AccountsFile::Account d;
  d.name = "Sample04";
  d.identifier = "pple04";
  d.salt[0] = 4;
  d.userId = 0x1004;
  d.userIndex = 4;
  d.characters = {{0, "Ode", 1, 1, 12, 82, -1}};
  d.lobbyCharacters = {lobbyCharacter("Ode", 82, 1, 12)};
  f.accounts.push_back(d);
  return f;
}

// The peers with the lobby, on a console with the heaps.
struct LobbyTest : onlinetest::OnlineTest {
  u16 lobbyPort = 0;
  static constexpr u16 kZonePort = 54230;
  static constexpr u16 kSearchPort = 54202;

  void startLobby(std::vector<std::string> faults = {}) {
    accounts = lobbyAccounts();
    std::string error;
    peerOptions = peers::PeersOptions{};
    peerOptions.servers["platform"] = 0;
    peerOptions.servers["lobby"] = 0;
    peerOptions.unserved["zone"] = kZonePort;
    peerOptions.unserved["search"] = kSearchPort;
    peerOptions.settleTimeoutMs = 2000;
    for (auto& f : faults) {
      auto parsed = peers::parseFault(f, &error);
      ASSERT_TRUE(parsed) << error;
      peerOptions.faults.push_back(*parsed);
    }
    auto parsed = peers::parseAccounts(datapack::accountsText(accounts), &error);
    ASSERT_TRUE(parsed) << error;
    peerSet = peers::PeerSet::start(peerOptions, *parsed, &error);
    ASSERT_TRUE(peerSet) << error;
    lobbyPort = peerSet->ports().at("lobby");
    console::launcher::LaunchOptions lo;
    lo.servers = console::launcher::defaultServers();
    lo.servers["platform"].port = peerSet->ports().at("platform");
    lo.servers["lobby"].port = lobbyPort;
    console::launcher::setOptions(lo);
    stackOptions.servers["platform"] = {"127.0.0.1", peerSet->ports().at("platform")};
    stackOptions.servers["lobby"] = {"127.0.0.1", lobbyPort};
    stackOptions.lockstepHost = "127.0.0.1";
    stackOptions.lockstepPort = peerSet->lockstepPort();
    stackOptions.lockstepTimeoutMs = 3000;
  }

  // The body on the console, the network up for the lobby client: with the platform signed in
  // through the start-up log-in, else with the interface up by hand and the lobby's address
  // and the account's password from the command line.
  void runLobby(bool platform, const std::function<void()>& body, const char* account = "Sample01",
                const char* password = "sample01") {
    run([&] {
      QeInitHeaps();
      networkUp(platform, StrToIP("127.0.0.1"), lobbyPort, account, platform ? "" : password);
      if (platform) {
        ASSERT_EQ(gcOblLoginProcLoop("platform.tzvm.test", "ON", "", account), 0);
      } else {
        onlinetest::interfaceUp();
      }
      body();
      forgetNetwork();
    });
  }

  std::vector<std::string> transcript() { return peerSet->host().transcript().lines(); }
  std::vector<peers::LobbyCharacter> store(const char* account = "Sample01") {
    auto c = peerSet->lobby()->characters(account);
    return c ? *c : std::vector<peers::LobbyCharacter>{};
  }
};


}  // namespace logintest
