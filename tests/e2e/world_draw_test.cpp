// The sample zone drawn by the running program: 45 fields into the zone the sample camera stands 1.6
// above the ground facing the house; the sky dome fills the top, the house and the ground the
// rest, and the ground under the camera, which crosses the near plane, reaches the bottom edge.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/e2e/capture.h"

namespace {

TEST(WorldDraw, SkyHouseAndGroundOnceTheZoneBegins) {
  e2e::Shot shot;
  ASSERT_NO_FATAL_FAILURE(e2e::captureField("e2e_world_draw", e2e::kZoneField + 95, e2e::kZoneField + 45, shot));
  const std::string& log = shot.log;
  // No stalled transfer, no program missing or failing on the way.
  for (const char* bad : {"DmaTimeOut", "no native program", "VU1", "DMA:", "!Error:"})
    EXPECT_EQ(log.find(bad), std::string::npos) << bad;

  const console::host::Image& img = shot.image;
  auto px = [&img](u32 x, u32 y) {
    const u8* p = img.pixels.data() + 4 * (static_cast<std::size_t>(y) * img.width + x);
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The top, beside the house the camera behind the own character looks past: the sky dome
  // of the weather "fine", its day bands turning towards dusk (the weather test follows the
  // change): bright, and not green as the ground below is.
  for (u32 x : {20u, img.width - 20}) {
    const auto c = px(x, 4);
    EXPECT_GT(c[0] + c[1] + c[2], 350) << x;
    EXPECT_TRUE(c[1] < c[0] || c[1] < c[2]) << x << ": " << c[0] << "," << c[1] << "," << c[2];
  }
  // The bottom 40 rows: never the clear colour (black); ground wherever the help line window,
  // which the zone opens at rows 416 to 440, does not lie over it.
  for (u32 y = img.height - 40; y < img.height; ++y)
    for (u32 x = 0; x < img.width; ++x) {
      const auto c = px(x, y);
      ASSERT_FALSE(c[0] == 0 && c[1] == 0 && c[2] == 0) << x << "," << y;
      if (y > 440 || x < 16 || x >= 496) {
        ASSERT_GT(c[1], c[2]) << "ground is green at " << x << "," << y;
      }
    }

  e2e::expectGolden(shot, "world_draw.png");
}

}  // namespace
