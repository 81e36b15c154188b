// The open window instance: the key table over a layout's jump targets (moves, refused moves,
// OK, cancel, the pointer code, waiting, input delay, disabled and place-holder buttons, bad
// jump targets), the cursor's clamping and memory, the button state requests and the close
// timers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/ui/du_help.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace du_menu_ctrl_test {

// A window that notes the window key codes it gets.
struct KeyWindow : CDuMenuPrimitive {
  std::vector<std::pair<short, short>> keys;  // code, cursor button
  void OnKeyDown(short code, short button) override { keys.emplace_back(code, button); }
};
KeyWindow* g_window = nullptr;

std::string g_sounds;
const DuMenuSounds kRecorded{[] { return g_sounds += "cursor ", 1; }, [] { return g_sounds += "click ", 1; },
                             [] { return g_sounds += "cancel ", 1; }, [] { return g_sounds += "beep ", 1; }};

const std::string kId = "menu    keys    ";

// Three buttons: 1 and 2 jump to each other down and up, 2 and 3 right and left; 3 goes
// nowhere up (itself); button 1's left goes to 0 and its right to 9, which name no button.
datapack::MenuLayout keyLayout() {
  datapack::MenuLayout l = uitest::columnLayout(kId, 3);
  l.buttons[0].jpDown = 2;
  l.buttons[0].jpUp = 1;
  l.buttons[0].jpLeft = 0;
  l.buttons[0].jpRight = 9;
  l.buttons[1].jpUp = 1;
  l.buttons[1].jpRight = 3;
  l.buttons[2].jpLeft = 2;
  l.buttons[2].jpUp = 3;
  return l;
}

// The body gets an open instance of the key layout (or of `buttons` generated buttons when
// not negative) with the sounds recorded.
void withInstance(u32 property, int buttons, const std::function<void(CDuMenuCtrlData&, KeyWindow&)>& body) {
  uitest::onElementHeap([&] {
    KeyWindow w;
    g_window = &w;
    CDuInputCtrl input;
    CDuInputCtrl* savedInput = g_pDuInputCtrl;
    g_pDuInputCtrl = &input;
    const DuMenuSounds saved = DuGetMenuSounds();
    DuSetMenuSounds(kRecorded);
    g_sounds.clear();
    uitest::MenuRow row{kId, DuPrimitiveOf(&g_window), property, 0x01, 1, 0, buttons, {}, true};
    if (buttons < 0) row.layout = keyLayout();
    uitest::MenuFixture f({row});
    CDuMenuCtrlData* it = g_DuMenuMng.CreateDrawMenu(kId.c_str(), 1, 0);
    ASSERT_NE(it, nullptr);
    body(*it, w);
    DuSetMenuSounds(saved);
    g_pDuInputCtrl = savedInput;
    g_window = nullptr;
  });
}

