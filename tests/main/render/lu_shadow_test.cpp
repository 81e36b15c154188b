// Character shadows: the register packets of both projections, the silhouette matrix and its
// 45-degree light, the scale and the area test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "main/render/lu_frame.h"
#include "main/render/lu_shadow.h"
#include "main/render/texture.h"
#include "tests/main/render/lu_frame_fixture.h"

namespace lu_shadow_test {

using namespace frametest;

// The two projections' packets differ only in TEX0_1, ALPHA_1 (subtractive against additive)
// and TEST_1 (the summon texture has no alpha test).
TEST(Shadow, RegisterPacketsOfBothProjections) {
  run([](Rig& rig) {
    QeTexInfoRes* tex = QeNewResource<QeTexInfoRes>(kTexInfoBlockChunkBytes);
    ASSERT_NE(tex, nullptr);
    auto* gs = new (tex->GetData()) QeTexInfoRes::Gs();
    tex->gs_ready = true;
    gs->tex.addr = 500;  // block 1000, 8-bit, 64 x 32
    gs->tex.w = 64;
    gs->tex.h = 32;
    gs->tex.mode = SCE_GS_PSMT8;
    gs->clut.addr = 1000;  // block 2000, 16-bit entries
    gs->clut.mode = SCE_GS_PSMCT16;
    const u64 shadowTex0 = 13440 | 2ull << 14 | u64{SCE_GS_PSMCT16} << 20 | 7ull << 26 | 7ull << 30 | 1ull << 34;
    const u64 summonTex0 = 1000 | 1ull << 14 | u64{SCE_GS_PSMT8} << 20 | 6ull << 26 | 5ull << 30 | 1ull << 34 |
                           2000ull << 37 | u64{SCE_GS_PSMCT16} << 51 | 1ull << 61;
    struct Case {
      const char* name;
      void (*add)(QeTexInfoRes*);
      u64 tex0, alpha, test;
    };
    const Case cases[] = {
        {"silhouette", [](QeTexInfoRes*) { LU_AddShadowRegs(); }, shadowTex0, 0x8000000042ull, 0x5000D},
        {"summon", [](QeTexInfoRes* t) { LU_AddShadowRegsSummon(t, nullptr); }, summonTex0, 0x8000000068ull, 0x5000C},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      chain_top.Clear();
      c.add(tex);
      const std::vector<QeQword> q = chainPacket();
      ASSERT_EQ(q.size(), 14u);
      EXPECT_EQ(q[0].lo(), 0x60000000u | 13);
      EXPECT_EQ(q[1].w[2], 0x13000000u);
      EXPECT_EQ(q[1].w[3], 0x5000000Cu);
      EXPECT_EQ(sendChain(rig), (Regs{{0x48, 0x51001},
                                      {0x4D, kFrame0},
                                      {0x4F, kZbuf},
                                      {0x19, kXyOffset},
                                      {0x41, kScissorFrame},
                                      {0x06, c.tex0},
                                      {0x4A, 1},
                                      {0x3B, kTexa},
                                      {0x08, 5},
                                      {0x42, c.alpha},
                                      {0x47, c.test}}));
    }
    // Refused space: nothing written.
    chain_top.Clear();
    ASSERT_NE(chain_top.GetDmaBuff(LU_DmaChain::kBuffSize - 16 * 10), nullptr);
    const int used = chain_top.GetUsedAmount();
    LU_AddShadowRegs();
    LU_AddShadowRegsSummon(tex, nullptr);
    EXPECT_EQ(chain_top.GetUsedAmount(), used);
  });
}

std::vector<float> silhouette(float lx, float ly, float lz, const float* pos = nullptr) {
  const float origin[4] = {1, 2, 3, 1};
  float l[3] = {lx, ly, lz};
  float m[4][4];
  LU_MakeShadowEnv(pos ? pos : origin, m, 1.0f, l);
  return std::vector<float>(&m[0][0], &m[0][0] + 16);
}

TEST(Shadow, SilhouetteMatrixRaisesALowLightTo45Degrees) {
  // A light at 45 degrees or lower gives one matrix; a steeper one another.
  const std::vector<float> at45 = silhouette(1, 1, 0);
  for (float y : {0.2f, 0.5f, 0.999f}) {
    const std::vector<float> low = silhouette(1, y, 0);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(low[i], at45[i], 1e-4f) << y << " " << i;
  }
  EXPECT_GT(std::fabs(silhouette(1, 2, 0)[5] - at45[5]), 1e-3f);
  // The object's own position lands on (2048, 2048); a point 1.8 units across it 63 pixels away.
  const std::vector<float> m = at45;
  auto apply = [&m](float x, float y, float z, int r) { return x * m[r] + y * m[4 + r] + z * m[8 + r] + m[12 + r]; };
  EXPECT_NEAR(apply(1, 2, 3, 0), 2048.0f, 1e-2f);
  EXPECT_NEAR(apply(1, 2, 3, 1), 2048.0f, 1e-2f);
  EXPECT_NEAR(std::fabs(apply(1, 2, 3 + 1.8f, 0) - 2048.0f), 63.0f, 0.1f);
}

TEST(Shadow, ScaleAndArea) {
  float mn[3] = {-1, 0, -0.5f}, mx[3] = {1, 3.6f, 0.5f};
  EXPECT_FLOAT_EQ(LU_CalcScale(mn, mx), 2.0f);

  const float unit[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const float p[3] = {10, 0, -4};
  struct Case {
    const char* name;
    float box[2][4];
    float mat[4][4];
    int want;
  };
  const Case cases[] = {
      {"around it", {{9, -1, -5, 1}, {11, 1, -3, 1}}, {}, 1},
      {"touching the +x face", {{11.5f, 0, -4, 1}, {20, 1, -3, 1}}, {}, 1},
      {"just past it", {{11.51f, 0, -4, 1}, {20, 1, -3, 1}}, {}, 0},
      {"below", {{9, -10, -5, 1}, {11, -1.6f, -3, 1}}, {}, 0},
      // A box far away placed next to p by its matrix.
      {"placed", {{0, 0, 0, 1}, {1, 1, 1, 1}}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10.5f, -0.5f, -4, 1}}, 1},
      // Rotated 90 degrees about y: the box's x becomes -z in the world and reaches p (unrotated
      // it would lie at z 0-0.1, out of reach).
      {"rotated", {{0, 0, 0, 1}, {5, 1, 0.1f, 1}}, {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {10, 0, 0, 1}}, 1},
      {"unrotated", {{0, 0, 0, 1}, {5, 1, 0.1f, 1}}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}}, 0},
  };
  for (const Case& c : cases) {
    const bool placed = c.mat[3][3] != 0;
    EXPECT_EQ(CheckShadowAreaBBX(c.box, placed ? c.mat : unit, p), c.want) << c.name;
  }
}

}  // namespace lu_shadow_test
