// The yes/no dialogs over the window manager with the table's rows and layouts like the sample's:
// the default button and the answer by the cursor button, the cancel key by instance and
// question, closing by the owner, busy and failed opening, a question without a callback, a
// callback that asks again or closes, the title line, the input mode, the common dialog kept in
// front, and the question drawn wrapped in the window (golden/yesno_two_lines.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/yesno.h"
#include "tests/main/ui/dialog_fixture.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace yesno_test {

using wintest::kCommonYesno;
using wintest::kReviveYesno;

// The answers the callback got, as (user, answer).
std::vector<std::pair<void*, int>>& answers() {
  static std::vector<std::pair<void*, int>> a;
  return a;
}
void record(void* user, char answer) { answers().emplace_back(user, answer); }

int& beeps() {
  static int n = 0;
  return n;
}

int g_user = 0;  // the caller's user pointer points here

// The common dialog (cancel allowed) and the revive dialog (never) made fresh, in their globals,
// over the dialogs' rows and a title window; beeps are counted.
class Dialogs {
 public:
  explicit Dialogs(const std::vector<std::string>& withoutLayout = {})
      : common(kCommonYesno.c_str(), 1), revive(kReviveYesno.c_str(), 0) {
    savedCommon_ = g_pRoWndYesno;
    savedRevive_ = g_pRoWndResYesno;
    savedTitle_ = g_pDuTitle;
    savedSounds_ = DuGetMenuSounds();
    g_pRoWndYesno = &common;
    g_pRoWndResYesno = &revive;
    g_pDuTitle = &title;
    DuMenuSounds s = savedSounds_;
    s.cursor = s.click = s.cancel = [] { return 0; };
    s.beep = [] { return ++beeps(); };
    DuSetMenuSounds(s);
    beeps() = 0;
    answers().clear();
    std::vector<uitest::MenuRow> rows = wintest::dialogRows(withoutLayout);
    rows.push_back({wintest::kTitle, DuPrimitiveOf(&g_pDuTitle), 0x8B, 0xFF, 7, 0x0, 0, {}, true});
    fixture_.emplace(rows);
  }
  ~Dialogs() {
    fixture_.reset();
    g_pRoWndYesno = savedCommon_;
    g_pRoWndResYesno = savedRevive_;
    g_pDuTitle = savedTitle_;
    DuSetMenuSounds(savedSounds_);
  }
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;

  void frame() { fixture_->frame(); }
  // A window key code as the menu key dispatcher hands it on, after a frame has made the newest
  // window current.
  void key(short code) {
    frame();
    g_DuMenuMng.OnKeyDown(code);
  }
  static bool shown(const RoWndYesno& d) { return d.IsDrawWindow(); }
  static short cursor(const RoWndYesno& d) { return d.m_pParentMCD ? d.m_pParentMCD->m_CursolNum : -1; }
  std::string titleLine() const { return title.m_helpMes.m_mesBuf[2]; }

  RoWndYesno common;
  RoWndYesno revive;
  CDuTitle title;

 private:
  std::optional<uitest::MenuFixture> fixture_;
  RoWndYesno* savedCommon_ = nullptr;
  RoWndYesno* savedRevive_ = nullptr;
  CDuTitle* savedTitle_ = nullptr;
  DuMenuSounds savedSounds_;
};

using Answers = std::vector<std::pair<void*, int>>;
Answers one(int answer) { return {{&g_user, answer}}; }

// The default button decides where the cursor starts; OK answers by the button the cursor is
// on, and the question ends with the window.
TEST(RoWndYesno, OkAnswersByTheCursorButton) {
  struct Case {
    const char* what;
    char defaultYes;
    std::vector<short> keys;
    short start;  // the cursor when the window opened
    int answer;
  } cases[] = {
      {"no by default", 0, {5}, 2, 0},
      {"yes by default", 1, {5}, 1, 1},
      {"left onto yes", 0, {4, 5}, 2, 1},
      {"right onto no", 1, {3, 5}, 1, 0},
      {"right and back", 1, {3, 4, 5}, 1, 1},
  };
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Dialogs d;
      ASSERT_EQ(d.common.Open(record, &g_user, "Go?", c.defaultYes, nullptr, 1), 1);
      EXPECT_TRUE(d.common.IsOpen());
      EXPECT_EQ(d.common.GetCallback(), record);
      EXPECT_EQ(Dialogs::cursor(d.common), c.start);
      for (short k : c.keys) {
        EXPECT_TRUE(answers().empty()) << "no answer before OK";
        d.key(k);
      }
      EXPECT_EQ(answers(), one(c.answer));
      EXPECT_FALSE(d.common.IsOpen());
      EXPECT_EQ(d.common.GetCallback(), nullptr);
      EXPECT_EQ(d.common.Text(), nullptr);
      d.frame();
      EXPECT_FALSE(Dialogs::shown(d.common));
      EXPECT_EQ(answers().size(), 1u) << "answered once";
    }
  });
}

