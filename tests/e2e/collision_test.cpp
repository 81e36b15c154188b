// The own character against the sample map's collision groups, and the collision view, which
// draws what the collision reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/host/host.h"
#include "tests/e2e/program.h"
#include "tests/e2e/sample_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::runSample;
using e2e::SampleRun;

// The own character starts at (16, 0, -24) facing the house; the stick pulled down walks it
// back towards the pillar behind the start, whose drawn group is of a kind that does not
// collide: only its collision group, read for its placement's source 1, stops it short of the
// pillar's face (z = -29). The walk starts after the opening event, whose end puts the camera
// behind the character. (Walking into the house is tests/e2e/actor_walk_test.cpp.)
TEST(CollisionWalk, WalkingBackStopsAtThePillarsCollisionGroup) {
  const SampleRun r =
      runSample("e2e_collision_pillar", "at 0 plug\nat " + e2e::zoneAt(195) + " stick left 128 255\nat " + e2e::zoneAt(435) +
                    " stick left 128 128\n",
                "", e2e::kZoneField + 495, 0);
  const std::vector<e2e::OwnLine> lines = e2e::ownLines(r.log);
  ASSERT_GE(lines.size(), 8u) << r.log.substr(0, 2000);
  constexpr float kFace = -29.0f;
  for (const e2e::OwnLine& w : lines) EXPECT_GE(w.z, kFace + 0.49f) << "walked into the pillar";
  const e2e::OwnLine& last = lines.back();
  EXPECT_LT(last.z, kFace + 1.0f) << "stopped short of the pillar";
  EXPECT_NEAR(last.x, 16.0f, 0.05f);
  EXPECT_NEAR(last.y, 0.0f, 0.005f);
  EXPECT_EQ(last.touch, 1);
}

// With debug mode 0x80 the second pad's select turns the collision view on: the ground tiles
// and the house are outlined in the view's colours, which the plain picture never shows
// (strongly red pixels; the camera behind the own character looks down at the near ground,
// where depth of field softens the outlines, so those that stay strongly red are the house's
// and the far tiles' near the top).
TEST(CollisionWalk, CollisionViewShowsTheWireframes) {
  const SampleRun r = runSample("e2e_collision_view", "at 0 plug\nat 0 pad1 plug\nat 150 pad1 tap select\n",
                          "debug_modes = 0x80\n", e2e::kZoneField + 95, e2e::kZoneField + 45);
  std::string error;
  const fs::path shot = r.dir / "shots" / e2e::shotFile(e2e::kZoneField + 45);
  auto img = console::host::readPng(shot.string(), error);
  ASSERT_TRUE(img) << error;
  int red = 0;
  for (u32 y = 0; y < img->height; ++y)
    for (u32 x = 0; x < img->width; ++x) {
      const u8* p = img->pixels.data() + 4 * (static_cast<std::size_t>(y) * img->width + x);
      if (p[0] > p[1] + 60 && p[0] > p[2] + 60) ++red;
    }
  EXPECT_GT(red, 100);

  const fs::path golden = fs::path(TZVM_E2E_GOLDEN) / "collision_view.png";
  const char* update = std::getenv("TZVM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
  auto expected = console::host::readPng(golden.string(), error);
  ASSERT_TRUE(expected) << error << " (TZVM_UPDATE_GOLDEN=1 writes it)";
  const auto cmp = e2e::compareZoneShot(*expected, *img);
  EXPECT_TRUE(cmp.same) << cmp.message;
}

}  // namespace
