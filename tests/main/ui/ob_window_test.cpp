// The nine-part window frame and the scroll bar: the parts each draws (decoded from the frame's
// 2D packet) and what they look like on the screen.
#include <array>
#include <string>
#include <vector>

#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ob_window.h"
#include "tests/main/ui/draw_fixture.h"

namespace {

using uitest::DrawnQuad;

// A drawn part: the shape (told by its colour), its place and size in pixels.
struct Part {
  int shape;
  // Fractions occur (a 5-pixel edge scaled by 1.5 is 7.5 high). The values are whole sixteenths,
  // which a double holds exactly, so the defaulted == needs no tolerance.
  double x, y, w, h;
  bool operator==(const Part&) const = default;
};

// Gives the index of the colour in the table. A colour that is not there gives -1, which no
// expected part uses, so a stray quad shows up as a mismatch instead of being dropped.
template <std::size_t N>
int shapeOf(u32 rgba, const std::array<u32, N>& colours) {
  for (std::size_t i = 0; i < N; ++i)
    if (colours[i] == rgba) return static_cast<int>(i);
  return -1;
}

// Turns the decoded quads from sixteenths of a pixel into pixels, so h16 = 120 becomes 7.5. The
// order of drawing is kept, and comparing the result with a list therefore checks what lies over
// what as well.
template <std::size_t N>
std::vector<Part> parts(const std::vector<DrawnQuad>& draws, const std::array<u32, N>& colours) {
  std::vector<Part> out;
  for (const DrawnQuad& q : draws)
    out.push_back({shapeOf(q.rgba, colours), q.x16 / 16.0, q.y16 / 16.0, q.w16 / 16.0, q.h16 / 16.0});
  return out;
}

// Lets a failed EXPECT_EQ print the parts as readable numbers.
std::ostream& operator<<(std::ostream& os, const Part& p) {
  return os << "{" << p.shape << ", " << p.x << ", " << p.y << ", " << p.w << ", " << p.h << "}";
}

class ObWindowTest : public uitest::DrawTest {
 protected:
  // The shape pointers are globals that outlive the fixture; clearing them keeps the next test
  // from starting with this one's shapes.
  ~ObWindowTest() override {
    g_DuMenuMng.m_FrameShape = nullptr;
    for (QeMenuShapeFile*& f : l_ShapeTbl) f = nullptr;
  }
  // Both shape files loaded, the frames as the manager's, the scroll bar's as group 2.
  void runShapes(const std::function<void()>& body, u32 background = 0x00302820u) {
    run({uitest::frameShapes(), uitest::scrollShapes()}, [&] {
      g_DuMenuMng.m_FrameShape = shapeFile("menu    frames  ");
      // A failed ASSERT returns from this lambda, so the body does not run without its shapes.
      ASSERT_NE(g_DuMenuMng.m_FrameShape, nullptr);
      ObGraInitShape();
      ASSERT_NE(ObGraGetShapeData(2), nullptr);
      body();
    }, background);
  }
};

TEST_F(ObWindowTest, FrameParts) {
  struct Case {
    const char* what;
    unsigned w, h;
    int x, y;
    float sx, sy;
    bool active, noFrame;
    std::vector<Part> want;
  };
  // The lists stand in drawing order: background (0, or 9 when active), top, bottom, left and
  // right edge, then the four corners. Corners are 24 square and edges 5 thick, so the first case
  // has a top edge from 10 + 24 = 34, 200 - 48 = 152 wide, and a bottom edge at 20 + 120 - 5 =
  // 135. An edge with no length left is missing: at width 30 the top and bottom ones go, while the
  // right corners move to 100 + 30 - 24 = 106, over the left ones.
  const std::vector<Case> cases = {
      {"200 x 120: background, edges, corners",
       200, 120, 10, 20, 1.0f, 1.0f, false, false,
       {{0, 10, 20, 200, 120},
        {2, 34, 20, 152, 5}, {7, 34, 135, 152, 5}, {4, 10, 44, 5, 72}, {5, 205, 44, 5, 72},
        {1, 10, 20, 24, 24}, {3, 186, 20, 24, 24}, {6, 10, 116, 24, 24}, {8, 186, 116, 24, 24}}},
      {"active: the other background",
       60, 60, 0, 0, 1.0f, 1.0f, true, false,
       {{9, 0, 0, 60, 60},
        {2, 24, 0, 12, 5}, {7, 24, 55, 12, 5}, {4, 0, 24, 5, 12}, {5, 55, 24, 5, 12},
        {1, 0, 0, 24, 24}, {3, 36, 0, 24, 24}, {6, 0, 36, 24, 24}, {8, 36, 36, 24, 24}}},
      {"48 x 48: corners meet, no edges",
       48, 48, 100, 100, 1.0f, 1.0f, false, false,
       {{0, 100, 100, 48, 48},
        {1, 100, 100, 24, 24}, {3, 124, 100, 24, 24}, {6, 100, 124, 24, 24}, {8, 124, 124, 24, 24}}},
      {"narrower than 48: corners overlap, side edges only",
       30, 60, 100, 100, 1.0f, 1.0f, false, false,
       {{0, 100, 100, 30, 60},
        {4, 100, 124, 5, 12}, {5, 125, 124, 5, 12},
        {1, 100, 100, 24, 24}, {3, 106, 100, 24, 24}, {6, 100, 136, 24, 24}, {8, 106, 136, 24, 24}}},
      {"49 x 49: edges of one pixel",
       49, 49, 0, 0, 1.0f, 1.0f, false, false,
       {{0, 0, 0, 49, 49},
        {2, 24, 0, 1, 5}, {7, 24, 44, 1, 5}, {4, 0, 24, 5, 1}, {5, 44, 24, 5, 1},
        {1, 0, 0, 24, 24}, {3, 25, 0, 24, 24}, {6, 0, 25, 24, 24}, {8, 25, 25, 24, 24}}},
      {"noFrame: the background alone",
       200, 120, 10, 20, 1.0f, 1.0f, true, true,
       {{9, 10, 20, 200, 120}}},
      // About the centre: x' = 50 - 50 * 1 = 0, y' = 40 - 30 * 0.5 = 25; offsets and sizes scale.
      {"scaled 2 x 1.5 about the centre",
       100, 60, 50, 40, 2.0f, 1.5f, false, false,
       {{0, 0, 25, 200, 90},
        {2, 48, 25, 104, 7.5}, {7, 48, 107.5, 104, 7.5}, {4, 0, 61, 10, 18}, {5, 190, 61, 10, 18},
        {1, 0, 25, 48, 36}, {3, 152, 25, 48, 36}, {6, 0, 79, 48, 36}, {8, 152, 79, 48, 36}}},
  };
  runShapes([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ObWindow win;
      win.Create(c.w, c.h);
      win.m_active = c.active ? 1 : 0;
      const auto draws = frame([&] { win.Draw(c.x, c.y, c.sx, c.sy, 0x80808080u, 0, c.noFrame ? 1 : 0); });
      EXPECT_EQ(parts(draws, uitest::kFrameColour), c.want);
    }
  });
}

