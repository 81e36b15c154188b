// The network mode machine driven through fake lobby-client handlers: which mode may follow
// which, the one step in which a result is posted, failures, client mode 0, the zone change and
// log-out the zone connection reports, the job-change scene, and the start and end of the
// network object.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "main/platform/sys/kv_platform.h"
#include "tests/main/net/sys_ps2/nt_fakes.h"

namespace {

using nttest::callsOf;
using nttest::countCalls;
using nttest::fakes;
using nttest::machine;
using nttest::NtConsoleTest;
using nttest::NtTest;

const std::vector<int> kModes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 17, 18, 19, 20, 21, 22, 23,
                                 201, 202, 203};
const std::vector<int> kNotModes = {13, 15, 16, 24, 100, 200, 204, -1};

// The current modes a request may follow (empty: none; kAny: every one).
const std::set<int> kAny = {-1000};
const std::set<int>& predecessors(int requested) {
  static const std::map<int, std::set<int>> table = {
      {0, kAny}, {1, kAny}, {19, kAny},
      {2, {1, 19, 3, 4, 20, 22, 23, 5}},
      {3, {2, 1}},
      {20, {2, 1, 20}},
      {22, {2, 1, 22}},
      {23, {2, 1, 23}},
      {4, {1, 20}},
      {5, {2, 1}},
      {17, kAny}, {18, kAny},
      {6, {10, 3, 11, 14, 12, 21}},
      {7, {6}}, {8, {6}},
      {9, {7, 8}},
      {10, {9}}, {11, {9}}, {14, {9}},
      {12, kAny}, {21, kAny}, {201, kAny}, {202, kAny}, {203, kAny},
  };
  static const std::set<int> none;
  auto it = table.find(requested);
  return it == table.end() ? none : it->second;
}

bool storesSelect(int m) { return m == 3 || m == 20 || m == 22 || m == 23 || m == 4 || m == 5; }
bool storesHandle(int m) { return m == 17 || m == 18; }

// Requests every number from every current mode. A refusal ends in mode 201 with m_lastError
// 201 and the list index and handle untouched; client mode 0 accepts every number.
TEST_F(NtTest, ModeRequestsFollowThePredecessorTable) {
  std::vector<int> requests = kModes;
  requests.insert(requests.end(), kNotModes.begin(), kNotModes.end());
  std::vector<std::string> wrong;
  for (int cli : {3, 1, 0}) {
    for (int req : requests) {
      for (int cur : kModes) {
        nttest::resetNetwork();
        NT_SYS& n = machine(cli);
        n.m_currentMode = cur;
        n.m_select = 5;
        n.m_handle = 6;
        n.m_localPhase = 9;
        const int r = n.modeSet(req, 77);
        const std::set<int>& pre = predecessors(req);
        const bool ok = cli == 0 || pre == kAny || pre.count(cur) == 1;
        const int phase = ok && req == 6 && cli != 0 && cli != 3 ? 15 : 0;
        const int select = ok && cli != 0 && storesSelect(req) ? 77 : 5;
        const int handle = ok && cli != 0 && storesHandle(req) ? 77 : 6;
        const int mode = ok ? req : 201;
        const int error = ok ? 200 : 201;
        if (r != 1 || n.m_currentMode != mode || n.m_status != 100 || n.m_localPhase != phase ||
            n.m_select != select || n.m_handle != handle || n.m_lastError != error) {
          wrong.push_back("cli " + std::to_string(cli) + " " + std::to_string(cur) + " -> " +
                          std::to_string(req) + ": mode " + std::to_string(n.m_currentMode) + " phase " +
                          std::to_string(n.m_localPhase) + " select " + std::to_string(n.m_select) +
                          " handle " + std::to_string(n.m_handle) + " error " +
                          std::to_string(n.m_lastError));
        }
      }
    }
  }
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

// A lobby mode's handler runs while the mode works; its number is posted in the step in which
// the handler answers 1 and is gone after the next. The character operations clear the chat's
// activity counter when they complete.
TEST_F(NtTest, LobbyModeIsPostedForOneStep) {
  for (int mode : {1, 19, 2, 3, 20, 22, 23, 4, 5, 18, 17}) {
    SCOPED_TRACE(mode);
    nttest::resetNetwork();
    NT_SYS& n = machine(3);
    pGcMainSys = &GcMainSys;
    GcMainSys.activityCount = 9;
    n.m_currentMode = 1;
    fakes().handler = [](int, s32* phase, int) { return ++*phase == 3 ? 1 : 0; };
    ASSERT_EQ(n.modeSet(mode, 4), 1);
    EXPECT_EQ(n.modeGet(), 100);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
      n.Proc();
      seen.push_back(n.modeGet());
    }
    EXPECT_EQ(seen, (std::vector<int>{100, 100, mode, 101, 101}));
    EXPECT_EQ(n.m_lastmode, mode);
    EXPECT_EQ(fakes().handled[mode], 3) << "not called once the mode has ended";
    EXPECT_EQ(fakes().lastPhase, &n.m_localPhase);
    const std::string call = "mode " + std::to_string(mode) + (storesSelect(mode) ? " select 4" : "");
    EXPECT_EQ(countCalls(call), 3);
    const bool clears = mode == 3 || mode == 20 || mode == 22 || mode == 23 || mode == 4 || mode == 18 ||
                        mode == 17;
    EXPECT_EQ(GcMainSys.activityCount, clears ? 0u : 9u);
  }
}

