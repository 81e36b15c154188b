// One composed frame, end to end: textures and CLUTs uploaded by transfers, Gouraud
// triangles with a depth test, bilinear and indexed textures, blending, a 16-bit buffer on
// the other display circuit merged over the first, read through readDisplay() and compared
// with a committed picture.
//
// The picture is tests/console/gs/golden/composed_frame.png. After a deliberate change to
// what the GS draws, run the test once with TZVM_UPDATE_GOLDEN=1 to write it anew, look at
// it, and commit it with the change.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/host/host.h"
#include "tests/console/gs/gs_test_util.h"

namespace {

using namespace gstest;

// Memory plan (PSMCT32 pages unless said): frame A 256 x 224 at page 0, Z24 at page 28,
// frame B (PSMCT16, 128 x 64) at page 60, textures from page 64.
constexpr u32 kZPage = 28, kFrameB = 60;
constexpr u32 kT8 = 64 * 32, kClut8 = 70 * 32, kT32 = 80 * 32, kT4 = 90 * 32, kClut4 = 94 * 32;

u64 dispfb(u32 fbp, u32 fbw, u32 psm, u32 dbx, u32 dby) {
  return fbp | fbw << 9 | psm << 15 | u64{dbx} << 32 | u64{dby} << 43;
}
u64 display(u32 x, u32 y, u32 w, u32 h) {
  return (x * 4) | y << 12 | 3u << 23 | u64{w * 4 - 1} << 32 | u64{h - 1} << 44;
}

// Uploads pixels of `bits` bits each (row-major, w x h) with a host-to-local transfer.
void upload(Gs& gs, u32 bp, u32 bw, u32 psm, u32 bits, u32 w, u32 h, const std::vector<u32>& pixels) {
  gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(0, 0, 0, bp, bw, psm));
  gs.writeRegister(Reg::TRXPOS, 0);
  gs.writeRegister(Reg::TRXREG, trxreg(w, h));
  gs.writeRegister(Reg::TRXDIR, 0);
  std::vector<u64> words((pixels.size() * bits + 63) / 64);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::size_t bit = i * bits;
    words[bit / 64] |= (u64{pixels[i]} & ((u64{1} << bits) - 1)) << (bit % 64);
  }
  ASSERT_EQ(gs.writeImageData(words), words.size()) << gs.lastError();
}

void vertex(Gs& gs, u32 x, u32 y, u32 z, u32 colour, u32 u = 0, u32 v = 0) {
  gs.writeRegister(Reg::RGBAQ, colour | u64{std::bit_cast<u32>(1.0f)} << 32);
  gs.writeRegister(Reg::UV, uv(u, v));
  gs.writeRegister(Reg::XYZ2, xyz(x * 16, y * 16, z));
}

