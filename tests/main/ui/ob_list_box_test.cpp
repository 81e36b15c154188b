// The list box over the window manager with a column of row buttons: opening and closing,
// the cursor keys with wrap-around and the held-direction stop, rows side by side, paging, the
// pointer, the row count, hiding and showing, the scroll bar, and the rows handed to the row
// callback with their places and colours.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main/core/pad.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_list_box.h"
#include "main/ui/ob_window.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace ob_list_box_test {
namespace {

const std::string kBoxId = "menu    testlbox";
constexpr u32 kRowColour = 0x80808080u, kCursorRowColour = 0x80403080u;

// A frame at (40, 40) and `buttons` 200 x 18 row buttons from (4, 4) below each other.
datapack::MenuLayout boxLayout(int buttons) {
  datapack::MenuLayout l;
  l.id = kBoxId;
  l.frame.x = 40;
  l.frame.y = 40;
  l.frame.w = 220;
  l.frame.h = static_cast<s16>(8 + 18 * buttons);
  l.buttons = datapack::buttonColumn(buttons, 4, 4, 18, 200, 18);
  return l;
}
int buttonTop(int n) { return 44 + 18 * (n - 1); }

std::string g_sounds;  // c cursor, k click, x cancel, b beep

struct DrawnRow {
  int x, y, index;
  u32 colour;
  void* arg;
  bool operator==(const DrawnRow&) const = default;
};
std::vector<DrawnRow> g_rows;
void recordRow(ObListBox*, void* arg, int x, int y, int index, u32 colour) { g_rows.push_back({x, y, index, colour, arg}); }

// A box that records its hooks.
struct TestBox : ObListBox {
  std::string hooks;
  int cursorUpdates = 0;
  std::vector<std::pair<int, int>> cursors, noLists;
  void CursorUpdate() override { ++cursorUpdates; }
  void DrawCursor(int x, int y) override { cursors.push_back({x, y}); }
  void DrawNoList(int x, int y) override { noLists.push_back({x, y}); }
  void LBoxOnInitialUpdatePrimitive() override { hooks += "init "; }
  void LBoxOnDestroyPrimitive() override {
    hooks += "destroy ";
    destroyedWithRows = m_pItem != nullptr;
  }
  void LBoxOnActive(unsigned char a) override { hooks += "active" + std::to_string(a) + " "; }
  void LBoxOnDrawCalc(char) override { calcs++; }
  int calcs = 0;
  bool destroyedWithRows = false;
};
TestBox* g_box = nullptr;

// A frame of the first pad holding these buttons.
void hold(u64 buttons) {
  QePad& p = pad.pad[0];
  p.key = buttons;
  p.just = p.rept = p.just_up = 0;
  p.lx = p.ly = p.rx = p.ry = 128;
}

struct World {
  TestBox box;
  uitest::MenuFixture* fixture = nullptr;
  CDuMenuCtrlData* window = nullptr;
  void frame() { fixture->frame(); }
  void press(short code) { window->OnKeyDown(code); }
  short button() const { return window->m_CursolNum; }
};

// Runs body with the box's window open and current (`buttons` row buttons), the sounds
// recorded and the pad let go.
void withBox(int buttons, const std::function<void(World&)>& body) {
  uitest::onElementHeap([&] {
    World w;
    g_box = &w.box;
    const DuMenuSounds saved = DuGetMenuSounds();
    DuMenuSounds s;
    s.cursor = [] { g_sounds += "c"; return 1; };
    s.click = [] { g_sounds += "k"; return 1; };
    s.cancel = [] { g_sounds += "x"; return 1; };
    s.beep = [] { g_sounds += "b"; return 1; };
    DuSetMenuSounds(s);
    hold(0);
    ResetVirtualKey();
    {
      uitest::MenuFixture f({{kBoxId, DuPrimitiveOf(&g_box), 0x8, 0x01, 1, 0, 0, boxLayout(buttons), true}});
      w.fixture = &f;
      w.window = g_DuMenuMng.CreateDrawMenu(kBoxId.c_str(), 1, 0);
      ASSERT_NE(w.window, nullptr);
      for (int i = 0; i < 40 && (g_DuMenuMng.m_pCurMCD != w.window || w.window->m_InputDelay > 0); ++i) f.frame();
      ASSERT_EQ(g_DuMenuMng.m_pCurMCD, w.window);
      g_sounds.clear();
      g_rows.clear();
      body(w);
    }
    hold(0);
    DuSetMenuSounds(saved);
    g_box = nullptr;
  });
}

TEST(ObListBox, MenuTextColours) {
  const u32 expected[] = {0x80808080u, 0x80505050u, 0x80403080u, 0x80204080u};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ObMenuGetStringColor(i), expected[i]) << i;
  EXPECT_EQ(ObMenuGetStringColor(4), expected[0]);
  EXPECT_EQ(ObMenuGetStringColor(-1), expected[0]);
}