// The cancel key answers no and closes only when both the instance and the question allow it;
// otherwise it beeps and the question stays.
TEST(RoWndYesno, CancelNeedsTheInstanceAndTheQuestionToAllowIt) {
  struct Case {
    bool revive;
    char cancel;
    bool cancels;
  } cases[] = {{false, 1, true}, {false, 0, false}, {true, 1, false}, {true, 0, false}};
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (c.revive ? "revive" : "common") << " cancel " << int{c.cancel});
      Dialogs d;
      RoWndYesno& dialog = c.revive ? d.revive : d.common;
      ASSERT_EQ(dialog.Open(record, &g_user, "Go?", 1, nullptr, c.cancel), 1);
      d.key(6);
      d.frame();
      if (c.cancels) {
        EXPECT_EQ(answers(), one(0));
        EXPECT_EQ(beeps(), 0);
        EXPECT_FALSE(Dialogs::shown(dialog));
      } else {
        EXPECT_TRUE(answers().empty());
        EXPECT_EQ(beeps(), 1);
        EXPECT_TRUE(dialog.IsOpen());
        EXPECT_TRUE(Dialogs::shown(dialog)) << "the question stays";
        d.key(5);
        EXPECT_EQ(answers(), one(1)) << "and is still answered by OK";
      }
    }
  });
}

// The owner ends a pending question with its own answer: the callback fires once; a key that
// reaches the dialog afterwards finds no question and only closes it.
TEST(RoWndYesno, CloseAnswersOnceAndALaterKeyOnlyCloses) {
  uitest::onElementHeap([] {
    for (char given : {char{0}, char{1}}) {
      Dialogs d;
      ASSERT_EQ(d.common.Open(record, &g_user, "Go?", 0, nullptr, 1), 1);
      d.frame();
      d.common.Close(given);
      EXPECT_EQ(answers(), one(given));
      EXPECT_FALSE(d.common.IsOpen());
      d.common.OnKeyDown(5, 1);
      d.common.OnKeyDown(6, 1);
      d.common.Close(1);
      EXPECT_EQ(answers(), one(given)) << "no second answer";
      d.frame();
      EXPECT_FALSE(Dialogs::shown(d.common));
    }
  });
}

// A question without a callback is shown, but its first key (whatever it is) closes it with no
// answer; it never makes the dialog busy.
TEST(RoWndYesno, AQuestionWithoutCallbackClosesAtItsFirstKey) {
  uitest::onElementHeap([] {
    for (short k : {short{1}, short{5}, short{6}}) {
      SCOPED_TRACE(k);
      Dialogs d;
      ASSERT_EQ(d.common.Open(nullptr, &g_user, "Go?", 1, nullptr, 0), 1);
      EXPECT_FALSE(d.common.IsOpen());
      d.frame();
      EXPECT_TRUE(Dialogs::shown(d.common));
      d.key(k);
      d.frame();
      EXPECT_FALSE(Dialogs::shown(d.common));
      EXPECT_EQ(beeps(), 0);
      EXPECT_TRUE(answers().empty());
    }
  });
}

// While a question is pending a second one is refused and changes nothing; a layout the manager
// cannot open refuses the question and leaves the dialog free, the title line as it was.
TEST(RoWndYesno, BusyAndFailedOpeningsReturnZero) {
  uitest::onElementHeap([] {
    {
      Dialogs d;
      ASSERT_EQ(d.common.Open(record, &g_user, "First?", 0, "First", 1), 1);
      auto other = [](void*, char) {};
      EXPECT_EQ(d.common.Open(other, nullptr, "Second?", 1, "Second", 0), 0);
      EXPECT_EQ(d.common.GetCallback(), record);
      EXPECT_STREQ(d.common.Text(), "First?");
      EXPECT_EQ(d.titleLine(), "First");
      EXPECT_EQ(Dialogs::cursor(d.common), 2);
      d.key(6);
      EXPECT_EQ(answers(), one(0)) << "the first question's cancel right stands";
    }
    {
      Dialogs d({kCommonYesno});
      EXPECT_EQ(d.common.Open(record, &g_user, "Go?", 1, "Asked", 1), 0);
      EXPECT_FALSE(d.common.IsOpen());
      EXPECT_EQ(d.common.GetCallback(), nullptr);
      EXPECT_EQ(d.titleLine(), "") << "no title of a question never shown";
      EXPECT_EQ(d.common.Open(record, &g_user, "Again?", 1, nullptr, 1), 0) << "still no layout, but free";
      d.common.Close(1);
      EXPECT_TRUE(answers().empty());
    }
  });
}