void compose(Gs& gs) {
  // Textures: an 8-bit index ramp with a 256-entry colour table, a 32-bit checker whose
  // alpha rises across it, and a 4-bit pattern with a 16-entry 16-bit table.
  std::vector<u32> t8(64 * 64), clut8(256), t32(32 * 32), t4(32 * 32), clut4(16);
  for (u32 y = 0; y < 64; ++y)
    for (u32 x = 0; x < 64; ++x) t8[y * 64 + x] = (x * 4 + y * 2) & 255;
  for (u32 i = 0; i < 256; ++i) clut8[i] = rgba(i, 255 - i, (i * 3) & 255, 0x80);
  for (u32 y = 0; y < 32; ++y)
    for (u32 x = 0; x < 32; ++x)
      t32[y * 32 + x] = ((x / 8 + y / 8) & 1) ? rgba(250, 220, 40, x * 4) : rgba(30, 60, 200, 0x80);
  for (u32 y = 0; y < 32; ++y)
    for (u32 x = 0; x < 32; ++x) t4[y * 32 + x] = ((x ^ y) >> 2) & 15;
  for (u32 i = 0; i < 16; ++i) clut4[i] = (i * 2) | (31 - i * 2) << 5 | (i & 3) << 12 | (i & 1) << 15;
  upload(gs, kT8, 2, PSMT8, 8, 64, 64, t8);
  // CSM1 keeps a 256-entry table as a 16 x 16 rectangle with entries 8-15 and 16-23 of
  // every 32 swapped.
  std::vector<u32> clutRect(256);
  for (u32 i = 0; i < 256; ++i) clutRect[(i & ~0x18u) | ((i & 8) << 1) | ((i & 16) >> 1)] = clut8[i];
  upload(gs, kClut8, 1, PSMCT32, 32, 16, 16, clutRect);
  upload(gs, kT32, 1, PSMCT32, 32, 32, 32, t32);
  upload(gs, kT4, 2, PSMT4, 4, 32, 32, t4);
  upload(gs, kClut4, 1, PSMCT16, 16, 8, 2, clut4);

  gs.writeRegister(Reg::PRMODECONT, 1);
  gs.writeRegister(Reg::TEXA, texa(0x40, 0, 0xC0));
  // Context 1: frame A with the Z24 buffer.
  gs.writeRegister(Reg::FRAME_1, frame(0, 4, PSMCT32));
  gs.writeRegister(Reg::ZBUF_1, zbuf(kZPage, PSMZ24, false));
  gs.writeRegister(Reg::SCISSOR_1, scissor(0, 255, 0, 223));
  gs.writeRegister(Reg::XYOFFSET_1, 0);
  // Context 2: frame B, no depth buffer.
  gs.writeRegister(Reg::FRAME_2, frame(kFrameB, 2, PSMCT16));
  gs.writeRegister(Reg::ZBUF_2, zbuf(kZPage, PSMZ24, true));
  gs.writeRegister(Reg::SCISSOR_2, scissor(0, 127, 0, 63));
  gs.writeRegister(Reg::XYOFFSET_2, 0);
  gs.writeRegister(Reg::TEST_2, test(0, 0, 0, 0, 0, 0, 1, ZTST_ALWAYS));

  // Background: a Gouraud gradient that also clears Z.
  gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 1, ZTST_ALWAYS));
  gs.writeRegister(Reg::PRIM, prim(TRISTRIP, IIP));
  vertex(gs, 0, 0, 0, rgba(20, 20, 60, 0x80));
  vertex(gs, 256, 0, 0, rgba(60, 20, 90, 0x80));
  vertex(gs, 0, 224, 0, rgba(10, 80, 70, 0x80));
  vertex(gs, 256, 224, 0, rgba(90, 90, 30, 0x80));

  // The indexed texture magnified with bilinear filtering.
  gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 1, ZTST_GEQUAL));
  gs.writeRegister(Reg::TEX0_1, tex0(kT8, 2, PSMT8, 6, 6, 1, TFX_MODULATE, kClut8, PSMCT32, 0, 0, 1));
  gs.writeRegister(Reg::CLAMP_1, clamp(WM_CLAMP, WM_CLAMP));
  gs.writeRegister(Reg::TEX1_1, 0x60);
  gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST));
  vertex(gs, 12, 12, 0x100, rgba(0x80, 0x80, 0x80, 0x80), 0, 0);
  vertex(gs, 108, 108, 0x100, rgba(0x80, 0x80, 0x80, 0x80), 64 * 16, 64 * 16);

  // Two Gouraud triangles passing through each other in depth.
  gs.writeRegister(Reg::PRIM, prim(TRIANGLE, IIP));
  vertex(gs, 60, 60, 0x1000, rgba(255, 40, 40, 0x80));
  vertex(gs, 220, 90, 0xF000, rgba(255, 200, 40, 0x80));
  vertex(gs, 90, 200, 0x1000, rgba(200, 40, 120, 0x80));
  vertex(gs, 200, 50, 0x8000, rgba(40, 220, 255, 0x80));
  vertex(gs, 240, 190, 0x8000, rgba(40, 255, 120, 0x80));
  vertex(gs, 70, 150, 0x8000, rgba(20, 60, 255, 0x80));

  // The checker, repeated twice across, blended by its own alpha.
  gs.writeRegister(Reg::TEX0_1, tex0(kT32, 1, PSMCT32, 5, 5, 1, TFX_DECAL));
  gs.writeRegister(Reg::CLAMP_1, clamp(WM_REPEAT, WM_REPEAT));
  gs.writeRegister(Reg::TEX1_1, 0);
  gs.writeRegister(Reg::ALPHA_1, alpha(0, 1, 0, 1));
  gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 1, ZTST_ALWAYS));
  gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST | ABE));
  vertex(gs, 140, 120, 0xFFFF00, rgba(0x80, 0x80, 0x80, 0x80), 0, 0);
  vertex(gs, 236, 200, 0xFFFF00, rgba(0x80, 0x80, 0x80, 0x80), 64 * 16, 40 * 16);

  // The 4-bit texture through its 16-bit table, region-repeated.
  gs.writeRegister(Reg::TEX0_1, tex0(kT4, 2, PSMT4, 5, 5, 1, TFX_DECAL, kClut4, PSMCT16, 0, 0, 1));
  gs.writeRegister(Reg::CLAMP_1, clamp(WM_REGION_REPEAT, WM_CLAMP, 15, 0, 0, 0));
  gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST));
  vertex(gs, 150, 10, 0, rgba(0x80, 0x80, 0x80, 0x80), 0, 0);
  vertex(gs, 246, 42, 0, rgba(0x80, 0x80, 0x80, 0x80), 48 * 16, 32 * 16);

  // Frame B: a panel, a Gouraud triangle and the checker, in 16 bits.
  gs.writeRegister(Reg::PRIM, prim(SPRITE, CTXT2));
  vertex(gs, 0, 0, 0, rgba(200, 200, 200, 0x80));
  vertex(gs, 128, 64, 0, rgba(200, 200, 200, 0x80));
  gs.writeRegister(Reg::PRIM, prim(TRIANGLE, IIP | CTXT2));
  vertex(gs, 4, 60, 0, rgba(255, 0, 0, 0x80));
  vertex(gs, 64, 4, 0, rgba(0, 255, 0, 0x80));
  vertex(gs, 124, 60, 0, rgba(0, 0, 255, 0x80));
  gs.writeRegister(Reg::TEX0_2, tex0(kT32, 1, PSMCT32, 5, 5, 1, TFX_DECAL));
  gs.writeRegister(Reg::CLAMP_2, clamp(WM_REPEAT, WM_REPEAT));
  gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST | CTXT2));
  vertex(gs, 96, 8, 0, rgba(0x80, 0x80, 0x80, 0x80), 0, 0);
  vertex(gs, 120, 32, 0, rgba(0x80, 0x80, 0x80, 0x80), 24 * 16, 24 * 16);

  // Circuit 2 shows frame A; circuit 1 shows frame B over it at 0xA0 / 255.
  gs.writePrivileged(PrivReg::PMODE, 1 | 1 << 1 | 1 << 2 | 1 << 5 | 0xA0 << 8);
  gs.writePrivileged(PrivReg::SMODE2, 0);
  gs.writePrivileged(PrivReg::DISPFB2, dispfb(0, 4, PSMCT32, 0, 0));
  gs.writePrivileged(PrivReg::DISPLAY2, display(0, 0, 256, 224));
  gs.writePrivileged(PrivReg::DISPFB1, dispfb(kFrameB, 2, PSMCT16, 0, 0));
  gs.writePrivileged(PrivReg::DISPLAY1, display(64, 150, 128, 64));
  gs.writePrivileged(PrivReg::BGCOLOR, 0);
}

