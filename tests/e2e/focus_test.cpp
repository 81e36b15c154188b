// Depth of field in the running program: at field 250 the sample camera stands 1.6 above the
// flat ground, and the zone's default weather puts the focus between 10 and 20 units with 2
// near and 4 far layers. The ground between those distances (rows 258-292 of the picture)
// keeps its texel edges, the ground nearer and farther and the sky are softened; the
// picture is compared with a committed one.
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

TEST(Focus, DepthOfFieldAtField250) {
  const fs::path dir = fs::path(::testing::TempDir()) / "e2e_focus";
  fs::remove_all(dir);
  const fs::path root = dir / "root", shots = dir / "shots";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const e2e::Outcome o = e2e::runProgram({"--root", root.string(), "--clock", "stepped", "--headless", "--settings",
                                          (root / mkdata::kSettingsFile).string(), "--log", (dir / "log.txt").string(),
                                          "--frames", "260", "--screenshots", shots.string(), "--shots", "250"});
  ASSERT_EQ(o.status, 0) << o.output;
  std::ifstream f(dir / "log.txt");
  std::stringstream s;
  s << f.rdbuf();
  for (const char* bad : {"DmaTimeOut", "no native program", "DMA:"}) EXPECT_EQ(s.str().find(bad), std::string::npos) << bad;

  auto shot = console::host::readPng((shots / "field-00000250.png").string(), error);
  ASSERT_TRUE(shot) << error;
  const fs::path golden = fs::path(TZVM_E2E_GOLDEN) / "focus.png";
  const char* update = std::getenv("TZVM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") fs::copy_file(shots / "field-00000250.png", golden, fs::copy_options::overwrite_existing);
  auto expected = console::host::readPng(golden.string(), error);
  ASSERT_TRUE(expected) << error << " (TZVM_UPDATE_GOLDEN=1 writes it)";
  const auto cmp = console::host::compareImages(*expected, *shot);
  EXPECT_TRUE(cmp.same) << cmp.message;
}

}  // namespace
