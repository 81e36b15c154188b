// An open window's drawing: the shapes its elements choose by state, what it draws each frame
// (frame, buttons, contents, cursor, scroll bar) decoded from the frame's 2D packet, the
// opening and closing zoom, the fade, the pressed button's pop, the resize glide and the
// geometry calls, and pictures of a window on the GS.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "main/core/mcb.h"
#include "main/core/mouse.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/du_primitive.h"
#include "main/ui/du_spool_msg.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ob_window.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace du_menu_draw_test {
namespace {

using uitest::DrawnQuad;

const std::string kId = "menu    drawwin ";
const std::string kOther = "menu    drawalt ";
const std::string kBare = "menu    drawbare";
const std::string kButtons = "menu    dbutton ";
const std::string kCursor = "menu    dcursol ";
const std::string kDeco = "menu    ddeco   ";
const std::string kMissing = "menu    nothere ";

constexpr u32 kNeutral = 0x80808080u;
constexpr u32 kHighlight = 0x80805020u;
constexpr u32 kCursorColour = 0x80109070u;
constexpr u32 kContentsColour = 0x80700070u;
constexpr u32 kDecoBody = 0x80204060u;
constexpr u32 kDecoCell = 0x8060C0E0u;
constexpr u32 kOtherDeco = 0x80806000u;

// The vertex colour (R in the low byte) a neutral corner takes from a drawing colour (A, R, G, B
// from the top byte down).
u32 vertexOf(u32 argb) {
  return (argb >> 16 & 0xFF) | (argb >> 8 & 0xFF) << 8 | (argb & 0xFF) << 16 | (argb >> 24) << 24;
}

// Buttons: 0 the general shape, 1 the one under the cursor, 2 disabled, 3 pressed, 4 any other
// state (all 64 x 16, neutral, so a draw shows the colour it was given), 5 the window's own
// contents, 6 a general shape that blends by itself (the alpha of the colour it is given shows),
// 7 a shape of no width.
datapack::YshFile buttonShapes() {
  datapack::YshFile f = uitest::plainShapes(kButtons, {{64, 16, kNeutral},
                                                       {64, 16, kNeutral},
                                                       {64, 16, kNeutral},
                                                       {64, 16, kNeutral},
                                                       {64, 16, kNeutral},
                                                       {10, 10, kContentsColour},
                                                       {64, 16, kNeutral},
                                                       {0, 14, kCursorColour}});
  f.shapes[6].cells[0].alpha_enable = true;
  f.shapes[6].cells[0].alpha = 0x44;
  return f;
}

// The cursor's animation: 12, 14 and 16 pixels square.
datapack::YshFile cursorShapes() {
  return uitest::plainShapes(kCursor, {{12, 12, kCursorColour}, {14, 14, kCursorColour}, {16, 16, kCursorColour}});
}

// Frame shapes: 0 a body of 180 x 100 with a 40 x 8 decoration cell at (8, 4); 1 the other
// layout's, 150 x 90.
datapack::YshFile decoShapes() {
  datapack::YshFile f = uitest::plainShapes(kDeco, {{180, 100, kDecoBody}, {150, 90, kOtherDeco}});
  datapack::YshCell cell = datapack::yshRectCell(0, 8, 4, 40, 8, 0, 0);
  for (u32& c : cell.cols) c = kDecoCell;
  f.shapes[0].cells.push_back(cell);
  return f;
}

// A 200 x 120 frame at (40, 30) whose window frame is drawn 4 right and 2 down of it, and three
// 64 x 16 buttons at (16, 16), (16, 40), (16, 64) of it with the cursor 16 left of them (and 2
// down, the frame's cursor offset). Button 3 has its own shape under the cursor.
datapack::MenuLayout drawLayout(const std::string& id = kId, s16 cursorShape = 1) {
  datapack::MenuLayout l;
  l.id = id;
  l.frame.x = 40;
  l.frame.y = 30;
  l.frame.w = 200;
  l.frame.h = 120;
  l.frame.minX = 4;
  l.frame.minY = 2;
  l.frame.cursolY = 2;
  l.frame.shapes = {{0, 0, kDeco}, {6, cursorShape, kCursor}};
  l.buttons = datapack::buttonColumn(3, 16, 16, 24, 64, 16);
  for (datapack::MenuButton& b : l.buttons) {
    b.cursolX = -16;
    b.shapes = {{0, 0, kButtons}};
  }
  l.buttons[2].shapes.push_back({3, 1, kButtons});
  return l;
}

// The other layout: a frame of 150 x 90 at (100, 80) with its own shape, no buttons.
datapack::MenuLayout otherLayout() {
  datapack::MenuLayout l;
  l.id = kOther;
  l.frame.x = 100;
  l.frame.y = 80;
  l.frame.w = 150;
  l.frame.h = 90;
  l.frame.shapes = {{0, 1, kDeco}};
  return l;
}

// Button n's screen position while the frame is at (40, 30).
constexpr int kButtonX = 56;
int buttonY(int n) { return 46 + 24 * (n - 1); }

// The window: counts its contents draws and updates, and draws its contents shape (shape 5 of
// the button file) at (200, 120).
CShape* g_contents = nullptr;
struct DrawWindow : CDuMenuPrimitive {
  int drawn = 0;
  int updated = 0;
  void OnDrawPrimitive() override {
    ++drawn;
    if (g_contents) g_contents->Draw(200, 120, kNeutral, 0, 0);
  }
  void OnUpdatePrimitive() override { ++updated; }
};
DrawWindow* g_window = nullptr;
// The event message window, counting the frames its contents are drawn.
struct CountingEventMsg : CDuEventMsg {
  int drawn = 0;
  void OnDrawPrimitive() override {
    ++drawn;
    CDuEventMsg::OnDrawPrimitive();
  }
};
CountingEventMsg* g_event = nullptr;

// The scroll bar's parts at the right edge of the 200-pixel frame at 40: x 232 (the thumb 233).
bool isScrollPart(const DrawnQuad& q) { return (q.x == 232 || q.x == 233) && q.w <= 8; }
bool isFramePart(const DrawnQuad& q) {
  if (isScrollPart(q)) return false;
  for (u32 c : uitest::kFrameColour)
    if ((q.rgba & 0xFFFFFF) == (c & 0xFFFFFF)) return true;
  return false;
}

std::vector<DrawnQuad> only(const std::vector<DrawnQuad>& draws, const std::function<bool(const DrawnQuad&)>& keep) {
  std::vector<DrawnQuad> out;
  for (const DrawnQuad& q : draws)
    if (keep(q)) out.push_back(q);
  return out;
}
std::vector<DrawnQuad> frameParts(const std::vector<DrawnQuad>& d) { return only(d, isFramePart); }
std::vector<DrawnQuad> ofColour(const std::vector<DrawnQuad>& d, u32 rgba) {
  return only(d, [&](const DrawnQuad& q) { return (q.rgba & 0xFFFFFF) == (rgba & 0xFFFFFF); });
}
// Draws centred on button n (within 2 pixels): the button and its pop ghosts.
std::vector<DrawnQuad> onButton(const std::vector<DrawnQuad>& d, int n) {
  return only(d, [&](const DrawnQuad& q) {
    const int cx = (q.x16 + q.w16 / 2) / 16, cy = (q.y16 + q.h16 / 2) / 16;
    return std::abs(cx - (kButtonX + 32)) <= 2 && std::abs(cy - (buttonY(n) + 8)) <= 2 && q.w16 < 100 * 16;
  });
}

class MenuDrawTest : public uitest::DrawTest {
 protected:
  ~MenuDrawTest() override {
    g_DuMenuMng.m_FrameShape = nullptr;
    for (QeMenuShapeFile*& f : l_ShapeTbl) f = nullptr;
  }

