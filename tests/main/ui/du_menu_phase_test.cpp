// The window manager's per-frame work over a test table: the phase control (phases, zone
// connection, battles, events, the hide-mode keys and the platform key), the transition masks
// and what survives them, zone entries and target loss, the order of the calculation pass,
// the main-menu request, the follow windows and the window frame sets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "main/core/pad.h"
#include "main/core/resource.h"
#include "main/render/menu_shape.h"
#include "main/text/command.h"
#include "main/text/msg_zur.h"
#include "main/text/settings.h"
#include "main/text/text_input.h"
#include "main/ui/du_spool_msg.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_window.h"
#include "main/ui/ro_common.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/text/command_recorder.h"
#include "tests/main/text/strings_fixture.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/ui/served_files.h"
#include "tools/datapack/ysh.h"

namespace du_menu_phase_test {

using uitest::MenuFixture;
using uitest::MenuRow;

enum : int {
  kInit = 0,
  kInstall = 16,
  kTitle = 48,
  kLobby = 64,
  kWorld = 80,
  kZoneIn = 96,
  kZoneOut = 112,
  kZoneChg = 128,
  kOblIn = 176,
  kOblOut = 192,
  kJobIn = 208,
  kJobOut = 224,
};

// A window that notes the transition masks, zone changes and target losses it is told of, and
// whether its instance was still open (not being destroyed) when the mask came.
struct Window : CDuMenuPrimitive {
  std::string seen;
  std::vector<unsigned> masks;
  std::string stateAtMask;
  std::string calcStates;  // o open, c closed, at each OnDrawCalc
  std::vector<short> keys;
  void OnRecvRequest(unsigned int req) override {
    masks.push_back(req);
    stateAtMask += m_pParentMCD && !m_pParentMCD->m_ReqestDestroy ? 'o' : '-';
  }
  void OnZoneChange(char isExit, char isLogin) override {
    seen += "Z" + std::to_string(isExit) + std::to_string(isLogin);
  }
  void OnTargetLost() override { seen += "T"; }
  void OnDrawCalc(char) override {
    calcStates += m_pParentMCD && m_pParentMCD->m_MenuCtrlID == DU_MENUCTRL_CLOSE ? 'c' : 'o';
  }
  void OnKeyDown(short code, short) override { keys.push_back(code); }
};

constexpr int kWindows = 10;
Window* g_w[kWindows] = {};
Window* g_none = nullptr;  // a row's global that holds no window

std::string id(const char* name) {
  char out[17];
  std::snprintf(out, sizeof out, "menu    %-8s", name);
  return out;
}

std::string masks(const Window& w) {
  std::string out;
  char hex[16];
  for (unsigned m : w.masks) {
    std::snprintf(hex, sizeof hex, "%s%x", out.empty() ? "" : " ", m);
    out += hex;
  }
  return out;
}

// The body gets kWindows window objects in g_w and a field input control of its own.
void withWindows(const std::function<void(std::vector<Window>&, CDuInputCtrl&)>& body) {
  uitest::onElementHeap([&] {
    std::vector<Window> w(kWindows);
    for (int i = 0; i < kWindows; ++i) g_w[i] = &w[i];
    CDuInputCtrl input;
    CDuInputCtrl* savedInput = g_pDuInputCtrl;
    g_pDuInputCtrl = &input;
    body(w, input);
    g_pDuInputCtrl = savedInput;
    for (Window*& p : g_w) p = nullptr;
  });
}

struct Pad {
  Pad() { clear(); }
  ~Pad() { clear(); }
  static void clear() {
    ResetVirtualKey();  // a new frame
    QePad& p = pad.pad[0];
    p.key = p.just = p.just_up = p.rept = 0;
  }
  static void press(u64 buttons) {
    ResetVirtualKey();
    pad.pad[0].just = buttons;
    pad.pad[0].key = buttons;
  }
};

TEST(DuMenuPhase, EachPhaseSendsItsMasksAndCallsItsNeighbours) {
  struct Case {
    const char* what;
    int from, to;
    bool zone, liveCamera;
    std::string masks;
    bool timerBefore, timerAfter;
    bool keyLevelOpened, eventTextsRemoved;
    char hiddenAfter;  // menus start hidden
  } cases[] = {
      {"the lobby entered", kInit, kLobby, false, false, "200 200", false, true, false, false, 0},
      {"the lobby left for the world", kLobby, kWorld, false, false, "80 400", true, false, false, false, 1},
      {"the lobby left for the title", kLobby, kTitle, false, false, "400", true, false, false, false, 1},
      {"a zone entered", kWorld, kZoneIn, true, false, "4", false, true, false, false, 0},
      {"a zone entered under the live camera", kWorld, kZoneIn, true, true, "4", false, true, false, false, 1},
      {"a zone entered before its connection", kWorld, kZoneIn, false, false, "", false, false, false, false, 0},
      {"a zone change", kZoneIn, kZoneChg, true, false, "8", true, false, false, false, 1},
      {"a zone left", kZoneIn, kZoneOut, true, false, "8 4000", true, false, true, true, 1},
      {"the job-change scene left", kJobIn, kJobOut, true, false, "8 4000", true, false, true, true, 1},
      {"the job-change scene begins", kZoneIn, kJobIn, true, false, "2000", false, false, false, false, 0},
      {"off to the platform", kZoneIn, kOblOut, true, false, "", false, true, false, false, 1},
      {"back from the platform", kOblOut, kOblIn, true, false, "", true, false, false, false, 1},
      {"the installer", kInit, kInstall, false, false, "", false, false, false, false, 1},
      {"a phase of no name", kZoneIn, -1, true, false, "", false, false, false, false, 0},
      {"no change", kZoneIn, kZoneIn, true, false, "", true, true, false, false, 1},
  };
  for (const Case& c : cases) {
    withWindows([&](std::vector<Window>& w, CDuInputCtrl&) {
      MenuFixture f({{id("rec"), DuPrimitiveOf(&g_w[0]), 0x100, 0xFF, 1, 0, 1, {}, true}}, c.to);
      f.zone = c.zone;
      f.liveCamera = c.liveCamera;
      g_DuMenuMng.m_lastPhase = c.from;
      g_DuMenuMng.m_lastZoneConnected = c.zone;
      g_DuMenuMng.m_StopCreate = 1;
      g_DuMenuMng.m_MenuHideMode = 1;
      f.idleTimerOn = c.timerBefore;
      SetKeyLevel(0x3E);
      // One event text waiting: leaving the zone removes it through the message store.
      uitest::EventTexts events;
      CDuMsgZurData* savedStore = g_pMsgZurData;
      g_pMsgZurData = DuNewMsgZurData();
      DU_LOGDATAHEDDER eventHdr;
      eventHdr.msghdr.type = 150;
      events.ctrl().AddData("waiting", &eventHdr, 0);
      g_DuMenuMng.OnPhaseCtrl();
      const bool eventTextsRemoved = events.queued().empty();
      g_pMsgZurData = savedStore;
      EXPECT_EQ(masks(w[0]), c.masks) << c.what;
      EXPECT_EQ(f.idleTimerOn, c.timerAfter) << c.what;
      EXPECT_EQ(GetKeyLevel(), c.keyLevelOpened ? 0xFFFFu : 0x3Eu) << c.what;
      EXPECT_EQ(eventTextsRemoved, c.eventTextsRemoved) << c.what;
      EXPECT_EQ(g_DuMenuMng.m_MenuHideMode, c.hiddenAfter) << c.what;
      EXPECT_EQ(g_DuMenuMng.m_StopCreate, c.from == c.to ? 1 : 0) << c.what;
      EXPECT_EQ(g_DuMenuMng.m_lastPhase, c.to) << c.what;
    });
  }
  SetKeyLevel(0xFFFF);
}

// The zone set-up is done once the phase is the zone's and its connection exists, whichever
// comes last; a connection that goes away is a zone left.
TEST(DuMenuPhase, ZoneSetUpWaitsForTheConnectionAndALostConnectionLeavesTheZone) {
  withWindows([](std::vector<Window>& w, CDuInputCtrl&) {
    MenuFixture f({{id("rec"), DuPrimitiveOf(&g_w[0]), 0x100, 0xFF, 1, 0, 1, {}, true}}, kZoneIn);
    g_DuMenuMng.m_lastPhase = kWorld;
    g_DuMenuMng.m_lastZoneConnected = 0;
    f.zone = false;
    struct Step {
      bool zone;
      const char* masks;
    } steps[] = {{false, ""}, {false, ""}, {true, "4"}, {true, "4"}, {false, "4 8"}, {false, "4 8"}, {true, "4 8"}};
    int n = 0;
    for (const Step& s : steps) {
      f.zone = s.zone;
      g_DuMenuMng.OnPhaseCtrl();
      EXPECT_EQ(masks(w[0]), s.masks) << "step " << n++;
    }
  });
}

TEST(DuMenuPhase, BattlesFollowTheControlledCharactersStatus) {
  withWindows([](std::vector<Window>& w, CDuInputCtrl&) {
    MenuFixture f({{id("rec"), DuPrimitiveOf(&g_w[0]), 0x100, 0xFF, 1, 0, 1, {}, true}});
    struct Step {
      int status;
      const char* masks;
    } steps[] = {
        {kDuNoGameStatus, ""}, {0, ""},       {1, "20"},  {1, "20"},
        {kDuNoGameStatus, "20"},  // no buffer: nothing changes, the battle is remembered
        {3, "20 40"},             // knocked out in battle: the battle stance is left
        {0, "20 40"},        {1, "20 40 20"}, {0, "20 40 20 40"},
    };
    int n = 0;
    for (const Step& s : steps) {
      f.gameStatus = s.status;
      g_DuMenuMng.OnPhaseCtrl();
      EXPECT_EQ(masks(w[0]), s.masks) << "step " << n++;
    }
    f.gameStatus = 1;
    EXPECT_EQ(IsGameStatus(1), 1);
    EXPECT_EQ(IsGameStatus(0), 0);
    f.gameStatus = kDuNoGameStatus;
    EXPECT_EQ(IsGameStatus(kDuNoGameStatus), 0) << "no buffer is no status";
  });
}

// An event start shows hidden menus, but not to a game master outside the lobby, nor when the
// menus are to stay hidden during events; its end is sent too.
TEST(DuMenuPhase, EventsShowTheMenusUnlessAGameMasterOrTheKeepHiddenFlag) {
  struct Case {
    const char* what;
    int phase;
    int gm;
    char keepHidden;
    char hiddenAfter;
  } cases[] = {
      {"a player", kZoneIn, 0, 0, 0},
      {"a player, menus kept hidden", kZoneIn, 0, 1, 1},
      {"a game master", kZoneIn, 2, 0, 1},
      {"a game master in the lobby", kLobby, 2, 0, 0},
  };
  for (const Case& c : cases) {
    withWindows([&](std::vector<Window>& w, CDuInputCtrl&) {
      MenuFixture f({{id("rec"), DuPrimitiveOf(&g_w[0]), 0x100, 0xFF, 1, 0, 1, {}, true}}, c.phase);
      f.gmLevel = c.gm;
      g_DuMenuMng.m_isAllwayMenuHide = c.keepHidden;
      g_DuMenuMng.m_MenuHideMode = 1;
      f.event = true;
      g_DuMenuMng.OnPhaseCtrl();
      EXPECT_EQ(g_DuMenuMng.m_MenuHideMode, c.hiddenAfter) << c.what;
      g_DuMenuMng.m_MenuHideMode = 1;
      g_DuMenuMng.OnPhaseCtrl();
      EXPECT_EQ(g_DuMenuMng.m_MenuHideMode, c.hiddenAfter) << c.what << ": every frame of the event";
      f.event = false;
      g_DuMenuMng.m_MenuHideMode = 1;
      g_DuMenuMng.OnPhaseCtrl();
      EXPECT_EQ(g_DuMenuMng.m_MenuHideMode, 1) << c.what << ": after the event nothing shows them";
      EXPECT_EQ(masks(w[0]), "800 1000") << c.what;
    });
  }
}

TEST(DuMenuPhase, TheScreenModeAndCancelKeysToggleTheHideMode) {
  struct Case {
    const char* what;
    int phase;
    char hiddenBefore, lock;
    bool screenMode, cancel;
    char hiddenAfter;
    bool cancelTaken;
  } cases[] = {
      {"screen mode hides", kZoneIn, 0, 0, true, false, 1, false},
      {"screen mode shows", kZoneIn, 1, 0, true, false, 0, false},
      {"cancel shows hidden menus", kZoneIn, 1, 0, false, true, 0, true},
      {"cancel leaves shown menus", kZoneIn, 0, 0, false, true, 0, false},
      {"screen mode hides, then cancel shows", kZoneIn, 0, 0, true, true, 0, true},
      {"in the lobby too", kLobby, 0, 0, true, false, 1, false},
      {"not while installing", kInstall, 0, 0, true, false, 0, false},
      {"not while installing, cancel", kInstall, 1, 0, false, true, 1, false},
      {"locked", kZoneIn, 0, 1, true, false, 0, false},
  };
  for (const Case& c : cases) {
    withWindows([&](std::vector<Window>&, CDuInputCtrl&) {
      Pad pad;
      MenuFixture f({}, c.phase);
      g_DuMenuMng.m_MenuHideMode = c.hiddenBefore;
      g_DuMenuMng.m_HideModeLock = c.lock;
      Pad::press((c.screenMode ? kKeyScreenModeButton : 0) | (c.cancel ? kKeyCancelButton : 0));
      const int taken = KeyProcessedCount(KEY_CANCEL);
      g_DuMenuMng.OnPhaseCtrl();
      EXPECT_EQ(g_DuMenuMng.m_MenuHideMode, c.hiddenAfter) << c.what;
      EXPECT_EQ(KeyProcessedCount(KEY_CANCEL) - taken, c.cancelTaken ? 1 : 0) << c.what;
      g_DuMenuMng.m_HideModeLock = 0;
    });
  }
}

// The platform key in a zone asks the yes/no question, or refuses with error message 3 while a
// working window is open; nothing while text is typed, a window picks a target, menus are
// hidden, the character is in battle or an event runs.
TEST(DuMenuPhase, ThePlatformKeyAsksOrRefuses) {
  struct Case {
    const char* what;
    const char* outcome;  // "ask", "refuse" or ""
    bool workOpen = false, workClosed = false, typing = false, picking = false, hidden = false;
    int status = 0;
    bool event = false, pressed = true;
    int phase = kZoneIn;
  } cases[] = {
      {"the key", "ask"},
      {"a working window open", "refuse", true},
      {"a working window closed", "ask", false, true},
      {"text typed", "", false, false, true},
      {"a window picking a target", "", false, false, false, true},
      {"menus hidden", "", false, false, false, false, true},
      {"in battle", "", false, false, false, false, false, 1},
      {"an event", "", false, false, false, false, false, 0, true},
      {"no key", "", false, false, false, false, false, 0, false, false},
      {"outside the zone", "", false, false, false, false, false, 0, false, true, kWorld},
  };
  for (const Case& c : cases) {
    uitest::runStrings([&] {
      ASSERT_TRUE(uitest::loadSource(7, "69: no platform while working\n"));
      ASSERT_TRUE(uitest::loadSource(14, "75: off to the platform?\n"));
      Window work;
      g_w[0] = &work;
      CDuInputCtrl input;
      CDuInputCtrl* savedInput = g_pDuInputCtrl;
      g_pDuInputCtrl = &input;
      NuPs2TextInput text;
      NuPs2TextInput* savedText = g_nuTextInput;
      g_nuTextInput = &text;
      CDuMsgZurData* savedStore = g_pMsgZurData;
      g_pMsgZurData = DuNewMsgZurData();
      {
        uitest::ChatLog chat;  // what the player is told
        Pad pad;
        MenuFixture f({{id("work"), DuPrimitiveOf(&g_w[0]), 0x20000, 0x01, 1, 0, 1, {}, true}}, c.phase);
        if (c.workOpen || c.workClosed) {
          ASSERT_NE(g_DuMenuMng.CreateDrawMenu(id("work").c_str(), c.workOpen, 0), nullptr);
        }
        text.m_inputMode = c.typing ? NU_INPUTMODE_INLINE : NU_INPUTMODE_OFF;
        if (c.picking) input.m_pActionCallBack = [](VmActor*, CHAR_ID*) {};
        g_DuMenuMng.m_MenuHideMode = c.hidden;
        f.gameStatus = c.status;
        g_DuMenuMng.m_lastGameStatus = c.status;
        f.event = c.event;
        g_DuMenuMng.m_lastIsEvent = c.event;
        if (c.pressed) Pad::press(kKeyOblButton);
        g_DuMenuMng.OnPhaseCtrl();
        const std::vector<uitest::ChatMessage> told = chat.messages();
        const std::string outcome = f.yesnoOpened ? "ask" : told.empty() ? "" : "refuse";
        EXPECT_EQ(outcome, c.outcome) << c.what;
        if (outcome == "ask") {
          EXPECT_EQ(f.yesnoOpened, 1) << c.what;
          EXPECT_EQ(f.yesnoText, "off to the platform?") << c.what;
          EXPECT_EQ(f.yesnoCallback, &CDuMenuMng::OblCallBack) << c.what;
        }
        if (outcome == "refuse") {
          ASSERT_EQ(told.size(), 1u) << c.what;
          EXPECT_EQ(told[0].text, "no platform while working") << c.what;
          EXPECT_EQ(told[0].msghdr.type, 123) << c.what;
          EXPECT_EQ(told[0].msghdr.from, 3) << c.what;
        }
      }
      g_pMsgZurData = savedStore;
      g_nuTextInput = savedText;
      g_pDuInputCtrl = savedInput;
      g_w[0] = nullptr;
    });
  }
}

// Outside the zone the question is taken back: its window is destroyed while the dialog still
// waits on the platform's answer, and left alone when it asks something else.
TEST(DuMenuPhase, ThePlatformQuestionIsTakenBackOutsideTheZone) {
  struct Case {
    const char* what;
    int phase;
    bool ours;
    bool destroyed;
  } cases[] = {
      {"the world", kWorld, true, true},
      {"the zone", kZoneIn, true, false},
      {"another question", kWorld, false, false},
  };
  for (const Case& c : cases) {
    withWindows([&](std::vector<Window>&, CDuInputCtrl&) {
      MenuFixture f({{id("comyn"), DuPrimitiveOf(&g_w[0]), 0, 0xFF, 2, 0, 2, {}, true}}, c.phase);
      CDuMenuCtrlData* dialog = g_DuMenuMng.CreateDrawMenu(id("comyn").c_str(), 1, 0);
      ASSERT_NE(dialog, nullptr);
      f.yesnoInstance = dialog;
      f.yesnoCallback = c.ours ? &CDuMenuMng::OblCallBack : +[](void*, char) {};
      g_DuMenuMng.OnPhaseCtrl();
      EXPECT_EQ(dialog->m_ReqestDestroy, c.destroyed ? 1 : 0) << c.what;
    });
  }
}

TEST(DuMenuPhase, TheAnswerYesRunsThePlatformCommand) {
  commandtest::CommandRecorder commands;
  CDuMenuMng::OblCallBack(nullptr, 0);
  EXPECT_EQ(commands.count(), 0u);
  CDuMenuMng::OblCallBack(nullptr, 1);
  EXPECT_EQ(commands.count(), 1u);
  EXPECT_STREQ(commands.last(), "/obl");
  EXPECT_EQ(commands.lastOrigin(), 0) << "issued by the program";
}

// Every mask in turn over one table: which windows are destroyed ('x'), stay open ('o'),
// are created and shown ('o' where there was none) or stay absent ('-'); then what the input
// control, the log-in flag and the no-operation timer are told.
TEST(DuMenuPhase, EachMaskDestroysAndCreatesItsWindows) {
  // Rows a to i; g and h are not open before the mask, i has no window object.
  const char* names[] = {"zone", "event", "lobby", "keep", "target", "after", "battle", "setup", "bare"};
  auto rows = [&] {
    return std::vector<MenuRow>{
        {id(names[0]), DuPrimitiveOf(&g_w[0]), 0x000, 0x01, 1, 0, 1, {}, true},
        {id(names[1]), DuPrimitiveOf(&g_w[1]), 0x100, 0x05, 1, 0, 1, {}, true},
        {id(names[2]), DuPrimitiveOf(&g_w[2]), 0x000, 0x09, 1, 0, 1, {}, true},
        {id(names[3]), DuPrimitiveOf(&g_w[3]), 0x100, 0x01, 1, 0, 1, {}, true},
        {id(names[4]), DuPrimitiveOf(&g_w[4]), 0x300, 0x05, 1, 0, 1, {}, true},
        {id(names[5]), DuPrimitiveOf(&g_w[5]), 0x900, 0x05, 1, 0, 1, {}, true},
        {id(names[6]), DuPrimitiveOf(&g_w[6]), 0x400, 0x05, 1, 0, 1, {}, true},
        {id(names[7]), DuPrimitiveOf(&g_w[7]), 0x180, 0x01, 1, 0, 1, {}, true},
        {id(names[8]), DuPrimitiveOf(&g_none), 0x000, 0x01, 1, 0, 1, {}, true},
    };
  };
  struct Case {
    int req;
    const char* after;
    bool callbacksReset;
    u16 modeAfter;  // the input mode starts at 1
    char loginZone;  // starts at 0
    bool timerBefore, timerAfter;
  } cases[] = {
      {0x800, "xoxxoo--x", true, 0, 0, true, false},
      {0x200, "xxoxxx--x", true, 1, 1, false, true},
      {0x20, "xoxxooo-x", true, 0, 0, true, true},
      {0x40, "ooooox--o", false, 1, 0, true, true},
      {0x10, "ooooxo--o", false, 1, 0, true, true},
      {0x8, "xoxooo--x", true, 1, 0, true, false},
      {0x4, "oooooo-oo", false, 1, 0, false, true},
      {0x80, "oooooo--o", false, 1, 0, true, true},
      {0x400, "oooooo--o", false, 1, 0, true, false},
      {0x1000, "oooooo--o", false, 1, 0, false, true},
      {0x2000, "oooooo--o", false, 1, 0, true, true},
      {0x4000, "oooooo--o", false, 1, 0, false, false},
      // In bit order: the battle window is created, then destroyed by the zone's end; the
      // set-up's window is created after the event start's destruction.
      {0x28, "xoxxoox-x", true, 0, 0, true, false},
      {0x804, "xoxxoo-ox", true, 0, 0, true, false},
  };
  static int cancelled = 0;
  for (const Case& c : cases) {
    withWindows([&](std::vector<Window>& w, CDuInputCtrl& input) {
      MenuFixture f(rows());
      for (int i : {0, 1, 2, 3, 4, 5, 8}) ASSERT_NE(g_DuMenuMng.CreateDrawMenu(id(names[i]).c_str(), 1, 0), nullptr);
      input.m_DefaultMode = 1;
      cancelled = 0;
      input.m_pCancelCallBack = [](u16 code, void* param) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(param, nullptr);
        ++cancelled;
      };
      input.m_pActionCallBack = [](VmActor*, CHAR_ID*) {};
      g_DuMenuMng.m_LoginZone = 0;
      f.idleTimerOn = c.timerBefore;

      g_DuMenuMng.OnMenuSwitchCtrl(c.req);

      std::string after;
      for (const char* name : names) {
        CDuMenuCtrlData* it = g_DuMenuMng.GetMenuCtrlData(id(name).c_str());
        after += !it ? '-' : it->m_ReqestDestroy ? 'x' : it->m_MenuCtrlID == DU_MENUCTRL_NORMAL ? 'o' : '?';
      }
      EXPECT_EQ(after, c.after) << std::hex << c.req;
      std::string hooks;
      for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w[i].masks, std::vector<unsigned>{static_cast<unsigned>(c.req)}) << std::hex << c.req << " " << i;
        hooks += w[i].stateAtMask;
      }
      EXPECT_EQ(hooks, "oooooo--") << std::hex << c.req << ": each window is told before its row's effects";
      EXPECT_EQ(cancelled, c.callbacksReset ? 1 : 0) << std::hex << c.req;
      EXPECT_EQ(input.m_pActionCallBack == nullptr, c.callbacksReset) << std::hex << c.req;
      EXPECT_EQ(input.m_DefaultMode, c.modeAfter) << std::hex << c.req;
      EXPECT_EQ(g_DuMenuMng.m_LoginZone, c.loginZone) << std::hex << c.req;
      EXPECT_EQ(f.idleTimerOn, c.timerAfter) << std::hex << c.req;
    });
  }
}

