// The drawing fixture itself (what its decoder reads out of the frame's 2D packet is what the
// GS puts on the screen), the shared shape table by language, its getters, the text list and
// the menu drawing layer's start-up.
#include <array>
#include <string>
#include <vector>

#include "main/text/kvcode.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/windows/status/dead_bind.h"
#include "main/windows/status/menus.h"
#include "tests/main/ui/draw_fixture.h"

namespace {

using uitest::DrawnQuad;
using uitest::kFrameColour;

class DrawFixtureTest : public uitest::DrawTest {};

TEST_F(DrawFixtureTest, DecodedDrawsAreWhatTheScreenShows) {
  run({uitest::frameShapes()}, [&] {
    QeMenuShapeFile* frames = shapeFile("menu    frames  ");
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->ShapeNum(), 10);
    const std::vector<DrawnQuad> draws = frame([&] {
      (*frames)[2]->DrawTile(10, 20, 0, 0, 40, 30, 1.0f, 1.0f, 0x80808080u, 0, 0);
      (*frames)[9]->DrawTile(100, 50, 4, 6, 8, 8, 2.0f, 1.0f, 0x80808080u, 0x44, 0);
      mojishadow(200, 100, "!", 0x80808080u);
    });
    ASSERT_GE(draws.size(), 3u);
    EXPECT_EQ(draws[0].prim, 4);
    EXPECT_EQ((std::array{draws[0].x, draws[0].y, draws[0].w, draws[0].h}), (std::array{10, 20, 40, 30}));
    EXPECT_EQ(draws[0].rgba, kFrameColour[2]);
    EXPECT_TRUE(draws[0].uniform);
    EXPECT_FALSE(draws[0].blended);
    // The second tile: offsets scaled with the size, blended with the given ALPHA_1.
    EXPECT_EQ((std::array{draws[1].x, draws[1].y, draws[1].w, draws[1].h}), (std::array{108, 56, 16, 8}));
    EXPECT_TRUE(draws[1].blended);
    EXPECT_EQ(draws[1].alpha, 0x44u);
    // The text: glyph sprites.
    for (std::size_t i = 2; i < draws.size(); ++i) EXPECT_EQ(draws[i].prim, 6) << i;

    const u32 top = kFrameColour[2] & 0xFFFFFF, bg = kFrameColour[9] & 0xFFFFFF;
    EXPECT_EQ(pixel(10, 20), top);
    EXPECT_EQ(pixel(49, 49), top);
    EXPECT_EQ(pixel(50, 20), 0u);
    EXPECT_EQ(pixel(10, 50), 0u);
    EXPECT_EQ(pixel(9, 20), 0u);
    EXPECT_EQ(pixel(108, 56), bg);
    EXPECT_EQ(pixel(123, 63), bg);
    EXPECT_EQ(pixel(124, 63), 0u);
    // Something of the glyph is lit near its place, nothing far from it.
    bool lit = false;
    for (int y = 96; y < 124; ++y)
      for (int x = 196; x < 224; ++x) lit = lit || pixel(x, y) != 0;
    EXPECT_TRUE(lit);
  });
}

}  // namespace

// ---- The shared shape table -------------------------------------------------------------------

namespace {

// Every group's file under both languages' names, each with (group + 1) shapes so that a
// file tells its group by its count.
std::vector<datapack::YshFile> allGroupFiles() {
  const char* names[] = {"menu    windowps", "menu    compass ", "menu    scroll  ", "menu    keytops3",
                         "menu    frames  ", "menu    magicon ", "menu    framesus"};
  std::vector<datapack::YshFile> files;
  for (int i = 0; i < 7; ++i) {
    std::vector<uitest::PlainShape> shapes(static_cast<std::size_t>(i + 1), {8, 8, 0x80102030u});
    files.push_back(uitest::plainShapes(names[i], shapes));
  }
  return files;
}

class ObGraTest : public uitest::DrawTest {
 protected:
  ~ObGraTest() override {
    for (QeMenuShapeFile*& f : l_ShapeTbl) f = nullptr;
    g_DuMenuMng.m_FrameShape = nullptr;
  }
};

TEST_F(ObGraTest, ShapeTableFollowsTheLanguage) {
  struct Case {
    int language;
    std::array<const char*, 6> want;  // null: the group stays empty
  };
  const Case cases[] = {
      {1, {"menu    windowps", "menu    compass ", "menu    scroll  ", "menu    keytops3", "menu    frames  ",
           "menu    magicon "}},
      {2, {"menu    windowps", "menu    compass ", "menu    scroll  ", "menu    keytops3", "menu    framesus",
           "menu    magicon "}},
      {0, {}},  // any other language: nothing, also after a table was filled before
      {3, {}},
  };
  run(allGroupFiles(), [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.language);
      uitest::drawLanguage() = 1;
      ObGraInitShape();
      uitest::drawLanguage() = c.language;
      ObGraInitShape();
      for (int g = 0; g < kObGraShapeGroups; ++g) {
        SCOPED_TRACE(g);
        QeMenuShapeFile* want = c.want[static_cast<std::size_t>(g)] ? shapeFile(c.want[static_cast<std::size_t>(g)]) : nullptr;
        ASSERT_TRUE(!c.want[static_cast<std::size_t>(g)] || want);
        EXPECT_EQ(l_ShapeTbl[g], want);
        EXPECT_EQ(ObGraGetShapeData(g), want);
      }
    }
  });
}

