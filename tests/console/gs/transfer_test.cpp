// Image transfers: host to local, local to local, local to host, and refused input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "tests/console/gs/gs_test_util.h"

namespace {

using namespace gstest;

void open(Gs& gs, u32 dbp, u32 dbw, u32 dpsm, u32 x, u32 y, u32 w, u32 h, u32 dir = 0) {
  gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(dbp, dbw, dpsm, dbp, dbw, dpsm));
  gs.writeRegister(Reg::TRXPOS, trxpos(x, y, x, y));
  gs.writeRegister(Reg::TRXREG, trxreg(w, h));
  gs.writeRegister(Reg::TRXDIR, dir);
}

TEST(GsTransfer, HostDataIsPackedPerFormat) {
  struct Case {
    u32 psm;
    std::vector<u64> words;
    std::vector<u32> pixels;  // row-major, 4 x 2 area at (3, 5)
  };
  const Case cases[] = {
      {PSMCT32,
       {0x2222222211111111, 0x4444444433333333, 0x6666666655555555, 0x8888888877777777},
       {0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555, 0x66666666, 0x77777777,
        0x88888888}},
      // 24-bit pixels run across word boundaries: 8 pixels are 24 bytes.
      {PSMCT24, {}, {}},  // filled below
      {PSMCT16, {0x4444333322221111, 0x8888777766665555}, {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888}},
      {PSMT8, {0x8877665544332211}, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
      {PSMT4, {0x87654321}, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c0 : cases) {
    Case c = c0;
    if (c.psm == PSMCT24) {
      // Bytes 0..23 = pixel i has bytes (3i, 3i+1, 3i+2) = (i, 0x10 + i, 0x20 + i).
      u8 bytes[24];
      for (int i = 0; i < 8; ++i) {
        bytes[3 * i] = static_cast<u8>(i);
        bytes[3 * i + 1] = static_cast<u8>(0x10 + i);
        bytes[3 * i + 2] = static_cast<u8>(0x20 + i);
        c.pixels.push_back(static_cast<u32>(i | (0x10 + i) << 8 | (0x20 + i) << 16));
      }
      c.words.assign(3, 0);
      for (int i = 0; i < 24; ++i) c.words[i / 8] |= u64{bytes[i]} << (8 * (i % 8));
    }
    Gs gs;
    open(gs, 64, 2, c.psm, 3, 5, 4, 2);
    EXPECT_EQ(gs.pendingWritePixels(), 8u);
    EXPECT_EQ(gs.writeImageData(c.words), c.words.size()) << c.psm;
    EXPECT_EQ(gs.pendingWritePixels(), 0u);
    for (u32 i = 0; i < 8; ++i)
      EXPECT_EQ(gs.memory().readPixel(c.psm, 64, 2, 3 + i % 4, 5 + i / 4), c.pixels[i])
          << "psm " << c.psm << " pixel " << i;
    // Nothing outside the area was touched.
    EXPECT_EQ(gs.memory().readPixel(c.psm, 64, 2, 2, 5), 0u);
    EXPECT_EQ(gs.memory().readPixel(c.psm, 64, 2, 7, 5), 0u);
  }
}

TEST(GsTransfer, DataInSeveralPiecesAndHwregWritesBothWork) {
  Gs gs;
  open(gs, 0, 1, PSMCT24, 0, 0, 3, 1);  // 9 bytes: two words, the second partly used
  const u64 w0 = 0x0807060504030201, w1 = 0x0000000000000009;
  gs.writeRegister(Reg::HWREG, w0);
  EXPECT_EQ(gs.pendingWritePixels(), 1u);
  gs.writeRegister(Reg::HWREG, w1);
  EXPECT_EQ(gs.memory().readPixel(PSMCT24, 0, 1, 0, 0), 0x030201u);
  EXPECT_EQ(gs.memory().readPixel(PSMCT24, 0, 1, 1, 0), 0x060504u);
  EXPECT_EQ(gs.memory().readPixel(PSMCT24, 0, 1, 2, 0), 0x090807u);
}

TEST(GsTransfer, RefusesDataItHasNoRoomFor) {
  Gs gs;
  const u64 data[3] = {1, 2, 3};
  EXPECT_EQ(gs.writeImageData(data), 0u);  // no transfer open
  EXPECT_FALSE(gs.lastError().empty());

  open(gs, 0, 1, PSMCT32, 0, 0, 2, 1);  // one word's worth
  EXPECT_EQ(gs.writeImageData(data), 1u);
  EXPECT_EQ(gs.memory().readPixel(PSMCT32, 0, 1, 0, 0), 1u);
  EXPECT_EQ(gs.memory().readPixel(PSMCT32, 0, 1, 2, 0), 0u);

  open(gs, 0, 1, 0x3F, 0, 0, 2, 1);  // unknown format: nothing opens
  EXPECT_EQ(gs.pendingWritePixels(), 0u);
  EXPECT_EQ(gs.writeImageData(data), 0u);
  open(gs, 0, 1, PSMCT32, 0, 0, 0, 4);  // empty area
  EXPECT_EQ(gs.writeImageData(data), 0u);
}

// A transfer keeps the destination, position and size it was opened with: rewriting
// BITBLTBUF (even to an unknown format), TRXPOS or TRXREG halfway only sets up the next one,
// and the rest of the data lands in the first one's rectangle.
TEST(GsTransfer, RegistersRewrittenHalfwayLeaveTheOpenTransferAlone) {
  struct Case {
    const char* what;
    Reg reg;
    u64 value;
  } cases[] = {
      {"BITBLTBUF to an unknown format", Reg::BITBLTBUF, bitbltbuf(0, 0, 0x3F, 0, 0, 0x3F)},
      {"BITBLTBUF elsewhere in 16 bits", Reg::BITBLTBUF, bitbltbuf(0, 1, PSMCT16, 128, 4, PSMCT16)},
      {"BITBLTBUF to 24 bits", Reg::BITBLTBUF, bitbltbuf(0, 1, PSMCT24, 64, 2, PSMCT24)},
      {"TRXPOS", Reg::TRXPOS, trxpos(0, 0, 40, 40)},
      {"TRXREG", Reg::TRXREG, trxreg(1, 1)},
  };
  const u64 words[4] = {0x2222222211111111, 0x4444444433333333, 0x6666666655555555,
                        0x8888888877777777};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gs gs;
    open(gs, 64, 2, PSMCT32, 3, 5, 4, 2);
    EXPECT_EQ(gs.writeImageData(std::span<const u64>(words, 2)), 2u);
    gs.writeRegister(c.reg, c.value);
    EXPECT_EQ(gs.writeImageData(std::span<const u64>(words + 2, 2)), 2u);
    EXPECT_EQ(gs.pendingWritePixels(), 0u);
    EXPECT_EQ(gs.lastError(), "");
    for (u32 i = 0; i < 8; ++i)
      EXPECT_EQ(gs.memory().readPixel(PSMCT32, 64, 2, 3 + i % 4, 5 + i / 4),
                static_cast<u32>(words[i / 2] >> (32 * (i % 2))))
          << "pixel " << i;
    EXPECT_EQ(gs.memory().readPixel(PSMCT32, 64, 2, 3, 7), 0u);  // no third row
  }
}

TEST(GsTransfer, CoordinatesWrapAt2048) {
  Gs gs;
  open(gs, 0, 32, PSMCT32, 2047, 0, 2, 1);
  const u64 w = 0x0000000B0000000A;
  EXPECT_EQ(gs.writeImageData(std::span<const u64>(&w, 1)), 1u);
  EXPECT_EQ(gs.memory().readPixel(PSMCT32, 0, 32, 2047, 0), 0xAu);
  EXPECT_EQ(gs.memory().readPixel(PSMCT32, 0, 32, 0, 0), 0xBu);
}

TEST(GsTransfer, LocalCopyAndReadBack) {
  Gs gs;
  LocalMemory& m = gs.memory();
  for (u32 y = 0; y < 8; ++y)
    for (u32 x = 0; x < 8; ++x) m.writePixel(PSMCT32, 0, 1, x, y, y * 8 + x + 1);
  // Copy the 4 x 4 area at (1, 1) to (2, 2) of the same buffer: it overlaps its source.
  gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(0, 1, PSMCT32, 0, 1, PSMCT32));
  gs.writeRegister(Reg::TRXPOS, trxpos(1, 1, 2, 2));
  gs.writeRegister(Reg::TRXREG, trxreg(4, 4));
  gs.writeRegister(Reg::TRXDIR, 2);
  for (u32 y = 0; y < 4; ++y)
    for (u32 x = 0; x < 4; ++x)
      EXPECT_EQ(m.readPixel(PSMCT32, 0, 1, 2 + x, 2 + y), (1 + y) * 8 + (1 + x) + 1);
  EXPECT_EQ(m.readPixel(PSMCT32, 0, 1, 1, 1), 10u);

  // Copy into a differently placed buffer (another base and width).
  gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(0, 1, PSMCT32, 1024, 2, PSMCT32));
  gs.writeRegister(Reg::TRXPOS, trxpos(0, 0, 100, 40));
  gs.writeRegister(Reg::TRXREG, trxreg(8, 1));
  gs.writeRegister(Reg::TRXDIR, 2);
  EXPECT_EQ(m.readPixel(PSMCT32, 1024, 2, 107, 40), 8u);

  // Different pixel sizes cannot be copied.
  gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(0, 1, PSMCT32, 1024, 2, PSMCT16));
  gs.writeRegister(Reg::TRXDIR, 2);
  EXPECT_FALSE(gs.lastError().empty());

  // Read back 3 x 1 16-bit pixels: 6 bytes padded to one quadword.
  m.writePixel(PSMCT16, 2048, 1, 0, 0, 0xAAAA);
  m.writePixel(PSMCT16, 2048, 1, 1, 0, 0xBBBB);
  m.writePixel(PSMCT16, 2048, 1, 2, 0, 0xCCCC);
  gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(2048, 1, PSMCT16, 0, 0, 0));
  gs.writeRegister(Reg::TRXPOS, 0);
  gs.writeRegister(Reg::TRXREG, trxreg(3, 1));
  gs.writeRegister(Reg::TRXDIR, 1);
  ASSERT_EQ(gs.pendingReadWords(), 2u);
  u64 out[4] = {};
  EXPECT_EQ(gs.readImageData(out), 2u);
  EXPECT_EQ(out[0], 0x0000CCCCBBBBAAAAu);
  EXPECT_EQ(out[1], 0u);
  EXPECT_EQ(gs.readImageData(out), 0u);
}

