// The GS library: builder register values, display set-up, image transfers and the path
// wait with an injected time-out.
#include <cstring>

#include "tests/console/dma/dma_test_util.h"

namespace dmatest {
namespace {

using console::gs::PrivReg;

class GsLibTest : public DmaTest {
 protected:
  GsLibTest() { EXPECT_EQ(sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FIELD), 0); }
};

// The in-game layout: a 448 x 384 32-bit draw buffer with a 24-bit Z buffer, shown at
// 512 x 448 in 24 bits.
TEST_F(GsLibTest, BuildersGiveTheLayoutRegisters) {
  sceGsDispEnv disp;
  ASSERT_EQ(sceGsSetDefDispEnv(&disp, SCE_GS_PSMCT24, 512, 448, 0, 0), 0);
  EXPECT_EQ(disp.pmode, 0x06u);
  EXPECT_EQ(disp.smode2, 1u);
  EXPECT_EQ(disp.dispfb, 8u << 9 | 1u << 15);
  EXPECT_EQ(disp.display, 636u | 50u << 12 | 4u << 23 | u64{2559} << 32 | u64{447} << 44);

  sceGsDrawEnv1 e1;
  sceGsDrawEnv2 e2;
  ASSERT_EQ(sceGsSetDefDrawEnv(&e1, SCE_GS_PSMCT32, 448, 384, SCE_GS_ZGEQUAL, SCE_GS_PSMZ24), 8);
  ASSERT_EQ(sceGsSetDefDrawEnv2(&e2, SCE_GS_PSMCT32, 448, 384, SCE_GS_ZGEQUAL, SCE_GS_PSMZ24), 8);
  const u64 xyoff = u64{1824 << 4} | u64{1856 << 4} << 32;
  const u64 want1[16] = {7u << 16, 0x4C, 1u << 24, 0x4E, xyoff, 0x18, 447u << 16 | u64{383} << 48,
                         0x40,     1,    0x1A,     1,    0x46,  0,    0x45,
                         0x50000,  0x47};
  const u64 want2[16] = {7u << 16, 0x4D, 1u << 24, 0x4F, xyoff, 0x19, 447u << 16 | u64{383} << 48,
                         0x41,     1,    0x1A,     1,    0x46,  0,    0x45,
                         0x50000,  0x48};
  EXPECT_EQ(std::memcmp(&e1, want1, sizeof want1), 0);
  EXPECT_EQ(std::memcmp(&e2, want2, sizeof want2), 0);

  sceGsClear clear;
  ASSERT_EQ(sceGsSetDefClear(&clear, SCE_GS_ZALWAYS, 0, 0, 448, 384, 1, 2, 3, 4, 9), 6);
  EXPECT_EQ(clear.testa, 0x30000u);
  EXPECT_EQ(clear.prim, 6u);
  EXPECT_EQ(clear.rgbaq, 0x04030201u | u64{0x3F800000} << 32);
  EXPECT_EQ(clear.xyz2a, (1824u << 4) | (1856u << 4) << 16 | u64{9} << 32);
  EXPECT_EQ(clear.xyz2b, (2272u << 4) | (2240u << 4) << 16 | u64{9} << 32);
  EXPECT_EQ(clear.xyz2aaddr, 0x05u);

  // The renderer's start-up texture: 256 x 256 8-bit indexed, 16-bit palette, bilinear. The
  // flush argument chooses the first entry: TEXFLUSH, or a NOP that leaves the cache alone.
  for (int flush : {1, 0}) {
    SCOPED_TRACE(flush);
    sceGsTexEnv tex;
    ASSERT_EQ(sceGsSetDefTexEnv(&tex, flush, 0, 256 / 64, SCE_GS_PSMT8, 8, 8, 0, 0, SCE_GS_PSMCT16,
                                1, 1),
              4);
    EXPECT_EQ(tex.texflush, 0u);
    EXPECT_EQ(tex.texflushaddr, flush ? 0x3Fu : 0x7Fu);
    EXPECT_EQ(tex.tex1, 0x60u);
    EXPECT_EQ(tex.tex0, u64{4} << 14 | u64{0x13} << 20 | u64{8} << 26 | u64{8} << 30 |
                            u64{1} << 34 | u64{2} << 51 | u64{1} << 61);
    EXPECT_EQ(tex.clampaddr, 0x08u);
  }

  sceGsAlphaEnv alpha;
  ASSERT_EQ(sceGsSetDefAlphaEnv(&alpha, 0), 4);
  EXPECT_EQ(alpha.alpha1addr, 0x42u);
  EXPECT_EQ(alpha.alpha1 & 0xFF, 0x44u);
  EXPECT_EQ(alpha.pabeaddr, 0x49u);
  EXPECT_EQ(alpha.texaaddr, 0x3Bu);
  EXPECT_EQ(alpha.fba1addr, 0x4Au);
}

// The display set-up reaches the GS's display registers and shows a 512 x 448 picture.
TEST_F(GsLibTest, PutDispEnvShowsTheBuffer) {
  sceGsDispEnv disp;
  sceGsSetDefDispEnv(&disp, SCE_GS_PSMCT24, 512, 448, 0, 0);
  disp.dispfb |= 0x54;
  sceGsPutDispEnv(&disp);
  EXPECT_EQ(gs.readPrivileged(PrivReg::DISPFB2), disp.dispfb);
  const console::gs::DisplayImage img = gs.readDisplay();
  EXPECT_EQ(img.width, 512u);
  EXPECT_EQ(img.height, 448u);
}

// The register stores the game makes itself reach each its own display register, and only
// that one.
TEST_F(GsLibTest, RegisterStoresReachTheirPrivilegedRegisters) {
  struct Case {
    const char* name;
    void (*put)(u64);
    PrivReg reg;
  };
  const Case cases[] = {
      {"PMODE", DPUT_GS_PMODE, PrivReg::PMODE},          {"SMODE2", DPUT_GS_SMODE2, PrivReg::SMODE2},
      {"DISPFB1", DPUT_GS_DISPFB1, PrivReg::DISPFB1},    {"DISPLAY1", DPUT_GS_DISPLAY1, PrivReg::DISPLAY1},
      {"DISPFB2", DPUT_GS_DISPFB2, PrivReg::DISPFB2},    {"DISPLAY2", DPUT_GS_DISPLAY2, PrivReg::DISPLAY2},
      {"BGCOLOR", DPUT_GS_BGCOLOR, PrivReg::BGCOLOR},
  };
  for (const Case& c : cases) c.put(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const u64 value = 0x0123456789ABCDEFull ^ static_cast<u64>(c.reg);
    c.put(value);
    for (const Case& other : cases)
      EXPECT_EQ(gs.readPrivileged(other.reg), other.reg == c.reg ? value : 0u) << other.name;
    c.put(0);
  }
}

// Double buffers: each swap shows one buffer and sends the drawing set-up of the other.
TEST_F(GsLibTest, DoubleBufferSwap) {
  static_assert(sizeof(sceGsDBuff) % 16 == 0);
  sceGsDBuff db;
  sceGsSetDefDBuff(&db, SCE_GS_PSMCT32, 640, 448, SCE_GS_ZGEQUAL, SCE_GS_PSMZ24, 1);
  const u64 pages = 10 * 14;
  EXPECT_EQ(sceGsSwapDBuff(&db, 0), 0);
  EXPECT_EQ(gs.readPrivileged(PrivReg::DISPFB2) & 0x1FF, 0u);
  EXPECT_EQ(gs.registerValue(0x4C) & 0x1FF, pages);
  EXPECT_EQ(gs.registerValue(0x4E) & 0x1FF, 2 * pages);
  EXPECT_EQ(trace.gifTags.size(), 1u);
  EXPECT_EQ(trace.registers.size(), 14u);
  EXPECT_EQ(sceGsSwapDBuff(&db, 1), 1);
  EXPECT_EQ(gs.readPrivileged(PrivReg::DISPFB2) & 0x1FF, pages);
  EXPECT_EQ(gs.registerValue(0x4C) & 0x1FF, 0u);
}

// Loading an image and storing it back gives the same bytes; an image that runs past main
// memory is refused before anything is sent.
TEST_F(GsLibTest, LoadAndStoreImages) {
  const u32 src = alloc(64 * 40 * 4), dst = alloc(64 * 40 * 4);
  for (u32 i = 0; i < 64 * 40; ++i) {
    const u32 v = i * 2654435761u;
    std::memcpy(ee::ptr<u8>(src + 4 * i, 4), &v, 4);
  }
  sceGsLoadImage li;
  ASSERT_EQ(sceGsSetDefLoadImage(&li, 0x200, 1, SCE_GS_PSMCT32, 0, 0, 64, 40), 0);
  EXPECT_EQ(li.giftag1.nloop(), 64u * 40 * 4 / 16);
  ASSERT_EQ(sceGsExecLoadImage(&li, ee::ptr<u8>(src)), 0) << dmac.lastError();
  EXPECT_EQ(gs.pendingWritePixels(), 0u);
  sceGsStoreImage si;
  ASSERT_EQ(sceGsSetDefStoreImage(&si, 0x200, 1, SCE_GS_PSMCT32, 0, 0, 64, 40), 0);
  ASSERT_EQ(sceGsExecStoreImage(&si, ee::ptr<u8>(dst)), 0) << dmac.lastError();
  EXPECT_EQ(std::memcmp(ee::ptr<u8>(src, 64 * 40 * 4), ee::ptr<u8>(dst, 64 * 40 * 4), 64 * 40 * 4),
            0);

  // An image larger than one IMAGE packet is split.
  trace.clear();
  sceGsSetDefLoadImage(&li, 0, 16, SCE_GS_PSMCT32, 0, 0, 1024, 160);
  const u32 big = alloc(1024 * 160 * 4);
  ASSERT_EQ(sceGsExecLoadImage(&li, ee::ptr<u8>(big)), 0);
  ASSERT_EQ(trace.gifTags.size(), 3u);
  EXPECT_EQ(trace.gifTags[1].tag.nloop(), 0x7FFFu);
  EXPECT_FALSE(trace.gifTags[1].tag.eop());
  EXPECT_EQ(trace.gifTags[2].tag.nloop(), 1024u * 160 * 4 / 16 - 0x7FFF);
  EXPECT_TRUE(trace.gifTags[2].tag.eop());

  trace.clear();
  sceGsSetDefLoadImage(&li, 0, 16, SCE_GS_PSMCT32, 0, 0, 1024, 64);
  EXPECT_EQ(sceGsExecLoadImage(&li, ee::mainMemory() + ee::kMainMemorySize - 4096), -1);
  EXPECT_TRUE(trace.gifTags.empty());
}

// A path that stays busy: the wait times out, the status names the busy paths, and the
// reset the game then makes clears it.
TEST_F(GsLibTest, SyncPathTimeOutInjection) {
  EXPECT_EQ(sceGsSyncPath(0, 0), 0);
  EXPECT_EQ(sceGsSyncPath(1, 0), 0);
  dmac.stallPaths(0x1F000000u, 2);
  EXPECT_LT(sceGsSyncPath(0, 0), 0);
  EXPECT_EQ(sceGsSyncPath(1, 0), 0x1F000000);
  EXPECT_LT(sceGsSyncPath(0, 0), 0);
  EXPECT_EQ(sceGsSyncPath(0, 0), 0);  // recovered by itself
  EXPECT_EQ(sceGsSyncPath(1, 0), 0);

  dmac.stallPaths(0x100, 1000);
  EXPECT_LT(sceGsSyncPath(0, 0), 0);
  EXPECT_EQ(sceDmaReset(1), 0);
  EXPECT_EQ(sceGsSyncPath(0, 0), 0);
  EXPECT_EQ(sceGsSyncPath(1, 0), 0);
}

TEST_F(GsLibTest, ResetGraphRejectsUnknownVideoModes) {
  EXPECT_EQ(sceGsResetGraph(0, 1, 7, 0), -1);
  EXPECT_EQ(sceGsResetGraph(0, 0, SCE_GS_PAL, SCE_GS_FRAME), 0);
  EXPECT_EQ(gs.readPrivileged(PrivReg::SMODE2), 2u);
}

}  // namespace
}  // namespace dmatest
