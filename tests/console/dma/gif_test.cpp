// The GIF: PACKED register descriptors, REGLIST padding, IMAGE data and PATH1 packets.
#include <bit>
#include <cstring>

#include "tests/console/dma/dma_test_util.h"

namespace dmatest {
namespace {

using Regs = std::vector<std::pair<u8, u64>>;

class GifTest : public DmaTest {
 protected:
  int send(const Writer& w) {
    return sceDmaSendN(sceDmaGetChan(SCE_DMA_GIF), ee::ptr<u8>(w.start()),
                       static_cast<int>(w.qwords()));
  }
};

TEST_F(GifTest, PackedDescriptors) {
  const u64 two = std::bit_cast<u32>(2.0f);
  Writer w = writer();
  // PRE sets PRIM from the tag; descriptors ST, RGBAQ, UV, XYZF2, XYZ2 (ADC), FOG, A+D, NOP,
  // TEX0_1, PRIM.
  w.gif(sceGifTag::make(1, true, true, 0x13, SCE_GIF_PACKED, 10, 0x06FEA54312ull))
      .qw(std::bit_cast<u32>(0.5f) | u64{std::bit_cast<u32>(0.25f)} << 32, two)  // ST, Q = 2
      .qw(0x11 | u64{0x22} << 32, 0x33 | u64{0x44} << 32)                        // RGBAQ
      .qw(0x3FFF5 | u64{0x12} << 32, 0)                                          // UV
      .qw(0x100 | u64{0x200} << 32, u64{0xABCDEF} << 4 | u64{0x5A} << 36)        // XYZF2
      .qw(0x300 | u64{0x400} << 32, 0x1234 | u64{1} << 47)                       // XYZ2, ADC
      .qw(0, u64{0x77} << 36)                                                    // FOG
      .qw(0xCAFE, 0x3D)                                                          // A+D
      .qw(0xDEAD, 0xBEEF)                                                        // NOP
      .qw(0x123456789ull, 0)                                                     // TEX0_1
      .qw(0x7FF, 0);                                                             // PRIM
  ASSERT_EQ(send(w), 0);
  const Regs expected = {
      {0x00, 0x13},
      {0x02, std::bit_cast<u32>(0.5f) | u64{std::bit_cast<u32>(0.25f)} << 32},
      {0x01, 0x44332211 | two << 32},
      {0x03, 0x3FF5 | u64{0x12} << 16},
      {0x04, 0x100 | u64{0x200} << 16 | u64{0xABCDEF} << 32 | u64{0x5A} << 56},
      {0x0D, 0x300 | u64{0x400} << 16 | u64{0x1234} << 32},
      {0x0A, u64{0x77} << 56},
      {0x3D, 0xCAFE},
      {0x06, 0x123456789ull},
      {0x00, 0x7FF},
  };
  EXPECT_EQ(regs(), expected);
}

// REGLIST: two registers a quadword; an odd count leaves the last half as padding, and A+D
// and NOP descriptors write nothing. NREG 0 means 16.
TEST_F(GifTest, ReglistPaddingAndSixteenRegisters) {
  Writer w = writer();
  w.gif(sceGifTag::make(1, false, false, 0, SCE_GIF_REGLIST, 3, 0x5F1))
      .qw(0x80808080, 0xFFFF)  // RGBAQ, NOP
      .qw(0x10, 0x9999)        // XYZ2, padding
      .gif(sceGifTag::make(1, false, false, 0, SCE_GIF_REGLIST, 0, 0xEEEE'EEEE'EEEE'EEE3ull));
  for (int i = 0; i < 8; ++i) w.qw(1, 2);
  w.gif(adTag(1)).ad(0x3D, 5);
  ASSERT_EQ(send(w), 0);
  EXPECT_EQ(regs(), (Regs{{0x01, 0x80808080}, {0x05, 0x10}, {0x03, 1}, {0x3D, 5}}));
  EXPECT_EQ(trace.gifTags.size(), 3u);
}

// IMAGE data goes to the GS's host-to-local transfer.
TEST_F(GifTest, ImageDataReachesLocalMemory) {
  // Two pixels a 64-bit word: eight pixels are four words, two quadwords.
  Writer img = writer();
  for (u32 i = 0; i < 8; ++i) img.put32(0xFF000000u | i);
  Writer w2 = writer();
  w2.gif(adTag(4, false))
      .ad(0x50, u64{0x100} << 32 | u64{1} << 48)
      .ad(0x51, u64{2} << 32 | u64{3} << 48)
      .ad(0x52, 4 | u64{2} << 32)
      .ad(0x53, 0)
      .gif(sceGifTag::make(2, true, false, 0, SCE_GIF_IMAGE, 0, 0))
      .bytes(ee::ptr<u8>(img.start(), 32), 32);
  ASSERT_EQ(send(w2), 0);
  EXPECT_EQ(gs.memory().readPixel(0, 0x100, 1, 2, 3), 0xFF000000u);
  EXPECT_EQ(gs.memory().readPixel(0, 0x100, 1, 5, 4), 0xFF000007u);
  EXPECT_EQ(trace.imageData.size(), 4u);
  EXPECT_EQ(gs.pendingWritePixels(), 0u);
}

// A textured sprite sent as PACKED UV and XYZ2 samples the texel the coordinates name: the
// GIF's register form and the GS's reading of it agree (V in bits 16-29 of UV).
TEST_F(GifTest, PackedUvSamplesTheNamedTexel) {
  // An 8x8 32-bit texture at block 0x100 whose texel (x, y) has red 16x and green 16y.
  for (u32 y = 0; y < 8; ++y)
    for (u32 x = 0; x < 8; ++x) gs.memory().writePixel(0, 0x100, 1, x, y, 0xFF000000u | (y * 16) << 8 | x * 16);
  auto uvq = [](u32 u, u32 v) { return u64{u} | u64{v} << 32; };  // PACKED UV: V in the high word
  auto xyq = [](u32 x, u32 y) { return u64{x} | u64{y} << 32; };
  Writer w = writer();
  w.gif(adTag(5, false))
      .ad(0x4C, u64{1} << 16)                     // FRAME_1: page 0, 64 wide, 32-bit
      .ad(0x40, u64{63} << 16 | u64{63} << 48)    // SCISSOR_1: 64x64
      .ad(0x18, 0)                                // XYOFFSET_1
      .ad(0x47, 0)                                // TEST_1: no tests
      .ad(0x06, u64{0x100} | u64{1} << 14 | u64{3} << 26 | u64{3} << 30 | u64{1} << 34 |
                    u64{1} << 35);                // TEX0_1: 8x8 at 0x100, RGBA, decal
  // One sprite of 1x1 pixel at (3, 2) sampling texel (2, 5), then another at (4, 2) with (6, 1).
  w.gif(sceGifTag::make(2, true, true, 6 | 1 << 4 | 1 << 8, SCE_GIF_PACKED, 4, 0x5353))
      .qw(uvq(2 * 16 + 8, 5 * 16 + 8), 0).qw(xyq(3 * 16, 2 * 16), 0)
      .qw(uvq(3 * 16 + 8, 6 * 16 + 8), 0).qw(xyq(4 * 16, 3 * 16), 0)
      .qw(uvq(6 * 16 + 8, 1 * 16 + 8), 0).qw(xyq(4 * 16, 2 * 16), 0)
      .qw(uvq(7 * 16 + 8, 2 * 16 + 8), 0).qw(xyq(5 * 16, 3 * 16), 0);
  ASSERT_EQ(send(w), 0);
  EXPECT_EQ(gs.memory().readPixel(0, 0, 1, 3, 2) & 0xFFFFFF, (5u * 16) << 8 | 2 * 16);
  EXPECT_EQ(gs.memory().readPixel(0, 0, 1, 4, 2) & 0xFFFFFF, (1u * 16) << 8 | 6 * 16);
}

// PATH1: a kick stops at the packet with EOP; packets that never end are refused.
TEST_F(GifTest, Path1Kicks) {
  console::dma::VectorUnit& vu1 = dmac.vu(1);
  console::dma::VuRun run{dmac, vu1, 0, 0, 0, 0};
  const sceGifTag t1 = adTag(1, false), t2 = adTag(1, true);
  std::memcpy(vu1.qword(1022), &t1, 16);
  const u64 ad1[2] = {1, 0x3D}, ad2[2] = {2, 0x3D};
  std::memcpy(vu1.qword(1023), ad1, 16);
  std::memcpy(vu1.qword(0), &t2, 16);  // the packet sequence wraps round the memory
  std::memcpy(vu1.qword(1), ad2, 16);
  EXPECT_TRUE(run.xgkick(1022));
  EXPECT_EQ(regs(), (Regs{{0x3D, 1}, {0x3D, 2}}));

  const sceGifTag open = sceGifTag::make(0, false, false, 0, SCE_GIF_PACKED, 1, 0xE);
  for (u32 q = 0; q < vu1.dataQwords(); ++q) std::memcpy(vu1.qword(q), &open, 16);
  EXPECT_FALSE(run.xgkick(0));
  EXPECT_NE(dmac.lastError().find("do not end"), std::string::npos);
}

}  // namespace
}  // namespace dmatest
