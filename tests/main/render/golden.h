// Pictures the GS drew, compared with committed ones.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/host/host.h"

namespace rendertest {

// A w x h picture of pixel(x, y) (32-bit ABGR); `opaque`: alpha 255 in place of the pixel's.
template <class Pixel>
console::host::Image picture(int w, int h, Pixel pixel, bool opaque = false) {
  console::host::Image out;
  out.width = static_cast<u32>(w);
  out.height = static_cast<u32>(h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const u32 p = pixel(x, y);
      for (int k = 0; k < 3; ++k) out.pixels.push_back(static_cast<u8>(p >> (8 * k)));
      out.pixels.push_back(opaque ? 255 : static_cast<u8>(p >> 24));
    }
  return out;
}

// The picture against the committed one at `path` (TZVM_UPDATE_GOLDEN=1 writes it instead).
inline void expectPicture(const std::string& path, const console::host::Image& actual) {
  std::string error;
  const char* update = std::getenv("TZVM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(console::host::writePng(path, actual, error)) << error;
    std::printf("wrote %s\n", path.c_str());
    return;
  }
  const auto expected = console::host::readPng(path, error);
  ASSERT_TRUE(expected) << error << " (run with TZVM_UPDATE_GOLDEN=1 to write the picture)";
  const auto diff = console::host::compareImages(*expected, actual);
  EXPECT_TRUE(diff.same) << path << ": " << diff.message;
}

#ifdef TZVM_RENDER_GOLDEN_DIR
// The same for the picture `name` in the render goldens.
inline void expectGolden(const char* name, const console::host::Image& actual) {
  expectPicture(std::string(TZVM_RENDER_GOLDEN_DIR) + "/" + name, actual);
}
#endif

}  // namespace rendertest