  struct Options {
    u32 property = 0;
    datapack::MenuLayout layout = drawLayout();
    bool skipOpening = true;  // the opening zoom is over when the body starts
    bool withEvent = false;   // a row for the event message window, opened frameless too
  };

  // Runs body with the window kId created, shown and current; kOther and kBare have layouts
  // (kBare a generated one of no buttons) but are not created.
  void withWindow(const Options& o, const std::function<void(CDuMenuCtrlData&, uitest::MenuFixture&)>& body) {
    run({uitest::frameShapes(), uitest::scrollShapes(), buttonShapes(), cursorShapes(), decoShapes()}, [&] {
      g_DuMenuMng.m_FrameShape = shapeFile("menu    frames  ");
      ASSERT_NE(g_DuMenuMng.m_FrameShape, nullptr);
      ObGraInitShape();
      g_contents = DuShapeOf(shapeFile(kButtons), 5);
      DrawWindow w;
      g_window = &w;
      CountingEventMsg event;
      CDuEventMsg* savedEvent = g_pDuEventMsg;
      g_event = &event;
      g_pDuEventMsg = &event;
      {
        std::vector<uitest::MenuRow> rows = {
            {kId, DuPrimitiveOf(&g_window), o.property, 0x01, 1, 0, 0, o.layout, true},
            {kOther, o.withEvent ? DuPrimitiveOf(&g_event) : DuPrimitiveRef{}, 0, 0x01, 1, 0, 0, otherLayout(), true},
            {kBare, {}, 0, 0x01, 1, 0, 0, {}, true},
        };
        uitest::MenuFixture f(rows);
        if (o.withEvent) {
          event.PresetEventMessageMode(1, 40, 300);
          ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kOther.c_str(), 1, 0), nullptr);
        }
        CDuMenuCtrlData* m = g_DuMenuMng.CreateDrawMenu(kId.c_str(), 1, 0);
        ASSERT_NE(m, nullptr);
        if (o.skipOpening) quiet(f, 25);
        body(*m, f);
      }
      g_pDuEventMsg = savedEvent;
      g_event = nullptr;
      g_window = nullptr;
      g_contents = nullptr;
    });
  }

  // Frames of both passes into the packet, not sent to the GS.
  static void quiet(uitest::MenuFixture& f, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      ObPktOpenPacket();
      f.frame();
      ObPktClosePacket();
    }
  }

  // One frame of the manager's calculation and of this window's drawing, decoded.
  std::vector<DrawnQuad> drawn(CDuMenuCtrlData& m) {
    return frame([&] {
      g_DuMenuMng.OnCalc();
      m.OnDraw();
    });
  }

  static QeMenuShapeFile* file(const std::string& name) { return shapeFile(name); }
};

