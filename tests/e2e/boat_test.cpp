// The sample's boat as the user sees it: the model character the zone server reports beside
// the house, drawn from its ship file, 45 fields into the zone right of the house near the top of
// the picture (the camera behind the own character looks past the house). Its brown hull is
// probed here; the golden pictures of that field show it whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/e2e/capture.h"

namespace {

// The hull's lit brown: red over green over blue, far from the grass, the sky, the house's
// greys and the debug lines' white and yellow.
bool hull(int r, int g, int b) { return r > g + 15 && g > b + 5 && r > 40; }

// The windows the zone opens over the top of the picture, with their frames' borders: the title
// line, the status effects and the network status (the sample's layouts). Their frames are
// brown too, so they are left out of the counts.
struct WindowRect {
  int x0, y0, x1, y1;
};
constexpr WindowRect kTopWindows[] = {{14, 6, 242, 34}, {14, 34, 242, 62}, {246, 34, 370, 62}};

bool underWindow(int x, int y) {
  for (const WindowRect& r : kTopWindows)
    if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
  return false;
}

int countHull(const console::host::Image& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (underWindow(x, y)) continue;
      const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * img.width + static_cast<std::size_t>(x)) * 4];
      if (hull(p[0], p[1], p[2])) ++n;
    }
  return n;
}

TEST(Boat, StandsDrawnBesideTheHouseOnceTheZoneBegins) {
  e2e::Shot shot;
  ASSERT_NO_FATAL_FAILURE(e2e::captureField("e2e_boat", e2e::kZoneField + 55, e2e::kZoneField + 45, shot));
  EXPECT_EQ(shot.log.find("DmaTimeOut"), std::string::npos);
  const console::host::Image& img = shot.image;
  const int w = static_cast<int>(img.width), h = static_cast<int>(img.height);
  // Right of the house (which stands in the middle), in the top sixth of the picture.
  const int right = countHull(img, w / 2 + 40, 0, w, h / 6);
  EXPECT_GT(right, 300) << "no hull right of the house";
  // Not in front of the house: its columns of that band hold its greys and the sky.
  EXPECT_LT(countHull(img, w / 2 - 60, 0, w / 2 + 40, h / 6), right / 20);
}

}  // namespace
