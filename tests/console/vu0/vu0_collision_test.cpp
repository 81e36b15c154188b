// The vector-unit-0 collision program, driven as the game drives it: a block packet of
// positions sent on VIF0 after the program's upload, with the transform and the sweep box
// in the unit's registers.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/vu0/vu0.h"

namespace {

namespace vu = console::vu0;
using console::dma::Controller;

struct Pos {
  float x, y, z;
  s16 attr = 0;
};

struct Tri {
  std::array<float, 3> v[3];
  s32 w[3];
};

class Vu0CollisionTest : public ::testing::Test {
 protected:
  Vu0CollisionTest() {
    vu::reset();
    sceDmaReset(1);
    chan = sceDmaGetChan(SCE_DMA_VIF0);
    chan->chcr.TTE = 1;
    const std::vector<u8> blob = console::dma::programBlob("vu0_load_microcode", SCE_DMA_ID_END);
    std::memcpy(ee::ptr<u8>(kBlob, blob.size()), blob.data(), blob.size());
    EXPECT_EQ(sceDmaSend(chan, kBlob), 0) << dmac.lastError();
    setTransform(1.0f, 0.0f, 0.0f, 0.0f);
    setExtent(0.7f, 0.7f, 1.5f);
  }

  // C = uniform scale s, then translation t.
  void setTransform(float s, float tx, float ty, float tz) {
    auto& vf = vu::registers().vf;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) vf[vu::kVu0CollisionMatrix + r][c] = r == c ? (r == 3 ? 1.0f : s) : 0.0f;
    vf[vu::kVu0CollisionMatrix + 3][0] = tx;
    vf[vu::kVu0CollisionMatrix + 3][1] = ty;
    vf[vu::kVu0CollisionMatrix + 3][2] = tz;
  }
  void setExtent(float x, float y, float z) {
    float* e = vu::registers().vf[vu::kVu0CollisionExtent];
    e[0] = x, e[1] = y, e[2] = z, e[3] = 0.0f;
  }

  // The game's block packet: FLUSHE, the positions to quadword 3, STCYCL 4/4, the count to
  // quadword 0, MSCAL 2 x kind. Returns the candidates the program wrote.
  std::vector<Tri> run(const std::vector<Pos>& ps, int kind) {
    const u32 n = static_cast<u32>(ps.size());
    u8* p = ee::ptr<u8>(kPacket, 64 + 8 * n);
    std::memset(p, 0, 64 + 8 * n);
    le::store32(p, (8 * n + 36) / 16 | 7u << 28);
    le::store32(p + 12, 0x01000404u);  // the cycle is set before the positions too
    le::store32(p + 16, 0x10000000u);
    le::store32(p + 20, 0x6D000000u | (n & 0xFF) << 16 | 3);
    for (u32 i = 0; i < n; ++i) {
      u8* q = p + 24 + 8 * i;
      le::store16(q, static_cast<u16>(static_cast<s16>(ps[i].x * 4096.0f)));
      le::store16(q + 2, static_cast<u16>(static_cast<s16>(ps[i].y * 4096.0f)));
      le::store16(q + 4, static_cast<u16>(static_cast<s16>(ps[i].z * 4096.0f)));
      le::store16(q + 6, static_cast<u16>(ps[i].attr));
    }
    le::store32(p + 24 + 8 * n, 0x01000404u);
    le::store32(p + 28 + 8 * n, 0x60010000u);
    le::store32(p + 32 + 8 * n, n);
    le::store32(p + 36 + 8 * n, 0x14000000u + 2 * static_cast<u32>(kind));
    EXPECT_EQ(sceDmaSend(chan, kPacket), 0) << dmac.lastError();
    std::vector<Tri> out;
    const s32 count = vu::registers().vi[vu::kVu0CollisionCount];
    for (s32 c = 0; c < count; ++c) {
      Tri t;
      for (int v = 0; v < 3; ++v) {
        const u8* q = dmac.vu(0).qword(vu::kVu0CollisionOutput + 3 * c + v);
        for (int k = 0; k < 3; ++k) t.v[v][k] = le::loadF32(q + 4 * k);
        t.w[v] = le::loadS32(q + 12);
      }
      out.push_back(t);
    }
    return out;
  }
  s32 dropped() const { return vu::registers().vi[vu::kVu0CollisionDropped]; }

  static constexpr u32 kBlob = 0x100000;
  static constexpr u32 kPacket = 0x101000;
  ee::Kernel kernel;
  Controller dmac;
  sceDmaChan* chan = nullptr;
};