// Shapes follow the state: a layout's general reference first, its state references after it;
// only matching references are looked up, each once, and the choice is made again only when the
// state changes. A missing file ends the choice and keeps what it had.
TEST_F(MenuDrawTest, ShapesFollowTheStateGeneralFirstThenTheStatesOwn) {
  datapack::MenuLayout l = drawLayout();
  l.buttons[0].shapes = {{0, 0, kButtons}, {3, 1, kButtons}, {4, 2, kButtons}, {1, 3, kButtons}, {6, 4, kButtons}};
  l.buttons[1].shapes = {{0, 0, kButtons}, {3, 1, kMissing}, {4, 2, kButtons}};
  l.buttons[2].shapes = {{4, 2, kButtons}, {3, 1, kMissing}};
  withWindow({.layout = l}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
    QeMenuShapeFile* buttons = file(kButtons);
    struct Case {
      int button;
      ENUM_MENUCTRL_ID state;
      int shape;  // -1: none
      s8 specific;
    } cases[] = {
        {1, DU_MENUCTRL_NORMAL, 0, 0},    {1, DU_MENUCTRL_ONCURSOL, 1, 1}, {1, DU_MENUCTRL_DISABLE, 2, 1},
        {1, DU_MENUCTRL_ONDOWN, 3, 1},    {1, DU_MENUCTRL_ENABLE, 4, 1},   {1, DU_MENUCTRL_DUMMY, 4, 1},
        {1, DU_MENUCTRL_OFFCURSOL, 0, 0}, {1, DU_MENUCTRL_ONCANCEL, 0, 0},
        // The general shape, then a file that is not loaded: the general one stays.
        {2, DU_MENUCTRL_ONCURSOL, 0, 0},
        // The missing file's reference does not match: the disabled shape is found after it.
        {2, DU_MENUCTRL_DISABLE, 2, 1},
        // No general shape: nothing at rest; the missing file keeps the previous shape.
        {3, DU_MENUCTRL_NORMAL, -1, 0},   {3, DU_MENUCTRL_DISABLE, 2, 1},  {3, DU_MENUCTRL_ONCURSOL, 2, 1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "button " << c.button << " state " << c.state);
      CDuDrawCtrlButton* b = m.GetDrawCtrlButton(static_cast<short>(c.button));
      ASSERT_NE(b, nullptr);
      b->m_DelayTime = 0;
      b->m_MenuCtrlID = c.state;
      m.OnCalc();
      EXPECT_EQ(m.GetButtonShape(static_cast<short>(c.button)), c.shape < 0 ? nullptr : DuShapeOf(buttons, c.shape));
      EXPECT_EQ(b->m_isOrignalShape, c.specific);
    }
    CDuMenuButton* record = m.m_pMD->GetButton(2);
    EXPECT_EQ(record->m_pResources[0].m_Shapes, buttons);
    EXPECT_EQ(record->m_pResources[1].m_Shapes, nullptr) << "a missing file is not kept";
    EXPECT_EQ(record->m_pResources[2].m_Shapes, buttons);

    // The kept file is what the next choice uses; without a change of state there is none.
    CDuDrawCtrlButton* b = m.GetDrawCtrlButton(1);
    b->m_MenuCtrlID = DU_MENUCTRL_NORMAL;
    m.OnCalc();
    m.m_pMD->GetButton(1)->m_pResources[0].m_Shapes = file(kCursor);
    m.OnCalc();
    EXPECT_EQ(m.GetButtonShape(1), DuShapeOf(buttons, 0)) << "same state, no new choice";
    b->m_MenuCtrlID = DU_MENUCTRL_OFFCURSOL;
    m.OnCalc();
    EXPECT_EQ(m.GetButtonShape(1), DuShapeOf(file(kCursor), 0)) << "the kept file, not a look-up by name";

    // Window code's shape goes over the layout's from the next step on, and null gives it back.
    CShape* own = DuShapeOf(buttons, 5);
    m.SetButtonShape(1, own);
    EXPECT_NE(m.GetButtonShape(1), own);
    m.OnCalc();
    EXPECT_EQ(m.GetButtonShape(1), own);
    m.SetButtonShape(1, nullptr);
    m.OnCalc();
    EXPECT_EQ(m.GetButtonShape(1), DuShapeOf(file(kCursor), 0));
  });
}

// A button pressed by the pointer (negative press timer) rests once the mouse point leaves its
// rectangle (edges inside); without a mouse object at once.
TEST_F(MenuDrawTest, APointerPressEndsWhenThePointLeavesTheButton) {
  withWindow({}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
    CDuMouse mouse;
    QeMouseListener* saved = g_pDuMouse;
    g_pDuMouse = &mouse;
    CDuDrawCtrlButton* b = m.GetDrawCtrlButton(2);
    const tagPOINT corner{kButtonX + 64, buttonY(2) + 16};
    struct Case {
      tagPOINT p;
      bool mouse;
      ENUM_MENUCTRL_ID state;
      s16 timer;
    } cases[] = {
        {corner, true, DU_MENUCTRL_ONDOWN, -1},
        {{kButtonX, buttonY(2)}, true, DU_MENUCTRL_ONDOWN, -1},
        {{corner.x + 1, corner.y}, true, DU_MENUCTRL_ENABLE, 0},
        {{kButtonX, buttonY(2) - 1}, true, DU_MENUCTRL_ENABLE, 0},
        {corner, false, DU_MENUCTRL_ENABLE, 0},
    };
    b->SetMenuCtrlID(DU_MENUCTRL_ENABLE);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y << (c.mouse ? "" : " without a mouse"));
      g_pDuMouse = c.mouse ? &mouse : nullptr;
      mouse.m_mousept = c.p;
      b->m_MenuCtrlID = DU_MENUCTRL_ONDOWN;
      b->m_DelayTime = -1;
      m.OnCalc();
      EXPECT_EQ(b->m_MenuCtrlID, c.state);
      EXPECT_EQ(b->m_DelayTime, c.timer);
    }
    g_pDuMouse = saved;
  });
}

// Shape number 0 animates: shapes 0, 1, 2 of the file for four frames each, then 0 again
// (shape 0 shows from the start, and the first step of four shows it once more). Any other
// number stands still; a new file and first shape show only through the animation.
TEST_F(MenuDrawTest, TheCursorAnimatesOverItsFileAndStandsStillOnANumber) {
  withWindow({.layout = drawLayout(kId, 0), .skipOpening = false}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
    QeMenuShapeFile* cursor = file(kCursor);
    auto shown = [&] {
      for (int i = 0; i < 3; ++i)
        if (m.GetCursolShape() == DuShapeOf(cursor, i)) return static_cast<char>('0' + i);
      return '-';
    };
    std::string seen(1, shown());
    for (int i = 0; i < 30; ++i) {
      m.OnCalc();
      seen += shown();
    }
    EXPECT_EQ(seen, "0000000011112222000011112222000");

    m.SetCursolShape(cursor, 2, 0);
    const char still = shown();
    for (int i = 0; i < 8; ++i) m.OnCalc();
    EXPECT_EQ(shown(), still) << "not animated: the shown shape stays";
    m.SetCursolShape(cursor, 1, 1);
    std::string next;
    for (int i = 0; i < 7; ++i) {
      m.OnCalc();
      next += shown();
    }
    EXPECT_EQ(next.substr(2), "11112") << next;
  });
  withWindow({}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
    for (int i = 0; i < 12; ++i) {
      m.OnCalc();
      EXPECT_EQ(m.GetCursolShape(), DuShapeOf(file(kCursor), 1));
    }
  });
}

