// The lobby task's life cycle on the network mode machine with scripted lobby handlers: the
// log-in, the character list and the selection a frame at a time, the switcher's block given
// back, the failure ends, the character the settings pick, the empty list, and the lobby's
// frame waits.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "main/actor/actor.h"
#include "main/core/pad.h"
#include "main/platform/sys/kv_services.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/boot/boot_fixture.h"
#include "tests/main/faq/error_ring.h"

namespace boottest {
namespace lobbytest {

// The lobby alone: the network started for the lobby client, then each frame the network
// step and one _EfLobbyMain, as the main flow runs them (without the frame's main idle).
struct Lobby {
  explicit Lobby(const char* name) : c(makeRoot(rootDir(name))) {
    std::snprintf(sCommandLine, sizeof sCommandLine, "-net 3");
  }
  // Runs the lobby until it ends (or `limit` frames); body sees the console before the lobby
  // starts and after it ends.
  void run(int limit = 100) {
    c.run([&] {
      startBeforeFlow();
      NtSys.Init();
      blocksBefore = QeCheckHeap(QeDataMcb::head);
      freeBefore = QeMcb::GetMaxFreeSize(QeDataMcb::head);
      _EfLobbyInit(0);
      blocksDuring = QeCheckHeap(QeDataMcb::head);
      for (frame = 1; frame <= limit; ++frame) {
        g_pNtSys->Proc();
        result = _EfLobbyMain();
        if (result != 0) break;
      }
      blocksAfter = QeCheckHeap(QeDataMcb::head);
      freeAfter = QeMcb::GetMaxFreeSize(QeDataMcb::head);
      select = g_pNtSys->m_select;
      NtSys.End();
      kvUninitTimer();
      kvSysMemUnInit();
    });
  }
  bool logged(const std::string& text) const { return log.lines().find(text) != std::string::npos; }

  Console c;
  ScriptNt nt;
  eetest::LogCapture log;
  int frame = 0, result = 0, select = -1;
  int blocksBefore = 0, blocksDuring = 0, blocksAfter = 0, freeBefore = 0, freeAfter = 0;
};

TEST(Lobby, SignsInListsAndSelectsAFrameAtATimeAndGivesTheBlockBack) {
  Lobby l("lobby_ok");
  // The log-in takes three frames and shows two progress texts.
  l.nt.characters = {{"Alto", "Sample"}, {"Bria", "Second"}};
  l.nt.answer = [&l](int mode, int calls) {
    if (mode != 1) return 1;
    l.nt.progress = calls < 2 ? "Looking up the lobby" : "Signing in";
    return calls == 2 ? 1 : 0;
  };
  l.run();
  // Frame 1 asks for the log-in; frames 2 to 4 run it; frame 5 runs the selection.
  EXPECT_EQ(l.result, 1);
  EXPECT_EQ(l.frame, 5);
  EXPECT_EQ(l.nt.sets, (std::vector<int>{1, 3}));
  EXPECT_EQ(l.select, 0);
  EXPECT_EQ(l.nt.version, "Unknown");  // no file manager, no version
  EXPECT_EQ(l.nt.terminates, 0);
  const std::string want =
      "lobby: Looking up the lobby\nlobby: Signing in\nlobby: 2 characters\nlobby: 0 Alto Sample\n"
      "lobby: 1 Bria Second\nlobby: select 0\n";
  EXPECT_NE(l.log.lines().find(want), std::string::npos) << l.log.lines();
  // One block of the switcher in the bottom of the data heap while the lobby ran; none after.
  EXPECT_EQ(l.blocksDuring, l.blocksBefore + 1);
  EXPECT_EQ(l.blocksAfter, l.blocksBefore);
  EXPECT_EQ(l.freeAfter, l.freeBefore);
  EXPECT_EQ(task_buff, nullptr);
  EXPECT_EQ(task_func_ofs[0], nullptr);
}

TEST(Lobby, AFailedModeRaisesTheLobbyErrorClosesTheConnectionAndEnds) {
  struct Case {
    int failing;  // the mode whose handler fails
    int code;     // the lobby client's error
    int raised;   // the disposition and the logged code
  };
  // The lobby client's codes reach the lobby's texts at 3000 and up; 108 and the platform's
  // negative codes are raised as they are.
  for (Case k : {Case{1, 101, 3101}, Case{1, 108, 108}, Case{1, -5, -5}, Case{3, 316, 3316}}) {
    SCOPED_TRACE(k.code);
    Lobby l("lobby_fail");
    l.nt.lastError = k.code;
    l.nt.answer = [k](int mode, int) { return mode == k.failing ? -1 : 1; };
    l.run();
    EXPECT_EQ(l.result, -1);
    EXPECT_EQ(l.frame, k.failing == 1 ? 2 : 3);
    EXPECT_TRUE(l.logged("lobby: error " + std::to_string(k.raised) + "\n")) << l.log.lines();
    EXPECT_TRUE(faqtest::reported(k.raised));
    EXPECT_EQ(l.nt.terminates, 1);
    EXPECT_EQ(l.blocksAfter, l.blocksBefore);
  }
}

TEST(Lobby, TheSettingPicksTheNamedCharacter) {
  struct Case {
    const char* setting;
    int select;  // -1: none is named, the lobby ends
  };
  for (Case k : {Case{"", 0}, Case{"Cato", 2}, Case{"1", 1}, Case{"Nobody", -1}, Case{"3", -1}}) {
    SCOPED_TRACE(k.setting);
    Lobby l("lobby_pick");
    EfLobbySettings s;
    std::snprintf(s.character, sizeof s.character, "%s", k.setting);
    EfSetLobbySettings(s);
    l.nt.characters = {{"Alto", "Sample"}, {"Bria", "Sample"}, {"Cato", "Sample"}};
    l.run();
    if (k.select >= 0) {
      EXPECT_EQ(l.result, 1);
      EXPECT_EQ(l.select, k.select);
      EXPECT_EQ(l.nt.sets, (std::vector<int>{1, 3}));
    } else {
      EXPECT_EQ(l.result, -1);
      EXPECT_TRUE(l.logged(std::string("lobby: no character \"") + k.setting + "\"\n")) << l.log.lines();
      EXPECT_EQ(l.nt.sets, (std::vector<int>{1}));
      EXPECT_EQ(l.nt.terminates, 1);
    }
  }
}

TEST(Lobby, AnEmptyListEndsTheLobby) {
  Lobby l("lobby_empty");
  EfSetLobbySettings(EfLobbySettings{});
  l.nt.characters.clear();
  l.run();
  EXPECT_TRUE(l.logged("lobby: 0 characters\n"));
  EXPECT_EQ(l.result, -1);
  EXPECT_TRUE(l.logged("lobby: no character\n"));
  EXPECT_EQ(l.nt.sets, (std::vector<int>{1}));
  EXPECT_EQ(l.nt.terminates, 1);
  EXPECT_FALSE(faqtest::reported(3113));  // nothing failed: no error is raised
}

TEST(Lobby, WithoutRoomForTheSwitcherTheLobbyEndsAtOnce) {
  Console c(makeRoot(rootDir("lobby_full")));
  eetest::LogCapture log;
  int result = 0;
  c.run([&] {
    QeInitHeaps();
    std::vector<void*> held;
    while (void* p = QeGetMem(64u << 10, MEM_LOWER)) held.push_back(p);
    _EfLobbyInit(0);
    result = _EfLobbyMain();
    for (void* p : held) QeFreeMem(p);
  });
  EXPECT_EQ(result, -1);
  EXPECT_NE(log.lines().find("lobby: no task\n"), std::string::npos) << log.lines();
}

// The lobby's waits: _EfIdleLoop yields until its flag is 1 (at least once), or once.
int g_flag = 0;
std::vector<int> g_waits;
void waiter(s32, s32, s32, s32) {
  _EfIdleLoop(nullptr);
  g_waits.push_back(task_this->loop);
  _EfIdleLoop(&g_flag);
  g_waits.push_back(task_this->loop);
  _EfIdleLoop(&g_flag);  // already 1: still one frame
  g_waits.push_back(task_this->loop);
}

TEST(Lobby, IdleLoopsWaitForTheirFlagAFrameAtATime) {
  Console c(makeRoot(rootDir("lobby_idle")));
  c.run([] {
    QeInitHeaps();
    g_flag = 0;
    g_waits.clear();
    movie_memory_func_set(_tmpmalloc, _tmpfree);
    sa_task_start();
    SA_TASK* t = sa_task_init(1);
    ASSERT_NE(t, nullptr);
    t->task_create(waiter, 0, 0);
    for (int pass = 1; pass <= 8; ++pass) {
      if (pass == 5) g_flag = 1;
      t->task_main();
    }
    t->task_end();
  });
  EXPECT_EQ(g_waits, (std::vector<int>{2, 5, 6}));
}

}  // namespace lobbytest
}  // namespace boottest

