// Fake neighbours of the network system: every slot of its hook tables (but the lobby's, which
// the lobby accessors' tests fill) answers from a script and notes its call, so the tests drive
// the real mode machine, start-up and printers and read what they asked of the components above
// them. Two fixtures: one without a console (the machine's logic, the printers, the calendar),
// one on a stepped console with the memory server, the IP stack and a file manager (the network
// clock on the platform timer, and the start-up that brings the IP service and UDP up).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "console/iop/modules.h"
#include "main/net/sys_ps2/nt_udp.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/platform/sys/kv_services.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/net/sys_ps2/net_fixture.h"

namespace nttest {

struct Fakes {
  // Every call made through the tables, in order: the slot's name, with the arguments where
  // they matter ("mode 3 select 7", "gcFriendInit 60").
  std::vector<std::string> calls;
  // The mode handlers' answer (1 done, 0 going on, -1 failed); each call gets the mode it
  // serves, its phase counter and the list index (-1 for handlers without one). Default 1.
  std::function<int(int mode, s32* phase, int select)> handler;
  // Handler calls per mode, and the phase counter the last one saw.
  std::map<int, int> handled;
  s32* lastPhase = nullptr;

  // The zone connection.
  u32 zoneFlags = 0;
  s32 fade = 0;             // CliZoneFadeOutFlag
  int zoneChanges = 0;      // answers of gcLoginGetIsZoneChange still to give as yes
  int logouts = 0;          // the same for gcLoginGetIsLogout
  char oblProc = 1;         // gcZoneOBLProc's answer
  char zoneEnd = 1;         // gcZoneEnd's answer
  std::function<void()> jobChange;  // RozevaJobChange's frame loop
  std::vector<std::string> infoWrites;  // VmInfoWrite: "n:b0,b1"

  // The services.
  int oblLogin = 0;         // gcOblLoginProcLoop's answer
  std::string oblLoginArgs; // its arguments, "server|dhcp|name server|account"
  int appPhase = 96;        // APP_ZONEIN
  int lang = 0;

