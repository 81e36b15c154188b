// The own character as the user sees it: built from its skeleton and part files, it stands in
// front of the camera with its name plate above it at field 240, and walks under a half push
// of the stick (the second picture, mid-stride). Both pictures against goldens, and probes of
// what must be in them whatever else changes: the tunic's blue in the middle of the picture,
// the name plate's white letters above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"

namespace {

struct Rect {
  int x0, y0, x1, y1;
};

// Pixels inside `r` for which `match(R, G, B)` holds.
template <class F>
int count(const console::host::Image& img, Rect r, F match) {
  int n = 0;
  const int w = static_cast<int>(img.width), h = static_cast<int>(img.height);
  for (int y = std::max(0, r.y0); y < std::min(r.y1, h); ++y)
    for (int x = std::max(0, r.x0); x < std::min(r.x1, w); ++x) {
      const std::uint8_t* p = &img.pixels[static_cast<std::size_t>((y * w + x) * 4)];
      if (match(p[0], p[1], p[2])) ++n;
    }
  return n;
}

// The tunic: a clear blue, far from the sky's grey-blue and the grass.
// (Its shade follows the time of day's light: the sun stands high at noon.)
bool tunic(int r, int g, int b) { return b > 35 && b > r + 25 && b > g + 15 && r < 90; }
// The name plate's letters: white.
bool letter(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }


TEST(Skeleton, TheSampleCharacterStandsWithItsNameThenWalks) {
  constexpr int kStand = e2e::kZoneField + 35, kWalk = e2e::kZoneField + 215;
  const e2e::SampleRun r =
      e2e::runSample("e2e_skeleton_pictures", "at 0 plug\nat " + e2e::zoneAt(95) + " stick left 128 64\n", "", kWalk + 10,
                     std::to_string(kStand) + "," + std::to_string(kWalk));
  const e2e::Shot stand = e2e::readShot(r.dir / "shots", kStand, r.log);
  const e2e::Shot walk = e2e::readShot(r.dir / "shots", kWalk, r.log);
  ASSERT_TRUE(stand.image.valid());
  ASSERT_TRUE(walk.image.valid());
  const int w = static_cast<int>(stand.image.width), h = static_cast<int>(stand.image.height);

  // Standing: the figure in the middle of the picture, its name above it.
  const Rect body{w / 3, h / 3, 2 * w / 3, h}, above{w / 3, h / 5, 2 * w / 3, h / 2};  // below the debug lines
  EXPECT_GT(count(stand.image, body, tunic), 200) << "no tunic in the middle of the picture";
  EXPECT_GT(count(stand.image, above, letter), 20) << "no name plate above the character";
  // Walking: still in view with the camera behind it, a stride apart from the standing pose.
  EXPECT_GT(count(walk.image, body, tunic), 200) << "the walking character left the picture";

  e2e::expectGolden(stand, "skeleton_stand.png");
  e2e::expectGolden(walk, "skeleton_walk.png");
}

}  // namespace
