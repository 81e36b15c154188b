// The lobby task over the whole game: the patch start's question and log-in, the menu over the
// title demo, the screens' results leading on to the world or out, the notices of the patch
// start, the second entry's log-in, the log-in phases by operation; and the task's own ends, frame
// waits and the account window.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/iop/sound.h"
#include "main/actor/actor.h"
#include "main/core/pad.h"
#include "main/platform/sys/kv_services.h"
#include "main/sound/sound.h"
#include "main/text/strings.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/boot/boot_fixture.h"
#include "tests/main/faq/error_ring.h"
#include "tests/main/windows/lobby/lobby_fixture.h"

namespace lobbytest {
namespace {

using namespace boottest;

// The help line's numbers of the lobby menu's items.
constexpr int kMenuHelp = 12;

TEST(Lobby, ThePatchStartAsksTheClientCodeSignsInAndOpensTheMenuOverTheDemo) {
  struct Case {
    LANGUAGE lang;
    short button;  // the question's answer: 1 yes, 2 no (the cursor's start)
    int clientCode;
  };
  // Yes switches the connection to the other language's client code.
  for (Case k : {Case{LANGUAGE_ENGLISH, 2, 4}, Case{LANGUAGE_ENGLISH, 1, 1}, Case{LANGUAGE_JAPANESE, 2, 1},
                 Case{LANGUAGE_JAPANESE, 1, 4}}) {
    SCOPED_TRACE(testing::Message() << k.lang << " " << k.button);
    LobbyGame g("lobby_patch", false);
    int asked = -1, cursor = -1, signedIn = -1, menu = -1, menuHour = -1, help = -1;
    bool demoAtMenu = false, helpLine = false, demoInZone = true;
    g.frame = [&](int frame) {
      if (frame == 1) app.lang_kind = k.lang;
      if (asked < 0 && waits(g_pEfYesNoMenu)) {
        asked = frame;
        cursor = g_pEfYesNoMenu->m_select;
        press(g_pEfYesNoMenu, kEfKeyOk, k.button);
      }
      if (signedIn < 0 && g_DuMenuMng.IsDrawWindow(kEfNetWaitId)) signedIn = frame;
      if (menu < 0 && waits(g_pEfLobbyMenu)) {
        menu = frame;
        menuHour = clockHour();
        demoAtMenu = title_demo != nullptr;
        helpLine = g_DuMenuMng.IsDrawWindow(kEfHelpLineId) != 0;
        help = g_pEfPatchSub4 ? g_pEfPatchSub4->m_helpno : -1;
        press(g_pEfLobbyMenu, kEfKeyOk, 1);
      }
      if (app.app_phase == APP_ZONEIN) demoInZone = title_demo != nullptr;
    };
    g.run();
    EXPECT_EQ(g_pNtSys ? g_pNtSys->m_clientcode : -1, k.clientCode);
    EXPECT_EQ(cursor, 1) << "the cursor starts on no";
    // The question, then the log-in, then the menu over the demo at half past noon.
    EXPECT_GT(asked, 0);
    EXPECT_GT(signedIn, asked);
    EXPECT_GT(menu, signedIn);
    EXPECT_EQ(menuHour, 12);
    EXPECT_TRUE(demoAtMenu);
    EXPECT_TRUE(helpLine);
    EXPECT_EQ(help, kMenuHelp);
    // The patch start's log-in, the handle-name screens' log-in and selection, the world.
    ASSERT_GE(g.nt.sets.size(), 3u);
    EXPECT_EQ(std::vector<int>(g.nt.sets.begin(), g.nt.sets.begin() + 3), (std::vector<int>{1, 1, 3}));
    EXPECT_EQ(g.zones(), 1);
    EXPECT_FALSE(demoInZone) << "the demo ended with the lobby";
    app.lang_kind = LANGUAGE_ENGLISH;
  }
}

// What the screens were asked, in order: the screen, the clock's hour, whether the demo ran.
struct Call {
  std::string screen;
  int hour;
  bool demo;
  bool operator==(const Call&) const = default;
};
// The screens' answers in turn (none left: -2).
struct Answers {
  std::vector<int> menu, select, make, hn;
};
struct Script {
  Answers a;
  std::vector<Call> calls;
  std::vector<int> musicAtMenu;  // the tune last asked for as each menu opens
  std::vector<const void*> demos;  // the demo's file at each call
};
Script* g_script = nullptr;

void record(const char* screen) {
  g_script->calls.push_back({screen, clockHour(), title_demo != nullptr});
  g_script->demos.push_back(title_demo);
}

int next(std::vector<int>& answers, const char* screen) {
  record(screen);
  if (answers.empty()) return -2;
  const int r = answers.front();
  answers.erase(answers.begin());
  return r;
}

// A screen that leads to the world selects the character first.
int selecting(int answer, int success) {
  if (answer == success && EfNetLoginPhase(0, 1, 0, 1, 0) < 0) return -2;
  return answer;
}

constexpr int kOtherTune = 109;

std::ostream& operator<<(std::ostream& o, const Call& c) { return o << c.screen << "@" << c.hour << (c.demo ? "+demo" : ""); }

TEST(Lobby, TheScreensResultsLeadToTheWorldBackToTheMenuOrOut) {
  struct Case {
    const char* name;
    Answers answers;
    std::vector<Call> calls;
    bool world;  // the lobby ended in the world; else it ended (the link closed)
  };
  const Call menu{"menu", 12, true}, select{"select", 15, false}, make{"make", 6, false},
      del{"delete", 17, false};
  const Case cases[] = {
      {"leave", {{3}, {}, {}, {}}, {menu}, false},
      {"lost link", {{-2}, {}, {}, {}}, {menu}, false},
      {"select plays", {{0}, {2}, {}, {}}, {menu, select}, true},
      {"select to names", {{0}, {1}, {}, {0}}, {menu, select, {"hn 0", 12, true}}, true},
      {"names back", {{0, 3}, {1}, {}, {-1}}, {menu, select, {"hn 0", 12, true}, menu}, false},
      {"names fail", {{0}, {1}, {}, {-2}}, {menu, select, {"hn 0", 12, true}}, false},
      {"select fails", {{0}, {-2}, {}, {}}, {menu, select}, false},
      {"select back", {{0, 3}, {0}, {}, {}}, {menu, select, menu}, false},
      {"create plays", {{1}, {}, {1}, {0}}, {menu, make, {"hn 1", 12, true}}, true},
      {"create back", {{1, 3}, {}, {1}, {-1}}, {menu, make, {"hn 1", 12, true}, menu}, false},
      {"create cancelled", {{1, 3}, {}, {0}, {}}, {menu, make, menu}, false},
      {"delete", {{2, 3}, {}, {}, {}}, {menu, del, menu}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Script s{k.answers, {}, {}, {}};
    g_script = &s;
    EfScreenProcs procs;
    procs.lobby_menu = [] {
      g_script->musicAtMenu.push_back(QeMusicServer::last_request);
      return next(g_script->a.menu, "menu");
    };
    procs.select = [] { return selecting(next(g_script->a.select, "select"), 2); };
    procs.char_make = [] { return next(g_script->a.make, "make"); };
    procs.delete_menu = [] {
      record("delete");
      return 0;
    };
    procs.hn_menu = [](int from) {
      // The handle-name screens play a tune of their own.
      QeMusicServer::Play(kOtherTune, 127, 0, 0, 0);
      return selecting(next(g_script->a.hn, from == 0 ? "hn 0" : "hn 1"), 0);
    };
    LobbyGame g("lobby_screens");
    EfSetScreenProcs(procs);
    int closed = -1;  // the connection's stops when the lobby ended
    g.frame = [&](int) {
      if (closed < 0 && lobby_result != 0) closed = g.nt.terminates;
    };
    g.run();
    EfSetScreenProcs({});
    g_script = nullptr;
    EXPECT_EQ(s.calls, k.calls);
    EXPECT_EQ(g.zones(), k.world ? 1 : 0);
    // A lobby that ends closes its connection.
    EXPECT_EQ(closed, k.world ? 0 : 1);
    EXPECT_EQ(count(trace(), "power-off exit"), k.world ? 0 : 1);
    // Every visit of the menu hears the lobby's tune: back from the handle names reached from
    // creation it is asked for again, from select it is not.
    ASSERT_FALSE(s.musicAtMenu.empty());
    EXPECT_EQ(s.musicAtMenu[0], 108);
    std::size_t menus = 1;
    for (std::size_t i = 1; i < s.calls.size(); ++i) {
      if (s.calls[i].screen != "menu") continue;
      ASSERT_LT(menus, s.musicAtMenu.size());
      EXPECT_EQ(s.musicAtMenu[menus++], s.calls[i - 1].screen == "hn 0" ? kOtherTune : 108) << "after " << s.calls[i - 1];
      // The demo that ran during the handle names goes on: no second one starts.
      if (s.calls[i - 1].screen.rfind("hn", 0) == 0) {
        EXPECT_EQ(s.demos[i], s.demos[i - 1]);
      }
    }
  }
}

TEST(Lobby, ThePatchStartTellsOfAMissingSlotAndEndsOrOfAMissingExpansionAndGoesOn) {
  struct Case {
    const char* name;
    int status;      // the listed characters' status
    u32 registered;  // the expansions the account has, besides the game itself
    int page, index;  // the notice
    bool world;
  };
  const Case cases[] = {
      {"no usable slot", 0, 0, 8, 209, false},
      {"expansion not on this console", 1, 0b100, 8, 207, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LobbyGame g("lobby_notices", false);
    for (auto& c : g.nt.characters) c.status = k.status;
    g.nt.answer = [k, zone = visits({21})](int mode, int calls) {
      if (mode == 1) app.exist_expansion_id = 1 | k.registered;
      return zone(mode, calls);
    };
    OkTexts ok;
    int closed = -1;
    std::string notice;  // the page's text, read while the game's pages are loaded
    g.frame = [&](int) {
      if (closed < 0 && lobby_result != 0) closed = g.nt.terminates;
      if (notice.empty() && VmStrGet(k.page, k.index)) notice = VmStrGet(k.page, k.index);
      if (lobby_result == 0) ok();  // the lobby's dialogs, not the visit's end
      if (waits(g_pEfYesNoMenu)) press(g_pEfYesNoMenu, kEfKeyOk);
      if (waits(g_pEfLobbyMenu)) press(g_pEfLobbyMenu, kEfKeyOk, 1);
    };
    g.run();
    ASSERT_EQ(ok.texts.size(), 1u);
    ASSERT_FALSE(notice.empty());
    EXPECT_EQ(ok.texts[0], notice);
    EXPECT_EQ(g.zones(), k.world ? 1 : 0);
    EXPECT_EQ(closed, k.world ? 0 : 1);
    app.exist_expansion_id = 1;
  }
}

TEST(Lobby, ASecondEntrySignsInWithoutThePatchStart) {
  LobbyGame g("lobby_again", false);
  g.nt.answer = visits({14, 21});  // the first visit logs out to the lobby
  int questions = 0, menus = 0;
  g.frame = [&](int) {
    if (waits(g_pEfYesNoMenu)) {
      ++questions;
      press(g_pEfYesNoMenu, kEfKeyOk);
    }
    if (waits(g_pEfLobbyMenu)) {
      ++menus;
      press(g_pEfLobbyMenu, kEfKeyOk, 1);
    }
  };
  g.run();
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(menus, 2);
  EXPECT_EQ(g.zones(), 2);
  EXPECT_EQ(count(trace(), "lobby"), 2);
  // Each entry: a log-in (the patch start's, then the second entry's own), then the handle-name
  // screens' log-in and selection before the world's modes.
  std::vector<int> lobbyModes;
  for (int m : g.nt.sets)
    if (m == 1 || m == 3) lobbyModes.push_back(m);
  EXPECT_EQ(lobbyModes, (std::vector<int>{1, 1, 3, 1, 1, 3}));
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

}  // namespace
}  // namespace lobbytest

namespace lobbytest {
namespace {

// The phase the select screen runs in place of its own, and what it answered.
struct Phase {
  int flg3 = 0, flg4 = 0;
  int result = 99;
};
Phase* g_phase = nullptr;

// The log-in phases by their operation: the modes each asks for after the log-in, and the two
// failures: a step of the operation (A: its dialog, -1) and the list's reload after it (B: its
// dialog, then 3115's, -2).
TEST(LobbyPhase, EachOperationRunsItsModesAndItsFailuresShowTheirDialogs) {
  struct Case {
    const char* name;
    int flg3, flg4;
    bool connected;
    int failing;  // the mode whose handler fails; 0 none
    std::vector<int> modes;
    int result;
    std::vector<int> errors;  // the codes whose texts the dialogs showed
  };
  const Case cases[] = {
      {"log-in only", 0, 0, false, 0, {1}, 0, {}},
      {"log-in and list", 1, 0, false, 0, {1, 19}, 0, {}},
      {"select", 0, 1, false, 0, {1, 3}, 0, {}},
      {"delete", 0, 2, false, 0, {1, 5, 19, 2}, 0, {}},
      // The lobby client's connection check answering nonzero asks for the name's reservation
      // again before the create request.
      {"create, the check answering 0", 0, 3, false, 0, {1, 4, 19, 2}, 0, {}},
      {"create, the check answering nonzero", 0, 3, true, 0, {1, 20, 4, 19, 2}, 0, {}},
      {"reserve the name", 0, 4, false, 0, {1, 20}, 0, {}},
      {"rename", 0, 5, false, 0, {1, 22, 19, 2}, 0, {}},
      {"world move", 0, 6, false, 0, {1, 23, 19, 2, 3}, 0, {}},
      {"failure A", 0, 2, false, 5, {1, 5}, -1, {3113}},
      {"failure B", 0, 2, false, 19, {1, 5, 19}, -2, {3113, 3115}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Phase p{k.flg3, k.flg4};
    g_phase = &p;
    EfScreenProcs procs;
    procs.lobby_menu = [] { return g_phase->result == 99 ? 0 : 3; };
    procs.select = [] {
      g_phase->result = EfNetLoginPhase(0, 1, g_phase->flg3, g_phase->flg4, 0);
      return -2;
    };
    LobbyGame g("lobby_phase", false);
    g.nt.connected = k.connected;
    g.nt.lastError = 113;
    g.nt.characters.push_back({" ", "", 1});  // a free slot for the creations
    const int failing = k.failing;
    g.nt.answer = [failing](int mode, int) { return mode == failing ? -1 : 1; };
    EfSetScreenProcs(procs);
    std::vector<std::string> texts;
    std::vector<float> bar;  // the bar's value each frame it was open during the phase
    g.frame = [&](int) {
      if (p.result == 99 && g_pEfNetZurSub1 && g_pEfNetZurSub1->IsDrawWindow() && g_pEfNetZurSub1->m_pParentMCD &&
          g.nt.sets.size() > 1)
        bar.push_back(g_pEfNetZurSub1->m_percent);
      if (waits(g_pEfYesNoMenu)) press(g_pEfYesNoMenu, kEfKeyOk);
      if (waits(g_pEfOkMenu)) {
        texts.emplace_back(g_pEfOkMenu->m_msg ? g_pEfOkMenu->m_msg : "");
        press(g_pEfOkMenu, kEfKeyOk);
      }
    };
    // The patch start's log-in comes first; the phase's modes are the last ones set.
    g.run();
    EfSetScreenProcs({});
    g_phase = nullptr;
    EXPECT_EQ(p.result, k.result);
    ASSERT_GE(g.nt.sets.size(), k.modes.size());
    const std::vector<int> last(g.nt.sets.end() - static_cast<std::ptrdiff_t>(k.modes.size()), g.nt.sets.end());
    EXPECT_EQ(last, k.modes);
    // The bar never leaves 0 to 1, and shows 1 for the last 10 frames of a success.
    ASSERT_GE(bar.size(), k.result == 0 ? 10u : 1u);
    for (float v : bar) EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << v;
    if (k.result == 0) {
      for (std::size_t i = bar.size() - 10; i < bar.size(); ++i) EXPECT_EQ(bar[i], 1.0f) << i;
    }
    ASSERT_EQ(texts.size(), k.errors.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
      EXPECT_NE(texts[i].find(std::to_string(k.errors[i])), std::string::npos) << texts[i];
  }
}

}  // namespace
}  // namespace lobbytest

namespace lobbytest {
namespace {

// A phase has no time-out: it waits as long as its operation goes on (here the selection for
// 6,000 frames, well past any wait a user would sit through) and then ends as a success; its
// bar starts at 0 and ends at 1.
TEST(LobbyPhase, APhaseWaitsForItsOperationWithoutATimeOutAndItsBarStartsAtZero) {
  static bool inPhase = false;
  static int result = 99;
  inPhase = false;
  result = 99;
  EfScreenProcs procs;
  procs.lobby_menu = [] { return result == 99 ? 0 : 3; };
  procs.select = [] {
    inPhase = true;
    result = EfNetLoginPhase(0, 1, 0, 1, 0);
    inPhase = false;
    return -2;
  };
  LobbyGame g("lobby_phase_wait", false);
  g.nt.answer = [](int mode, int calls) { return mode == 3 && calls < 6000 ? 0 : 1; };
  EfSetScreenProcs(procs);
  std::vector<float> bar;
  int phaseFrames = 0;
  g.frame = [&](int) {
    if (inPhase) ++phaseFrames;
    if (inPhase && g_pEfNetZurSub1 && g_pEfNetZurSub1->IsDrawWindow() && g_pEfNetZurSub1->m_pParentMCD)
      bar.push_back(g_pEfNetZurSub1->m_percent);
    if (waits(g_pEfYesNoMenu)) press(g_pEfYesNoMenu, kEfKeyOk);
    if (waits(g_pEfOkMenu)) press(g_pEfOkMenu, kEfKeyOk);
  };
  g.run();
  EfSetScreenProcs({});
  EXPECT_EQ(result, 0);
  EXPECT_GE(phaseFrames, 6000);
  ASSERT_FALSE(bar.empty());
  EXPECT_EQ(bar.front(), 0.0f);
  EXPECT_EQ(bar.back(), 1.0f);
}

}  // namespace
}  // namespace lobbytest

namespace lobbytest {
namespace {

// Music fade-outs the sound module has received so far.
int musicFades() {
  auto* m = console::iop::currentSoundModule();
  if (!m) return -1;
  int n = 0;
  for (int op : m->snapshot().opcodes) n += op == 33;
  return n;
}

// Choosing "create" on the lobby menu fades the lobby's tune out; "play" and "delete" leave it
// playing into their screens.
TEST(Lobby, ChoosingCreateFadesTheMusicOutAndTheOtherItemsLeaveItPlaying) {
  struct Case {
    const char* name;
    short item;
    bool fades;
  };
  static int fadesAtScreen = -1;
  static std::string screen;
  for (const Case k : {Case{"play", kEfLobbyPlay, false}, Case{"create", kEfLobbyCreate, true},
                       Case{"delete", kEfLobbyDelete, false}}) {
    SCOPED_TRACE(k.name);
    fadesAtScreen = -1;
    screen.clear();
    // Each screen notes itself and the fades so far, and goes back to the menu.
    EfScreenProcs procs;
    procs.select = [] { return fadesAtScreen = musicFades(), screen = "play", 0; };
    procs.char_make = [] { return fadesAtScreen = musicFades(), screen = "create", 0; };
    procs.delete_menu = [] { return fadesAtScreen = musicFades(), screen = "delete", 0; };
    LobbyGame g("lobby_fade", false);
    g.nt.characters.push_back({" ", "", 1});  // a free slot, so "create" can be chosen
    EfSetScreenProcs(procs);
    int fadesAtChoice = -1;
    g.frame = [&](int) {
      if (waits(g_pEfYesNoMenu)) press(g_pEfYesNoMenu, kEfKeyOk, 2);  // no patch
      if (waits(g_pEfOkMenu)) press(g_pEfOkMenu, kEfKeyOk);
      if (!waits(g_pEfLobbyMenu)) return;
      if (fadesAtChoice < 0) {
        fadesAtChoice = musicFades();
        press(g_pEfLobbyMenu, kEfKeyPlaced, static_cast<short>(k.item + 1));  // the pointer on the item
        press(g_pEfLobbyMenu, kEfKeyOk);
      } else {
        press(g_pEfLobbyMenu, kEfKeyCancel);  // the second visit leaves
        press(g_pEfLobbyMenu, kEfKeyOk);
      }
    };
    g.run();
    EfSetScreenProcs({});
    ASSERT_GE(fadesAtChoice, 0);
    ASSERT_EQ(screen, k.name) << "the chosen screen ran";
    EXPECT_EQ(fadesAtScreen - fadesAtChoice, k.fades ? 1 : 0);
  }
}

}  // namespace
}  // namespace lobbytest
