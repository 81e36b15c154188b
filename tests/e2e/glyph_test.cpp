// The debug overlay's first page drawn from the glyph sheet: the second pad's left button
// turns the overlay off, its right button back on at page 1, and its first line (the
// program's version, printed with the two-byte character printer) goes through the frame's 2D
// packet to the screen. Lower-case letters sit in the sheet's right half, so they show in the
// second palette's tint.
#include <gtest/gtest.h>

#include <string>

#include "console/host/host.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/program.h"
#include "tests/e2e/sample_run.h"
#include "tools/mkdata/sample.h"

namespace {

TEST(Glyphs, OverlayLineDrawnFromTheGlyphSheet) {
  const e2e::SampleRun r = e2e::runSample(
      "e2e_glyph", "at 0 plug\nat 0 pad1 plug\nat 100 pad1 tap left\nat 150 pad1 tap right\n", "", e2e::kZoneField + 55, e2e::kZoneField + 45);
  for (const char* bad : {"DmaTimeOut", "DMA:"}) EXPECT_EQ(r.log.find(bad), std::string::npos) << bad;

  e2e::Shot shot;
  shot.file = r.dir / "shots" / e2e::shotFile(e2e::kZoneField + 45);
  std::string error;
  auto img = console::host::readPng(shot.file.string(), error);
  ASSERT_TRUE(img) << error;
  shot.image = std::move(*img);

  // Texels in the tint, as the sprites' neutral colour leaves them.
  const u8 tint[3] = {mkdata::kGlyphTint & 0xFF, mkdata::kGlyphTint >> 8 & 0xFF, mkdata::kGlyphTint >> 16 & 0xFF};
  int tinted = 0;
  for (u32 y = 0; y < shot.image.height; ++y)
    for (u32 x = 0; x < shot.image.width; ++x) {
      const u8* p = shot.image.pixels.data() + 4 * (static_cast<std::size_t>(y) * shot.image.width + x);
      if (p[0] == tint[0] && p[1] == tint[1] && p[2] == tint[2]) ++tinted;
    }
  EXPECT_GT(tinted, 20);
  e2e::expectGolden(shot, "glyph_overlay.png");
}

}  // namespace