// A battle window opens with the area check: behind an open window holding its area it waits
// closed, and comes back once the area is free.
TEST(DuMenuPhase, BattleWindowsWaitForTheirArea) {
  withWindows([](std::vector<Window>&, CDuInputCtrl&) {
    MenuFixture f({{id("holder"), DuPrimitiveOf(&g_w[0]), 0x8, 0x05, 1, 0x2, 1, {}, true},
                   {id("battle"), DuPrimitiveOf(&g_w[1]), 0x408, 0x05, 1, 0x3, 1, {}, true}});
    CDuMenuCtrlData* holder = g_DuMenuMng.CreateDrawMenu(id("holder").c_str(), 1, 0);
    ASSERT_NE(holder, nullptr);
    f.frame();
    g_DuMenuMng.OnMenuSwitchCtrl(0x20);
    CDuMenuCtrlData* battle = g_DuMenuMng.GetMenuCtrlData(id("battle").c_str());
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->m_MenuCtrlID, DU_MENUCTRL_CLOSE);
    EXPECT_EQ(battle->m_IsExecluseAuto, 1);
    g_DuMenuMng.DestroyDrawMenu(holder, 1);
    f.frame();
    f.frame();
    EXPECT_EQ(battle->m_MenuCtrlID, DU_MENUCTRL_NORMAL);
  });
}