// Formats that own part of a 32-bit word (24-bit colour, the 8- and 4-bit high formats)
// write only their bits: the rest of each word keeps what was there.
// Local copies move whole blocks where they can and rows otherwise: between every pair of
// formats of one pixel size, on whole blocks and off them, overlapping, they give what
// reading every source pixel and then writing every destination pixel gives.
TEST(GsTransfer, LocalCopiesMatchPixelByPixelOnEveryFormatPair) {
  static constexpr u32 kFormats[] = {PSMCT32, PSMCT24, PSMCT16, PSMCT16S, PSMT8, PSMT4, PSMT8H,
                                     PSMT4HL, PSMT4HH, PSMZ32, PSMZ24, PSMZ16, PSMZ16S};
  struct Rect {
    u32 sbp, sbw, dbp, dbw, sx, sy, dx, dy, w, h;
  };
  const Rect rects[] = {
      {0, 2, 1024, 4, 0, 0, 64, 32, 128, 64},   // whole blocks of every format
      {0, 2, 1024, 4, 32, 16, 0, 48, 64, 32},   // whole blocks of the 32- and 16-bit formats
      {0, 2, 1024, 4, 3, 5, 17, 9, 37, 21},     // no block edges
      {0, 2, 32, 2, 0, 0, 0, 0, 128, 64},       // overlapping, on blocks
      {0, 2, 0, 2, 5, 3, 1, 2, 60, 40},         // overlapping, off them
      {0, 2, 1024, 4, 2040, 0, 0, 2040, 16, 16},  // wrapping at 2048
  };
  std::vector<u8> noise(LocalMemory::kBytes);
  u32 x = 12345;
  for (u8& b : noise) b = static_cast<u8>((x = x * 1103515245u + 12345u) >> 16);
  for (u32 spsm : kFormats)
    for (u32 dpsm : kFormats) {
      if (formatInfo(spsm)->bitsPerPixel != formatInfo(dpsm)->bitsPerPixel) continue;
      for (const Rect& r : rects) {
        Gs gs(0);
        std::memcpy(gs.memory().bytes(), noise.data(), noise.size());
        LocalMemory expected;
        std::memcpy(expected.bytes(), noise.data(), noise.size());
        std::vector<u32> pixels;
        for (u32 y = 0; y < r.h; ++y)
          for (u32 xx = 0; xx < r.w; ++xx) pixels.push_back(expected.readPixel(spsm, r.sbp, r.sbw, (r.sx + xx) & 2047, (r.sy + y) & 2047));
        std::size_t i = 0;
        for (u32 y = 0; y < r.h; ++y)
          for (u32 xx = 0; xx < r.w; ++xx) expected.writePixel(dpsm, r.dbp, r.dbw, (r.dx + xx) & 2047, (r.dy + y) & 2047, pixels[i++]);
        gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(r.sbp, r.sbw, spsm, r.dbp, r.dbw, dpsm));
        gs.writeRegister(Reg::TRXPOS, trxpos(r.sx, r.sy, r.dx, r.dy));
        gs.writeRegister(Reg::TRXREG, trxreg(r.w, r.h));
        const u64 before = gs.memory().stamp();
        gs.writeRegister(Reg::TRXDIR, 2);
        EXPECT_EQ(std::memcmp(gs.memory().bytes(), expected.bytes(), LocalMemory::kBytes), 0)
            << std::hex << spsm << " -> " << dpsm << std::dec << ", " << r.w << " x " << r.h << " at " << r.sx << "," << r.sy;
        // The pages written are stamped, so that decoded textures of them are decoded again.
        EXPECT_GT(gs.memory().pageStamp(r.dbp / 32), before);
      }
    }
}