// While the frame zooms open only the zooming frame is drawn: the window frame at scale p and a
// fading ghost 1.6 times as large, both about the frame's centre; then the whole window.
TEST_F(MenuDrawTest, OpeningDrawsOnlyTheZoomingFrame) {
  withWindow({.skipOpening = false}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
    m.CreateScrollBar(10, -1);
    for (int k = 0; k < 24; ++k) {
      SCOPED_TRACE(k);
      const auto draws = drawn(m);
      ASSERT_EQ(draws.size(), 18u) << "two window frames, nothing else";
      EXPECT_EQ(frameParts(draws).size(), 18u);
      const float p = static_cast<float>(k + 1) / 25.0f;
      const DrawnQuad& body = draws[0];
      const DrawnQuad& ghost = draws[9];
      EXPECT_NEAR(body.x16 + body.w16 / 2, (44 + 100) * 16, 16);
      EXPECT_NEAR(body.y16 + body.h16 / 2, (32 + 60) * 16, 16);
      EXPECT_NEAR(body.w16, 200 * 16 * p, 16);
      EXPECT_NEAR(ghost.w16, 200 * 16 * 1.6f * p, 16);
      EXPECT_NEAR(ghost.x16 + ghost.w16 / 2, (44 + 100) * 16, 16);
      EXPECT_EQ(body.rgba >> 24, 0x80u);
      const float a = std::clamp(96.0f - 128.0f * p, 0.0f, 128.0f);
      EXPECT_EQ(ghost.rgba >> 24, static_cast<u32>(a));
      EXPECT_EQ(ghost.alpha, 68u);
      EXPECT_EQ(g_window->drawn, 0);
    }
    const auto draws = drawn(m);
    EXPECT_EQ(frameParts(draws).size(), 9u);
    EXPECT_EQ(only(draws, isScrollPart).size(), 4u);
    EXPECT_EQ(draws[0].w16, 200 * 16);
    EXPECT_EQ(onButton(draws, 1).size(), 1u);
    EXPECT_EQ(ofColour(draws, kCursorColour).size(), 1u);
    EXPECT_EQ(ofColour(draws, kContentsColour).size(), 1u);
    EXPECT_EQ(g_window->drawn, 1);
  });
}

// Closing shrinks the frame over 25 frames with nothing else drawn; a finished close draws
// nothing at all.
TEST_F(MenuDrawTest, ClosingShrinksTheFrameAndThenDrawsNothing) {
  withWindow({}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
    const int contents = g_window->drawn;
    g_DuMenuMng.CloseDrawMenu(&m, 1, 1, 0, 0);
    int last = 200 * 16 + 16;
    for (int k = 0; k < 24; ++k) {
      SCOPED_TRACE(k);
      const auto draws = drawn(m);
      ASSERT_EQ(draws.size(), 18u);
      EXPECT_EQ(frameParts(draws).size(), 18u);
      EXPECT_NEAR(draws[0].w16, 200 * 16 * static_cast<float>(24 - k) / 25.0f, 16);
      EXPECT_LT(draws[0].w16, last);
      last = draws[0].w16;
    }
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(drawn(m).empty());
    EXPECT_EQ(g_window->drawn, contents) << "no contents while closed";
  });
}

// Each button's place and colour by its state, as drawn and as GetButtonLocate reports it; the
// cursor is hidden over a button that never shows it.
TEST_F(MenuDrawTest, ButtonsShowTheCursorAndTheirState) {
  struct Case {
    const char* what;
    std::function<void(CDuMenuCtrlData&)> setup;
    int button;
    int quads;      // draws on the button: 0 hidden, 1, or 3 (the pop and its ghosts)
    int dx;         // drawn offset
    u32 argb;
    int locatedDx;  // GetButtonLocate's offset
    bool cursor;
  } cases[] = {
      {"the cursor button", nullptr, 2, 1, -1, kHighlight, -1, true},
      {"another button", nullptr, 1, 1, 0, kNeutral, 0, true},
      {"a disabled cursor button", [](CDuMenuCtrlData& m) { m.SetButtonStatus(DU_MENUCTRL_DISABLE, 2); }, 2, 1, 1,
       0x40402810u, 1, true},
      {"a disabled button", [](CDuMenuCtrlData& m) { m.SetButtonStatus(DU_MENUCTRL_DISABLE, 1); }, 1, 1, 0,
       0x30808080u, 0, true},
      {"its own shape under the cursor", [](CDuMenuCtrlData& m) { m.SetCursolNoSelect(3); }, 3, 1, 1, kHighlight, -1,
       true},
      {"a place-holder", [](CDuMenuCtrlData& m) { m.SetButtonStatus(DU_MENUCTRL_DUMMY, 2); }, 2, 1, 0, kNeutral, -1,
       true},
      {"highlighting off", [](CDuMenuCtrlData& m) { m.m_EnableButtonDrawSelect = 0; }, 2, 1, 0, kNeutral, 0, true},
      {"highlight only while current, and not current",
       [](CDuMenuCtrlData& m) {
         m.m_MenuProperty |= 0x80000;
         m.m_MenuProperty |= 0x1;  // stays not current
         g_DuMenuMng.SetCurMCD(nullptr);
       },
       2, 1, 0, kNeutral, -1, false},
      {"highlight only while current, and current", [](CDuMenuCtrlData& m) { m.m_MenuProperty |= 0x80000; }, 2, 1, -1,
       kHighlight, -1, true},
      {"a no-focus rest state hides the cursor",
       [](CDuMenuCtrlData& m) { m.SetButtonStatus(DU_MENUCTRL_NOFORCUS, 2); }, 2, 1, -1, kHighlight, -1, false},
      {"not drawn", [](CDuMenuCtrlData& m) { m.DisableDrawButton(2, 0); }, 2, 0, 0, 0, -1, true},
      {"pressed: it pops", [](CDuMenuCtrlData& m) { ASSERT_STREQ(m.OnKeyDown(5), "cmd2"); }, 2, 3, 1, kHighlight, 1,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWindow({}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
      m.SetCursolNoSelect(2);
      if (c.setup) c.setup(m);
      const auto draws = drawn(m);
      const auto on = onButton(draws, c.button);
      ASSERT_EQ(on.size(), static_cast<std::size_t>(c.quads));
      if (c.quads) {
        EXPECT_EQ(on[0].x, kButtonX + c.dx);
        EXPECT_EQ(on[0].y, buttonY(c.button) + c.dx);
        EXPECT_EQ(on[0].w16, 64 * 16);
        EXPECT_EQ(on[0].rgba, vertexOf(c.argb));
      }
      DURECT r;
      m.GetButtonLocate(r, c.button);
      EXPECT_EQ(r.left, kButtonX + c.locatedDx);
      EXPECT_EQ(r.top, buttonY(c.button) + c.locatedDx);
      EXPECT_EQ(r.right - r.left, 64);
      EXPECT_EQ(r.bottom - r.top, 16);
      EXPECT_EQ(ofColour(draws, kCursorColour).size(), c.cursor ? 1u : 0u);
    });
  }
}