TEST_F(ObWindowTest, ColourGoesToEveryPartAndTheBlendToTheBackgroundOnly) {
  runShapes([&] {
    ObWindow win;
    win.Create(100, 100);
    // Half intensity: every part's corner colours halve.
    const auto draws = frame([&] { win.Draw(0, 0, 1.0f, 1.0f, 0x80404040u, 0x48, 0); });
    ASSERT_EQ(draws.size(), 9u);
    // The shapes in drawing order; at 100 x 100 both sides exceed 48, so no edge drops out and
    // there are nine parts.
    const std::array<int, 9> order = {0, 2, 7, 4, 5, 1, 3, 6, 8};
    for (std::size_t i = 0; i < draws.size(); ++i) {
      SCOPED_TRACE(i);
      const u32 c = uitest::kFrameColour[static_cast<std::size_t>(order[i])];
      // The mask clears the low bit of each channel so that the shift carries nothing into the
      // channel below: 0x80C0A060 becomes 0x80605030. The top byte stays, as the colour passed in
      // has 0x80 there.
      EXPECT_EQ(draws[i].rgba, (c & 0xFF000000u) | (c & 0x00FEFEFEu) >> 1);
      EXPECT_EQ(draws[i].blended, i == 0);
      if (i == 0) {
        EXPECT_EQ(draws[i].alpha, 0x48u);
      }
    }
  });
}

TEST_F(ObWindowTest, FrameWithoutShapesDrawsNothing) {
  runShapes([&] {
    // Cleared after the set-up, which asserts that it is set; the shapes themselves stay loaded,
    // so the missing pointer alone makes the packet empty.
    g_DuMenuMng.m_FrameShape = nullptr;
    ObWindow win;
    win.Create(100, 100);
    EXPECT_TRUE(frame([&] { win.Draw(0, 0, 1.0f, 1.0f, 0x80808080u, 0, 0); }).empty());
  });
}

TEST_F(ObWindowTest, WindowFramePicture) {
  runShapes([&] {
    ObWindow win;
    win.Create(200, 120);
    frame([&] { win.Draw(20, 20, 1.0f, 1.0f, 0x80808080u, 0, 0); });
    // The window spans 20 to 220 and 20 to 140, so the picture has a margin of 20 pixels on each
    // side.
    uitest::expectGolden("window_frame_200x120.png", picture(0, 0, 240, 160));
  });
}

