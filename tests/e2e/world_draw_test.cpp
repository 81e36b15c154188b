// The sample zone drawn by the running program: at field 250 the sample camera stands 1.6
// above the ground facing the house; the sky dome fills the top, the house and the ground the
// rest, and the ground under the camera, which crosses the near plane, reaches the bottom edge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/host/host.h"
#include "tests/e2e/program.h"
#include "tools/mkdata/sample.h"

namespace {

namespace fs = std::filesystem;

TEST(WorldDraw, SkyHouseAndGroundAtField250) {
  const fs::path dir = fs::path(::testing::TempDir()) / "e2e_world_draw";
  fs::remove_all(dir);
  const fs::path root = dir / "root", shots = dir / "shots";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const e2e::Outcome o = e2e::runProgram({"--root", root.string(), "--clock", "stepped", "--headless", "--settings",
                                          (root / mkdata::kSettingsFile).string(), "--log", (dir / "log.txt").string(),
                                          "--frames", "300", "--screenshots", shots.string(), "--shots", "250"});
  ASSERT_EQ(o.status, 0) << o.output;
  std::ifstream f(dir / "log.txt");
  std::stringstream s;
  s << f.rdbuf();
  const std::string log = s.str();
  // No stalled transfer, no program missing or failing on the way.
  for (const char* bad : {"DmaTimeOut", "no native program", "VU1", "DMA:", "!Error:"})
    EXPECT_EQ(log.find(bad), std::string::npos) << bad;

  auto shot = console::host::readPng((shots / "field-00000250.png").string(), error);
  ASSERT_TRUE(shot) << error;
  const console::host::Image& img = *shot;
  auto px = [&img](u32 x, u32 y) {
    const u8* p = img.pixels.data() + 4 * (static_cast<std::size_t>(y) * img.width + x);
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The top: the dome's upper bands, blue over green over red.
  for (u32 x : {20u, img.width / 2, img.width - 20}) {
    const auto c = px(x, 4);
    EXPECT_GT(c[2], c[1]) << x;
    EXPECT_GT(c[1], c[0]) << x;
    EXPECT_GT(c[2], 150) << x;
  }
  // The bottom 40 rows: ground everywhere, never the clear colour (black).
  for (u32 y = img.height - 40; y < img.height; ++y)
    for (u32 x = 0; x < img.width; ++x) {
      const auto c = px(x, y);
      ASSERT_FALSE(c[0] == 0 && c[1] == 0 && c[2] == 0) << x << "," << y;
      ASSERT_GT(c[1], c[2]) << "ground is green at " << x << "," << y;
    }

  const fs::path golden = fs::path(TZVM_E2E_GOLDEN) / "world_draw.png";
  const char* update = std::getenv("TZVM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") fs::copy_file(shots / "field-00000250.png", golden, fs::copy_options::overwrite_existing);
  auto expected = console::host::readPng(golden.string(), error);
  ASSERT_TRUE(expected) << error << " (TZVM_UPDATE_GOLDEN=1 writes it)";
  const auto cmp = console::host::compareImages(*expected, img);
  EXPECT_TRUE(cmp.same) << cmp.message;
}

}  // namespace