// The pop after OK: the button at (x + 1, y + 1) in the highlight, then up to two growing,
// fading ghosts about its centre (the second blended) while the 9 frames of the press run.
TEST_F(MenuDrawTest, APressedButtonPopsForNineFrames) {
  withWindow({}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
    m.SetCursolNoSelect(2);
    m.OnKeyDown(5);
    // left = 8 .. 0 after each frame's step; e = 20 - left, T = 12.5.
    for (int left = 8; left >= 0; --left) {
      SCOPED_TRACE(left);
      const auto on = onButton(drawn(m), 2);
      if (left == 0) {
        ASSERT_EQ(on.size(), 1u);
        EXPECT_EQ(on[0].x, kButtonX - 1) << "back to the highlight";
        continue;
      }
      const float e = static_cast<float>(20 - left), t = 20.0f / 1.6f;
      struct Ghost {
        int i;
        float d;
      };
      std::vector<Ghost> ghosts;
      for (int i = 0; i < 2; ++i) {
        const float d = e - static_cast<float>(i) * (20.0f - t) / 2.0f;
        if (d >= 0.0f && d <= t) ghosts.push_back({i, d});
      }
      ASSERT_EQ(on.size(), 1 + ghosts.size());
      EXPECT_EQ(on[0].x, kButtonX + 1);
      EXPECT_EQ(on[0].y, buttonY(2) + 1);
      EXPECT_EQ(on[0].rgba, vertexOf(kHighlight));
      EXPECT_FALSE(on[0].blended);
      for (std::size_t g = 0; g < ghosts.size(); ++g) {
        const DrawnQuad& q = on[1 + g];
        const float d = ghosts[g].d;
        EXPECT_NEAR(q.w16, 64 * 16 * (1.0f + 0.3f * d / t), 16);
        EXPECT_EQ(q.rgba, vertexOf(static_cast<u32>(128.0f * (1.0f - d / t)) << 24 | 0x805020u));
        EXPECT_EQ(q.blended, ghosts[g].i == 1) << "the second ghost blends";
      }
    }
  });
}

// The cursor: on the cursor button of the current window only, with window code's offset and
// place; stretched to the window's width when asked.
TEST_F(MenuDrawTest, TheCursorIsDrawnOnlyForTheCurrentWindow) {
  struct Case {
    const char* what;
    std::function<void(CDuMenuCtrlData&)> setup;
    int x, y, w;  // -1: no cursor; w in pixels
  } cases[] = {
      {"on button 1", nullptr, 40, 48, 14},
      {"moved with the cursor", [](CDuMenuCtrlData& m) { m.SetCursolNoSelect(3); }, 40, 96, 14},
      {"window code's offset", [](CDuMenuCtrlData& m) { m.SetCursolOffsetADD(3, -2); }, 43, 46, 14},
      {"window code's place", [](CDuMenuCtrlData& m) { m.SetCursolLocate(100, 110); }, 100, 110, 14},
      {"stretched to the window", [](CDuMenuCtrlData& m) { m.ResizeWindow(40, 30, 200, 120, 1, 0, 1); }, 40, 48, 200},
      {"a shape of no width is not stretched",
       [](CDuMenuCtrlData& m) {
         m.GetDrawCtrlCursol()->m_pShape[0] = DuShapeOf(DrawTest::shapeFile(kButtons), 7);
         m.ResizeWindow(40, 30, 200, 120, 1, 0, 1);
       },
       40, 48, 0},
      {"zoomed with coefficients of 1", [](CDuMenuCtrlData& m) { m.m_isZoom = 1; }, 40, 48, 14},
      {"not current",
       [](CDuMenuCtrlData& m) {
         m.m_MenuProperty |= 0x1;
         g_DuMenuMng.SetCurMCD(nullptr);
       },
       -1, 0, 0},
      {"drawing off", [](CDuMenuCtrlData& m) { m.m_EnableCursolDraw = 0; }, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWindow({}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
      if (c.setup) c.setup(m);
      const auto cursor = ofColour(drawn(m), kCursorColour);
      if (c.x < 0) {
        EXPECT_TRUE(cursor.empty());
        return;
      }
      ASSERT_EQ(cursor.size(), 1u);
      EXPECT_EQ(cursor[0].x, c.x);
      EXPECT_EQ(cursor[0].y, c.y);
      EXPECT_NEAR(cursor[0].w16, c.w * 16, 1);
    });
  }
}

