// The status windows in the running sample zone: the compass draws under the clock and the
// status-effect list shows the three effects of the own status, one icon each; once the own
// character is in battle the gauge window opens with the party record's HP, MP and TP. The
// picture is compared with a committed one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace e2e_status_windows {

namespace fs = std::filesystem;

// The own status with the sample's three effects, in battle from 2 s; the own party record
// with TP 150.
constexpr char kStatus[] =
    "on GAMEOK serverstatus BufStatus=0D2829FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n"
    "at 2000 serverstatus server_status=1 BufStatus=0D2829FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n"
    "on GAMEOK grouplist UniqueNo=1 ActIndex=1024 Hp=412 Mp=96 Tp=150 HpMax=80 MpMax=45\n";

// Pixels of the shot within 12 of the colour (R, G, B).
int pixelsNear(const console::host::Image& im, int r, int g, int b) {
  int n = 0;
  for (std::size_t i = 0; i + 3 < im.pixels.size(); i += 4)
    if (std::abs(im.pixels[i] - r) <= 12 && std::abs(im.pixels[i + 1] - g) <= 12 && std::abs(im.pixels[i + 2] - b) <= 12)
      ++n;
  return n;
}

TEST(StatusWindows, TheCompassTheEffectListAndTheGaugesDraw) {
  const fs::path dir = testtemp::path("e2e_status_windows");
  fs::remove_all(dir);
  const fs::path root = dir / "root", shots = dir / "shots";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const int shot = 400;
  const e2e::Outcome o = e2e::runOnSample(
      root,
      {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(shot + 10), "--screenshots", shots.string(),
       "--shots", e2e::zoneAt(shot)},
      {}, e2e::ZoneScript::stay, kStatus);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::size_t zone = log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << log.substr(0, 4000);
  EXPECT_NE(log.find("window open: menu    buff    ", zone), std::string::npos) << e2e::windowNotes(log);
  EXPECT_NE(log.find("window open: menu    gaugewin", zone), std::string::npos) << e2e::windowNotes(log);

  e2e::Shot picture = e2e::readShot(shots, std::stoi(e2e::zoneAt(shot)), log);
  ASSERT_TRUE(picture.image.valid());
  // The three icons (brown, blue, violet squares of 24 x 24 with a rim).
  for (const auto& [r, g, b] : {std::tuple{0x70, 0x40, 0x20}, std::tuple{0x30, 0x50, 0x80}, std::tuple{0x60, 0x30, 0x70}})
    EXPECT_GT(pixelsNear(picture.image, r, g, b), 200) << std::hex << r << " " << g << " " << b;
  e2e::expectGolden(picture, "status_windows.png");
}

}  // namespace e2e_status_windows
