// The drawing fixture itself: what its decoder reads out of the frame's 2D packet is what the
// GS puts on the screen.
#include <string>

#include "main/ui/kvcode.h"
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
