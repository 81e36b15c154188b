// Local memory arrangement: where pixels of each format land, round trips and aliasing.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "console/gs/local_memory.h"

namespace {

using namespace console::gs;

// Storage unit index of a pixel (words, halfwords, bytes or nibbles).
u32 unitOf(u32 psm, u32 bp, u32 bw, u32 x, u32 y) {
  return LocalMemory::unitAddress(*formatInfo(psm)->layout, bp, bw, x, y);
}

TEST(GsLocalMemory, PixelsLandWhereTheConsoleKeepsThem) {
  struct Case {
    u32 psm, bw, x, y, unit;
  };
  // Worked from the block and column arrangement of each format.
  const Case cases[] = {
      {PSMCT32, 1, 0, 0, 0},     {PSMCT32, 1, 1, 0, 1},       {PSMCT32, 1, 2, 0, 4},
      {PSMCT32, 1, 0, 1, 2},     {PSMCT32, 1, 0, 2, 16},      {PSMCT32, 1, 8, 0, 64},
      {PSMCT32, 1, 0, 8, 128},   {PSMCT32, 1, 16, 0, 256},    {PSMCT32, 1, 32, 0, 1024},
      {PSMCT32, 1, 0, 31, 690},  {PSMCT32, 1, 63, 31, 2047},  {PSMCT32, 1, 0, 32, 2048},
      {PSMCT32, 2, 64, 0, 2048}, {PSMCT32, 2, 0, 32, 4096},   {PSMCT24, 1, 8, 0, 64},
      {PSMZ32, 1, 0, 0, 1536},   {PSMZ32, 1, 32, 16, 0},      {PSMZ24, 1, 0, 0, 1536},
      {PSMCT16, 1, 0, 0, 0},     {PSMCT16, 1, 8, 0, 1},       {PSMCT16, 1, 1, 0, 2},
      {PSMCT16, 1, 16, 0, 256},  {PSMCT16, 1, 0, 8, 128},     {PSMCT16, 1, 0, 64, 4096},
      {PSMCT16S, 1, 32, 0, 2048}, {PSMCT16S, 1, 0, 16, 1024}, {PSMZ16, 1, 0, 0, 3072},
      {PSMZ16S, 1, 32, 0, 1024}, {PSMT8, 2, 0, 0, 0},         {PSMT8, 2, 1, 0, 4},
      {PSMT8, 2, 8, 0, 2},       {PSMT8, 2, 0, 1, 8},         {PSMT8, 2, 0, 2, 33},
      {PSMT8, 2, 4, 2, 1},       {PSMT8, 2, 16, 0, 256},      {PSMT8, 2, 0, 4, 96},
      {PSMT8, 2, 0, 6, 65},      {PSMT8, 2, 128, 0, 8192},    {PSMT4, 2, 0, 0, 0},
      {PSMT4, 2, 1, 0, 8},       {PSMT4, 2, 8, 0, 2},         {PSMT4, 2, 0, 2, 65},
      {PSMT4, 2, 32, 0, 1024},   {PSMT4, 2, 0, 16, 512},      {PSMT8H, 1, 8, 0, 64},
  };
  for (const Case& c : cases)
    EXPECT_EQ(unitOf(c.psm, 0, c.bw, c.x, c.y), c.unit)
        << "psm " << c.psm << " (" << c.x << ", " << c.y << ")";
}

TEST(GsLocalMemory, EveryFormatFillsItsPagesExactlyOnce) {
  struct Case {
    u32 psm, pageW, pageH, units;
  };
  const Case cases[] = {{PSMCT32, 64, 32, 2048}, {PSMZ32, 64, 32, 2048},   {PSMCT16, 64, 64, 4096},
                        {PSMCT16S, 64, 64, 4096}, {PSMZ16, 64, 64, 4096}, {PSMZ16S, 64, 64, 4096},
                        {PSMT8, 128, 64, 8192},   {PSMT4, 128, 128, 16384}};
  for (const Case& c : cases) {
    // Two pages side by side and one below: page n must use units [n * units, (n+1) * units).
    const u32 bw = 2 * c.pageW / 64;
    std::vector<int> seen(4 * c.units, 0);
    for (u32 y = 0; y < 2 * c.pageH; ++y)
      for (u32 x = 0; x < 2 * c.pageW; ++x) {
        const u32 a = unitOf(c.psm, 0, bw, x, y);
        ASSERT_LT(a, seen.size());
        const u32 page = (y / c.pageH) * 2 + x / c.pageW;
        EXPECT_EQ(a / c.units, page) << c.psm;
        ++seen[a];
      }
    for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], 1) << "psm " << c.psm << " unit " << i;
  }
}

