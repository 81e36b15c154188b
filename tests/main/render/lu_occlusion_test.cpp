// Depth-buffer visibility tests against a Z buffer the GS has rasterised: walls drawn as
// depth-writing sprites into the game's frame layout, then the tests' copy, read-back and
// comparison.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console/ee/ee.h"
#include "main/render/lu_occlusion.h"
#include "main/render/vmem.h"
#include "tests/main/render/lu_occlusion_fixture.h"

namespace lu_occlusion_test {

using namespace occtest;

TEST_F(OcclusionTest, ZBufferCopyPacketAndItsPicture) {
  run([&] {
    // The game layout: Z buffer (PSMZ24) at block 0x1880, 448 wide; alpha buffer at 0x2300.
    ASSERT_EQ(QeVMem::z_buff.BlockAddr(), 0x1880);
    ASSERT_EQ(QeVMem::a_buff.BlockAddr(), 0x2300);
    wall(0, 0, kFrameW, kFrameH, 0x123456);
    LU_MoveZBuff(10, 20, 30, 40, 32, 32);
    const std::vector<Words> expected = {
        {0x70000011u, 0, 0, 0},
        {0x00008007u, 0x10000000u, 0xE, 0},
        {0x118u | 1u << 16, 0, 0x4D, 0},
        {0xC4u | 0x31u << 24, 1, 0x4F, 0},
        {0, 0, 0x19, 0},
        {63u << 16, 31u << 16, 0x41, 0},
        {0x1880u | 7u << 14 | 0x31u << 20 | 9u << 26 | 1u << 30, 2 | 1u << 2, 0x07, 0},
        {0, 0, 0x15, 0},
        {0, 0, 0x48, 0},
        {},  // the primitive's GIF tag, decoded below
        {128, 128, 128, 128},
        {160, 320, 0, 0},
        {0, 0, 0, 0},
        {128, 128, 128, 128},
        {640, 960, 0, 0},
        {528, 528, 0, 0},
        {0x00008001u, 0x10000000u, 0xE, 0},
        {0x60, 0, 0x15, 0},
    };
    for (int q = 0; q < 18; ++q) {
      if (q == 9) continue;  // the primitive tag is checked decoded below
      EXPECT_EQ(spr(q), expected[static_cast<std::size_t>(q)]) << "quadword " << q;
    }
    sceGifTag t;
    std::memcpy(&t, ee::scratchpad() + 16 * 9, 16);
    EXPECT_EQ(t.nloop(), 2u);
    EXPECT_TRUE(t.eop());
    EXPECT_TRUE(t.pre());
    EXPECT_EQ(t.prim(), 0x316u);
    EXPECT_EQ(t.nreg(), 3u);
    EXPECT_EQ(t.regs, 0x431u);
    // The depths landed in the colour channels of the 32 x 32 image; past it nothing was
    // drawn, and the Z buffer is untouched.
    EXPECT_EQ(sample(0, 0) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(sample(31, 31) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(sample(40, 0), 0u);
    EXPECT_EQ(sample(0, 32), 0u);
    EXPECT_EQ(depth(5, 5), 0x123456u);
  });
}

TEST_F(OcclusionTest, BoxesAgainstAWall) {
  run([&] {
    // A wall at depth 5000 over pixels 100..300 x 100..300 (world -124..76, -92..108).
    wall(100, 100, 300, 300, 5000);
    ASSERT_EQ(depth(200, 200), 5000u);
    ASSERT_EQ(depth(50, 50), 0u);
    struct Case {
      const char* what;
      float z0, z1;
      int hidden;
    } cases[] = {
        {"wholly behind", 1000, 2000, 1},
        {"partly in front", 1000, 6000, 0},
        {"touching the wall's depth", 1000, 5000, 0},
    };
    const float mn[3] = {-60, -40, 0}, mx[3] = {20, 40, 0};
    for (const Case& c : cases) {
      const float lo[4] = {mn[0], mn[1], c.z0, 1}, hi[4] = {mx[0], mx[1], c.z1, 1};
      EXPECT_EQ(LU_OcclusionCulling(kScreen.m, lo, hi), c.hidden) << c.what;
      Box b = box(mn[0], mn[1], c.z0, mx[0], mx[1], c.z1);
      EXPECT_EQ(LU_ViewClipping(qedb.camera.mat, b.v, 1), 1 - c.hidden) << c.what;
      EXPECT_EQ(LU_CalcInvisibleRatio(qedb.camera.mat, b.v), c.hidden ? 0.0f : 1.0f) << c.what;
    }
    // Without the depth flag only the clip volume counts.
    Box behind = box(mn[0], mn[1], 1000, mx[0], mx[1], 2000);
    trace.clear();
    EXPECT_EQ(LU_ViewClipping(qedb.camera.mat, behind.v, 0), 1);
    EXPECT_FALSE(gifTraffic());

    // A box straddling the wall's right edge (pixel 300): the samples right of it are at 0.
    Box half = box(26, -40, 1000, 126, 40, 2000);  // pixels 250..350
    const float r = LU_CalcInvisibleRatio(qedb.camera.mat, half.v);
    EXPECT_GT(r, 0.4f);
    EXPECT_LT(r, 0.6f);
    EXPECT_EQ(LU_ViewClipping(qedb.camera.mat, half.v, 1), 1);
    // The test leaves the sample area's first 32 x 32 pixels as the copy drew them.
    EXPECT_EQ(sample(0, 16) & 0xFFFFFF, 5000u);
    EXPECT_EQ(sample(31, 16) & 0xFFFFFF, 0u);
  });
}

TEST_F(OcclusionTest, ClearedDepthShowsEverything) {
  run([&] {
    // Every sample at the cleared depth 0.
    for (u32 z : {0u, 1u, 5000u, 0xFFFFFFu}) {
      EXPECT_EQ(LU_CalcFlarePower(2048, 2048, 40, z), 1.0f) << z;
    }
    struct Case {
      float z0, z1;
      int hidden;
    } cases[] = {{0, 10, 0}, {-10, 10, 0}, {-20, -10, 1}};
    for (const Case& c : cases) {
      const float lo[4] = {-10, -10, c.z0, 1}, hi[4] = {10, 10, c.z1, 1};
      EXPECT_EQ(LU_OcclusionCulling(kScreen.m, lo, hi), c.hidden) << c.z1;
    }
  });
}

TEST_F(OcclusionTest, OffScreenBoxesNeedNoTransfer) {
  run([&] {
    // Wholly right of the frame (pixels 524..624), below it, left of it, above it.
    const Box boxes[] = {box(300, -10, 10, 400, 10, 20), box(-10, 200, 10, 10, 260, 20),
                         box(-400, -10, 10, -300, 10, 20), box(-10, -300, 10, 10, -200, 20)};
    for (const Box& b : boxes) {
      int lo[4], hi[4];
      EXPECT_EQ(LU_RotTransPersVtx(kScreen.m, b.v, lo, hi), 0);
      Box c = b;
      trace.clear();
      EXPECT_EQ(LU_ViewClipping(qedb.camera.mat, c.v, 1), 0);
      EXPECT_EQ(LU_CalcInvisibleRatio(qedb.camera.mat, c.v), 0.0f);
      EXPECT_FALSE(gifTraffic());
    }
    // Beyond the clip volume: no transfer either.
    qedb.clip.Unit();
    Box far = box(-10, -10, 10, 10, 10, 20);
    trace.clear();
    EXPECT_EQ(LU_ViewClipping(qedb.camera.mat, far.v, 1), 0);
    EXPECT_FALSE(gifTraffic());
  });
}

TEST_F(OcclusionTest, RectanglesClampToTheFrame) {
  run([&] {
    int lo[4], hi[4];
    // Pixels -24..524 across, 92..292 down; nearest depth 30.
    const float mn[4] = {-248, -100, 10, 1}, mx[4] = {300, 100, 30, 1};
    LU_RotTransPersBBX(kScreen.m, mn, mx, lo, hi);
    EXPECT_EQ(lo[0], 0);
    EXPECT_EQ(lo[1], 92);
    EXPECT_EQ(lo[2], 30);
    EXPECT_EQ(hi[0], kFrameW);
    EXPECT_EQ(hi[1], 292);
    // A flare at the left edge of the frame with size 32 is tested over 16 x 32 pixels: the
    // copy's texture coordinates run from pixel (0, y - 16) to (16, y + 16).
    trace.clear();
    LU_CalcFlarePower(kOx, 2048, 32, 0);
    std::vector<u64> uv;
    for (const auto& r : trace.registers)
      if (r.address == 0x03) uv.push_back(r.value);
    const u64 y0 = 2048 - kOy - 16;
    ASSERT_EQ(uv.size(), 2u);
    EXPECT_EQ(uv[0], (y0 * 16) << 16);
    EXPECT_EQ(uv[1], u64{16 * 16} | ((y0 + 32) * 16) << 16);
    // Wholly off the frame: nothing to sample.
    trace.clear();
    EXPECT_EQ(LU_CalcFlarePower(kOx - 40, 2048, 32, 0), 0.0f);
    EXPECT_FALSE(gifTraffic());
  });
}

}  // namespace lu_occlusion_test