// Bars of 100 pixels at (300, 50): the track runs from 54 to 146 (92 pixels).
TEST_F(ObWindowTest, ScrollBarParts) {
  struct Case {
    const char* what;
    int item, itemMax, idx;
    float sx, sy;
    std::vector<Part> want;  // top cap, thumb, track, bottom cap
  };
  // The divisions drop the remainder: at idx 3 the thumb's offset is 4 + 192 / 7 = 31, so y is 81.
  // At idx 7 it is 68, and 118 + 28 = 146 is the track's end. In the scaled case the thumb's inset
  // of 1 doubles, giving 296 + 2 = 298, and the bottom cap's offset of 96 halves, giving 75 + 48 =
  // 123.
  const std::vector<Case> cases = {
      {"no rows: nothing", 0, 0, 0, 1.0f, 1.0f, {}},
      {"all rows fit: the thumb fills the track", 5, 5, 0, 1.0f, 1.0f,
       {{0, 300, 50, 8, 4}, {3, 301, 54, 6, 92}, {1, 300, 54, 8, 92}, {2, 300, 146, 8, 4}}},
      // len = (92 * 3 + 7) / 10 = 28; pos = 4 + (64 * idx) / 7.
      {"3 of 10 at the top", 3, 10, 0, 1.0f, 1.0f,
       {{0, 300, 50, 8, 4}, {3, 301, 54, 6, 28}, {1, 300, 54, 8, 92}, {2, 300, 146, 8, 4}}},
      {"3 of 10 in the middle", 3, 10, 3, 1.0f, 1.0f,
       {{0, 300, 50, 8, 4}, {3, 301, 81, 6, 28}, {1, 300, 54, 8, 92}, {2, 300, 146, 8, 4}}},
      {"3 of 10 at the bottom: the thumb ends with the track", 3, 10, 7, 1.0f, 1.0f,
       {{0, 300, 50, 8, 4}, {3, 301, 118, 6, 28}, {1, 300, 54, 8, 92}, {2, 300, 146, 8, 4}}},
      // About the centre line: x' = 300 - 4, y' = 50 - 50 * -0.5 = 75.
      {"scaled 2 x 0.5", 5, 5, 0, 2.0f, 0.5f,
       {{0, 296, 75, 16, 2}, {3, 298, 77, 12, 46}, {1, 296, 77, 16, 46}, {2, 296, 123, 16, 2}}},
  };
  runShapes([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ObScrollBar bar;
      bar.Create(300, 50, 100, c.item, c.itemMax);
      bar.m_idx = c.idx;
      bar.m_scaleX = c.sx;
      bar.m_scaleY = c.sy;
      const auto draws = frame([&] { bar.Draw(); });
      EXPECT_EQ(parts(draws, uitest::kScrollColour), c.want);
    }

    // The bar's colour and blend reach every part.
    ObScrollBar bar;
    bar.Create(0, 0, 40, 1, 2);
    bar.m_argb = 0x80404040u;
    bar.m_alpha = 0x48;
    const auto draws = frame([&] { bar.Draw(); });
    // Stops here on a wrong count, since the loop indexes the four-entry order by the number of
    // draws.
    ASSERT_EQ(draws.size(), 4u);
    // The thumb (3) comes before the track (1), as in the lists above.
    const std::array<int, 4> order = {0, 3, 1, 2};
    for (std::size_t i = 0; i < draws.size(); ++i) {
      SCOPED_TRACE(i);
      const u32 c = uitest::kScrollColour[static_cast<std::size_t>(order[i])];
      EXPECT_EQ(draws[i].rgba, (c & 0xFF000000u) | (c & 0x00FEFEFEu) >> 1);
      // Unlike the window frame, where the background alone blends, the bar blends in all four
      // parts.
      EXPECT_TRUE(draws[i].blended);
      EXPECT_EQ(draws[i].alpha, 0x48u);
    }
  });
}

// Three bars side by side, 100 pixels high: no rows, all rows fitting, 3 of 10 scrolled to
// the middle (the translucent track over the thumb).
TEST_F(ObWindowTest, ScrollBarPicture) {
  runShapes([&] {
    struct Bar {
      int item, itemMax, idx;
    };
    const Bar bars[] = {{0, 0, 0}, {5, 5, 0}, {3, 10, 3}};
    // All three bars go into one frame, so a single picture shows them together.
    frame([&] {
      int x = 8;
      for (const Bar& b : bars) {
        ObScrollBar bar;
        bar.Create(x, 8, 100, b.item, b.itemMax);
        bar.m_idx = b.idx;
        bar.Draw();
        // The step is taken for the bar without rows too, so its column from 8 to 16 stays empty
        // and the others stand at 24 and 40.
        x += 16;
      }
    });
    // The height of 116 is the bar's 100 with 8 pixels above and below.
    uitest::expectGolden("scroll_bars.png", picture(0, 0, 64, 116));
  });
}

}  // namespace