TEST(GsLocalMemory, RoundTripInEveryFormat) {
  const u32 formats[] = {PSMCT32, PSMCT24, PSMCT16, PSMCT16S, PSMT8,  PSMT4,  PSMT8H,
                         PSMT4HL, PSMT4HH, PSMZ32,  PSMZ24,   PSMZ16, PSMZ16S};
  for (u32 psm : formats) {
    LocalMemory mem;
    const FormatInfo& f = *formatInfo(psm);
    auto value = [&](u32 x, u32 y) { return (x * 2654435761u ^ y * 40503u) & f.fieldMask; };
    // An odd base block and a width of three pages' worth exercise the page arithmetic.
    for (u32 y = 0; y < 150; ++y)
      for (u32 x = 0; x < 192; ++x) mem.writePixel(psm, 37, 4, x, y, value(x, y));
    for (u32 y = 0; y < 150; ++y)
      for (u32 x = 0; x < 192; ++x)
        ASSERT_EQ(mem.readPixel(psm, 37, 4, x, y), value(x, y)) << psm << " " << x << "," << y;
  }
}

TEST(GsLocalMemory, FormatsSharingWordsAliasAsOnTheConsole) {
  LocalMemory mem;
  // A 16-bit view of a 32-bit buffer: pixel x and x + 8 are the halves of one word.
  mem.writePixel(PSMCT32, 0, 1, 0, 0, 0x11223344);
  EXPECT_EQ(mem.readPixel(PSMCT16, 0, 1, 0, 0), 0x3344u);
  EXPECT_EQ(mem.readPixel(PSMCT16, 0, 1, 8, 0), 0x1122u);

  // PSMT8H and PSMT4HL/HH live in the top byte that PSMCT24 and PSMZ24 leave alone.
  mem.writePixel(PSMCT32, 0, 1, 5, 3, 0xDD000000);
  mem.writePixel(PSMCT24, 0, 1, 5, 3, 0xFFAABBCC);
  EXPECT_EQ(mem.readPixel(PSMCT32, 0, 1, 5, 3), 0xDDAABBCCu);
  mem.writePixel(PSMT8H, 0, 1, 5, 3, 0x7E);
  EXPECT_EQ(mem.readPixel(PSMCT32, 0, 1, 5, 3), 0x7EAABBCCu);
  mem.writePixel(PSMT4HL, 0, 1, 5, 3, 0x1);
  mem.writePixel(PSMT4HH, 0, 1, 5, 3, 0x9);
  EXPECT_EQ(mem.readPixel(PSMCT32, 0, 1, 5, 3), 0x91AABBCCu);
  EXPECT_EQ(mem.readPixel(PSMCT24, 0, 1, 5, 3), 0xAABBCCu);
  mem.writePixel(PSMZ24, 0, 1, 0, 0, 0x123456);  // Z24 pixel (0,0) is colour pixel (32,16)
  mem.writePixel(PSMT8H, 0, 1, 32, 16, 0xEE);
  EXPECT_EQ(mem.readPixel(PSMCT32, 0, 1, 32, 16), 0xEE123456u);

  // An 8-bit texture over a 32-bit block: rows 2 and 3 take the second byte of the words
  // four pixels on.
  mem.writePixel(PSMT8, 64, 2, 0, 2, 0x5A);
  mem.writePixel(PSMT8, 64, 2, 8, 0, 0xA5);
  EXPECT_EQ(mem.readPixel(PSMCT32, 64, 1, 4, 0), 0x00005A00u);
  EXPECT_EQ(mem.readPixel(PSMCT32, 64, 1, 0, 0), 0x00A50000u);
  // A 4-bit texture: two pixels per byte, low nibble first.
  mem.writePixel(PSMT4, 128, 2, 0, 0, 0x3);
  mem.writePixel(PSMT4, 128, 2, 2, 0, 0xC);  // the low nibble of word 4
  EXPECT_EQ(mem.readPixel(PSMCT32, 128, 1, 0, 0), 0x3u);
  EXPECT_EQ(mem.bytes()[128 * 256 + 4 * 4] & 0xF, 0xC);

  // Z written as Z32 and read as a texture in the Z format gives the value back; read in the
  // colour format it appears where the Z block arrangement put it.
  mem.writePixel(PSMZ32, 512, 1, 3, 4, 0xCAFEF00D);
  EXPECT_EQ(mem.readPixel(PSMZ32, 512, 1, 3, 4), 0xCAFEF00Du);
  EXPECT_EQ(mem.readPixel(PSMCT32, 512, 1, 35, 20), 0xCAFEF00Du);
}

TEST(GsLocalMemory, AddressesWrapAtTheEndOfMemory) {
  LocalMemory mem;
  // Block 16383 is the last; the pixel one block on is block 0.
  mem.writePixel(PSMCT32, 16383, 1, 8, 0, 0xABCDEF01);
  EXPECT_EQ(mem.readPixel(PSMCT32, 0, 1, 0, 0), 0xABCDEF01u);
  EXPECT_EQ(formatInfo(0x3F), nullptr);
  EXPECT_EQ(mem.readPixel(0x3F, 0, 1, 0, 0), 0u);  // not a format: reads nothing
}

}  // namespace