// A pop-up closed for its area comes back in the pass in which no instance in front of it holds
// any of its bits: an open one holds them, a closed one only while it keeps its place.
TEST(DuMenuPhase, AWaitingPopUpComesBackWhenNoFrontWindowHoldsItsArea) {
  struct Case {
    const char* what;
    bool frontOpen;
    char frontLocks;
    bool back;
  } cases[] = {
      {"front window open", true, 0, false},
      {"front window closed", false, 0, true},
      {"front window closed, keeping its place", false, 1, false},
  };
  for (const Case& c : cases) {
    withWindows([&](std::vector<Window>&, CDuInputCtrl&) {
      MenuFixture f({{id("back"), DuPrimitiveOf(&g_w[0]), 0x8, 0x01, 1, 0x6, 1, {}, true},
                     {id("front"), DuPrimitiveOf(&g_w[1]), 0x8, 0x01, 1, 0x4, 1, {}, true}});
      CDuMenuCtrlData* back = g_DuMenuMng.CreateDrawMenu(id("back").c_str(), 1, 0);
      CDuMenuCtrlData* front = g_DuMenuMng.CreateDrawMenu(id("front").c_str(), 1, 0);
      f.frame();
      ASSERT_EQ(back->m_MenuCtrlID, DU_MENUCTRL_CLOSE);
      if (!c.frontOpen) g_DuMenuMng.CloseDrawMenu(front, 1, 1, c.frontLocks, 0);
      f.frame();
      EXPECT_EQ(back->m_MenuCtrlID == DU_MENUCTRL_NORMAL, c.back) << c.what;
    });
  }
}