// The zone modes' handlers run in every step, also after they have finished; the client set-up
// and the first data load mark their progress in system information record 0 before the
// handler.
TEST_F(NtTest, ZoneModesAreSteppedEveryFrame) {
  struct Case {
    int mode;
    int before;  // an allowed current mode
    int handler; // the fake's number for the handler
    int mark;    // the progress record's second byte, 0 for none
  };
  for (Case k : {Case{6, 3, 6, 2}, Case{7, 6, 7, 7}, Case{8, 6, 8, 0}, Case{9, 7, 9, 0},
                 Case{10, 9, 10, 0}, Case{11, 9, 111, 0}, Case{14, 9, 114, 0}}) {
    SCOPED_TRACE(k.mode);
    nttest::resetNetwork();
    NT_SYS& n = machine(3);
    n.m_currentMode = k.before;
    fakes().handler = [](int, s32* phase, int) { return ++*phase >= 2 ? 1 : 0; };
    n.modeSet(k.mode, 0);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
      n.Proc();
      seen.push_back(n.modeGet());
    }
    EXPECT_EQ(seen, (std::vector<int>{100, k.mode, 101, 101}));
    EXPECT_EQ(fakes().handled[k.handler], 4);
    EXPECT_EQ(n.m_currentMode, k.mode) << "stays current until the next request";
    std::vector<std::string> marks;
    if (k.mark) {
      for (int p = 0; p < 4; ++p) marks.push_back("0:" + std::to_string(p) + "," + std::to_string(k.mark));
    }
    EXPECT_EQ(fakes().infoWrites, marks);
  }
  // The record takes the phase's low byte.
  nttest::resetNetwork();
  NT_SYS& n = machine(1);
  n.modeSet(6, 0);
  n.m_localPhase = 0x1FF;
  fakes().handler = [](int, s32*, int) { return 0; };
  n.Proc();
  EXPECT_EQ(fakes().infoWrites, std::vector<std::string>{"0:255,2"});
}

TEST_F(NtTest, ClientSetUpStartsAtPhase15OutsideTheLobbyClient) {
  for (int cli : {1, 2, 3, 4}) {
    SCOPED_TRACE(cli);
    nttest::resetNetwork();
    NT_SYS& n = machine(cli);
    n.m_currentMode = 3;
    n.m_localPhase = 7;
    n.modeSet(6, 0);
    EXPECT_EQ(n.m_localPhase, cli == 3 ? 0 : 15);
  }
}

// Mode 6 re-reads the platform's online status on the first entry of the chosen character,
// also when the request is then refused.
TEST_F(NtTest, ClientSetUpRefreshesTheOnlineStatusOnTheFirstEntry) {
  struct Case {
    int login;
    int current;
    int requested;
    int resets;
    int mode;  // the current mode afterwards
  };
  for (Case k : {Case{1, 3, 6, 1, 6}, Case{1, 9, 6, 1, 201}, Case{0, 3, 6, 0, 6}, Case{0, 9, 6, 0, 201},
                 Case{1, 6, 7, 0, 7}, Case{1, 1, 3, 0, 3}}) {
    SCOPED_TRACE(k.current * 100 + k.requested + k.login * 10000);
    nttest::resetNetwork();
    NT_SYS& n = machine(3);
    n.m_login = k.login;
    n.m_currentMode = k.current;
    EXPECT_EQ(n.modeSet(k.requested, 0), 1);
    EXPECT_EQ(countCalls("OBLSTAT_Reset"), k.resets);
    EXPECT_EQ(n.m_currentMode, k.mode);
  }
}