TEST(DuMenuCtrlKeys, TheKeyTable) {
  struct Case {
    const char* what;
    u32 property;
    short start;                      // cursor button before the key (after set-up)
    std::function<void(CDuMenuCtrlData&)> setup;
    short code;
    const char* result;               // command text, or null
    short cursor;                     // cursor button after
    short refusedMove;                // m_OnKey_AtDisableMove after
    const char* sounds;
    std::vector<std::pair<short, short>> primitive;  // what the window got
    ENUM_MENUCTRL_ID state;           // the window's state after
  } cases[] = {
      {"down moves along the jump target", 0, 1, nullptr, 1, nullptr, 2, 0, "cursor ", {{1, 2}}, DU_MENUCTRL_NORMAL},
      {"a target on itself refuses quietly", 0, 3, nullptr, 2, nullptr, 3, 2, "", {{2, 3}}, DU_MENUCTRL_NORMAL},
      {"a target of 0 leaves the cursor", 0, 1, nullptr, 4, nullptr, 1, 4, "", {{4, 1}}, DU_MENUCTRL_NORMAL},
      {"a target beyond the buttons leaves the cursor", 0, 1, nullptr, 3, nullptr, 1, 3, "", {{3, 1}},
       DU_MENUCTRL_NORMAL},
      {"moves onto a disabled button", 0, 1, [](CDuMenuCtrlData& m) { m.SetButtonStatus(DU_MENUCTRL_DISABLE, 2); },
       1, nullptr, 2, 0, "cursor ", {{1, 2}}, DU_MENUCTRL_NORMAL},
      {"no moves while they are off", 0, 1, [](CDuMenuCtrlData& m) { m.m_EnableCursolMove = 0; }, 1, nullptr, 1, 0,
       "", {{1, 1}}, DU_MENUCTRL_NORMAL},
      {"OK clicks and answers the command", 0, 2, nullptr, 5, "cmd2", 2, 0, "click ", {{5, 2}}, DU_MENUCTRL_NORMAL},
      {"OK on a disabled button beeps and stops", 0, 2,
       [](CDuMenuCtrlData& m) { m.SetButtonStatus(DU_MENUCTRL_DISABLE, 2); }, 5, nullptr, 2, 0, "beep ", {},
       DU_MENUCTRL_NORMAL},
      {"OK without sounds", 0, 2, [](CDuMenuCtrlData& m) { m.m_EnableSeOk = 0; }, 5, "cmd2", 2, 0, "", {{5, 2}},
       DU_MENUCTRL_NORMAL},
      {"cancel closes before the window sees it", 0, 1, nullptr, 6, nullptr, 1, 0, "cancel ", {},
       DU_MENUCTRL_CLOSE},
      {"cancel reaches a window that keeps open", 0x2, 1, nullptr, 6, nullptr, 1, 0, "cancel ", {{6, 1}},
       DU_MENUCTRL_NORMAL},
      {"waiting takes only cancel", 0x2, 1, [](CDuMenuCtrlData& m) { m.m_IsWaiting = 1; }, 1, nullptr, 1, 0, "", {},
       DU_MENUCTRL_NORMAL},
      {"waiting still takes cancel", 0x2, 1, [](CDuMenuCtrlData& m) { m.m_IsWaiting = 1; }, 6, nullptr, 1, 0,
       "cancel ", {{6, 1}}, DU_MENUCTRL_NORMAL},
      {"input delay refuses every key", 0, 1, [](CDuMenuCtrlData& m) { m.m_InputDelay = 2; }, 5, nullptr, 1, 0, "",
       {}, DU_MENUCTRL_NORMAL},
      {"a place-holder cursor button refuses", 0, 3, [](CDuMenuCtrlData& m) { m.DummyTitleButton(); }, 5, nullptr, 3,
       0, "", {}, DU_MENUCTRL_NORMAL},
      {"keys straight to the window", 0, 1, [](CDuMenuCtrlData& m) { m.m_MenuCtrlStatus = 0; }, 5, nullptr, 1, 0, "",
       {{5, 1}}, DU_MENUCTRL_NORMAL},
      {"the pointer's choice presses", 0, 2, nullptr, 9, nullptr, 2, 0, "cursor ", {{9, 2}}, DU_MENUCTRL_NORMAL},
      {"the pointer's choice of a disabled button", 0, 2,
       [](CDuMenuCtrlData& m) { m.SetButtonStatus(DU_MENUCTRL_DISABLE, 2); }, 9, nullptr, 2, 0, "cursor ", {},
       DU_MENUCTRL_NORMAL},
      {"other codes pass through", 0, 1, nullptr, 8, nullptr, 1, 0, "", {{8, 1}}, DU_MENUCTRL_NORMAL},
  };
  for (const Case& c : cases) {
    withInstance(c.property, -1, [&](CDuMenuCtrlData& m, KeyWindow& w) {
      m.SetCursolNoSelect(c.start);
      if (c.setup) c.setup(m);
      g_sounds.clear();
      const char* r = m.OnKeyDown(c.code);
      if (c.result) {
        EXPECT_STREQ(r, c.result) << c.what;
      } else {
        EXPECT_EQ(r, nullptr) << c.what;
      }
      EXPECT_EQ(m.m_CursolNum, c.cursor) << c.what;
      EXPECT_EQ(m.m_OnKey_AtDisableMove, c.refusedMove) << c.what;
      EXPECT_EQ(g_sounds, c.sounds) << c.what;
      EXPECT_EQ(w.keys, c.primitive) << c.what;
      EXPECT_EQ(m.m_MenuCtrlID, c.state) << c.what;
    });
  }
}

TEST(DuMenuCtrlKeys, AWindowWithoutButtons) {
  withInstance(0, 0, [](CDuMenuCtrlData& m, KeyWindow& w) {
    EXPECT_EQ(m.m_CursolNum, -1);
    m.SetCursol(3, 0);
    EXPECT_EQ(m.m_CursolNum, -1);
    for (short code : {1, 2, 3, 4}) EXPECT_EQ(m.OnKeyDown(code), nullptr);
    EXPECT_EQ(m.OnKeyDown(5), nullptr);
    EXPECT_EQ(g_sounds, "click ");
    EXPECT_EQ(w.keys, (std::vector<std::pair<short, short>>{{1, -1}, {2, -1}, {3, -1}, {4, -1}, {5, -1}}));
  });
}