// Every table window's object hears of each zone entry and log-out, open or not; the first entry
// after start-up or the lobby is the log-in. Only the instances hear of the target's loss.
TEST(DuMenuPhase, ZoneEntriesAndTheTargetsLossReachTheWindows) {
  withWindows([](std::vector<Window>& w, CDuInputCtrl&) {
    MenuFixture f({{id("open"), DuPrimitiveOf(&g_w[0]), 0, 0x01, 1, 0, 1, {}, true},
                   {id("shut"), DuPrimitiveOf(&g_w[1]), 0, 0x01, 1, 0, 1, {}, true},
                   {id("none"), DuPrimitiveOf(&g_none), 0, 0x01, 1, 0, 1, {}, true}});
    ASSERT_NE(g_DuMenuMng.CreateDrawMenu(id("open").c_str(), 1, 0), nullptr);
    g_DuMenuMng.m_isAllwayMenuHide = 1;
    EXPECT_EQ(DuZoneIn(), 1);
    EXPECT_EQ(g_DuMenuMng.m_isAllwayMenuHide, 0) << "a zone entry starts its own settings";
    EXPECT_EQ(DuZoneIn(), 1);
    EXPECT_EQ(DuZoneOutCallBack(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(DuZoneIn(), 1);
    g_DuMenuMng.OnMenuSwitchCtrl(0x200);
    EXPECT_EQ(DuZoneOutCallBack(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(DuZoneIn(), 1);
    EXPECT_EQ(w[0].seen, "Z01Z00Z10Z00Z11Z01");
    EXPECT_EQ(w[1].seen, w[0].seen);
    w[0].seen.clear();
    w[1].seen.clear();
    g_DuMenuMng.OnTargetLost();
    EXPECT_EQ(w[0].seen, "T");
    EXPECT_EQ(w[1].seen, "");
  });
}

// Deleting comes before activation: a finished window that is still current is deleted in the
// pass after the focus has moved on. Areas are settled after the windows' steps.
TEST(DuMenuPhase, TheCalculationPassDeletesBeforeItActivatesAndSettlesAreasLast) {
  withWindows([](std::vector<Window>& w, CDuInputCtrl&) {
    MenuFixture f({{id("old"), DuPrimitiveOf(&g_w[0]), 0x8, 0x01, 1, 0, 1, {}, true},
                   {id("new"), DuPrimitiveOf(&g_w[1]), 0x8, 0x01, 1, 0, 1, {}, true}});
    CDuMenuCtrlData* old = g_DuMenuMng.CreateDrawMenu(id("old").c_str(), 1, 0);
    f.frame();
    ASSERT_EQ(g_DuMenuMng.m_pCurMCD, old);
    g_DuMenuMng.CloseDrawMenu(old, 1, 1, 0, 0);
    g_DuMenuMng.DestroyDrawMenu(old, 1);
    ASSERT_EQ(old->m_WishDelete, 1);
    CDuMenuCtrlData* next = g_DuMenuMng.CreateDrawMenu(id("new").c_str(), 1, 0);
    g_DuMenuMng.OnCalc();
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, next);
    EXPECT_EQ(g_DuMenuMng.m_DrawDatas.GetCount(), 2) << "still current when the deletion ran";
    g_DuMenuMng.OnCalc();
    EXPECT_EQ(g_DuMenuMng.m_DrawDatas.GetCount(), 1);
    EXPECT_EQ(w[0].m_pParentMCD, nullptr);
  });
  withWindows([](std::vector<Window>& w, CDuInputCtrl&) {
    MenuFixture f({{id("back"), DuPrimitiveOf(&g_w[0]), 0x8, 0x01, 1, 0x1, 1, {}, true},
                   {id("front"), DuPrimitiveOf(&g_w[1]), 0x8, 0x01, 1, 0x1, 1, {}, true}});
    CDuMenuCtrlData* back = g_DuMenuMng.CreateDrawMenu(id("back").c_str(), 1, 0);
    ASSERT_NE(g_DuMenuMng.CreateDrawMenu(id("front").c_str(), 1, 0), nullptr);
    g_DuMenuMng.OnCalc();
    EXPECT_EQ(w[0].calcStates, "o") << "stepped while still open";
    EXPECT_EQ(back->m_MenuCtrlID, DU_MENUCTRL_CLOSE);
    g_DuMenuMng.OnCalc();
    EXPECT_EQ(w[0].calcStates, "oc");
  });
}

// The zone phases step the compass, then the spells' and the abilities' recast countdowns.
TEST(DuMenuPhase, TheZonePhasesStepTheCompassAndTheRecastCountdowns) {
  struct Case {
    int phase;
    const char* steps;
  } cases[] = {{kZoneIn, "cma"}, {kZoneOut, "cma"}, {kZoneChg, ""}, {kWorld, ""}, {kLobby, ""}};
  for (const Case& c : cases) {
    withWindows([&](std::vector<Window>&, CDuInputCtrl&) {
      MenuFixture f({}, c.phase);
      g_DuMenuMng.OnCalc();
      EXPECT_EQ(f.zoneSteps, c.steps) << c.phase;
    });
  }
}

// The front-most window that may be current takes the focus back from one activated behind it.
TEST(DuMenuPhase, FocusEndsOnTheFrontMostWindowThatMayBeCurrent) {
  withWindows([](std::vector<Window>& w, CDuInputCtrl&) {
    MenuFixture f({{id("low"), DuPrimitiveOf(&g_w[0]), 0, 0x01, 1, 0, 1, {}, true},
                   {id("high"), DuPrimitiveOf(&g_w[1]), 0, 0x01, 6, 0, 1, {}, true}});
    CDuMenuCtrlData* low = g_DuMenuMng.CreateDrawMenu(id("low").c_str(), 1, 0);
    CDuMenuCtrlData* high = g_DuMenuMng.CreateDrawMenu(id("high").c_str(), 1, 0);
    f.frame();
    ASSERT_EQ(g_DuMenuMng.m_pCurMCD, high);
    w[0].seen.clear();
    g_DuMenuMng.ActiveDrawMenu(low, 0);
    g_DuMenuMng.OnCalc();
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, high);
    (void)low;
  });
}

// Window key codes: to the current window while menus show; otherwise code 7 asks for the main
// menu, which the field opens only in its own input mode, while no window picks a target and
// outside the room's layout modes. While windows may take no input nothing happens.
TEST(DuMenuPhase, KeysReachTheCurrentWindowOrAskForTheMainMenu) {
  struct Case {
    const char* what;
    short key;
    int current = -1;  // property of an open current window, -1 for none
    char hidden = 0;
    bool frameless = false;
    u16 mode = 0;
    bool picking = false;
    int room = 0;
    bool mainMenu = false;
    bool currentGotKey = false;
  } cases[] = {
      {"no window, main-menu key", 7, -1, 0, false, 0, false, 0, true},
      {"no window, OK", 5},
      {"hidden, no current window", 7, -1, 1},
      {"hidden, current window", 7, 0, 1},
      {"hidden, current window taking input", 7, 0x40, 1, false, 0, false, 0, true},
      {"shown, current window", 7, 0, 0, false, 0, false, 0, false, true},
      {"frameless event text", 7, -1, 0, true},
      {"frameless event text, current window", 5, 0, 0, true},
      {"log-window mode", 7, -1, 0, false, 1},
      {"a window picking", 7, -1, 0, false, 0, true},
      {"the room's layout mode", 7, -1, 0, false, 0, false, 1},
  };
  for (const Case& c : cases) {
    withWindows([&](std::vector<Window>& w, CDuInputCtrl& input) {
      CDuEventMsg events;
      CDuEventMsg* savedEvents = g_pDuEventMsg;
      g_pDuEventMsg = &events;
      MenuFixture f({{id("menuwind"), DuPrimitiveOf(&g_w[0]), 0, 0x01, 1, 0, 1, {}, true},
                     {id("cur"), DuPrimitiveOf(&g_w[1]), c.current < 0 ? 0u : static_cast<u32>(c.current), 0x01, 1, 0,
                      1, {}, true}});
      if (c.current >= 0) {
        ASSERT_NE(g_DuMenuMng.CreateDrawMenu(id("cur").c_str(), 1, 0), nullptr);
        f.frame();
        f.frame();
        ASSERT_NE(g_DuMenuMng.m_pCurMCD, nullptr);
      }
      w[0].seen.clear();
      g_DuMenuMng.m_MenuHideMode = c.hidden;
      events.m_IsNoZur = c.frameless;
      input.m_DefaultMode = c.mode;
      if (c.picking) input.m_pActionCallBack = [](VmActor*, CHAR_ID*) {};
      f.myroomMode = c.room;
      g_DuMenuMng.OnKeyDown(c.key);
      EXPECT_EQ(g_DuMenuMng.GetMenuCtrlData(id("menuwind").c_str()) != nullptr, c.mainMenu) << c.what;
      EXPECT_EQ(w[1].keys.size(), c.currentGotKey ? 1u : 0u) << c.what;
      EXPECT_EQ(g_DuMenuMng.IsNoWindow(), c.frameless || (c.hidden && c.current != 0x40) ? 1 : 0) << c.what;
      g_pDuEventMsg = savedEvents;
    });
  }
}

// A follower goes directly above its anchor, in the anchor's place while the anchor's frame is
// hidden or fading out, and never above the top of its area rectangle; without a linked anchor
// or follower, or while the event text is frameless during an event, it stays.
TEST(DuMenuPhase, FollowersSitAboveTheirAnchor) {
  struct Case {
    const char* what;
    u8 anchorFade = 0;
    s32 areaTop = 0, areaBottom = 0;
    bool anchorLinked = true, followerLinked = true, framelessEvent = false;
    char result = 1;
    s32 y = 0;
  } cases[] = {
      {"above the anchor", 0, 0, 0, true, true, false, 1, 300 - 50 - 2},
      {"anchor hidden", 1, 0, 0, true, true, false, 1, 360 - 50},
      {"anchor fading out", 2, 0, 0, true, true, false, 1, 360 - 50},
      {"anchor fading in", 3, 0, 0, true, true, false, 1, 248},
      {"clamped to the area's top", 0, 260, 400, true, true, false, 1, 260},
      {"area below the place", 0, 100, 400, true, true, false, 1, 248},
      {"an empty area rectangle", 0, 260, 260, true, true, false, 1, 248},
      {"anchor not open", 0, 0, 0, false, true, false, 0, -1},
      {"follower not linked", 0, 0, 0, true, false, false, 0, -1},
      {"frameless event text", 0, 0, 0, true, true, true, 0, -1},
  };
  for (const Case& c : cases) {
    withWindows([&](std::vector<Window>&, CDuInputCtrl&) {
      CDuEventMsg events;
      CDuEventMsg* savedEvents = g_pDuEventMsg;
      g_pDuEventMsg = &events;
      CDuTarget target;
      CDuTarget* savedTarget = g_pDuTarget;
      g_pDuTarget = &target;
      MenuFixture f({{id("targetwi"), DuPrimitiveOf(&g_pDuTarget), 0, 0x01, 1, 0, 1, {}, true},
                     {id("follow"), DuPrimitiveOf(&g_w[0]), 0, 0x01, 1, 0, 1, {}, true}});
      CDuMenuCtrlData* anchor = g_DuMenuMng.CreateDrawMenu(id("targetwi").c_str(), 1, 0);
      CDuMenuCtrlData* follower = g_DuMenuMng.CreateDrawMenu(id("follow").c_str(), 1, 0);
      ASSERT_NE(anchor, nullptr);
      ASSERT_NE(follower, nullptr);
      anchor->m_ZurRect = DURECT{20, 300, 220, 360};
      follower->m_ZurRect = DURECT{40, 100, 140, 150};
      follower->m_areaRect = DURECT{0, c.areaTop, 512, c.areaBottom};
      if (CDuDrawCtrlFrame* frame = anchor->GetDrawCtrlFrame()) frame->m_fadeMode = c.anchorFade;
      if (!c.anchorLinked) target.m_pParentMCD = nullptr;
      if (!c.followerLinked) g_w[0]->m_pParentMCD = nullptr;
      events.m_IsNoZur = c.framelessEvent;
      f.event = c.framelessEvent;
      ObScrollBar bar;
      bar.m_y = -1;
      follower->m_pObScrollBar = &bar;
      EXPECT_EQ(g_DuMenuMng.FlashChase(2, follower), c.result) << c.what;
      EXPECT_EQ(bar.m_y, c.y) << c.what;
      if (c.result) {
        EXPECT_EQ(bar.m_x, 140 - ObScrollBar::kWidth) << c.what;
      }
      follower->m_pObScrollBar = nullptr;
      if (!c.anchorLinked) target.m_pParentMCD = anchor;
      if (!c.followerLinked) g_w[0]->m_pParentMCD = follower;
      g_pDuTarget = savedTarget;
      g_pDuEventMsg = savedEvents;
    });
  }
  EXPECT_EQ(g_DuMenuMng.FlashChase(3, nullptr), 0);
}

// ---- Window frame sets -------------------------------------------------------------------

using uitest::servedFiles;

// A resource file of one shape file with that id.
std::vector<u8> shapeImage(const char* shapeId) { return uitest::shapeImage({uitest::shapeFile(shapeId)}, "frm"); }

QeMenuShapeFile* shapeById(const char* shapeId) {
  QeYshRes* r = FindMenuShapeFile(shapeId);
  return r ? QeShapeFile(r) : nullptr;
}

// Frame set n is shape file n + 14, loaded in place of the last one; the menu resource file
// the sets load under keeps its one reference however often they are replaced or given up.
TEST(DuMenuFrames, AFrameSetLoadsFileNPlus14InPlaceOfTheLastOne) {
  servedFiles() = {{14, shapeImage("menu    frame0  ")}, {15, shapeImage("menu    frame1  ")}};
  restest::run([] {
    QeMenuShapeInstall();
    QeResSetDataFileAccess(uitest::servedAccess());
    QeResourceFile* menu = restest::open(shapeImage("menu    parent  "));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetRefCnt(), 1u);
    QeYshRes::file = menu;

    QeResourceFile* first = g_DuMenuMng.FrameLoad(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(g_DuMenuMng.m_FrameRes, first);
    EXPECT_EQ(first->GetParent(), menu);
    ASSERT_NE(shapeById("menu    frame0  "), nullptr);
    EXPECT_EQ(g_DuMenuMng.m_FrameShape, shapeById("menu    frame0  "));

    struct Step {
      int set;
      const char* shown;  // the id of the loaded set's shape file, null for none
      const char* gone;   // the id of a set that must be gone
    } steps[] = {{1, "menu    frame1  ", "menu    frame0  "},
                 {0, "menu    frame0  ", "menu    frame1  "},
                 {1, "menu    frame1  ", "menu    frame0  "},
                 {5, nullptr, "menu    frame1  "}};  // a set that cannot be read: none loaded
    for (const Step& s : steps) {
      QeResourceFile* res = g_DuMenuMng.FrameLoad(s.set);
      EXPECT_EQ(res, g_DuMenuMng.m_FrameRes) << s.set;
      EXPECT_EQ(res != nullptr, s.shown != nullptr) << s.set;
      EXPECT_EQ(g_DuMenuMng.m_FrameShape, s.shown ? shapeById(s.shown) : nullptr) << s.set;
      if (s.shown) {
        EXPECT_NE(shapeById(s.shown), nullptr) << s.set;
      }
      EXPECT_EQ(shapeById(s.gone), nullptr) << s.set;
      EXPECT_EQ(menu->GetRefCnt(), s.shown ? 2u : 1u) << s.set << ": a loaded set holds the menu file once";
      EXPECT_NE(shapeById("menu    parent  "), nullptr) << s.set;
    }
    // The framework's end gives the loaded set up.
    ASSERT_NE(g_DuMenuMng.FrameLoad(0), nullptr);
    g_DuMenuMng.FrameFree();
    EXPECT_EQ(g_DuMenuMng.m_FrameRes, nullptr);
    EXPECT_EQ(g_DuMenuMng.m_FrameShape, nullptr);
    EXPECT_EQ(shapeById("menu    frame0  "), nullptr);
    EXPECT_EQ(menu->GetRefCnt(), 1u);
    QeResSetDataFileAccess({});
    QeYshRes::file = nullptr;
  });
  servedFiles().clear();
}

}  // namespace du_menu_phase_test
