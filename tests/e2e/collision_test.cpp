// The sample camera as a walker on the sample map: the first pad walks it into the house wall,
// and the collision view draws what the collision reads.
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
#include "tools/mkdata/sample.h"

namespace {

namespace fs = std::filesystem;

struct SampleRun {
  fs::path dir;
  std::string log;
};

// Writes the sample installation, the settings with `extra_settings` added and the input
// script, runs the program on the stepped clock for `frames` fields (a screenshot of field
// `shot` into dir/shots when not 0) and reads its log.
SampleRun runSample(const char* name, const std::string& script, const std::string& extra_settings, int frames, int shot) {
  SampleRun r;
  r.dir = fs::path(::testing::TempDir()) / name;
  fs::remove_all(r.dir);
  const fs::path root = r.dir / "root";
  std::string error;
  EXPECT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  {
    std::ofstream settings(root / mkdata::kSettingsFile, std::ios::app);
    settings << extra_settings;
    std::ofstream input(r.dir / "input.txt");
    input << script;
  }
  std::vector<std::string> args = {"--root", root.string(), "--clock", "stepped", "--headless", "--settings",
                                   (root / mkdata::kSettingsFile).string(), "--log", (r.dir / "log.txt").string(),
                                   "--input", (r.dir / "input.txt").string()};
  args.insert(args.end(), {"--frames", std::to_string(frames)});
  if (shot) args.insert(args.end(), {"--screenshots", (r.dir / "shots").string(), "--shots", std::to_string(shot)});
  const e2e::Outcome o = e2e::runProgram(args);
  EXPECT_EQ(o.status, 0) << o.output;
  std::ifstream f(r.dir / "log.txt");
  std::stringstream s;
  s << f.rdbuf();
  r.log = s.str();
  return r;
}

struct WalkerLine {
  float x, y, z;
  int touch, material;
};

std::vector<WalkerLine> walkerLines(const std::string& log) {
  std::vector<WalkerLine> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    WalkerLine w{};
    if (std::sscanf(line.c_str(), "walker: %f %f %f touch %d material %d", &w.x, &w.y, &w.z, &w.touch, &w.material) == 5)
      out.push_back(w);
  }
  return out;
}

// Up held from field 200 walks the camera from (16, 0, -24) towards the house, whose near wall
// is the plane z = 12; the walk lasts long enough (about 40 units) to press against it for a
// while. The camera's cell is the sample's fishable bank (material 9), the house's plain ground.
TEST(CollisionWalk, WalkerStopsAtTheHouseWallOnTheGround) {
  const SampleRun r = runSample("e2e_collision_walk", "at 0 plug\nat 200 press up\nat 1000 release all\n", "", 1100, 0);
  const std::vector<WalkerLine> lines = walkerLines(r.log);
  ASSERT_GE(lines.size(), 8u) << r.log.substr(0, 2000);
  constexpr float kWall = 12.0f;
  for (const WalkerLine& w : lines) {
    EXPECT_FLOAT_EQ(w.x, 16.0f);
    EXPECT_LE(w.z, kWall - 0.49f) << "walked into the wall";
  }
  // On the bank while still in the camera's cell, walking (touching the ground).
  const WalkerLine& early = lines[1];
  EXPECT_LT(early.z, 0.0f);
  EXPECT_GT(early.z, -24.0f) << "the walker did not move";
  EXPECT_EQ(early.touch, 1);
  EXPECT_EQ(early.material, 9);
  // Pressed against the wall at the end, standing on the ground (height 0).
  const WalkerLine& last = lines.back();
  EXPECT_GT(last.z, kWall - 1.0f) << "stopped short of the wall";
  EXPECT_NEAR(last.y, 0.0f, 0.005f);
  EXPECT_EQ(last.touch, 1);
  EXPECT_EQ(last.material, 0);
  for (const char* bad : {"!Error:", "collision: a block", "DmaTimeOut"}) EXPECT_EQ(r.log.find(bad), std::string::npos) << bad;
}

// Down walks the camera backwards into the pillar behind it, whose drawn group is of a kind
// that does not collide: only its collision group, read for its placement's source 1, stops it
// short of the pillar's face (z = -29).
TEST(CollisionWalk, WalkingBackStopsAtThePillarsCollisionGroup) {
  const SampleRun r = runSample("e2e_collision_pillar", "at 0 plug\nat 200 press down\nat 600 release all\n", "", 700, 0);
  const std::vector<WalkerLine> lines = walkerLines(r.log);
  ASSERT_GE(lines.size(), 4u) << r.log.substr(0, 2000);
  constexpr float kFace = -29.0f;
  for (const WalkerLine& w : lines) EXPECT_GE(w.z, kFace + 0.49f) << "walked into the pillar";
  const WalkerLine& last = lines.back();
  EXPECT_LT(last.z, kFace + 1.0f) << "stopped short of the pillar";
  EXPECT_NEAR(last.y, 0.0f, 0.005f);
  EXPECT_EQ(last.touch, 1);
}

// With debug mode 0x80 the second pad's select turns the collision view on: the ground tiles
// around the camera and the house are outlined in the view's colours, which the plain picture
// never shows (strongly red pixels below the status lines; the house lies beyond the far
// focus distance, so depth of field softens its outline and fewer pixels stay strongly red).
TEST(CollisionWalk, CollisionViewShowsTheWireframes) {
  const SampleRun r = runSample("e2e_collision_view", "at 0 plug\nat 0 pad1 plug\nat 150 pad1 tap select\n",
                          "debug_modes = 0x80\n", 300, 250);
  std::string error;
  const fs::path shot = r.dir / "shots" / "field-00000250.png";
  auto img = console::host::readPng(shot.string(), error);
  ASSERT_TRUE(img) << error;
  int red = 0;
  for (u32 y = 100; y < img->height; ++y)
    for (u32 x = 0; x < img->width; ++x) {
      const u8* p = img->pixels.data() + 4 * (static_cast<std::size_t>(y) * img->width + x);
      if (p[0] > p[1] + 60 && p[0] > p[2] + 60) ++red;
    }
  EXPECT_GT(red, 300);

  const fs::path golden = fs::path(TZVM_E2E_GOLDEN) / "collision_view.png";
  const char* update = std::getenv("TZVM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
  auto expected = console::host::readPng(golden.string(), error);
  ASSERT_TRUE(expected) << error << " (TZVM_UPDATE_GOLDEN=1 writes it)";
  const auto cmp = console::host::compareImages(*expected, *img);
  EXPECT_TRUE(cmp.same) << cmp.message;
}

}  // namespace