// One resize request moves the left and top edges 1/1.8 of the way (at least a pixel, towards
// zero) and puts the right and bottom edges at the target; they stay there until asked again.
// Buttons, cursor, decoration and scroll bar follow.
TEST_F(MenuDrawTest, AResizeGlidesTheNearEdgesAndPlacesTheFarOnes) {
  struct Case {
    short x, y, w, h;
    char anim;
    DURECT after;
  } cases[] = {
      {130, 66, 100, 60, 1, {90, 50, 230, 126}},
      {41, 29, 200, 120, 1, {41, 29, 241, 149}},
      {43, 30, 200, 120, 1, {41, 30, 243, 150}},
      {35, 30, 10, 10, 1, {38, 30, 45, 40}},
      {130, 66, 100, 60, 0, {130, 66, 230, 126}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " anim " << int(c.anim));
    withWindow({}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
      m.CreateScrollBar(10, -1);
      m.ResizeWindow(c.x, c.y, c.w, c.h, 0, c.anim, 0);
      EXPECT_EQ(m.m_ZurRect.right, c.x + c.w) << "the target until the next step";
      for (int step = 0; step < 3; ++step) {
        m.OnCalc();
        EXPECT_EQ(m.m_ZurRect.left, c.after.left);
        EXPECT_EQ(m.m_ZurRect.top, c.after.top);
        EXPECT_EQ(m.m_ZurRect.right, c.after.right);
        EXPECT_EQ(m.m_ZurRect.bottom, c.after.bottom);
      }
      CDuDrawCtrlButton* b = m.GetDrawCtrlButton(1);
      EXPECT_EQ(b->m_LocX, c.after.left + 16);
      EXPECT_EQ(b->m_LocY, c.after.top + 16);
      short cx = 0, cy = 0;
      ASSERT_TRUE(m.GetCursolLocate(cx, cy));
      EXPECT_EQ(cx, b->m_LocX - 16);
      EXPECT_EQ(cy, b->m_LocY + 2);
      EXPECT_EQ(m.m_pObScrollBar->m_x, c.x + c.w - 6);
      EXPECT_EQ(m.m_pObScrollBar->m_y, c.y);
      const auto deco = ofColour(drawn(m), kDecoCell);
      ASSERT_EQ(deco.size(), 1u);
      EXPECT_EQ(deco[0].x, c.x + 8) << "the decoration moves by the request";
    });
  }
  // Asked every frame, the glide reaches its target.
  withWindow({}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
    int frames = 0;
    while ((m.m_ZurRect.left != 300 || m.m_ZurRect.top != 10) && frames < 20) {
      m.ResizeWindow(300, 10, 100, 100, 0, 1, 0);
      m.OnCalc();
      ++frames;
      EXPECT_EQ(m.m_ZurRect.right, 400);
      EXPECT_EQ(m.m_ZurRect.bottom, 110);
    }
    EXPECT_EQ(frames, 9);
  });
}

// Another layout's frame, centring on the manager's screen, moving the origin.
TEST_F(MenuDrawTest, RestoreCentreAndMove) {
  withWindow({}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
    m.RestoreWindow(const_cast<char*>(kOther.c_str()));
    EXPECT_EQ(m.m_ZurRect.left, 100);
    EXPECT_EQ(m.m_ZurRect.bottom, 170);
    EXPECT_EQ(m.GetDrawCtrlButton(1)->m_LocX, 116);
    EXPECT_EQ(m.GetDrawCtrlFrame()->m_pShape, nullptr);
    m.OnCalc();
    EXPECT_EQ(m.GetDrawCtrlFrame()->m_pShape, DuShapeOf(file(kDeco), 1)) << "chosen from the new frame";
    m.ResizeWindow(0, 0, 50, 50, 0, 0, 0);
    m.RestoreWindow(const_cast<char*>(kOther.c_str()));
    m.RestoreWindow(const_cast<char*>("menu    nosuch  "));
    m.RestoreWindow(nullptr);
    EXPECT_EQ(m.m_ZurRect.right, 50) << "the frame already has that record; no such layout";

    struct Centre {
      s32 w, h;
      s32 dx, dy;
    } centres[] = {{512, 448, 0, 0}, {640, 448, 64, 0}, {513, 449, 0, 0}, {510, 446, -1, -1}};
    const DURECT screen = g_DuMenuMng.m_ZurRect;
    for (const Centre& c : centres) {
      SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
      g_DuMenuMng.m_ZurRect = DURECT{0, 0, c.w, c.h};
      m.CenteringWindow();
      EXPECT_EQ(m.m_ZurRect.left, 40 + c.dx);
      EXPECT_EQ(m.m_ZurRect.top, 30 + c.dy);
      EXPECT_EQ(m.m_ZurRect.right, 240 + c.dx);
      EXPECT_EQ(m.GetDrawCtrlFrame()->m_LocX, 40 + c.dx);
    }
    g_DuMenuMng.m_ZurRect = screen;

    const int updated = g_window->updated;
    g_window->m_Reposition = 0;
    m.RePosition(tagPOINT{300, 200});
    EXPECT_EQ(m.m_ZurRect.left, 300);
    EXPECT_EQ(m.m_ZurRect.right, 500);
    EXPECT_EQ(m.GetDrawCtrlButton(2)->m_LocX, 316);
    EXPECT_EQ(m.GetDrawCtrlButton(2)->m_LocY, 240);
    short cx = 0, cy = 0;
    m.GetCursolLocate(cx, cy);
    EXPECT_EQ(cx, 300);
    EXPECT_EQ(cy, 218);
    EXPECT_EQ(g_window->m_Reposition, 1);
    EXPECT_EQ(g_window->updated, updated + 1);
    EXPECT_EQ(m.GetDrawLocalOffsetX(), 0) << "the other layout's frame record";
    EXPECT_EQ(frameParts(drawn(m))[0].x, 300) << "the window frame at the new origin";
  });
}

// The rectangles and points window code reads.
TEST_F(MenuDrawTest, RectanglesAndPointsOfTheWindow) {
  withWindow({}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
    m.m_isZoom = 1;
    DURECT r;
    m.GetWindowLocate(r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(r.bottom, 150);
    m.GetWindowLocateCompen(&r);
    EXPECT_EQ(r.left, 44);
    EXPECT_EQ(r.top, 32);
    EXPECT_EQ(r.right, 244);
    EXPECT_EQ(r.bottom, 152);
    m.GetWindowLocateCompen(nullptr);
    EXPECT_EQ(m.GetDrawLocalOffsetX(), 4);
    EXPECT_EQ(m.GetDrawLocalOffsetY(), 2);
    m.ResizeWindow(0, 0, 10, 10, 0, 0, 0);
    EXPECT_EQ(m.GetOrignalRect(r), 1);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.bottom, 150);

    tagPOINT p;
    m.ResizeWindow(40, 30, 200, 120, 0, 0, 0);
    ASSERT_EQ(m.GetTargetButtonPoint(p), 1);
    EXPECT_EQ(p.x, kButtonX + 32);
    EXPECT_EQ(p.y, buttonY(1) + 8);
    m.GetDrawCtrlButton(1)->m_Width = 63;
    m.GetDrawCtrlButton(1)->m_Height = -15;
    ASSERT_EQ(m.GetTargetButtonPoint(p), 1);
    EXPECT_EQ(p.x, kButtonX + 31);
    EXPECT_EQ(p.y, buttonY(1) - 7) << "halves towards zero";

    float sx = 0.0f, sy = 0.0f;
    m.GetButtonScale(sx, sy, 2);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(sy, 1.0f);
    sx = 5.0f;
    m.GetButtonScale(sx, sy, 9);
    EXPECT_EQ(sx, 5.0f);
    EXPECT_EQ(m.GetButtonShape(9), nullptr);
    EXPECT_EQ(m.GetCursolShape(), DuShapeOf(file(kCursor), 1));

    // The frame takes its shape's size.
    m.UpdateMenuFrameSize_forUS();
    EXPECT_EQ(m.m_ZurRect.right, 40 + 180);
    EXPECT_EQ(m.m_ZurRect.bottom, 30 + 100);

    CDuMenuCtrlData* bare = g_DuMenuMng.CreateDrawMenu(kBare.c_str(), 1, 0);
    ASSERT_NE(bare, nullptr);
    p = tagPOINT{7, 7};
    short cx = 1, cy = 1;
    EXPECT_EQ(bare->GetTargetButtonPoint(p), 0);
    EXPECT_EQ(bare->GetCursolLocate(cx, cy), 0);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(cx, 1);
    EXPECT_EQ(bare->GetCursolShape(), nullptr);
    bare->UpdateMenuFrameSize_forUS();
    EXPECT_EQ(bare->m_ZurRect.right, 110) << "a frame without a shape keeps its size";
  });
}