TEST(GsTransfer, PartialFormatsKeepTheOtherBitsOfTheirWords) {
  struct Case {
    u32 psm;
    u64 word;  // two pixels' worth or more of the format's packed data
    u32 expected;
  };
  const Case cases[] = {
      {PSMCT24, 0x445566445566, 0xAA445566},
      {PSMT8H, 0x1111, 0x11BBCCDD},
      {PSMT4HL, 0x22, 0xA2BBCCDD},
      {PSMT4HH, 0x33, 0x3ABBCCDD},
  };
  for (const Case& c : cases) {
    Gs gs;
    open(gs, 64, 1, PSMCT32, 5, 3, 2, 1);
    const std::vector<u64> base = {0xAABBCCDDAABBCCDD};
    ASSERT_EQ(gs.writeImageData(base), 1u);
    open(gs, 64, 1, c.psm, 5, 3, 2, 1);
    const std::vector<u64> data = {c.word};
    ASSERT_EQ(gs.writeImageData(data), 1u) << c.psm;
    for (u32 x : {5u, 6u})
      EXPECT_EQ(gs.memory().readPixel(PSMCT32, 64, 1, x, 3), c.expected) << "psm " << c.psm << " x " << x;
  }
}

// Every format, at a place off block edges and at one whose rows and columns run past 2047.
TEST(GsTransfer, UploadThenReadBackGivesTheSameBytes) {
  const u32 formats[] = {PSMCT32, PSMCT24, PSMCT16, PSMCT16S, PSMT8, PSMT4, PSMT8H, PSMT4HL, PSMT4HH, PSMZ32, PSMZ16};
  struct Place {
    u32 x, y;
  };
  for (const Place at : {Place{17, 9}, Place{2030, 2040}}) {
    for (u32 psm : formats) {
      Gs gs;
      const u32 w = 48, h = 20;
      const u32 bpp = formatInfo(psm)->bitsPerPixel;
      std::vector<u64> data((w * h * bpp + 127) / 128 * 2);
      u64 seed = 88172645463325252ull;
      for (u64& d : data) d = (seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17);
      const size_t usedBits = w * h * bpp;
      if (usedBits % 64) data[usedBits / 64] &= (u64{1} << (usedBits % 64)) - 1;
      for (size_t i = (usedBits + 63) / 64; i < data.size(); ++i) data[i] = 0;
      open(gs, 96, 2, psm, at.x, at.y, w, h);
      gs.writeImageData(data);
      gs.writeRegister(Reg::TRXPOS, trxpos(at.x, at.y, 0, 0));
      gs.writeRegister(Reg::TRXDIR, 1);
      std::vector<u64> back(gs.pendingReadWords());
      gs.readImageData(back);
      EXPECT_EQ(back, data) << "psm " << psm << " at " << at.x << "," << at.y;
    }
  }
}