TEST_F(ObGraTest, GettersAnswerNullPastTheCountAndWithoutFiles) {
  // Only the scroll bar's and the compass's files are loaded.
  std::vector<datapack::YshFile> files = allGroupFiles();
  run({files[1], files[2]}, [&] {
    ObGraInitShape();
    QeMenuShapeFile* scroll = shapeFile("menu    scroll  ");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(ObGraGetShapeData(2), scroll);
    EXPECT_EQ(ObGraGetShapeData(0), nullptr);
    EXPECT_EQ(ObGraGetShapeData(-1), nullptr);
    EXPECT_EQ(ObGraGetShapeData(kObGraShapeGroups), nullptr);
    struct Case {
      int group, n;
      bool found;
    };
    const Case cases[] = {
        {2, 0, true}, {2, 2, true}, {2, 3, false}, {2, -1, false}, {1, 1, true},  {1, 2, false},
        {0, 0, false}, {4, 0, false}, {-1, 0, false}, {kObGraShapeGroups, 0, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.group << "/" << c.n);
      CShape* s = ObGraGetShape(c.group, c.n);
      if (c.found) {
        EXPECT_EQ(s, (*ObGraGetShapeData(c.group))[static_cast<u32>(c.n)]);
        EXPECT_NE(s, nullptr);
      } else {
        EXPECT_EQ(s, nullptr);
      }
    }

    // The window manager's frame shapes.
    g_DuMenuMng.m_FrameShape = nullptr;
    EXPECT_EQ(ObGraGetFrameShape(0), nullptr);
    g_DuMenuMng.m_FrameShape = scroll;
    EXPECT_EQ(ObGraGetFrameShape(0), (*scroll)[0]);
    EXPECT_EQ(ObGraGetFrameShape(2), (*scroll)[2]);
    EXPECT_EQ(ObGraGetFrameShape(3), nullptr);
    EXPECT_EQ(ObGraGetFrameShape(-1), nullptr);
  });
}

TEST_F(ObGraTest, TextListDrawsCountItemsAtTheirOffsets) {
  run({}, [&] {
    char a[] = "!", bc[] = "!!", d[] = "!";
    OBGRATEXT items[] = {{a, 5, 6}, {bc, 30, 40}, {d, 0, 0}};
    const std::vector<DrawnQuad> draws = frame([&] {
      ObGraDrawText(items, 100, 200, 2);
      ObGraDrawText(nullptr, 0, 0, 3);
      ObGraDrawText(items + 2, 0, 0, 0);
    });
    std::vector<std::array<int, 2>> at;
    for (const DrawnQuad& q : draws) {
      EXPECT_EQ(q.prim, 6);
      EXPECT_EQ(q.rgba, 0x80808080u);
      at.push_back({q.x, q.y});
    }
    // One glyph sprite a character; the second text's characters side by side.
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[0], (std::array{105, 206}));
    EXPECT_EQ(at[1], (std::array{130, 240}));
    EXPECT_EQ(at[2][1], 240);
    EXPECT_GT(at[2][0], 130);
  });
}

TEST_F(ObGraTest, ObInitFillsTheShapeTableAndAnswersTheCompass) {
  run(allGroupFiles(), [&] {
    g_pDuDeadBind = nullptr;
    EXPECT_EQ(ObInit(), 1);
    EXPECT_EQ(l_ShapeTbl[4], shapeFile("menu    frames  "));
    EXPECT_NE(g_pDuDeadBind, nullptr);
    g_pDuDeadBind = nullptr;
  });
}

}  // namespace