// A fade-out of 20 frames starts from full opacity and ends hidden; a fade-in the reverse. The
// window reports itself not shown while the frame fades or is hidden. The frame blends while it
// is translucent (68), or always with property 0x800000 (40).
TEST_F(MenuDrawTest, FadesOfTheFrameAndItsBlend) {
  for (u32 property : {0u, 0x800000u}) {
    SCOPED_TRACE(property);
    withWindow({.property = property}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
      auto background = [&] {
        const auto parts = frameParts(drawn(m));
        return parts.empty() ? DrawnQuad{} : parts[0];
      };
      const DrawnQuad shown = background();
      EXPECT_EQ(shown.rgba >> 24, 0x80u);
      EXPECT_EQ(shown.blended, property != 0);
      EXPECT_EQ(m.IsShow(), 1);

      CDuDrawCtrlFrame* f = m.GetDrawCtrlFrame();
      f->m_fadeMode = 2;
      f->m_fadeTime = 20;
      EXPECT_EQ(m.IsShow(), 0);
      for (int left = 19; left > 0; --left) {
        const DrawnQuad q = background();
        EXPECT_EQ(q.rgba >> 24, static_cast<u32>(128.0f * (static_cast<float>(left) / 20.0f))) << left;
        EXPECT_TRUE(q.blended);
        EXPECT_EQ(q.alpha, property ? 40u : 68u);
      }
      const auto hidden = drawn(m);
      EXPECT_TRUE(frameParts(hidden).empty());
      EXPECT_EQ(f->m_fadeMode, 1);
      EXPECT_EQ(onButton(hidden, 1).size(), 1u) << "only the frame fades";
      EXPECT_EQ(m.IsShow(), 0);

      f->m_fadeMode = 3;
      f->m_fadeTime = 20;
      for (int left = 19; left > 0; --left)
        EXPECT_EQ(background().rgba >> 24, static_cast<u32>(128.0f * (1.0f - static_cast<float>(left) / 20.0f)));
      EXPECT_EQ(background().rgba >> 24, 0x80u);
      EXPECT_EQ(f->m_fadeMode, 0);
      EXPECT_EQ(m.IsShow(), 1);
    });
  }
}

// Clipping: the frame, the buttons and the contents are drawn inside the scissor of the clip
// rectangle (edges before the frame buffer's origin at 0); the cursor and the scroll bar after
// it, with the whole frame buffer.
TEST_F(MenuDrawTest, ClipAroundFrameButtonsAndContents) {
  withWindow({}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
    m.CreateScrollBar(10, -1);
    const auto plain = drawn(m);
    for (const DrawnQuad& q : plain) EXPECT_EQ(q.scissor, 0u) << "no scissor without the clip";

    struct Case {
      DURECT clip;
      u64 scissor;
    } cases[] = {
        {{50, 40, 200, 140}, 50 | u64{200} << 16 | u64{40} << 32 | u64{140} << 48},
        {{-20, -5, 3000, 140}, 0 | u64{0x7FF} << 16 | u64{0} << 32 | u64{140} << 48},
    };
    for (const Case& c : cases) {
      m.m_isSizWindow = 1;
      m.m_sizZurRect = c.clip;
      const auto draws = drawn(m);
      ASSERT_EQ(draws.size(), plain.size());
      const u64 whole = u64{uitest::kScreenW} << 16 | u64{uitest::kScreenH} << 48;
      for (std::size_t i = 0; i < draws.size(); ++i) {
        const DrawnQuad& q = draws[i];
        const bool after = (q.rgba & 0xFFFFFF) == (kCursorColour & 0xFFFFFF) || i + 4 >= draws.size();
        EXPECT_EQ(q.scissor, after ? whole : c.scissor) << i;
      }
    }
  });
}

// While the event message window is frameless only windows with property 0x40 and the event
// window itself are drawn.
TEST_F(MenuDrawTest, AFramelessEventMessageHidesOtherWindows) {
  for (u32 property : {0u, 0x40u}) {
    SCOPED_TRACE(property);
    withWindow({.property = property, .withEvent = true}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
      const int before = g_window->drawn;
      const auto mine = drawn(m);
      EXPECT_EQ(mine.empty(), property == 0);
      EXPECT_EQ(g_window->drawn, before + (property ? 1 : 0));
      const int eventDrawn = g_event->drawn;
      frame([&] { g_DuMenuMng.OnDraw(); });
      EXPECT_GT(g_event->drawn, eventDrawn) << "the event window's own contents";
      g_event->PresetEventMessageMode(0, 0, 0);
      EXPECT_FALSE(drawn(m).empty());
    });
  }
}