// Opening makes the window's scroll bar and turns its cursor sound off; Create sets the bar up
// for the rows; closing lets the subclass see its rows, then frees them (the heap check of the
// fixture sees every block back) and resets the box.
TEST(ObListBox, OpeningCreatingAndClosing) {
  withBox(5, [](World& w) {
    EXPECT_EQ(w.box.hooks, "init active1 ");
    ASSERT_NE(w.window->m_pObScrollBar, nullptr);
    EXPECT_EQ(w.window->m_EnableSeCursol, 0);

    w.box.Create(recordRow, 12, 12, 5);
    EXPECT_EQ(w.window->m_pObScrollBar->m_item, 5);
    EXPECT_EQ(w.window->m_pObScrollBar->m_itemMax, 12);
    EXPECT_EQ(w.window->m_pObScrollBar->m_idx, 0);
    EXPECT_EQ(w.box.m_itemCnt, 12);
    EXPECT_NE(w.box.GetItem(11), nullptr);
    EXPECT_EQ(w.box.GetItem(12), nullptr);
    EXPECT_EQ(w.box.GetItem(-1), nullptr);
    ObLBoxNormalDraw(&w.box, nullptr, 0, 0, 40, kRowColour);  // no such row object: nothing

    w.box.hooks.clear();
    w.press(6);
    EXPECT_EQ(w.box.hooks, "destroy ");
    EXPECT_TRUE(w.box.destroyedWithRows);
    EXPECT_EQ(w.box.m_pItem, nullptr);
    EXPECT_EQ(w.box.m_itemCnt, 0);
    EXPECT_EQ(w.box.m_listCnt, 0);
    EXPECT_EQ(w.box.m_pDraw, nullptr);
  });
}

struct Step {
  short key;
  int idx;
  const char* sounds;
  u64 held = 0;  // pad buttons held from the frame before the key on
};
// Presses each key after a frame (with its held buttons), then checks the cursor row, the
// window's cursor on it, and the sound.
void walk(World& w, const std::vector<Step>& steps) {
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << n++ << " key " << s.key);
    hold(s.held);
    w.frame();
    g_sounds.clear();
    w.press(s.key);
    EXPECT_EQ(w.box.m_idx, s.idx);
    EXPECT_EQ(w.button(), w.box.m_idx - w.box.m_drawIdx + w.box.m_buttonOfs);
    EXPECT_EQ(g_sounds, s.sounds);
  }
}

