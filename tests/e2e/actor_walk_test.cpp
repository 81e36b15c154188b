// The own character on the sample map: the first pad's left stick walks it over the ground
// into the house's near wall, releasing the stick stops it, and the follow camera keeps it in
// view. Read from the once-a-second "own:" and "view:" notes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/sample_run.h"

namespace {

struct ViewLine {
  float ex, ey, ez, ax, ay, az;
};

std::vector<ViewLine> viewLines(const std::string& log) {
  std::vector<ViewLine> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    ViewLine v{};
    const std::size_t at = line.find("view: ");
    if (at == std::string::npos) continue;
    if (std::sscanf(line.c_str() + at, "view: eye %f %f %f at %f %f %f", &v.ex, &v.ey, &v.ez, &v.ax, &v.ay, &v.az) ==
        6)
      out.push_back(v);
  }
  return out;
}

// The start point (16, 0, -24) faces the house, whose near wall is the plane z = 12; the stick
// pushed up from field 200 to 1400 walks the character forward long enough to press against
// the wall for a while, and the notes after field 1400 find it standing there.
TEST(ActorWalk, LeftStickWalksTheOwnCharacterToTheWallAndTheViewFollows) {
  const e2e::SampleRun r =
      e2e::runSample("e2e_actor_walk", "at 0 plug\nat 200 stick left 128 0\nat 1400 stick left 128 128\n", "",
                     1700, 0);
  const std::vector<e2e::OwnLine> own = e2e::ownLines(r.log);
  const std::vector<ViewLine> view = viewLines(r.log);
  ASSERT_GE(own.size(), 20u) << r.log.substr(0, 3000);
  ASSERT_EQ(view.size(), own.size());
  constexpr float kWall = 12.0f;

  // Standing at the start point before the stick moves, on the bank's ground.
  EXPECT_FLOAT_EQ(own[0].x, 16.0f);
  EXPECT_NEAR(own[0].y, 0.0f, 0.01f);
  EXPECT_FLOAT_EQ(own[0].z, -24.0f);
  EXPECT_EQ(own[0].touch, 1);

  // Walking: z grows line by line over the ground until the wall, never into it.
  std::size_t walking = 0, at_wall = 0;
  for (std::size_t i = 0; i < own.size(); ++i) {
    SCOPED_TRACE(i);
    const e2e::OwnLine& w = own[i];
    EXPECT_LE(w.z, kWall - 0.49f) << "walked into the wall";
    // Straight over the ground; pressed against the wall the slide and the turning view may
    // carry it a little along the wall.
    if (w.z < kWall - 1.0f) EXPECT_NEAR(w.x, 16.0f, 0.05f);
    else EXPECT_NEAR(w.x, 16.0f, 2.0f) << "slid far along the wall";
    EXPECT_NEAR(w.y, 0.0f, 0.01f) << "left the ground";
    EXPECT_EQ(w.touch, 1);
    if (i > 0 && w.z > own[i - 1].z + 1.0f) ++walking;
    if (w.z > kWall - 1.0f) ++at_wall;
    // The view follows: the eye stays behind the character, within a few units, and looks
    // its way.
    const ViewLine& v = view[i];
    const float dx = w.x - v.ex, dz = w.z - v.ez;
    EXPECT_LT(std::hypot(dx, dz), 8.0f) << "the camera lost the character";
    EXPECT_GT(v.az, v.ez) << "the view looks away from the house";
  }
  EXPECT_GE(walking, 5u) << "the character hardly moved";
  EXPECT_GE(at_wall, 3u) << "never pressed against the wall";

  // Released: the last notes stand still.
  const e2e::OwnLine& a = own[own.size() - 2];
  const e2e::OwnLine& b = own.back();
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.z, b.z);
  EXPECT_GT(b.z, kWall - 1.0f);
  for (const char* bad : {"!Error:", "collision: a block", "DmaTimeOut"})
    EXPECT_EQ(r.log.find(bad), std::string::npos) << bad;
}

}  // namespace