// Uploads of every format given in uneven pieces (words split between pieces, rows
// ending inside words, a row running past column 2047 to column 0) put each pixel of the
// packed stream where a pixel-by-pixel write puts it, and leave the other bits of shared
// words alone; a texture sampled before the upload is sampled anew after it.
TEST(GsTransfer, UploadsInUnevenPiecesPutEveryPixelInItsPlace) {
  const u32 formats[] = {PSMCT32, PSMCT24, PSMCT16, PSMCT16S, PSMT8, PSMT4, PSMT8H, PSMT4HL, PSMT4HH, PSMZ32, PSMZ24, PSMZ16S};
  for (u32 psm : formats) {
    Gs gs;
    Gs expected;
    const u32 w = 37, h = 6, x0 = 2030, y0 = 5, dbp = 320, dbw = 4;
    const u32 bpp = formatInfo(psm)->bitsPerPixel;
    std::vector<u64> data((u64{w} * h * bpp + 63) / 64);
    u64 seed = 0x9E3779B97F4A7C15ull ^ psm;
    for (u64& d : data) d = (seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17);
    for (Gs* g : {&gs, &expected}) {
      u8* bytes = g->memory().bytes();
      for (std::size_t i = 0; i < LocalMemory::kBytes; ++i) bytes[i] = static_cast<u8>(i * 7 + 3);
    }
    for (u32 i = 0; i < w * h; ++i) {
      const u64 bit = u64{i} * bpp;
      u64 v = data[bit / 64] >> (bit % 64);
      if (bit % 64 + bpp > 64) v |= data[bit / 64 + 1] << (64 - bit % 64);
      expected.memory().writePixel(psm, dbp, dbw, (x0 + i % w) & 2047, y0 + i / w, static_cast<u32>(v & ((u64{1} << bpp) - 1)));
    }
    open(gs, dbp, dbw, psm, x0, y0, w, h);
    std::size_t at = 0;
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{2}, data.size()}) {
      const std::size_t n = std::min(piece, data.size() - at);
      EXPECT_EQ(gs.writeImageData(std::span<const u64>(data).subspan(at, n)), n) << "psm " << psm;
      at += n;
    }
    EXPECT_EQ(gs.pendingWritePixels(), 0u) << "psm " << psm;
    EXPECT_EQ(std::memcmp(std::as_const(gs).memory().bytes(), std::as_const(expected).memory().bytes(), LocalMemory::kBytes), 0)
        << "psm " << psm;
  }

  // A 32-bit texture in the rows uploaded, drawn before and after an upload over it.
  Gs gs;
  gs.writeRegister(Reg::FRAME_1, frame(0, 1, PSMCT32));
  gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 1, ZTST_ALWAYS));
  gs.writeRegister(Reg::SCISSOR_1, scissor(0, 63, 0, 31));
  gs.writeRegister(Reg::TEX0_1, tex0(320, 1, PSMCT32, 3, 3, 1, TFX_DECAL));
  gs.writeRegister(Reg::PRMODECONT, 1);
  auto drawAndRead = [&] {
    copySprite(gs, 8 * 16);
    return gs.memory().readPixel(PSMCT32, 0, 1, 5, 3);
  };
  for (u32 round = 1; round <= 2; ++round) {
    open(gs, 320, 1, PSMCT32, 0, 0, 8, 8);
    const std::vector<u64> texels(32, u64{0x01020300u + round} * 0x100000001ull);
    gs.writeImageData(std::span<const u64>(texels).first(5));
    gs.writeImageData(std::span<const u64>(texels).subspan(5));
    EXPECT_EQ(drawAndRead(), 0x01020300u + round);
  }
}

}  // namespace