// In a plain list the ends wrap around, but a direction held on from the move that reached the
// end stops there; without wrap-around the ends stop every press, silently.
TEST(ObListBox, TheEndsWrapUnlessTheDirectionIsHeld) {
  struct Case {
    const char* what;
    u16 flags;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"wrap",
       0,
       {{1, 1, "c"}, {1, 2, "c"}, {1, 3, "c"}, {1, 0, "c"}, {2, 3, "c"}, {2, 2, "c"}}},
      {"held down stops at the last row, a new press wraps",
       0,
       {{1, 1, "c"}, {1, 2, "c", kPadDown}, {1, 3, "c", kPadDown}, {1, 3, "", kPadDown}, {1, 0, "c"}}},
      {"held up stops at the first row",
       0,
       {{1, 1, "c"}, {2, 0, "c", kPadUp}, {2, 0, "", kPadUp}, {2, 0, "", kPadUp}, {2, 3, "c"}}},
      {"another direction held does not stop it",
       0,
       {{2, 3, "c", kPadUp}, {1, 0, "c", kPadUp}}},
      {"no wrap: line up at the top and down at the bottom stay, silently",
       ObListBox::kFlagNoWrap,
       {{2, 0, ""}, {1, 1, "c"}, {1, 2, "c"}, {1, 3, "c"}, {1, 3, ""}}},
      {"no sound",
       ObListBox::kFlagNoSound,
       {{1, 1, ""}, {2, 0, ""}, {2, 3, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withBox(5, [&](World& w) {
      w.box.Create(recordRow, 0, 4, 5);
      w.box.m_stsFlag = c.flags;
      walk(w, c.steps);
    });
  }
}

// Three rows to a line: up and down move by a line and keep the column, wrapping onto the
// same column of the other end, or the last row where that column has no row; left and right
// move by one row.
TEST(ObListBox, RowsSideBySide) {
  struct Case {
    int from;
    short key;
    int idx;
  };
  const Case cases[] = {
      {1, 2, 6},  // 1 - 3 + 9 = 7: past the last row, so the last row
      {0, 2, 6},  // 0 - 3 + 9 = 6
      {2, 2, 6},  // 2 - 3 + 9 = 8: the last row
      {5, 1, 6},  // 8 - 9 = -1: the last row
      {4, 1, 6},  // 7 - 9 = -2: the last row
      {6, 1, 0},  // 9 - 9 = 0
      {3, 1, 6},
      {4, 2, 1},
      {6, 3, 0},  // right past the end wraps to the first row
      {0, 4, 6},
      {2, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << c.key);
    withBox(6, [&](World& w) {
      w.box.Create(recordRow, 0, 7, 6);
      w.box.m_split = 3;
      w.box.SetCursor(c.from);
      w.press(c.key);
      EXPECT_EQ(w.box.m_idx, c.idx);
      EXPECT_EQ(g_sounds, c.idx != c.from ? "c" : "");
      EXPECT_EQ(w.box.m_drawIdx % 3, 0) << "the top is the start of a line";
      EXPECT_EQ(w.button(), c.idx - w.box.m_drawIdx + 1);
    });
  }
  // A split below 1 counts as a plain list.
  withBox(5, [](World& w) {
    w.box.Create(recordRow, 0, 12, 5);
    w.box.m_split = 0;
    w.box.SetCursor(10);
    EXPECT_EQ(w.box.m_drawIdx, 6);
    w.press(2);
    EXPECT_EQ(w.box.m_idx, 9);
    w.box.SetCursor(0);
    w.frame();  // the up key let go
    w.press(2);
    EXPECT_EQ(w.box.m_idx, 11);
  });
}

// Paging by whole pages: on the last page page down goes to the last row, on the last row it
// does nothing; page up stops at the first row. Left and right page in a plain list, or move by
// one row with flag 0x1. The top row, the window's cursor and the scroll bar follow.
TEST(ObListBox, PagingAndTheSideKeys) {
  struct PageStep {
    short key;
    int idx, top;
    const char* sounds;
  };
  struct Case {
    const char* what;
    u16 flags;
    int from;
    std::vector<PageStep> steps;
  };
  const Case cases[] = {
      {"page down",
       0,
       0,
       {{25, 5, 5, "c"}, {25, 10, 7, "c"}, {25, 11, 7, "c"}, {25, 11, 7, ""}}},
      {"page down on the last page",
       0,
       8,
       {{25, 11, 7, "c"}}},
      {"page up",
       0,
       11,
       {{24, 6, 2, "c"}, {24, 1, 0, "c"}, {24, 0, 0, "c"}, {24, 0, 0, ""}}},
      {"right and left page",
       0,
       0,
       {{3, 5, 5, "c"}, {3, 10, 7, "c"}, {4, 5, 2, "c"}}},
      {"right and left by one row",
       ObListBox::kFlagStepSideways,
       4,
       {{3, 5, 1, "c"}, {4, 4, 1, "c"}, {4, 3, 1, "c"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withBox(5, [&](World& w) {
      w.box.Create(recordRow, 0, 12, 5);
      w.box.m_stsFlag = c.flags;
      w.box.SetCursor(c.from);
      int n = 0;
      for (const PageStep& s : c.steps) {
        SCOPED_TRACE(testing::Message() << "step " << n++);
        g_sounds.clear();
        w.press(s.key);
        EXPECT_EQ(w.box.m_idx, s.idx);
        EXPECT_EQ(w.box.m_drawIdx, s.top);
        EXPECT_EQ(w.button(), s.idx - s.top + 1);
        EXPECT_EQ(w.window->m_pObScrollBar->m_idx, s.top);
        EXPECT_EQ(g_sounds, s.sounds);
      }
    });
  }
}

// A press of the pointer on a button chooses its row; on a button below the last row of a short
// list the last row, with or without flag 0x4. Paging a list that fits does nothing.
TEST(ObListBox, ThePointerChoosesTheRowOfItsButton) {
  struct Case {
    u16 flags;
    int rows;
    short button;
    int idx;
  };
  const Case cases[] = {
      {0, 3, 2, 1},
      {ObListBox::kFlagNoWrap, 3, 5, 2},
      {0, 3, 5, 2},
      {0, 12, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " button " << c.button);
    withBox(5, [&](World& w) {
      w.box.Create(recordRow, 0, c.rows, 5);
      w.box.m_stsFlag = c.flags;
      w.window->SetCursolNoSelect(c.button);
      w.press(9);
      EXPECT_EQ(w.box.m_idx, c.idx);
      EXPECT_EQ(w.button(), c.idx + 1);
      EXPECT_EQ(g_sounds, "c");
      if (c.rows <= 5) {
        g_sounds.clear();
        w.press(25);
        w.press(24);
        EXPECT_EQ(w.box.m_idx, c.idx) << "a list that fits does not page";
        EXPECT_EQ(g_sounds, "");
      }
    });
  }
}

// The row count cut below the cursor puts it on the new last row and tells the subclass; an
// empty list puts it on row 0 and ignores keys.
TEST(ObListBox, TheRowCountKeepsTheCursorInsideTheList) {
  withBox(5, [](World& w) {
    w.box.Create(recordRow, 0, 12, 5);
    w.box.SetCursor(10);
    EXPECT_EQ(w.box.m_drawIdx, 6);
    w.box.cursorUpdates = 0;
    w.box.SetListCnt(8);
    EXPECT_EQ(w.box.m_idx, 7);
    EXPECT_EQ(w.box.m_oldIdx, 10);
    EXPECT_EQ(w.box.cursorUpdates, 1);
    EXPECT_EQ(w.window->m_pObScrollBar->m_itemMax, 8);
    EXPECT_EQ(w.button(), 7 - w.box.m_drawIdx + 1);
    w.box.SetListCnt(9);
    EXPECT_EQ(w.box.m_idx, 7) << "a longer list leaves the cursor";
    EXPECT_EQ(w.box.cursorUpdates, 1);
    w.box.SetListCnt(0);
    EXPECT_EQ(w.box.m_idx, 0);
    EXPECT_EQ(w.box.cursorUpdates, 2);
    g_sounds.clear();
    for (short key : {1, 2, 25, 9}) w.press(key);
    EXPECT_EQ(w.box.m_idx, 0);
    EXPECT_EQ(g_sounds, "");
    // SetCursor clamps into the list.
    w.box.SetListCnt(4);
    w.box.SetCursor(99);
    EXPECT_EQ(w.box.m_idx, 3);
    w.box.SetCursor(-3);
    EXPECT_EQ(w.box.m_idx, 0);
  });
}

// Hiding the cursor stops the keys and the cursor's drawing; showing it puts the window's
// cursor back on the list's cursor row. Hiding the whole box hides the window and its buttons.
// A scroll bar that does not follow shows nothing to scroll.
TEST(ObListBox, HidingAndShowing) {
  withBox(5, [](World& w) {
    CDuMenuCtrlData& m = *w.window;
    w.box.Create(recordRow, 0, 12, 5);
    w.box.SetCursor(3);
    w.box.DisableDrawCursor();
    EXPECT_EQ(m.m_EnableCursolDraw, 0);
    w.press(1);
    EXPECT_EQ(w.box.m_idx, 3) << "keys are ignored";
    m.SetCursolNoSelect(1);
    w.box.EnableDrawCursor();
    EXPECT_EQ(m.m_EnableCursolDraw, 1);
    EXPECT_EQ(w.button(), 4);
    EXPECT_EQ(w.box.m_stsFlag & ObListBox::kFlagHideCursor, 0);

    w.box.DisableDraw();
    EXPECT_EQ(m.m_EnableWindowDraw, 0);
    EXPECT_EQ(m.m_EnablePrimitiveDraw, 0);
    for (short n = 1; n <= 5; ++n) EXPECT_EQ(m.GetDrawCtrlButton(n)->m_ButtonDrawStatus, 0) << n;
    EXPECT_NE(w.box.m_stsFlag & ObListBox::kFlagHideCursor, 0);
    w.box.EnableDraw();
    EXPECT_EQ(m.m_EnableWindowDraw, 1);
    EXPECT_EQ(m.m_EnablePrimitiveDraw, 1);
    for (short n = 1; n <= 5; ++n) EXPECT_EQ(m.GetDrawCtrlButton(n)->m_ButtonDrawStatus, 1) << n;

    w.box.SetCursor(9);
    w.box.DisableDrawScroll();
    EXPECT_EQ(m.m_pObScrollBar->m_idx, 0);
    EXPECT_EQ(m.m_pObScrollBar->m_itemMax, 1);
    w.box.EnableDrawScroll();
    EXPECT_EQ(m.m_pObScrollBar->m_idx, w.box.m_drawIdx);
    EXPECT_EQ(m.m_pObScrollBar->m_itemMax, 12);
  });
}

// Each visible row goes to the callback at its button's place (the cursor button's highlight
// offset included) with the box's argument, the cursor row in colour 2; the cursor is drawn
// at the cursor button. An empty list draws only DrawNoList at the window's corner, without
// the window's cursor.
TEST(ObListBox, RowsGoToTheCallbackAtTheirButtons) {
  withBox(5, [](World& w) {
    int arg = 0;
    w.box.Create(recordRow, 0, 7, 5);
    w.box.m_pArg = &arg;
    w.box.SetCursor(6);  // rows 2 to 6, the cursor on the last button
    g_rows.clear();
    w.frame();
    const std::vector<DrawnRow> expected = {
        {44, buttonTop(1), 2, kRowColour, &arg},       {44, buttonTop(2), 3, kRowColour, &arg},
        {44, buttonTop(3), 4, kRowColour, &arg},       {44, buttonTop(4), 5, kRowColour, &arg},
        {43, buttonTop(5) - 1, 6, kCursorRowColour, &arg},
    };
    EXPECT_EQ(g_rows, expected);
    ASSERT_EQ(w.box.cursors.size(), 1u);
    EXPECT_EQ(w.box.cursors[0], std::make_pair(43, buttonTop(5) - 1));
    EXPECT_EQ(w.window->m_EnableCursolDraw, 1);

    // A short list from the third button: two rows.
    w.box.Create(recordRow, 0, 2, 3);
    w.box.m_buttonOfs = 3;
    w.box.SetCursor(0);
    EXPECT_EQ(w.button(), 3);
    g_rows.clear();
    w.frame();
    ASSERT_EQ(g_rows.size(), 2u);
    EXPECT_EQ(g_rows[0].y, buttonTop(3) - 1);
    EXPECT_EQ(g_rows[1].y, buttonTop(4));

    // Rows past the layout's last button are not drawn.
    w.box.Create(recordRow, 0, 3, 3);
    w.box.m_buttonOfs = 4;
    w.box.SetCursor(0);
    g_rows.clear();
    w.frame();
    ASSERT_EQ(g_rows.size(), 2u);
    EXPECT_EQ(g_rows[1].index, 1);

    w.box.m_stsFlag = ObListBox::kFlagHideCursor;
    w.box.cursors.clear();
    w.window->m_EnableCursolDraw = 0;
    w.frame();
    EXPECT_TRUE(w.box.cursors.empty());
    EXPECT_EQ(w.window->m_EnableCursolDraw, 0);

    w.box.m_stsFlag = 0;
    w.box.SetListCnt(0);
    g_rows.clear();
    w.box.noLists.clear();
    w.frame();
    EXPECT_TRUE(g_rows.empty());
    ASSERT_EQ(w.box.noLists.size(), 1u);
    EXPECT_EQ(w.box.noLists[0], std::make_pair(40, 40));
    EXPECT_EQ(w.window->m_EnableCursolDraw, 0);
  });
}

}  // namespace
}  // namespace ob_list_box_test