// The callback runs while its question still counts as pending: asking the same dialog again
// from it gets 0, and closing the dialog from it does not answer a second time.
TEST(RoWndYesno, ACallbackThatAsksAgainOrClosesGetsNoSecondQuestionOrAnswer) {
  struct Case {
    const char* what;
    void (*callback)(void*, char);
  } cases[] = {
      {"asks again", [](void* u, char a) {
         record(u, a);
         record(nullptr, g_pRoWndYesno->Open(record, nullptr, "Again?", 1, nullptr, 1));
       }},
      {"closes", [](void* u, char a) {
         record(u, a);
         g_pRoWndYesno->Close(1);
       }},
      {"closes and asks again", [](void* u, char a) {
         record(u, a);
         g_pRoWndYesno->Close(1);
         record(nullptr, g_pRoWndYesno->Open(record, nullptr, "Again?", 1, nullptr, 1));
       }},
  };
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Dialogs d;
      ASSERT_EQ(d.common.Open(c.callback, &g_user, "Go?", 0, nullptr, 1), 1);
      d.key(5);
      Answers expected = one(0);
      if (std::string(c.what) != "closes") expected.emplace_back(nullptr, 0);
      EXPECT_EQ(answers(), expected);
      EXPECT_FALSE(d.common.IsOpen());
      d.frame();
      EXPECT_FALSE(Dialogs::shown(d.common));
      // Free again afterwards.
      EXPECT_EQ(d.common.Open(record, &g_user, "Now?", 1, nullptr, 1), 1);
    }
  });
}

// A title goes to the title line's top level while the question is shown and leaves with the
// window, however it closes; opening takes the field input control out of its other modes.
TEST(RoWndYesno, TitleLineAndInputMode) {
  uitest::onElementHeap([] {
    for (int way = 0; way < 3; ++way) {
      SCOPED_TRACE(way);
      Dialogs d;
      g_pDuInputCtrl->m_DefaultMode = 2;
      ASSERT_EQ(d.common.Open(record, &g_user, "Go?", 1, "Confirm", 1), 1);
      EXPECT_EQ(g_pDuInputCtrl->m_DefaultMode, 0);
      EXPECT_EQ(d.titleLine(), "Confirm");
      if (way == 0) d.key(5);
      if (way == 1) d.key(6);
      if (way == 2) d.common.Close(0);
      EXPECT_EQ(d.titleLine(), "");
    }
  });
}

// Whichever dialog runs the frame, the common dialog does not stay behind another window while
// it is open.
TEST(RoWndYesno, TheCommonDialogComesBackToTheFront) {
  uitest::onElementHeap([] {
    Dialogs d;
    ASSERT_EQ(d.common.Open(record, &g_user, "Go?", 1, nullptr, 1), 1);
    d.frame();
    ASSERT_EQ(g_DuMenuMng.m_pCurMCD, d.common.m_pParentMCD);
    ASSERT_EQ(d.revive.Open(record, nullptr, nullptr, 1, nullptr, 0), 1);
    d.frame();
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, d.revive.m_pParentMCD) << "the newer dialog first";
    d.frame();
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, d.common.m_pParentMCD);
    d.frame();
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, d.common.m_pParentMCD) << "and it stays there";
    d.key(5);
    d.frame();
    EXPECT_EQ(answers(), one(1));
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, d.revive.m_pParentMCD) << "the revive dialog once the other is gone";
    d.revive.Close(0);
  });
}

