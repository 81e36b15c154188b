// The screenshot key in the running sample zone: with the windows hidden, the keyboard's Print
// Screen writes a JPEG system file named after the character and the time, which the system's
// libjpeg reads as the 512 x 382 picture of the zone (the program's PNG of the same moment,
// box-resized and brightened by 1.2), and the message store says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "console/host/host.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/main/text/jpeg_decode.h"

namespace e2e_screenshot {

namespace fs = std::filesystem;

std::vector<fs::path> jpegFiles(const fs::path& root) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".jpg") out.push_back(e.path());
  return out;
}

TEST(ScreenShot, HiddenWindowsAndTheKeyWriteAJpegOfTheZone) {
  // After the opening event: Select hides the windows, Print Screen (USB usage 70) triggers the
  // shot two frames later; the PNG is of a field just after it (the scene stands still).
  const int hide = 380, key = hide + 30, png = key + 12;
  const std::string script = "at 0 plug\n"
                             "at " + e2e::zoneAt(hide) + " tap select\n"
                             "at " + e2e::zoneAt(key) + " key tap 70\n";
  const e2e::SampleRun r =
      e2e::runSample("e2e_screenshot", script, "", e2e::kZoneField + png + 200, e2e::kZoneField + png);

  const std::vector<fs::path> files = jpegFiles(r.dir / "root");
  ASSERT_EQ(files.size(), 1u) << r.log;
  // Three bytes of the character's name (a letter or digit, else '_'), yymmddhhmmss and the
  // letter of the first shot.
  const std::string name = files[0].filename().string();
  EXPECT_TRUE(std::regex_match(name, std::regex("[A-Za-z0-9_]{3}[0-9]{12}a\\.jpg"))) << name;
  const std::size_t saved = r.log.find("The screenshot has been saved.");
  EXPECT_NE(saved, std::string::npos) << r.log;
  // The host time of the frame end that took the shot: from its step 30 (sound elements, load
  // tasks, heap, screenshot) to the next frame's first step. Reported, not checked: the host's
  // load decides it (docs/performance.md gives the figure).
  if (saved != std::string::npos) {
    const std::size_t from = r.log.rfind("step: 30 ", saved), to = r.log.find("step: 1 ", saved);
    double t0 = 0, t1 = 0;
    int f0 = 0, f1 = 0;
    if (from != std::string::npos && to != std::string::npos &&
        std::sscanf(r.log.c_str() + r.log.find("(field ", from), "(field %d, %lf ms)", &f0, &t0) == 2 &&
        std::sscanf(r.log.c_str() + r.log.find("(field ", to), "(field %d, %lf ms)", &f1, &t1) == 2)
      RecordProperty("screenshot_host_ms", std::to_string(t1 - t0));
    std::printf("screenshot: %.2f ms of host time, fields %d to %d\n", t1 - t0, f0, f1);
  }
  EXPECT_EQ(r.log.find("The screenshot could not be saved."), std::string::npos);

  const std::vector<std::uint8_t> bytes = e2e::readFileBytes(files[0]);
  const jpegtest::Decoded d = jpegtest::decode(bytes.data(), bytes.size());
  ASSERT_TRUE(d.ok) << d.error;
  // The 25th row of units lies past the 382 lines the frame declares: the decoder stops before
  // it and calls the rest extraneous, and finds nothing else wrong.
  EXPECT_TRUE(d.onlyWarned(JWRN_EXTRANEOUS_DATA));
  ASSERT_EQ(d.width, 512);
  ASSERT_EQ(d.height, 382);

  std::string error;
  const auto shot = console::host::readPng((r.dir / "shots" / e2e::shotFile(e2e::kZoneField + png)).string(), error);
  ASSERT_TRUE(shot) << error;
  const int sw = static_cast<int>(shot->width), sh = std::min<int>(static_cast<int>(shot->height), 448);
  ASSERT_GE(sw, 512);
  double sum = 0;
  for (int y = 0; y < 382; ++y) {
    const int y0 = y * sh / 382, y1 = std::max(y0 + 1, (y + 1) * sh / 382);
    for (int x = 0; x < 512; ++x) {
      double acc[3] = {};
      for (int sy = y0; sy < y1; ++sy)
        for (int k = 0; k < 3; ++k) acc[k] += shot->pixels[(static_cast<std::size_t>(sy) * sw + x) * 4 + k];
      for (int k = 0; k < 3; ++k) {
        const double want = std::min(255.0, 1.2 * acc[k] / (y1 - y0));
        sum += std::abs(want - d.rgb[(static_cast<std::size_t>(y) * 512 + x) * 3 + k]);
      }
    }
  }
  EXPECT_LT(sum / (382.0 * 512 * 3), 8.0);
}

}  // namespace e2e_screenshot