TEST_F(Vu0CollisionTest, StripParityCountsRejectedTrianglesAndTakesTheLastAttribute) {
  // Triangle 0 = vertices 0-2 lies wholly at x >= 3 (rejected); triangles 1 and 2 pass.
  const std::vector<Pos> strip = {
      {5.0f, 0.0f, 0.0f, 11}, {3.0f, 0.0f, 0.5f, 12}, {3.0f, 0.0f, 0.0f, 13},
      {0.0f, 0.0f, 0.5f, 14}, {0.0f, 0.0f, 0.0f, -15}};
  const std::vector<Tri> got = run(strip, 0);
  ASSERT_EQ(got.size(), 2u);
  // Triangle 1 (odd) is written reversed: v3, v2, v1; triangle 2 (even) in order: v2, v3, v4.
  EXPECT_EQ(got[0].v[0], (std::array<float, 3>{0.0f, 0.0f, 0.5f}));
  EXPECT_EQ(got[0].v[1], (std::array<float, 3>{3.0f, 0.0f, 0.0f}));
  EXPECT_EQ(got[0].v[2], (std::array<float, 3>{3.0f, 0.0f, 0.5f}));
  EXPECT_EQ(got[1].v[0], (std::array<float, 3>{3.0f, 0.0f, 0.0f}));
  EXPECT_EQ(got[1].v[2], (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  for (int v = 0; v < 3; ++v) {
    EXPECT_EQ(got[0].w[v], 14) << v;   // the triangle's last vertex, sign-extended
    EXPECT_EQ(got[1].w[v], -15) << v;
  }
  EXPECT_EQ(dropped(), 0);
}

TEST_F(Vu0CollisionTest, ListKeepsOrderAndEachVertexAttributeAndIgnoresLeftovers) {
  const std::vector<Pos> list = {
      {0.0f, 0.0f, 0.0f, 1}, {0.5f, 0.0f, 0.0f, 2}, {0.0f, 0.0f, 0.5f, 3},   // passes
      {9.0f, 0.0f, 0.0f, 4}, {9.5f, 0.0f, 0.0f, 5}, {9.0f, 0.0f, 0.5f, 6},   // far off
      {0.1f, 0.1f, 0.1f, 7}, {0.2f, 0.1f, 0.1f, 8}, {0.1f, 0.2f, 0.1f, 9},   // passes
      {0.0f, 0.0f, 0.0f, 10}, {0.1f, 0.0f, 0.0f, 11}};                       // leftover pair
  const std::vector<Tri> got = run(list, 1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].v[1], (std::array<float, 3>{0.5f, 0.0f, 0.0f}));
  EXPECT_EQ((std::array<s32, 3>{got[0].w[0], got[0].w[1], got[0].w[2]}), (std::array<s32, 3>{1, 2, 3}));
  EXPECT_EQ((std::array<s32, 3>{got[1].w[0], got[1].w[1], got[1].w[2]}), (std::array<s32, 3>{7, 8, 9}));
}

TEST_F(Vu0CollisionTest, VerticesGoThroughTheTransform) {
  setTransform(2.0f, 10.0f, -1.0f, 0.5f);
  setExtent(100.0f, 100.0f, 100.0f);
  const std::vector<Tri> got = run({{0.25f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].v[0], (std::array<float, 3>{10.5f, 0.0f, 2.5f}));
  EXPECT_EQ(got[0].v[1], (std::array<float, 3>{10.0f, -1.0f, 0.5f}));
}

// Degenerate (point) triangles at one place: the box test in each direction, strict.
TEST_F(Vu0CollisionTest, BoxEdgesAreStrict) {
  setExtent(0.5f, 0.25f, 1.0f);  // z reaches from -0.5 to 1.5
  struct Case {
    float x, y, z;
    bool in;
  } cases[] = {
      {0.4375f, 0.0f, 0.0f, true},  {0.5f, 0.0f, 0.0f, false},   {-0.5f, 0.0f, 0.0f, false},
      {0.0f, 0.1875f, 0.0f, true},  {0.0f, 0.25f, 0.0f, false},  {0.0f, -0.25f, 0.0f, false},
      {0.0f, 0.0f, -0.4375f, true}, {0.0f, 0.0f, -0.5f, false},  {0.0f, 0.0f, 1.4375f, true},
      {0.0f, 0.0f, 1.5f, false},
  };
  for (const Case& c : cases) {
    const std::vector<Pos> point(3, Pos{c.x, c.y, c.z});
    EXPECT_EQ(run(point, 1).size(), c.in ? 1u : 0u) << c.x << " " << c.y << " " << c.z;
  }
  // A triangle's own half size widens the box: one reaching from 0.4375 to 1 overlaps, one
  // from 0.5 to 1 only touches the bound.
  EXPECT_EQ(run({{0.4375f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.125f}}, 1).size(), 1u);
  EXPECT_EQ(run({{0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.125f}}, 1).size(), 0u);
}

TEST_F(Vu0CollisionTest, ShortBlocksGiveNoTriangleAndNothingStale) {
  run({{0.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.1f}}, 0);
  ASSERT_EQ(vu::registers().vi[vu::kVu0CollisionCount], 1);
  for (int kind : {0, 1}) {
    EXPECT_TRUE(run({{0.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}}, kind).empty()) << kind;
    EXPECT_TRUE(run({{0.0f, 0.0f, 0.0f}}, kind).empty()) << kind;
  }
}

TEST_F(Vu0CollisionTest, MoreThanFortyTwoCandidatesKeepTheFirstAndCountTheRest) {
  // A strip of 60 vertices at one point: 58 triangles pass.
  std::vector<Pos> strip;
  for (int v = 0; v < 60; ++v) strip.push_back({0.0f, 0.0f, 0.0f, static_cast<s16>(v)});
  const std::vector<Tri> got = run(strip, 0);
  ASSERT_EQ(got.size(), 42u);
  EXPECT_EQ(got[41].w[0], 43);
  EXPECT_EQ(dropped(), 16);
  // Nothing was written past data memory's last quadword (the output ends at 254).
  EXPECT_EQ(le::load32(dmac.vu(0).qword(254)), 0u);
}

}  // namespace
