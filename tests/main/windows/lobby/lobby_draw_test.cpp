// What the lobby's screens draw, as pictures of the display buffer (golden/), over plain test
// shapes: each shape a rectangle of its own colour, so a picture shows which shape went where.
#include <gtest/gtest.h>

#include <vector>

#include "main/windows/lobby/lobby_local.h"
#include "tests/main/ui/draw_fixture.h"

namespace lobby_draw_test {
namespace {

constexpr char kLobbyShapes[] = "menu    lobbyps2";
constexpr u32 kNeutral = 0x80808080u;
constexpr u32 kFiller = 0x80303030u;
constexpr u32 kBarColour = 0x8040A060u;  // shape 77 (R in the low byte)
constexpr int kBarW = 128, kBarH = 16;

// "menu    lobbyps2" with the bar (shape 77, 128 x 16) and small fillers before it.
datapack::YshFile lobbyShapes() {
  std::vector<uitest::PlainShape> shapes(160, {4, 4, kFiller});
  shapes[77] = {kBarW, kBarH, kBarColour};
  return uitest::plainShapes(kLobbyShapes, shapes);
}

class LobbyDrawTest : public uitest::DrawTest {};

// The net bar half way: the shape at its own width from the bar's left edge, nothing past it.
TEST_F(LobbyDrawTest, TheNetBarAtHalf) {
  run({lobbyShapes()}, [&] {
    constexpr int kLeft = 200, kTop = 300;
    frame([&] { eflocal::drawBar(kLeft, kTop, 0.5f, 1.0f, kNeutral); });
    const u32 bar = kBarColour & 0xFFFFFF;
    EXPECT_EQ(pixel(kLeft, kTop + kBarH / 2), bar) << "the left edge stays";
    EXPECT_EQ(pixel(kLeft + kBarW - 1, kTop + kBarH / 2), bar);
    EXPECT_EQ(pixel(kLeft + kBarW, kTop + kBarH / 2), 0u) << "half of the full 256 pixels";
    EXPECT_EQ(pixel(kLeft - 1, kTop + kBarH / 2), 0u);
    uitest::expectGolden("net_bar_half.png", picture(kLeft - 8, kTop - 8, 2 * kBarW + 16, kBarH + 16));
  });
}

}  // namespace
}  // namespace lobby_draw_test