TEST(GsComposedFrame, MatchesTheCommittedPicture) {
  const std::string golden = std::string(TZVM_GS_GOLDEN_DIR) + "/composed_frame.png";
  for (bool reference : {false, true}) {
    Gs gs;
    gs.setReferenceRasterizer(reference);
    compose(gs);
    ASSERT_EQ(gs.lastError(), "");
    const DisplayImage shown = gs.readDisplay();
    ASSERT_EQ(shown.width, 256u);
    ASSERT_EQ(shown.height, 224u);
    console::host::Image actual;
    actual.width = shown.width;
    actual.height = shown.height;
    actual.pixels = shown.rgba;

    std::string error;
    const char* update = std::getenv("TZVM_UPDATE_GOLDEN");
    if (update && std::string(update) == "1" && !reference) {
      ASSERT_TRUE(console::host::writePng(golden, actual, error)) << error;
      std::printf("wrote %s\n", golden.c_str());
      continue;
    }
    const auto expected = console::host::readPng(golden, error);
    ASSERT_TRUE(expected) << error << " (run with TZVM_UPDATE_GOLDEN=1 to write the picture)";
    const console::host::ImageComparison diff = console::host::compareImages(*expected, actual);
    EXPECT_TRUE(diff.same) << (reference ? "per-pixel pipeline: " : "span pipeline: ") << diff.message;
  }
}

}  // namespace
