// Register builders and a small drawing fixture for the GS tests.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "console/gs/gs.h"

namespace gstest {

using namespace console::gs;

// The type sits in the low three bits and attrs holds flags already shifted into place, so the two
// combine with a plain OR. Unless a builder here masks a field itself, an oversized argument
// spills into the neighbouring field.
inline u64 prim(u32 type, u32 attrs = 0) { return type | attrs; }
enum : u32 { IIP = 1 << 3, TME = 1 << 4, FGE = 1 << 5, ABE = 1 << 6, FST = 1 << 8, CTXT2 = 1 << 9 };
enum : u32 { POINT = 0, LINE = 1, LINESTRIP = 2, TRIANGLE = 3, TRISTRIP = 4, TRIFAN = 5, SPRITE = 6 };

// The low word is the packed colour and the high word holds the raw float bits of q: rgbaq(255, 0,
// 0, 128) gives 0x3F800000800000FF.
inline u64 rgbaq(u32 r, u32 g, u32 b, u32 a, float q = 1.0f) {
  return r | g << 8 | b << 16 | u64{a} << 24 | u64{std::bit_cast<u32>(q)} << 32;
}
// x16 and y16 are in 1/16 pixel, so pixel 10 is passed as 160.
inline u64 xyz(u32 x16, u32 y16, u32 z) { return x16 | u64{y16} << 16 | u64{z} << 32; }
// z is cut to 24 bits because fog takes the top byte of the register.
inline u64 xyzf(u32 x16, u32 y16, u32 z, u32 f) {
  return x16 | u64{y16} << 16 | u64{z & 0xFFFFFF} << 32 | u64{f} << 56;
}
inline u64 uv(u32 u16, u32 v16) { return u16 | u64{v16} << 16; }
inline u64 st(float s, float t) {
  return std::bit_cast<u32>(s) | u64{std::bit_cast<u32>(t)} << 32;
}
inline u64 frame(u32 fbp, u32 fbw, u32 psm, u32 fbmsk = 0) {
  return fbp | fbw << 16 | u64{psm} << 24 | u64{fbmsk} << 32;
}
// Only the low four bits of psm fit the register's format field, so a full PSMZ constant can be
// passed.
inline u64 zbuf(u32 zbp, u32 psm, bool zmsk) { return zbp | u64{psm & 0xF} << 24 | u64{zmsk} << 32; }
inline u64 scissor(u32 x0, u32 x1, u32 y0, u32 y1) {
  return x0 | u64{x1} << 16 | u64{y0} << 32 | u64{y1} << 48;
}
inline u64 test(u32 ate, u32 atst, u32 aref, u32 afail, u32 date, u32 datm, u32 zte, u32 ztst) {
  return ate | atst << 1 | aref << 4 | afail << 12 | date << 14 | datm << 15 | zte << 16 |
         ztst << 17;
}
inline u64 alpha(u32 a, u32 b, u32 c, u32 d, u32 fix = 0) {
  return a | b << 2 | c << 4 | d << 6 | u64{fix} << 32;
}
// tw and th are base-2 logarithms of the texture size. th straddles the two words: 6 (64 texels)
// sets bits 31 and 32, so it must be widened before the shift.
inline u64 tex0(u32 tbp, u32 tbw, u32 psm, u32 tw, u32 th, u32 tcc, u32 tfx, u32 cbp = 0,
                u32 cpsm = 0, u32 csm = 0, u32 csa = 0, u32 cld = 0) {
  return tbp | u64{tbw} << 14 | u64{psm} << 20 | u64{tw} << 26 | u64{th} << 30 | u64{tcc} << 34 |
         u64{tfx} << 35 | u64{cbp} << 37 | u64{cpsm} << 51 | u64{csm} << 55 | u64{csa} << 56 |
         u64{cld} << 61;
}
inline u64 clamp(u32 wms, u32 wmt, u32 minu = 0, u32 maxu = 0, u32 minv = 0, u32 maxv = 0) {
  return wms | wmt << 2 | minu << 4 | u64{maxu} << 14 | u64{minv} << 24 | u64{maxv} << 34;
}
inline u64 texa(u32 ta0, u32 aem, u32 ta1) { return ta0 | aem << 15 | u64{ta1} << 32; }
inline u64 bitbltbuf(u32 sbp, u32 sbw, u32 spsm, u32 dbp, u32 dbw, u32 dpsm) {
  return sbp | sbw << 16 | u64{spsm} << 24 | u64{dbp} << 32 | u64{dbw} << 48 | u64{dpsm} << 56;
}
inline u64 trxpos(u32 sx, u32 sy, u32 dx, u32 dy) {
  return sx | sy << 16 | u64{dx} << 32 | u64{dy} << 48;
}
inline u64 trxreg(u32 w, u32 h) { return w | u64{h} << 32; }

inline u32 rgba(u32 r, u32 g, u32 b, u32 a) { return r | g << 8 | b << 16 | a << 24; }

// A textured UV sprite with texel (0, 0) at window position (0, 0) and texel (n, n) at
// (n, n), both in 1/16 units: n 16 a texel per pixel.
inline void copySprite(Gs& gs, u32 n) {
  gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST));
  // UV has to precede XYZ2, since writing XYZ2 queues a vertex with the current coordinates.
  gs.writeRegister(Reg::UV, uv(0, 0));
  gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
  gs.writeRegister(Reg::UV, uv(n, n));
  gs.writeRegister(Reg::XYZ2, xyz(n, n, 0));
}