// A refused move is remembered until the next move that works; OK leaves the button pressed
// until the cursor moves off it, and the pressed effect lasts 9 frames.
TEST(DuMenuCtrlKeys, RefusedMovesAndThePressedButton) {
  withInstance(0, -1, [](CDuMenuCtrlData& m, KeyWindow&) {
    m.SetCursolNoSelect(3);
    m.OnKeyDown(2);
    EXPECT_EQ(m.m_OnKey_AtDisableMove, 2);
    g_sounds.clear();
    m.OnKeyDown(4);
    EXPECT_EQ(m.m_CursolNum, 2);
    EXPECT_EQ(m.m_OnKey_AtDisableMove, 0);
    EXPECT_EQ(g_sounds, "cursor ");

    EXPECT_STREQ(m.OnKeyDown(5), "cmd2");
    EXPECT_EQ(m.GetButtonStatus(2), DU_MENUCTRL_ONDOWN);
    for (int i = 0; i < 8; ++i) g_DuMenuMng.OnDraw();
    EXPECT_EQ(m.m_ActiveButtonNeckTime, 1);
    for (int i = 0; i < 5; ++i) g_DuMenuMng.OnDraw();
    EXPECT_EQ(m.m_ActiveButtonNeckTime, 0);
    EXPECT_EQ(m.GetButtonStatus(2), DU_MENUCTRL_ONDOWN) << "pressed until its state changes";
    m.OnKeyDown(2);
    EXPECT_EQ(m.GetButtonStatus(2), DU_MENUCTRL_NORMAL);
    EXPECT_EQ(m.GetButtonStatus(1), DU_MENUCTRL_ONCURSOL);
  });
}

TEST(DuMenuCtrlCursol, PlacingClampsAndMemoryPassesOverPlaceHolders) {
  withInstance(0, -1, [](CDuMenuCtrlData& m, KeyWindow&) {
    m.SetCursol(7, 0);
    EXPECT_EQ(m.m_CursolNum, 3);
    m.SetCursol(0, 0);
    EXPECT_EQ(m.m_CursolNum, 1);
    EXPECT_EQ(m.GetButtonStatus(1), DU_MENUCTRL_ONCURSOL);
    EXPECT_EQ(m.GetButtonStatus(9), DU_MENUCTRL_NORMAL) << "a missing button answers the rest state";

    struct Case {
      const char* what;
      ENUM_MENUCTRL_ID state;
      bool remembered;
    } cases[] = {
        {"an ordinary button", DU_MENUCTRL_NORMAL, true},
        {"a place-holder", DU_MENUCTRL_DUMMY, false},
        {"a no-focus button", DU_MENUCTRL_NOFORCUS, false},
    };
    for (const Case& c : cases) {
      m.m_pMD->SetLastCursol(1, 0);
      m.SetButtonStatus(c.state, 2);
      m.SetCursolNoSelect(2);
      m.m_CursolOption = 5;
      m.SaveCursolInfo();
      short no = 0, option = 0;
      m.m_pMD->GetLastCursol(&no, &option);
      EXPECT_EQ(no, c.remembered ? 2 : 1) << c.what;
      EXPECT_EQ(option, c.remembered ? 5 : 0) << c.what;
      m.SetButtonStatus(DU_MENUCTRL_ENABLE, 2);
    }
    m.m_pMD->SetLastCursol(3, 1);
    m.SetCursolNoSelect(1);
    m.LoadCursolInfo();
    EXPECT_EQ(m.m_CursolNum, 3);
    m.m_MenuProperty |= 0x10000;
    m.LoadCursolInfo();
    EXPECT_EQ(m.m_CursolNum, 1) << "the property starts on button 1";
  });
}