// A failed handler gives mode 203, posted in the same step; the next step passes to mode 0,
// which loads the system information records and posts nothing.
TEST_F(NtTest, FailedHandlerPostsItsErrorOnceThenRests) {
  struct Case {
    int mode;
    int before;
  };
  for (Case k : {Case{3, 1}, Case{1, 0}, Case{9, 7}, Case{6, 3}}) {
    SCOPED_TRACE(k.mode);
    nttest::resetNetwork();
    NT_SYS& n = machine(3);
    n.m_currentMode = k.before;
    fakes().handler = [](int, s32* phase, int) { return ++*phase == 2 ? -1 : 0; };
    n.modeSet(k.mode, 0);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
      n.Proc();
      seen.push_back(n.modeGet());
    }
    EXPECT_EQ(seen, (std::vector<int>{100, 203, 101, 101, 101}));
    EXPECT_EQ(n.m_lastError, 203);
    EXPECT_EQ(n.m_currentMode, 0);
    EXPECT_EQ(n.m_lastmode, 203);
    EXPECT_EQ(countCalls("VmInfoStart 0"), 2);
    EXPECT_EQ(countCalls("VmInfoStart 2"), 2);
  }
}

// A handler that fails after its mode was replaced (here by a forced end it asked for) does
// not turn the machine into 203.
TEST_F(NtTest, FailureOfAReplacedModeIsIgnored) {
  NT_SYS& n = machine(3);
  n.m_currentMode = 7;
  n.modeSet(9, 0);
  fakes().handler = [](int mode, s32*, int) {
    if (mode != 9) return 0;
    g_pNtSys->modeSet(12, 0);
    return -1;
  };
  n.Proc();
  EXPECT_EQ(n.m_currentMode, 12);
  EXPECT_EQ(n.m_lastError, 200);
  EXPECT_EQ(countCalls("mode 112"), 1) << "the forced end runs in the same step";
}

TEST_F(NtTest, IdleModePostsZeroOnce) {
  NT_SYS& n = machine(3);
  n.m_currentMode = 2;
  n.modeSet(0, 0);
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    n.Proc();
    seen.push_back(n.modeGet());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 101, 101}));
  EXPECT_EQ(callsOf({"VmInfoStart", "mode"}),
            (std::vector<std::string>{"VmInfoStart 0", "VmInfoStart 2", "VmInfoStart 0", "VmInfoStart 2",
                                      "VmInfoStart 0", "VmInfoStart 2"}));
}

// Without a network every requested mode ends in the next step with its own number; no
// handler runs and the zone connection is not asked.
TEST_F(NtTest, ClientModeZeroEndsEveryModeAtTheNextStep) {
  NT_SYS& n = machine(0);
  ASSERT_EQ(n.m_currentMode, 3);
  for (int mode : {5, 9, 13, 201}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(n.modeSet(mode, 0), 1);
    EXPECT_EQ(n.modeGet(), 100);
    n.Proc();
    EXPECT_EQ(n.modeGet(), mode);
    n.Proc();
    EXPECT_EQ(n.modeGet(), 101);
  }
  EXPECT_EQ(fakes().calls, std::vector<std::string>{});
}