// A frame drawer that cannot be had leaves the window without its window frame, but it still
// opens and draws the rest; the drawer is made once the heap has room. A scroll bar that cannot
// be had is not made.
TEST_F(MenuDrawTest, WithoutRoomForTheFrameDrawerTheWindowStillOpens) {
  withWindow({.skipOpening = false}, [&](CDuMenuCtrlData& m, uitest::MenuFixture& f) {
    g_DuMenuMng.OnCalc();  // made current (the draw list takes a node) before the heap fills
    std::vector<void*> fill;
    for (int n; (n = QeMcb::GetMaxFreeSize(QeElemMcb::head)) > 0;) {
      void* p = QeGetMem(static_cast<u32>(n), MEM_WORK);
      if (!p) break;
      fill.push_back(p);
    }
    quiet(f, 24);
    m.CreateScrollBar(10, -1);
    EXPECT_EQ(m.m_pObScrollBar, nullptr);
    const auto draws = drawn(m);
    EXPECT_EQ(m.GetDrawCtrlFrame()->m_pObWindow, nullptr);
    EXPECT_TRUE(frameParts(draws).empty());
    EXPECT_EQ(onButton(draws, 1).size(), 1u);
    EXPECT_EQ(ofColour(draws, kDecoCell).size(), 1u);
    EXPECT_EQ(ofColour(draws, kContentsColour).size(), 1u);
    for (void* p : fill) QeFreeMem(p);
    EXPECT_EQ(frameParts(drawn(m)).size(), 9u);
    m.CreateScrollBar(10, -1);
    EXPECT_NE(m.m_pObScrollBar, nullptr);
  });
}

// The scroll bar sits at the window's right edge and is drawn while more rows than fit.
TEST_F(MenuDrawTest, TheScrollBarShowsWhenRowsOverflow) {
  withWindow({}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
    auto bar = [&] {
      return only(drawn(m), isScrollPart);
    };
    m.CreateScrollBar(10, -1);
    ASSERT_NE(m.m_pObScrollBar, nullptr);
    EXPECT_EQ(m.m_pObScrollBar->m_x, 232);
    EXPECT_EQ(m.m_pObScrollBar->m_y, 30);
    EXPECT_EQ(m.m_pObScrollBar->m_h, 120u);
    EXPECT_EQ(m.m_pObScrollBar->m_item, 3) << "as many rows as buttons";
    EXPECT_EQ(bar().size(), 4u);
    m.CreateScrollBar(10, 10);
    EXPECT_TRUE(bar().empty()) << "every row fits";
    m.CreateScrollBar(10, 4);
    m.m_isdrawScrollBar = 0;
    EXPECT_TRUE(bar().empty());
    m.m_isdrawScrollBar = 1;
    m.m_EnableWindowDraw = 0;
    const auto draws = drawn(m);
    EXPECT_TRUE(frameParts(draws).empty()) << "neither frame nor scroll bar";
    EXPECT_EQ(onButton(draws, 1).size(), 1u);
  });
}

// A window frame draws its shape's decoration from cell 1 at the frame record's place; a plain
// shape frame (property 0x20) draws the whole shape instead of a window frame, zooming too.
TEST_F(MenuDrawTest, WindowFrameDecorationAndPlainShapeFrames) {
  withWindow({}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
    m.m_sizDrawY = 10;
    const auto draws = drawn(m);
    EXPECT_TRUE(ofColour(draws, kDecoBody).empty());
    const auto deco = ofColour(draws, kDecoCell);
    ASSERT_EQ(deco.size(), 1u);
    EXPECT_EQ(deco[0].x, 48);
    EXPECT_EQ(deco[0].y, 34) << "the decoration does not move with the draw offset";
    EXPECT_EQ(frameParts(draws)[0].y, 42);
    EXPECT_EQ(onButton(draws, 1).size(), 0u);
    EXPECT_EQ(ofColour(draws, kCursorColour)[0].y, 58);
  });
  withWindow({.property = 0x20, .skipOpening = false}, [&](CDuMenuCtrlData& m, uitest::MenuFixture& f) {
    const auto opening = drawn(m);
    EXPECT_TRUE(frameParts(opening).empty());
    EXPECT_EQ(ofColour(opening, kDecoBody).size(), 2u) << "the shape and its ghost";
    quiet(f, 24);
    const auto draws = drawn(m);
    EXPECT_TRUE(frameParts(draws).empty());
    const auto body = ofColour(draws, kDecoBody);
    const auto cell = ofColour(draws, kDecoCell);
    ASSERT_EQ(body.size(), 1u);
    ASSERT_EQ(cell.size(), 1u);
    EXPECT_EQ(body[0].x, 40);
    EXPECT_EQ(cell[0].x, 48);
  });
}

// ---- Pictures ------------------------------------------------------------------------------------

// Three buttons, the cursor on button 2, button 3 disabled (translucent: its shape blends).
TEST_F(MenuDrawTest, PictureOfAWindowWithThreeButtons) {
  datapack::MenuLayout l = drawLayout();
  for (datapack::MenuButton& b : l.buttons) b.shapes = {{0, 6, kButtons}};
  withWindow({.layout = l}, [&](CDuMenuCtrlData& m, uitest::MenuFixture&) {
    m.SetCursolNoSelect(2);
    m.SetButtonStatus(DU_MENUCTRL_DISABLE, 3);
    clear(0x00302820u);
    frame([&] {
      g_DuMenuMng.OnCalc();
      g_DuMenuMng.OnDraw();
    });
    uitest::expectGolden("menu_window_buttons.png", picture(0, 0, 280, 180));
  });
}

// The opening zoom at its first frame, half way and once it is over.
TEST_F(MenuDrawTest, PicturesOfTheOpeningZoom) {
  withWindow({.skipOpening = false}, [&](CDuMenuCtrlData&, uitest::MenuFixture& f) {
    int at = 0;
    for (int shot : {0, 12, 25}) {
      quiet(f, shot - at);
      clear(0x00302820u);
      frame([&] { f.frame(); });
      at = shot + 1;
      const std::string name = "menu_window_open_" + std::string(shot < 10 ? "0" : "") + std::to_string(shot) + ".png";
      uitest::expectGolden(name.c_str(), picture(0, 0, 280, 180));
    }
  });
}

}  // namespace
}  // namespace du_menu_draw_test