// A dialog object that goes while its window is open leaves the instance without a window
// object: the instance closes and is deleted later without calling into the deleted object.
TEST(RoWndYesno, AnObjectThatGoesLeavesItsInstanceWithoutIt) {
  uitest::onElementHeap([] {
    Dialogs d;
    auto* gone = new RoWndYesno(kCommonYesno.c_str(), 1);
    RoWndYesno* const kept = g_pRoWndYesno;
    g_pRoWndYesno = gone;
    ASSERT_EQ(gone->Open(record, &g_user, "Go?", 1, nullptr, 1), 1);
    CDuMenuCtrlData* const window = gone->m_pParentMCD;
    ASSERT_NE(window, nullptr);
    d.frame();
    g_pRoWndYesno = kept;
    delete gone;
    EXPECT_EQ(window->m_pMP, nullptr);
    g_DuMenuMng.DestroyDrawMenu(window, 1);
    for (int i = 0; i < 40; ++i) d.frame();
    EXPECT_EQ(g_DuMenuMng.GetMenuCtrlData(kCommonYesno.c_str()), nullptr) << "deleted";
    EXPECT_TRUE(answers().empty());
  });
}

// ---- Drawing ---------------------------------------------------------------------------------

constexpr char kFrames[] = "menu    frames  ";
constexpr char kButtons[] = "menu    ynbutton";
constexpr char kCursor[] = "menu    yncursor";
constexpr u32 kButtonColour = 0x80705030u, kButtonOnColour = 0x8030A0D0u, kCursorColour = 0x8000D0F0u;

class YesnoDrawTest : public uitest::DrawTest {};

// The question is drawn from 4 pixels inside the window's top left corner, wrapped to the
// window's width less 4 on each side, lines 16 apart; the cursor is on no.
TEST_F(YesnoDrawTest, TheQuestionIsWrappedInTheWindow) {
  datapack::MenuLayout l = wintest::yesnoLayout(kCommonYesno);
  l.frame.shapes = {{6, 0, kCursor}};
  for (datapack::MenuButton& b : l.buttons) b.shapes = {{0, 0, kButtons}, {3, 1, kButtons}};
  uitest::drawLanguage() = 2;
  run({uitest::frameShapes(kFrames), uitest::plainShapes(kButtons, {{64, 18, kButtonColour}, {64, 18, kButtonOnColour}}),
       uitest::plainShapes(kCursor, {{14, 14, kCursorColour}})},
      [&] {
        g_DuMenuMng.m_FrameShape = shapeFile(kFrames);
        ASSERT_NE(g_DuMenuMng.m_FrameShape, nullptr);
        ObGraInitShape();
        {
          std::vector<std::string> none;
          std::vector<uitest::MenuRow> rows = wintest::dialogRows();
          rows[0].layout = l;
          RoWndYesno dialog(kCommonYesno.c_str(), 1);
          RoWndYesno* saved = g_pRoWndYesno;
          g_pRoWndYesno = &dialog;
          {
            uitest::MenuFixture f(rows);
            // "Leave the game to use " is 188 pixels wide: one word more than the 184 the
            // window leaves.
            const char* question = "Leave the game to use the platform?";
            ASSERT_EQ(dialog.Open(record, nullptr, question, 0, nullptr, 1), 1);
            for (int i = 0; i < 30; ++i) {
              ObPktOpenPacket();
              f.frame();
              ObPktClosePacket();
            }
            clear(0x00302820u);
            const std::vector<uitest::DrawnQuad> draws = frame([&] { f.frame(); });
            // The glyphs (sprites) above the buttons, by line: (y, glyphs, leftmost x).
            struct Line {
              int y, glyphs, left;
            };
            std::vector<Line> lines;
            for (const uitest::DrawnQuad& q : draws) {
              if (q.prim != 6 || q.y >= 176 + 48) continue;
              if (lines.empty() || lines.back().y != q.y) lines.push_back({q.y, 0, q.x});
              ++lines.back().glyphs;
              lines.back().left = std::min(lines.back().left, q.x);
            }
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0].y, 180) << "4 below the window's top";
            EXPECT_EQ(lines[1].y - lines[0].y, 16);
            EXPECT_EQ(lines[0].left, 164) << "4 right of its left edge";
            EXPECT_EQ(lines[1].left, 164);
            EXPECT_EQ(lines[0].glyphs, 18) << "\"Leave the game to \"";
            EXPECT_EQ(lines[1].glyphs, 17) << "\"use the platform?\"";
            EXPECT_EQ(dialog.m_pParentMCD->m_CursolNum, 2);
            uitest::expectGolden("yesno_two_lines.png", picture(140, 160, 232, 104));
            dialog.Close(0);
          }
          g_pRoWndYesno = saved;
        }
        g_DuMenuMng.m_FrameShape = nullptr;
        for (QeMenuShapeFile*& f : l_ShapeTbl) f = nullptr;
      });
}

}  // namespace yesno_test