// In the zone mode the zone connection's reports switch the machine to the zone change or the
// log-out, whose handler runs in the same step; the log-out disposition is used once.
TEST_F(NtTest, ZoneChangeAndLogOutAreTakenOverFromTheZoneMode) {
  struct Case {
    const char* name;
    int zoneChanges, logouts, stts;
    int mode;        // the machine's mode after the step
    const char* call;  // the handler call of that step
  };
  for (Case k : {Case{"change", 1, 0, 0, 10, "mode 10"}, Case{"logout", 0, 1, 0, 14, "mode 114"},
                 Case{"to the platform", 0, 1, 1, 11, "mode 111"}}) {
    SCOPED_TRACE(k.name);
    nttest::resetNetwork();
    NT_SYS& n = machine(3);
    n.m_currentMode = 7;
    n.modeSet(9, 0);
    n.Proc();
    n.m_localPhase = 40;
    fakes().handler = [](int, s32* phase, int) {
      ++*phase;
      return 1;
    };
    n.setLogoutStts(k.stts);
    fakes().zoneChanges = k.zoneChanges;
    fakes().logouts = k.logouts;
    fakes().calls.clear();
    n.Proc();
    EXPECT_EQ(n.m_currentMode, k.mode);
    EXPECT_EQ(n.modeGet(), k.mode);
    EXPECT_EQ(n.m_localPhase, 1) << "started anew";
    EXPECT_EQ(n.m_logoutstts, 0);
    EXPECT_EQ(n.m_lastError, 200);
    EXPECT_EQ(callsOf({"is", "mode"}), (std::vector<std::string>{"isZoneChange", "isLogout", k.call}));
  }
}

// A zone change or log-out reported outside the zone mode ends in mode 201: it is posted in
// that step, a caller waiting for 201 or more sees it, and the next step rests in mode 0.
TEST_F(NtTest, ZoneReportOutsideTheZoneModeIsPostedAsRefused) {
  struct Case {
    int current, before;
    int zoneChanges, logouts;
  };
  for (Case k : {Case{7, 6, 1, 0}, Case{7, 6, 0, 1}, Case{2, 1, 1, 0}, Case{10, 9, 0, 1}}) {
    SCOPED_TRACE(k.current * 10 + k.zoneChanges);
    nttest::resetNetwork();
    NT_SYS& n = machine(3);
    n.m_currentMode = k.before;
    n.modeSet(k.current, 0);
    fakes().handler = [](int, s32*, int) { return 0; };
    n.setLogoutStts(1);
    fakes().zoneChanges = k.zoneChanges;
    fakes().logouts = k.logouts;
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
      n.Proc();
      seen.push_back(n.modeGet());
    }
    EXPECT_EQ(seen, (std::vector<int>{201, 101, 101}));
    EXPECT_EQ(n.m_lastError, 201);
    EXPECT_EQ(n.m_currentMode, 0);
    if (k.logouts) {
      EXPECT_EQ(n.m_logoutstts, 0);
    }
  }
}

// The forced ends and the error modes do not ask the zone connection for its reports.
TEST_F(NtTest, ForcedEndsAndErrorsLeaveTheReportsWaiting) {
  for (int mode : {12, 21, 201, 202, 203}) {
    SCOPED_TRACE(mode);
    nttest::resetNetwork();
    NT_SYS& n = machine(3);
    n.m_currentMode = 9;
    fakes().handler = [](int, s32*, int) { return 0; };
    n.modeSet(mode, 0);
    fakes().zoneChanges = 1;
    fakes().logouts = 1;
    n.Proc();
    EXPECT_EQ(countCalls("isZoneChange"), 0);
    EXPECT_EQ(countCalls("isLogout"), 0);
    EXPECT_EQ(fakes().zoneChanges, 1);
  }
}

// A request refused between two steps is posted as 201 in the next step, as an error mode a
// caller asks for is; then the machine rests in mode 0 without posting 0.
TEST_F(NtTest, ErrorModeEnteredBetweenStepsIsPostedOnce) {
  struct Case {
    int requested;
    int posted;
  };
  for (Case k : {Case{3, 201}, Case{9, 201}, Case{202, 202}, Case{203, 203}, Case{201, 201}}) {
    SCOPED_TRACE(k.requested);
    nttest::resetNetwork();
    NT_SYS& n = machine(3);
    ASSERT_EQ(n.m_currentMode, 0);
    EXPECT_EQ(n.modeSet(k.requested, 7), 1);
    EXPECT_EQ(n.m_select, 0);
    EXPECT_EQ(n.m_lastError, k.requested == 3 || k.requested == 9 ? 201 : 200);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
      n.Proc();
      seen.push_back(n.modeGet());
    }
    EXPECT_EQ(seen, (std::vector<int>{k.posted, 101, 101, 101}));
    EXPECT_EQ(n.m_currentMode, 0);
  }
}

