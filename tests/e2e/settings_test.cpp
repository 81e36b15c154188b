// The character's settings in the running program: a run through the sample scenario leaves
// the world at its zone change and at its log-out, which writes "cnf.dat" into the character's
// user directory (version 5, 476 bytes); a second run on the same installation loads it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace e2e_settings {

namespace fs = std::filesystem;

// Every "cnf.dat" below the installation.
std::vector<fs::path> settingsFiles(const fs::path& root) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().filename() == "cnf.dat") out.push_back(e.path());
  return out;
}

TEST(Settings, LeavingTheWorldWritesTheCharactersFileAndTheNextRunLoadsIt) {
  const fs::path dir = testtemp::path("e2e_settings");
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;

  const std::string frames = e2e::zoneAt(760);  // past the second session's log-out
  const e2e::Outcome first = e2e::runOnSample(root, {"--log", (dir / "log1.txt").string(), "--frames", frames},
                                              dir / "transcript1.txt", e2e::ZoneScript::whole);
  ASSERT_EQ(first.status, 0) << first.output;
  const std::string log1 = e2e::readText(dir / "log1.txt");
  // No file yet: the first world entry takes the defaults; the zone change saved the file,
  // which the second visit loads.
  const std::size_t defaults = log1.find("loading default configs.");
  ASSERT_NE(defaults, std::string::npos) << log1.substr(0, 4000);
  EXPECT_LT(defaults, log1.find("config loaded"));
  EXPECT_NE(log1.find("message [121]: CNF LOAD"), std::string::npos);
  EXPECT_EQ(log1.find("local save failed."), std::string::npos);

  const std::vector<fs::path> files = settingsFiles(root);
  ASSERT_EQ(files.size(), 1u) << "one character's file";
  const std::vector<std::uint8_t> bytes = e2e::readFileBytes(files[0]);
  ASSERT_EQ(bytes.size(), 476u);
  EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24, 5) << "the version";

  const e2e::Outcome second = e2e::runOnSample(root, {"--log", (dir / "log2.txt").string(), "--frames", frames},
                                               dir / "transcript2.txt", e2e::ZoneScript::whole);
  ASSERT_EQ(second.status, 0) << second.output;
  const std::string log2 = e2e::readText(dir / "log2.txt");
  const std::size_t loaded = log2.find("config loaded");
  ASSERT_NE(loaded, std::string::npos) << log2.substr(0, 4000);
  EXPECT_EQ(log2.find("loading default configs."), std::string::npos) << "the first entry found the file";
  EXPECT_NE(log2.find("message [121]: CNF LOAD", loaded), std::string::npos);
}

}  // namespace e2e_settings