TEST(DuMenuCtrlButtons, StateRequestsAndThePressTimer) {
  struct Case {
    ENUM_MENUCTRL_ID request;
    ENUM_MENUCTRL_ID state, rest;
    s16 timer;
  } cases[] = {
      {DU_MENUCTRL_DUMMY, DU_MENUCTRL_DUMMY, DU_MENUCTRL_DUMMY, 0},
      {DU_MENUCTRL_NOFORCUS, DU_MENUCTRL_NOFORCUS, DU_MENUCTRL_NOFORCUS, 0},
      {DU_MENUCTRL_DISABLE, DU_MENUCTRL_DISABLE, DU_MENUCTRL_DISABLE, 0},
      {DU_MENUCTRL_ENABLE, DU_MENUCTRL_ENABLE, DU_MENUCTRL_ENABLE, 0},
      {DU_MENUCTRL_ONCURSOL, DU_MENUCTRL_ONCURSOL, DU_MENUCTRL_ENABLE, 0},
      {DU_MENUCTRL_ONDOWN, DU_MENUCTRL_ONDOWN, DU_MENUCTRL_ENABLE, 2},
      {DU_MENUCTRL_NORMAL, DU_MENUCTRL_ENABLE, DU_MENUCTRL_ENABLE, 0},
      {DU_MENUCTRL_OFF, DU_MENUCTRL_ONSELECT, DU_MENUCTRL_ENABLE, 7},
  };
  for (const Case& c : cases) {
    CDuDrawCtrlButton b;
    EXPECT_EQ(b.m_DelayTime, -1);
    b.SetMenuCtrlID(DU_MENUCTRL_ENABLE);
    b.m_MenuCtrlID = DU_MENUCTRL_ONSELECT;
    b.m_DelayTime = 7;
    b.SetMenuCtrlID(c.request);
    EXPECT_EQ(b.m_MenuCtrlID, c.state) << c.request;
    EXPECT_EQ(b.m_DefaultCtrlID, c.rest) << c.request;
    EXPECT_EQ(b.m_DelayTime, c.timer) << c.request;
  }
  // Pressed for two frames, then back under the cursor or to rest.
  for (bool underCursor : {true, false}) {
    CDuDrawCtrlButton b;
    b.m_IsOnCursol = underCursor;
    b.SetMenuCtrlID(DU_MENUCTRL_ONDOWN);
    b.StepPressTimer(false);
    EXPECT_EQ(b.m_MenuCtrlID, DU_MENUCTRL_ONDOWN);
    b.StepPressTimer(false);
    EXPECT_EQ(b.m_MenuCtrlID, underCursor ? DU_MENUCTRL_ONCURSOL : DU_MENUCTRL_NORMAL);
  }
}

// Closing with the frame animation off sets no close time: a window to be destroyed is marked
// at its next step; with it on, after 25 frames.
TEST(DuMenuCtrlClose, TimersOfTheClose) {
  for (bool anim : {false, true}) {
    withInstance(0, 1, [&](CDuMenuCtrlData& m, KeyWindow&) {
      m.m_EnableFrameAnim = anim;
      m.ReqWindowClose(1);
      EXPECT_EQ(m.m_MenuCtrlID, DU_MENUCTRL_CLOSE);
      EXPECT_EQ(m.m_CloseWindowNeckTime, anim ? 25 : 0);
      m.m_ReqestDestroy = 1;
      int frames = 0;
      while (!m.m_WishDelete && frames < 40) {
        m.OnCalc();
        ++frames;
      }
      EXPECT_EQ(frames, anim ? 26 : 1);
    });
  }
}

// The cursor button's texts reach the help line and the title window only while the window is
// current; the frame's are taken back when it stops being current.
TEST(DuMenuCtrlTexts, HelpAndTitleOfTheCurrentWindow) {
  uitest::onElementHeap([] {
    CDuHelp help;
    CDuTitle title;
    CDuHelp* savedHelp = g_pDuHelp;
    CDuTitle* savedTitle = g_pDuTitle;
    g_pDuHelp = &help;
    g_pDuTitle = &title;
    CDuInputCtrl input;
    CDuInputCtrl* savedInput = g_pDuInputCtrl;
    g_pDuInputCtrl = &input;
    datapack::MenuLayout l = uitest::columnLayout(kId, 2);
    l.frame.help = "frame help";
    l.frame.title = "frame title";
    l.buttons[0].help = "first help";
    l.buttons[0].title = "first title";
    uitest::MenuRow row{kId, {}, 0, 0x01, 1, 0, 0, l, true};
    // The text each line shows (the instance sets level 1; nothing else is set here).
    auto shown = [](ObHelpMes& line) -> const char* { return line.m_pDisp ? line.m_mesBuf[line.m_dispLevel] : nullptr; };
    {
      uitest::MenuFixture f({row});
      CDuMenuCtrlData* m = g_DuMenuMng.CreateDrawMenu(kId.c_str(), 1, 0);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(shown(help.m_helpMes), nullptr) << "not current yet";
      f.frame();
      ASSERT_EQ(g_DuMenuMng.m_pCurMCD, m);
      EXPECT_STREQ(shown(help.m_helpMes), "first help");
      EXPECT_STREQ(shown(title.m_helpMes), "first title");
      EXPECT_EQ(input.m_TargetLock & 1, 1);
      m->SetCursolNoSelect(2);
      EXPECT_STREQ(shown(help.m_helpMes), "frame help") << "a button without help shows the frame's";
      m->SetButtonHelpString(2, "user help");
      EXPECT_STREQ(shown(help.m_helpMes), "user help");
      g_DuMenuMng.SetCurMCD(nullptr);
      EXPECT_EQ(shown(help.m_helpMes), nullptr);
      EXPECT_EQ(shown(title.m_helpMes), nullptr);
      EXPECT_EQ(input.m_TargetLock & 1, 0);
    }
    g_pDuHelp = savedHelp;
    g_pDuTitle = savedTitle;
    g_pDuInputCtrl = savedInput;
  });
}

}  // namespace du_menu_ctrl_test