// The two forced ends run their handler in every step, after the step's own dispatch; their
// number is posted when it answers 1. A failure there gives 203, which the next step posts.
TEST_F(NtTest, ForcedEndsAreSteppedUntilReplaced) {
  struct Case {
    int mode;
    int failAt;  // the call that answers -1, 0 for none
    std::vector<int> seen;
  };
  for (const Case& k : {Case{12, 0, {100, 12, 101, 101}}, Case{21, 0, {100, 21, 101, 101}},
                        Case{12, 1, {100, 203, 101, 101}}}) {
    SCOPED_TRACE(k.mode * 10 + k.failAt);
    nttest::resetNetwork();
    NT_SYS& n = machine(3);
    n.m_currentMode = 9;
    n.modeSet(k.mode, 0);
    static int failAt;
    failAt = k.failAt;
    fakes().handler = [](int, s32* phase, int) {
      ++*phase;
      if (*phase == failAt) return -1;
      return *phase >= 2 ? 1 : 0;
    };
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
      n.Proc();
      seen.push_back(n.modeGet());
    }
    EXPECT_EQ(seen, k.seen);
    EXPECT_EQ(fakes().handled[100 + k.mode], k.failAt ? 1 : 4) << "once a step";
  }
}

TEST_F(NtTest, ProgressStepsPerMode) {
  const std::map<int, int> steps = {{1, 21}, {19, 4}, {2, 4}, {3, 22}, {20, 10}, {22, 10}, {23, 2},
                                    {4, 10}, {18, 2}, {17, 4}, {5, 2}};
  for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 9, 12, 17, 18, 19, 20, 22, 23, 201, 13, -1}) {
    auto it = steps.find(mode);
    EXPECT_EQ(NtSys.getTotalModePhase(mode), it == steps.end() ? 1 : it->second) << mode;
  }
}

TEST_F(NtTest, SmallAccessors) {
  NT_SYS& n = machine(3);
  EXPECT_STREQ(n.getInfoMationString(), "connecting");
  n.m_oblcon = 1;
  EXPECT_EQ(n.getOBLCON(), 1);
  EXPECT_EQ(n.setLogoutStts(5), 1);
  EXPECT_EQ(n.m_logoutstts, 5);
  EXPECT_EQ(n.setZoneChangeState(12, 3, 1.5f, -2.0f, 3.25f, 0.5f), 1);
  EXPECT_EQ(fakes().calls, std::vector<std::string>{"change 12 3 1.5 -2 3.25 0.5"});
  // Without a zone connection there is nothing to write the destination into.
  NtSysHooks h = ntGetHooks();
  h.zone.gcZoneChangeStateSet = NtZoneHooks{}.gcZoneChangeStateSet;
  ntSetHooks(h);
  EXPECT_EQ(n.setZoneChangeState(12, 3, 0, 0, 0, 0), 0);
  EXPECT_EQ(n.IsActive(), 0);
}

// The scene starts from the zone flag word: a log-in from the platform (flag 0x0200) or from a
// job change (0x2000) whose scene has not run (0x0400, 0x4000).
TEST_F(NtTest, FadeOutStartsWhenTheFlagsAskForTheScene) {
  struct Case {
    u32 flags;
    bool scene;
  };
  for (Case k : {Case{0, false}, Case{0x0200, true}, Case{0x0600, false}, Case{0x2000, true},
                 Case{0x6000, false}, Case{0x2400, true}, Case{0x4200, true}, Case{0x6600, false},
                 Case{0x0400, false}, Case{0x4000, false}, Case{0x0001, false}}) {
    SCOPED_TRACE(k.flags);
    nttest::resetNetwork();
    NT_SYS& n = machine(3);
    fakes().zoneFlags = k.flags;
    EXPECT_EQ(n.Proc(), 1);
    EXPECT_EQ(n.m_Step, k.scene ? 1u : 0u);
    EXPECT_EQ(fakes().fade, k.scene ? 1 : 0);
  }
}

// ---- On a console: the real start-up ------------------------------------------------------

class NtSysConsole : public NtConsoleTest {};