// A 64-pixel-wide PSMCT32 frame at page 0 and a Z32 buffer at page 16 on context 1, no
// tests, whole-frame scissor, no offset.
class DrawFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both contexts get the same state in adjacent registers, so CTXT2 primitives hit the same
    // buffers.
    for (int c = 0; c < 2; ++c) {
      gs.writeRegister(static_cast<u8>(0x4C + c), frame(0, 1, PSMCT32));
      // The mask is on, so drawing leaves depth untouched until a test rewrites this register.
      gs.writeRegister(static_cast<u8>(0x4E + c), zbuf(16, PSMZ32, true));
      gs.writeRegister(static_cast<u8>(0x40 + c), scissor(0, 63, 0, 63));
      // The depth test is enabled with the "always" comparison, so every pixel passes.
      gs.writeRegister(static_cast<u8>(0x47 + c), test(0, 0, 0, 0, 0, 0, 1, 1));
      gs.writeRegister(static_cast<u8>(0x18 + c), 0);
    }
    // Takes the drawing attributes from PRIM rather than PRMODE.
    gs.writeRegister(Reg::PRMODECONT, 1);
  }
  u32 px(u32 x, u32 y) const { return gs.memory().readPixel(PSMCT32, 0, 1, x, y); }
  // ZBUF counts pages but readPixel takes blocks, 32 to a page, hence 16 * 32 = 512.
  u32 zAt(u32 x, u32 y) const { return gs.memory().readPixel(PSMZ32, 16 * 32, 1, x, y); }
  // Writes memory directly, so scissor, tests and masks don't apply.
  void fill(u32 colour, u32 w = 64, u32 h = 64) {
    for (u32 y = 0; y < h; ++y)
      for (u32 x = 0; x < w; ++x) gs.memory().writePixel(PSMCT32, 0, 1, x, y, colour);
  }
  // Corners are whole pixels; the right and bottom edges are exclusive, so 0 to 8 covers pixels 0
  // to 7.
  void sprite(u32 x0, u32 y0, u32 x1, u32 y1, u64 colour, u32 attrs = 0, u32 z = 0) {
    gs.writeRegister(Reg::PRIM, prim(SPRITE, attrs));
    gs.writeRegister(Reg::RGBAQ, colour);
    gs.writeRegister(Reg::XYZ2, xyz(x0 * 16, y0 * 16, z));
    gs.writeRegister(Reg::XYZ2, xyz(x1 * 16, y1 * 16, z));
  }
  // Uploads 32-bit texels (row-major) at block tbp with width tbw.
  void upload32(u32 tbp, u32 tbw, u32 w, u32 h, const std::vector<u32>& texels) {
    gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(0, 0, 0, tbp, tbw, PSMCT32));
    gs.writeRegister(Reg::TRXPOS, 0);
    gs.writeRegister(Reg::TRXREG, trxreg(w, h));
    // Starts the host-to-local transfer, so the three registers above must be set first.
    gs.writeRegister(Reg::TRXDIR, 0);
    // Rounds up: three texels need two words, and the unused upper half stays zero.
    std::vector<u64> words((texels.size() + 1) / 2);
    for (size_t i = 0; i < texels.size(); ++i) words[i / 2] |= u64{texels[i]} << (32 * (i & 1));
    // A failure here leaves only this helper; the calling test carries on.
    ASSERT_EQ(gs.writeImageData(words), words.size());
  }
  Gs gs;
};

}  // namespace gstest