  // The texts.
  struct Line {
    std::string text;
    int type;
  };
  std::vector<Line> chat;
  bool store = true;        // the message store exists
  std::string lastTeller;
  std::map<u32, std::string> titles;
  std::vector<std::pair<std::string, int>> urls;  // setOblUrl: the address and the pattern
  int urlResets = 0;
};

inline Fakes& fakes() {
  static Fakes f;
  return f;
}
inline void note(std::string s) { fakes().calls.push_back(std::move(s)); }
inline int countCalls(const std::string& name) {
  int n = 0;
  for (const std::string& c : fakes().calls) n += c == name;
  return n;
}
// The calls, those that begin with one of the prefixes only.
inline std::vector<std::string> callsOf(std::initializer_list<std::string> prefixes) {
  std::vector<std::string> out;
  for (const std::string& c : fakes().calls) {
    for (const std::string& p : prefixes) {
      if (c.rfind(p, 0) == 0) {
        out.push_back(c);
        break;
      }
    }
  }
  return out;
}

inline int modeCall(int mode, s32* phase, int select) {
  Fakes& f = fakes();
  note("mode " + std::to_string(mode) + (select >= 0 ? " select " + std::to_string(select) : ""));
  ++f.handled[mode];
  f.lastPhase = phase;
  return f.handler ? f.handler(mode, phase, select) : 1;
}

// Every slot but the lobby client's character list and creation record.
inline NtSysHooks fakeHooks() {
  NtSysHooks h;
  NtModeHooks& m = h.mode;
  m.gcLoginProc = [](s32* p) { return modeCall(1, p, -1); };
  m.gcLoginCharLoadProc = [](s32* p) { return modeCall(19, p, -1); };
  m.gcLoginChrListProc = [](s32* p) { return modeCall(2, p, -1); };
  m.gcLoginChrSelectProc = [](s32* p, s32 s) { return modeCall(3, p, s); };
  m.gcLoginChrCreatePreProc = [](s32* p, s32 s) { return modeCall(20, p, s); };
  m.gcLoginChrCreateProc = [](s32* p, s32 s) { return modeCall(4, p, s); };
  m.gcLoginRenameChrProc = [](s32* p, s32 s) { return modeCall(22, p, s); };
  m.gcLoginMoveGMChrProc = [](s32* p, s32 s) { return modeCall(23, p, s); };
  m.gcLoginChrDeleteProc = [](s32* p, s32 s) { return modeCall(5, p, s); };
  m.gcHnCreateProc = [](s32* p) { return modeCall(18, p, -1); };
  m.gcChrBindProc = [](s32* p) { return modeCall(17, p, -1); };
  m.gcLoginCliinitProc = [](s32* p) { return modeCall(6, p, -1); };
  m.gcLoginDataloadProc = [](s32* p) { return modeCall(7, p, -1); };
  m.gcLoginDatareloadProc = [](s32* p) { return modeCall(8, p, -1); };
  m.gcLoginZoneProc = [](s32* p) { return modeCall(9, p, -1); };
  m.gcLoginZonechangeProc = [](s32* p) { return modeCall(10, p, -1); };
  // One handler serves 11 and 14, another 12 and 21: they note the machine's current mode.
  m.gcLoginTZVMoutProc = [](s32* p) { return modeCall(100 + NtSys.m_currentMode, p, -1); };
  m.gcLoginRagoutProc = [](s32* p) { return modeCall(100 + NtSys.m_currentMode, p, -1); };
  m.gcLoginGetIsZoneChange = [] {
    note("isZoneChange");
    if (fakes().zoneChanges == 0) return static_cast<char>(0);
    --fakes().zoneChanges;
    return static_cast<char>(1);
  };
  m.gcLoginGetIsLogout = [] {
    note("isLogout");
    if (fakes().logouts == 0) return static_cast<char>(0);
    --fakes().logouts;
    return static_cast<char>(1);
  };
  m.OBLSTAT_Reset = [] { note("OBLSTAT_Reset"); };
  m.gcLoginGetInfoMationString = [] { return "connecting"; };

  NtZoneHooks& z = h.zone;
  z.gcZoneFlg = [] { return fakes().zoneFlags; };
  z.gcZoneFlgOrSet = [](u32 f) {
    char t[32];
    std::snprintf(t, sizeof t, "flags |= 0x%04X", f);
    note(t);
    fakes().zoneFlags |= f;
  };
  z.gcZoneBackUpPos = [] { note("gcZoneBackUpPos"); };
  z.gcZoneOBLProc = [] {
    note("gcZoneOBLProc");
    return fakes().oblProc;
  };
  z.gcZoneEnd = [] {
    note("gcZoneEnd");
    return fakes().zoneEnd;
  };
  z.gcZoneChangeStateSet = [](u32 zone, u32 map, float x, float y, float zz, float dir) {
    char t[96];
    std::snprintf(t, sizeof t, "change %u %u %g %g %g %g", zone, map, x, y, zz, dir);
    note(t);
    return 1;
  };
  z.CliZoneFadeOutFlagGet = [] { return fakes().fade; };
  z.CliZoneFadeOutFlagSet = [](s32 v) {
    note("fade " + std::to_string(v));
    fakes().fade = v;
  };
  z.CliLocalTask = [] { note("CliLocalTask"); };
  z.RozevaJobChange = [] {
    note("RozevaJobChange");
    if (fakes().jobChange) fakes().jobChange();
    note("RozevaJobChange end");
  };
  z.VmInfoStart = [](int n) { note("VmInfoStart " + std::to_string(n)); };
  z.VmInfoWrite = [](int n, char* data, int size) {
    std::string t = std::to_string(n) + ":";
    for (int i = 0; i < size; ++i) t += (i ? "," : "") + std::to_string(static_cast<u8>(data[i]));
    fakes().infoWrites.push_back(t);
  };

  NtServiceHooks& s = h.service;
  s.gcOblLoginProcLoop = [](const char* server, const char* dhcp, const char* ns, const char* account) {
    note("gcOblLoginProcLoop");
    fakes().oblLoginArgs = std::string(server) + "|" + dhcp + "|" + ns + "|" + account;
    return fakes().oblLogin;
  };
  s.gcOblLoginProcLoopConsole = [](const char* server, const char* dhcp, const char* ns,
                                   const char* account) {
    note("gcOblLoginProcLoopConsole");
    fakes().oblLoginArgs = std::string(server) + "|" + dhcp + "|" + ns + "|" + account;
    return 0;
  };
  s.OblSysInit = [] { note("OblSysInit"); };
  s.OBLSTAT_Init = [] { note("OBLSTAT_Init"); };
  s.gcCacheInit = [](GC_MAIN_SYS* w) { note(w == &GcMainSys ? "gcCacheInit" : "gcCacheInit ?"); };
  s.gcCacheProc = [](GC_MAIN_SYS* w) { note(w == pGcMainSys ? "gcCacheProc" : "gcCacheProc ?"); };
  s.gcCacheTerminate = [](GC_MAIN_SYS* w) {
    note(w == &GcMainSys ? "gcCacheTerminate" : "gcCacheTerminate ?");
  };
  s.gcFriendInit = [](int cycle) { note("gcFriendInit " + std::to_string(cycle)); };
  s.FDtVmInit = [] { note("FDtVmInit"); };
  s.FDtVmProc = [] { note("FDtVmProc"); };
  s.FDtVmTerminate = [] { note("FDtVmTerminate"); };
  s.gcOblMessageInit = [] { note("gcOblMessageInit"); };
  s.gcOblMessageProc = [] { note("gcOblMessageProc"); };
  s.gcOblMessageTerm = [](int force) {
    note("gcOblMessageTerm " + std::to_string(force));
    return 1;
  };
  s.gcLoginProcBreak = [] {
    note("gcLoginProcBreak");
    return 1;
  };
  s.exitProgram = [](int code) { note("exitProgram " + std::to_string(code)); };
  s.appPhase = [] { return fakes().appPhase; };
  s.langKind = [] { return fakes().lang; };

  NtTextHooks& t = h.text;
  t.addChatLine = [](const char* line, u8 type) {
    if (!fakes().store) return false;
    fakes().chat.push_back({line, type});
    return true;
  };
  // Masks every 'x' and 'X': the offensive word of these tests.
  t.VulgarFilter = [](char* text) {
    for (char* c = text; *c; ++c) {
      if (*c == 'x' || *c == 'X') *c = '*';
    }
  };
  t.setLastTeller = [](const char* name) { fakes().lastTeller = name; };
  t.getLastTeller = []() -> const char* {
    return fakes().lastTeller.empty() ? nullptr : fakes().lastTeller.c_str();
  };
  t.designationText = [](u32 no) -> const char* {
    auto it = fakes().titles.find(no);
    return it == fakes().titles.end() ? nullptr : it->second.c_str();
  };
  t.setOblUrl = [](const char* url, int pattern) { fakes().urls.emplace_back(url, pattern); };
  t.resetOblUrl = [] { ++fakes().urlResets; };
  return h;
}

// Forgets the network of a previous case and installs the fakes.
inline void resetNetwork() {
  ntSysForget();
  fakes() = Fakes{};
  ntSetHooks(fakeHooks());
  sCommandLine[0] = '\0';
  ntGameSetDeployment(NT_DEPLOYMENT{});
}

inline void setCommandLine(const std::string& line) {
  std::snprintf(sCommandLine, sizeof sCommandLine, "%s", line.c_str());
}

// The machine as NT_SYS::Init leaves it in a client mode, without starting the network: the
// per-frame services (ntGameProc2) find no settings and do nothing.
inline NT_SYS& machine(int cliMode) {
  g_pNtSys = &NtSys;
  NtSys.m_climode = cliMode;
  NtSys.m_currentMode = cliMode == 3 ? 0 : 3;
  return NtSys;
}

// Without a console: the machine, the printers, the calendar.
class NtTest : public ::testing::Test {
 protected:
  void SetUp() override { resetNetwork(); }
  void TearDown() override {
    ntSysForget();
    ntSetHooks(NtSysHooks{});
    sCommandLine[0] = '\0';
    ntGameSetDeployment(NT_DEPLOYMENT{});
  }
  eetest::LogCapture log_;
};

// Waits n horizontal syncs of the stepped clock.
inline void waitHsyncs(u16 n) {
  int sema = eetest::newSema(0, 1);
  SetAlarm(n, [](int, u16, void* arg) { iSignalSema(*static_cast<int*>(arg)); }, &sema);
  WaitSema(sema);
  DeleteSema(sema);
}
// Lets the platform's millisecond tick advance by exactly ms: in steps of 15 horizontal syncs
// (less than a millisecond each) while more than one is left, then one sync at a time.
inline void advanceMs(u32 ms) {
  const u32 target = vmGetTickCount() + ms;
  for (u32 now = vmGetTickCount(); now < target; now = vmGetTickCount()) {
    const u32 left = target - now;
    waitHsyncs(left > 1 ? static_cast<u16>(std::min<u32>((left - 1) * 15, 60000)) : 1);
  }
}

// On a stepped console: the heaps, the memory server (the platform timer reads the battery
// clock through it), the IP stack answering DHCP, and a file manager with the network files a
// case put (none by default).
class NtConsoleTest : public nettest::NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    resetNetwork();
  }
  void TearDown() override {
    ntSysForget();
    pUdpSys = nullptr;  // a failed case may leave it behind its console
    ntSetHooks(NtSysHooks{});
    sCommandLine[0] = '\0';
    ntGameSetDeployment(NT_DEPLOYMENT{});
    NetFixture::TearDown();
  }

  void runConsole(const std::function<void()>& body) {
    console::iop::UsbDevices devices;
    ee::KernelConfig cfg;
    cfg.mainPriority = 2;
    cfg.fieldLimit = 60 * 60 * 10;
    eetest::Scenario s(cfg);
    console::iop::Iop iop;
    console::iop::StandardModuleOptions o;
    o.ipstack = stackOptions_;
    // 2003-12-01 00:00:00 universal time, moving with the virtual clock.
    o.clock = [] { return 1070236800 + static_cast<s64>(ee::hsyncNow() / ee::kHsyncPerSecond); };
    stack_ = console::iop::registerStandardModules(iop, devices, o);
    s.run([&] {
      QeInitHeaps();
      sceSifInitRpc(0);
      ASSERT_GT(sceSifLoadModule(console::iop::kMemoryServerPath, 0, nullptr), 0);
      ASSERT_EQ(kvSysMemInit(), 0);
      ASSERT_GT(sceSifLoadModule(console::iop::kIpSocketModulePath, 0, nullptr), 0);
      ASSERT_GT(sceSifLoadModule(console::iop::kIpInterfaceModulePath, 0, nullptr), 0);
      if (!std::filesystem::exists(root_ + "/host0/data/FTABLE.DAT")) putNetFiles({});
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      body();
      // Whatever the case left running.
      if (pUdpSys) ntUdpEnd();
      ntIPserviceEnd();
      kvUninitTimer();
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
      kvSysMemUnInit();
    });
    stack_.reset();
  }

  // Starts the network with the command line: NT_SYS::Init, as the application flow does.
  static void start(const std::string& line) {
    setCommandLine(line);
    ASSERT_EQ(NtSys.Init(), 1);
  }
};

}  // namespace nttest
