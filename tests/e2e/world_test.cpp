// The sample zone file in the running program: the game flow's log-in opens map 1, whose zone
// file (101) loads with its map, meshes and boxes, and nothing in it is refused or missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/peers.h"
#include "tests/e2e/program.h"
#include "tests/e2e/sample_timing.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace {

namespace fs = std::filesystem;

TEST(SampleWorld, MapOneOpensFromItsZoneFileWithoutWarnings) {
  const fs::path dir = testtemp::path("e2e_world");
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const e2e::Outcome o = e2e::runOnSample(root, {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(95)});
  EXPECT_EQ(o.status, 0) << o.output;
  std::ifstream f(dir / "log.txt");
  std::stringstream s;
  s << f.rdbuf();
  const std::string log = s.str();
  EXPECT_NE(log.find("zone: map 1 open (file 101, 1 maps)"), std::string::npos) << log;
  // Nothing of the zone file is refused, missing or read outside its grid.
  for (const char* bad : {"refused", "not found", "GetGridBBX", "!Warning:"}) EXPECT_EQ(log.find(bad), std::string::npos) << bad;
}

}  // namespace