TEST_F(NtSysConsole, InitSetsTheMachineForItsClientMode) {
  struct Case {
    const char* line;
    int cli, mode, oblcon;
  };
  for (Case k : {Case{"-net 3", 3, 0, 0}, Case{"-net 1", 1, 3, 0}, Case{"", 1, 3, 0}, Case{"-net 2", 2, 3, 0}}) {
    SCOPED_TRACE(k.line);
    nttest::resetNetwork();
    runConsole([&] {
      NT_SYS& n = NtSys;
      // What Init sets, and what it leaves.
      n.m_Step = 2;
      n.m_localPhase = 8;
      n.m_lastmode = 5;
      std::strcpy(n.ErrFileName, "old");
      n.m_select = 4;
      n.m_ret = 3;
      n.m_status = 100;
      n.m_lastError = 203;
      n.m_logoutstts = 1;
      n.m_clientcode = 4;
      n.m_OblIrcResult = 7;
      n.m_login = 1;
      n.m_handle = 6;
      n.m_SrvExCode = 11;
      n.m_CliExCode = 12;
      nttest::NtConsoleTest::start(k.line);
      EXPECT_EQ(g_pNtSys, &NtSys);
      EXPECT_EQ(pNtSys2, &NtSys2);
      EXPECT_EQ(NtSys2.NetFlg, 1);
      EXPECT_EQ(n.IsActive(), 1);
      EXPECT_EQ(n.m_Step, 0u);
      EXPECT_EQ(n.m_localPhase, 0);
      EXPECT_EQ(n.m_lastmode, 0);
      EXPECT_STREQ(n.ErrFileName, "");
      EXPECT_EQ(n.m_select, 0);
      EXPECT_EQ(n.m_currentMode, k.mode);
      EXPECT_EQ(n.m_ret, -1);
      EXPECT_EQ(n.m_status, 101);
      EXPECT_EQ(n.m_lastError, 200);
      EXPECT_EQ(n.m_climode, k.cli);
      EXPECT_EQ(n.m_zonemode, 0);
      EXPECT_EQ(n.m_logoutstts, 0);
      EXPECT_EQ(n.m_oblcon, k.oblcon);
      EXPECT_EQ(n.m_clientcode, 1);
      EXPECT_EQ(n.m_OblIrcResult, 0);
      EXPECT_EQ(n.m_login, 1);
      EXPECT_EQ(n.m_handle, 6);
      EXPECT_EQ(n.m_SrvExCode, 11u);
      EXPECT_EQ(n.m_CliExCode, 12u);
      EXPECT_EQ(n.modeGet(), 101);
      n.End();
    });
  }
}

// A start-up that fails still gives a running machine, but one whose end stops nothing.
TEST_F(NtSysConsole, FailedStartLeavesTheServicesToNobody) {
  runConsole([&] {
    nttest::NtConsoleTest::start("-net 4");
    EXPECT_EQ(pNtSys2, nullptr);
    EXPECT_EQ(NtSys2.NetFlg, 0);
    EXPECT_EQ(NtSys.IsActive(), 1);
    EXPECT_EQ(NtSys.m_climode, 4);
    EXPECT_EQ(logged("ntsys(88):ERR_GOTO"), 1);
    fakes().calls.clear();
    NtSys.End();
    EXPECT_EQ(fakes().calls, std::vector<std::string>{});
    ntGameEnd();  // what the failed start left running
  });
}

// The end stops the services once, whether the program's exit or the object's destructor
// comes first.
TEST_F(NtSysConsole, EndStopsTheServicesOnce) {
  runConsole([&] {
    nttest::NtConsoleTest::start("-net 3");
    fakes().calls.clear();
    EXPECT_EQ(NtSys.End(), 1);
    const std::vector<std::string> stop = {"gcCacheTerminate", "FDtVmTerminate", "gcOblMessageTerm 1",
                                           "gcLoginProcBreak"};
    EXPECT_EQ(fakes().calls, stop);
    EXPECT_EQ(pNtSys2, nullptr);
    EXPECT_EQ(NtSys.End(), 1);
    { NT_SYS other; }
    EXPECT_EQ(fakes().calls, stop);
    EXPECT_EQ(pUdpSys, nullptr) << "the UDP transport went with the first end";
  });
}