namespace boottest {
namespace lobbytest {

// The account window's texts come from the settings (the server from the lobby's address when
// not set) and make the network command line; the password never reaches the log.
TEST(DbAccount, TheSettingsMakeTheCommandLineAndThePasswordStaysOutOfTheLog) {
  struct Case {
    const char* server;  // dbaccount-server; empty: the lobby's address
    const char* port;
    const char* line;
  };
  for (Case k : {Case{"", "", "-net 3 -f -ip 192.0.2.9 -port 6000 -pass Zq9-secret -print -accunt Tester01 -x 5"},
                 Case{"198.51.100.4", "7001", "-net 3 -f -ip 198.51.100.4 -port 7001 -pass Zq9-secret -print -accunt Tester01 -x 5"}}) {
    SCOPED_TRACE(k.line);
    console::launcher::LaunchOptions o;
    o.servers["lobby"] = {"192.0.2.9", 6000};
    o.settings["login"] = "-name Tester01 -accunt 0123abcd";
    o.settings["platform-id-prefix"] = "pp";
    if (*k.server) o.settings["dbaccount-server"] = k.server;
    if (*k.port) o.settings["dbaccount-port"] = k.port;
    o.settings["dbaccount-account"] = "Tester01 -x 5";
    o.settings["dbaccount-password"] = "Zq9-secret";
    Console c(makeRoot(rootDir("dbaccount")), o);
    ScriptNt nt;
    nt.answer = visits({21});
    eetest::LogCapture log;
    c.run([] { runMain(); });
    EXPECT_STREQ(sCommandLine, k.line);
    EXPECT_EQ(count(trace(), "zone"), 1);
    EXPECT_EQ(log.lines().find("Zq9-secret"), std::string::npos);
    EXPECT_EQ(log.tty().find("Zq9-secret"), std::string::npos);
  }
}

}  // namespace lobbytest
}  // namespace boottest
