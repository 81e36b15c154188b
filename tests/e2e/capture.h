// The sample installation run by the real program to one field's screenshot: the picture and
// the log it left, and the comparison of the picture with a committed one.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/host/host.h"
#include "tests/e2e/peers.h"
#include "tests/e2e/program.h"
#include "tests/e2e/sample_timing.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace e2e {

struct Shot {
  std::filesystem::path file;  // the screenshot as the program wrote it
  console::host::Image image;
  std::string log;
};

// The screenshot of `field` in the program's screenshot directory `shots`, with the run's log.
inline Shot readShot(const std::filesystem::path& shots, int field, std::string log) {
  Shot out;
  char file[32];
  std::snprintf(file, sizeof file, "field-%08d.png", field);
  out.file = shots / file;
  out.log = std::move(log);
  std::string error;
  auto shot = console::host::readPng(out.file.string(), error);
  EXPECT_TRUE(shot) << error;
  if (shot) out.image = std::move(*shot);
  return out;
}

// Writes the sample installation below the test's own directory `name`, runs the program
// headless on the stepped clock for `frames` fields with a screenshot at `field`, and reads
// the screenshot and the log back.
inline void captureField(const char* name, int frames, int field, Shot& out) {
  namespace fs = std::filesystem;
  const fs::path dir = testtemp::path(name);
  fs::remove_all(dir);
  const fs::path root = dir / "root", shots = dir / "shots";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const Outcome o = runOnSample(root, {"--log", (dir / "log.txt").string(), "--frames", std::to_string(frames),
                                       "--screenshots", shots.string(), "--shots", std::to_string(field)});
  ASSERT_EQ(o.status, 0) << o.output;
  std::ifstream f(dir / "log.txt");
  std::stringstream s;
  s << f.rdbuf();
  out = readShot(shots, field, s.str());
  ASSERT_TRUE(out.image.valid());
}

// The shot against the committed picture `golden` (TZVM_UPDATE_GOLDEN=1 replaces it first).
inline void expectGolden(const Shot& shot, const char* golden) {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(TZVM_E2E_GOLDEN) / golden;
  const char* update = std::getenv("TZVM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") fs::copy_file(shot.file, path, fs::copy_options::overwrite_existing);
  std::string error;
  auto expected = console::host::readPng(path.string(), error);
  ASSERT_TRUE(expected) << error << " (TZVM_UPDATE_GOLDEN=1 writes it)";
  const auto cmp = compareZoneShot(*expected, shot.image);
  EXPECT_TRUE(cmp.same) << golden << ": " << cmp.message;
}

}  // namespace e2e