// Each step runs the per-frame services before the mode's handler; without a network they do
// not run, nor does the platform's regular task.
TEST_F(NtSysConsole, PerFrameServicesRunBeforeTheHandlerExceptWithoutNetwork) {
  static int regularTasks;
  struct Case {
    const char* line;
    bool services;
  };
  for (Case k : {Case{"-net 3", true}, Case{"-net 0", false}}) {
    SCOPED_TRACE(k.line);
    nttest::resetNetwork();
    runConsole([&] {
      nttest::NtConsoleTest::start(k.line);
      NT_SYS& n = NtSys;
      regularTasks = 0;
      kvOblSetContentsRegularTaskFunc([] { return ++regularTasks; });
      n.m_oblcon = 1;  // the platform owns the connection
      if (k.services) {
        n.modeSet(1, 0);
      } else {
        n.modeSet(5, 0);
      }
      fakes().calls.clear();
      n.Proc();
      kvOblSetContentsRegularTaskFunc(nullptr);
      if (k.services) {
        EXPECT_EQ(regularTasks, 1);
        EXPECT_EQ(fakes().calls, (std::vector<std::string>{"isZoneChange", "isLogout", "gcCacheProc",
                                                           "FDtVmProc", "gcOblMessageProc", "mode 1"}));
        EXPECT_EQ(n.modeGet(), 1);
        EXPECT_EQ(pTimeSys->State, NT_TIME_STATE_NORMAL) << "the network clock ran";
      } else {
        EXPECT_EQ(regularTasks, 0);
        EXPECT_EQ(fakes().calls, std::vector<std::string>{});
        EXPECT_EQ(n.modeGet(), 5);
        EXPECT_EQ(pTimeSys->State, NT_TIME_STATE_NONE);
      }
      n.End();
    });
  }
}

// After a log-in in a return state: the fade-out, then the scene, which calls Proc in its own
// frames (only the four services run then), then the flags that mark it done.
TEST_F(NtSysConsole, JobChangeSceneTakesTheFrameLoop) {
  for (u32 flag : {0x0200u, 0x2000u}) {
    SCOPED_TRACE(flag);
    nttest::resetNetwork();
    runConsole([&] {
      nttest::NtConsoleTest::start("-net 1");
      NT_SYS& n = NtSys;
      fakes().handler = [](int, s32*, int) { return 1; };
      for (int mode : {6, 7, 9}) {
        n.modeSet(mode, 0);
        n.Proc();
        ASSERT_EQ(n.modeGet(), mode);
      }
      fakes().calls.clear();
      fakes().zoneFlags = flag;
      static std::vector<std::string> inScene;
      inScene.clear();
      fakes().jobChange = [] {
        for (int i = 0; i < 3; ++i) {
          const char r = NtSys.Proc();
          inScene.push_back(std::to_string(NtSys.m_Step) + ":" + std::to_string(r));
        }
        fakes().oblProc = 0;
        inScene.push_back("fail:" + std::to_string(NtSys.Proc()));
        fakes().oblProc = 1;
      };
      n.Proc();  // the fade-out starts
      EXPECT_EQ(n.m_Step, 1u);
      n.Proc();  // still fading
      EXPECT_EQ(n.m_Step, 1u);
      fakes().fade = 0;
      n.Proc();  // the fade has ended
      EXPECT_EQ(n.m_Step, 2u);
      n.Proc();  // the scene
      EXPECT_EQ(n.m_Step, 0u);
      EXPECT_EQ(inScene, (std::vector<std::string>{"4:1", "4:1", "4:1", "fail:0"}));
      EXPECT_EQ(callsOf({"mode", "fade", "Cli", "Rozeva", "gcZone", "flags"}),
                (std::vector<std::string>{
                    "mode 9", "fade 1",                   // step 0
                    "mode 9", "CliLocalTask",             // step 1, fading
                    "mode 9", "CliLocalTask",             // step 1, done
                    "mode 9", "CliLocalTask", "RozevaJobChange",  // step 2
                    "gcZoneOBLProc", "gcZoneOBLProc", "gcZoneOBLProc", "gcZoneOBLProc",
                    "RozevaJobChange end", "gcZoneBackUpPos", "flags |= 0x4000", "flags |= 0x0400",
                    "flags |= 0x0001"}));
      fakes().calls.clear();
      n.Proc();  // the flags now say the scene has run
      EXPECT_EQ(n.m_Step, 0u);
      EXPECT_EQ(callsOf({"mode", "fade", "Cli", "Rozeva"}), std::vector<std::string>{"mode 9"});
      n.End();
    });
  }
}

}  // namespace
