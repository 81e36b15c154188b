// Sphere collision: the correction over hand-made candidates (floors, walls, steps, the
// settling passes), the inside and edge tests, the coarse group test, and the hand-off of a
// mesh stream's blocks to vector unit 0's collision program.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/render/chain.h"
#include "main/render/lu_collision.h"
#include "tools/datapack/world.h"

namespace collision_test {

using P3 = std::array<float, 3>;

// A candidate as the unit stores it: three vertices in the sweep frame, the attribute in w.
void candidate(const P3& a, const P3& b, const P3& c, s32 attr = 0) {
  u8* q = poly_buf;
  const P3* v[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) le::storeF32(q + 16 * i + 4 * k, (*v[i])[k]);
    le::store32(q + 16 * i + 12, static_cast<u32>(attr));
  }
  poly_buf += kColCandidateBytes;
}

// A horizontal floor square at height y around (x, z), facing up (towards -y).
void floorAt(float y, s32 attr = 0, float x = 0.0f, float z = 0.0f, float h = 4.0f) {
  candidate({x - h, y, z - h}, {x - h, y, z + h}, {x + h, y, z - h}, attr);
  candidate({x + h, y, z - h}, {x - h, y, z + h}, {x + h, y, z + h}, attr);
}

// A wall across the move at z, from height top down to bottom (y grows down), facing -z (or
// +z, along the move).
void wallAt(float z, float top = -3.0f, float bottom = 1.0f, bool along = false, float h = 4.0f) {
  if (along) {
    candidate({-h, bottom, z}, {h, top, z}, {-h, top, z});
    candidate({-h, bottom, z}, {h, bottom, z}, {h, top, z});
    return;
  }
  candidate({-h, top, z}, {h, top, z}, {-h, bottom, z});
  candidate({h, top, z}, {h, bottom, z}, {-h, bottom, z});
}

class CorrectionTest : public ::testing::Test {
 protected:
  CorrectionTest() {
    _inv_mat.Unit();
    LU_StartSpCorrect();
    IsTouch = 0;
    GroundMaterial = 0;
    GroundNormal = VECTOR();
  }
  // Sweeps the sphere from the frame's origin along +z by len.
  int sweep(float len) {
    const float s[4] = {0.5f, 0.5f, len, 0.0f};
    out = {-99.0f, -99.0f, -99.0f};
    return LU_ExecSpCorrect(out.data(), s);
  }
  ee::Kernel kernel;  // the scratchpad
  P3 out{};
};

TEST_F(CorrectionTest, WithoutCandidatesTheSphereReachesTheFarEnd) {
  _inv_mat.mat[3][0] = 1.0f, _inv_mat.mat[3][1] = 2.0f, _inv_mat.mat[3][2] = 3.0f;
  ASSERT_EQ(sweep(2.0f), 1);
  EXPECT_EQ(out, (P3{1.0f, 2.0f, 5.0f}));
  EXPECT_EQ(IsTouch, 0);
}

TEST_F(CorrectionTest, ASweepRecordWithoutAStepRadiusStillEnds) {
  const float s[4] = {0.0f, 0.5f, 2.0f, 0.0f};
  float pos[3] = {};
  ASSERT_EQ(LU_ExecSpCorrect(pos, s), 1);
  EXPECT_EQ(pos[2], 2.0f);
}

TEST_F(CorrectionTest, FloorsByDistanceHeightAndOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<float, s32>> floors;  // height, attribute, in buffer order
    int touch;
    float y;  // corrected centre
    u32 material;
  } cases[] = {
      {"exactly 0.5 below: no contact (the margin is 0.001)", {{0.5f, 3}}, 0, 0.0f, 0},
      {"0.45 below: lifted to 0.5 above it", {{0.45f, 3}}, 1, 0.45f - 0.5f, 3},
      {"wholly 0.3 above the centre: ignored", {{-0.3f, 3}}, 0, 0.0f, 0},
      {"0.29 above the centre: stood on", {{-0.29f, 3}}, 1, -0.29f - 0.5f, 3},
      {"equal distance: the earlier wins", {{0.45f, 4}, {0.45f, 9}}, 1, 0.45f - 0.5f, 4},
      {"equal distance, the other order", {{0.45f, 9}, {0.45f, 4}}, 1, 0.45f - 0.5f, 9},
      {"the nearer of two wins", {{0.45f, 4}, {0.4f, 9}}, 1, 0.4f - 0.5f, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LU_StartSpCorrect();
    IsTouch = 0;
    GroundMaterial = 0;
    for (auto [y, attr] : c.floors) floorAt(y, attr, 0.0f, 1.0f);
    ASSERT_EQ(sweep(1.0f), 1);
    EXPECT_EQ(IsTouch, c.touch);
    EXPECT_FLOAT_EQ(out[1], c.y);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    EXPECT_EQ(GroundMaterial, c.material);
    if (c.touch) {
      EXPECT_FLOAT_EQ(std::fabs(GroundNormal.y), 1.0f);
    }
  }
}

TEST_F(CorrectionTest, AWallStopsTheSweepAndPushesOut) {
  wallAt(2.0f);
  ASSERT_EQ(sweep(4.0f), 1);
  EXPECT_EQ(IsTouch, 0);
  EXPECT_LE(out[2], 2.0f - 0.49f);
  EXPECT_GT(out[2], 1.0f);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[1], 0.0f);
}

TEST_F(CorrectionTest, AWallFacingAwayDoesNotStopTheSweepButStillPushesWhenSettling) {
  // The same wall wound the other way faces along the move: the sweep passes over it, the
  // settling passes (no back-clip) see it at the end.
  wallAt(2.0f, -3.0f, 1.0f, true);
  ASSERT_EQ(sweep(2.2f), 1);
  // Pushed along its normal, away from the wall: by √(0.25 - 0.2²).
  EXPECT_NEAR(out[2], 2.2f + std::sqrt(0.25f - 0.04f), 1e-5f);
}

TEST_F(CorrectionTest, StepsBelowTheCentreAreWalkedOverAndASlopeIsAWallAt0708) {
  // A wall whose top lies no more than 0.02 above the centre is no wall.
  wallAt(1.0f, -0.02f, 1.0f);
  ASSERT_EQ(sweep(2.0f), 1);
  EXPECT_FLOAT_EQ(out[2], 2.0f);

  // A slope whose unit normal has |y| exactly 0.708 is a wall (IsTouch stays 0); a shade
  // steeper towards the floor is a floor. Found by search: integer edges make the cross product
  // exact, and the library's normalisation then gives y exactly.
  float found_x = 0.0f, found_y = 0.0f;
  for (int y = 100; y < 20000 && found_x == 0.0f; ++y) {
    const int x = static_cast<int>(std::lround(y * std::sqrt(1.0 - 0.708 * 0.708) / 0.708));
    for (int dx = -2; dx <= 2; ++dx) {
      alignas(16) sceVu0FVECTOR v = {static_cast<float>(x + dx), static_cast<float>(y), 0.0f, 0.0f};
      sceVu0Normalize(v, v);
      if (v[1] == 0.708f) {
        found_x = static_cast<float>(x + dx), found_y = static_cast<float>(y);
        break;
      }
    }
  }
  ASSERT_NE(found_x, 0.0f) << "no exact normal found";
  // The plane n.(p - c) = 0 through a point 0.3 below the centre along n; edges (b - a) and
  // (b - c) chosen so their cross product is (found_x, found_y, 0) times an integer.
  const float nx = found_x, ny = found_y;
  // Triangle in the plane: a = o, b = o + (0, 0, 1), c = o + (ny, -nx, 0)/k.
  // (b - a) x (b - c) = (0,0,1) x (-ny, nx, 1) = (-nx, -ny, 0): flip by swapping a and c.
  const float len = std::sqrt(nx * nx + ny * ny);
  const P3 o = {0.3f * nx / len, 0.3f * ny / len, 1.0f};
  const float k = len / 4.0f;
  const P3 c = {o[0] + ny / k, o[1] - nx / k, o[2]};
  const P3 b = {o[0], o[1], o[2] + 1.0f};
  for (const P3& shift : {P3{0.0f, 0.0f, -3.0f}, P3{0.0f, 0.0f, 0.0f}}) {
    P3 a1 = c, b1 = b, c1 = o;
    for (P3* p : {&a1, &b1, &c1})
      for (int i = 0; i < 3; ++i) (*p)[i] += shift[i];
    candidate(a1, b1, c1);
  }
  IsTouch = 0;
  const float s[4] = {0.5f, 0.5f, 0.0f, 0.0f};
  float pos[3] = {0.0f, 0.0f, 0.0f};
  LU_ExecSpCorrect(pos, s);
  EXPECT_EQ(IsTouch, 0) << "a normal of y 0.708 was taken for a floor";
}

TEST_F(CorrectionTest, AWallPushesOnlyAFifthAlongY) {
  // A leaning wall 0.3 from the centre, normal n = (0, s, -s) towards the centre: the push of
  // √(0.25 - 0.09) = 0.4 goes along n, y scaled by 0.2; 0.54 away, the next pass is clear.
  const float s = std::sqrt(0.5f);
  const P3 q = {0.0f, -0.3f * s, 0.3f * s};
  const P3 u = {4.0f, 0.0f, 0.0f}, w = {0.0f, 4.0f * s, 4.0f * s};
  candidate({q[0] - u[0] - w[0], q[1] - u[1] - w[1], q[2] - u[2] - w[2]},
            {q[0] + u[0] - w[0], q[1] + u[1] - w[1], q[2] + u[2] - w[2]}, {q[0] + w[0], q[1] + w[1], q[2] + w[2]});
  ASSERT_EQ(sweep(0.0f), 1);
  EXPECT_NEAR(out[0], 0.0f, 1e-6f);
  EXPECT_NEAR(out[1], 0.2f * s * 0.4f, 1e-5f);
  EXPECT_NEAR(out[2], -s * 0.4f, 1e-5f);
}

TEST_F(CorrectionTest, AWedgedSphereFailsAfterFourPassesAndLeavesTheOutput) {
  // Two walls 0.8 apart facing each other: each push drives the sphere into the other (0.4
  // from a wall the push is 0.3, so the sphere stays between them).
  for (float x : {0.4f, -0.4f}) {
    // Facing the centre: towards -x at +0.4, towards +x at -0.4.
    const float f = x > 0 ? 1.0f : -1.0f;
    candidate({x, -3.0f, 4.0f * f}, {x, -3.0f, -4.0f * f}, {x, 1.0f, -4.0f * f});
    candidate({x, -3.0f, 4.0f * f}, {x, 1.0f, -4.0f * f}, {x, 1.0f, 4.0f * f});
  }
  EXPECT_EQ(sweep(0.0f), 0);
  EXPECT_EQ(out, (P3{-99.0f, -99.0f, -99.0f}));
}

TEST(CollisionGeometry, InsideTestGrowsTheTriangleByOnePercent) {
  const float a[4] = {0, 0, 0, 0}, b[4] = {1, 0, 0, 0}, c[4] = {0, 0, 1, 0};
  struct Case {
    float x, z;
    int in;
  } cases[] = {{0.25f, 0.25f, 1}, {0.5f, 0.5f, 1}, {0.501f, 0.501f, 1}, {0.503f, 0.503f, 0}, {-0.1f, 0.5f, 0},
               {2.0f, 2.0f, 0}};
  for (const Case& k : cases) {
    const float q[4] = {k.x, 0.0f, k.z, 0.0f};
    EXPECT_EQ(CheckPolygonInnner(a, b, c, q), k.in) << k.x << "," << k.z;
  }
}

TEST(CollisionGeometry, EdgeTestNeedsTheFootOnTheSegmentWithinTheSphere) {
  const float a[4] = {0, 0, 0, 0}, b[4] = {2, 0, 0, 0};
  struct Case {
    float x, y;
    int hit;
  } cases[] = {{1.0f, 0.4f, 1}, {1.0f, 0.6f, 0}, {-0.1f, 0.1f, 0}, {2.1f, 0.1f, 0}, {0.0f, 0.5f, 1}, {2.0f, 0.0f, 1}};
  for (const Case& k : cases) {
    const float p[4] = {k.x, k.y, 0.0f, 0.25f};
    EXPECT_EQ(DoesShpereIntersect(a, b, p), k.hit) << k.x << "," << k.y;
  }
  EXPECT_EQ(_GetLength(a, b), 4.0f);
}

TEST(CollisionGeometry, CoarseTestRejectsAGroupOnTheBoundAndScalesTheRadius) {
  u8 group[64] = {};
  auto sphere = [&](float x, float r) {
    le::storeF32(group, x);
    le::storeF32(group + 12, r);
  };
  float I[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  float T[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, 0, 0, 1}};  // M2: x - 1
  const float E[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  sphere(2.5f, 0.5f);
  EXPECT_NE(CollisionDetectGroup(group, I, T, E, 1.0f), 0);  // 1.5 exactly on the bound
  EXPECT_EQ(CollisionDetectGroup(group, I, T, E, 1.01f), 0);
  sphere(2.4f, 0.5f);
  EXPECT_EQ(CollisionDetectGroup(group, I, T, E, 1.0f), 0);
  sphere(-0.5f, 0.5f);  // -1.5 after M2
  EXPECT_NE(CollisionDetectGroup(group, I, T, E, 1.0f), 0);
}

// ---- Hand-off to vector unit 0 -----------------------------------------------------------------

datapack::MeshVertex vtx(float x, float y, float z, s16 attr) {
  datapack::MeshVertex v;
  v.pos[0] = {static_cast<s16>(x * 4096), static_cast<s16>(y * 4096), static_cast<s16>(z * 4096), attr};
  return v;
}

class HandOffTest : public ::testing::Test {
 protected:
  HandOffTest() {
    console::vu0::reset();
    sceDmaReset(1);
    dmaVif0 = sceDmaGetChan(SCE_DMA_VIF0);
    dmaVif0->chcr.TTE = 1;
    const std::vector<u8> blob = console::dma::programBlob("vu0_load_microcode", SCE_DMA_ID_END);
    std::memcpy(ee::ptr<u8>(0x100000, blob.size()), blob.data(), blob.size());
    sceDmaSend(dmaVif0, 0x100000u);
    lu_col_stats = {};
    LU_StartSpCorrect();
  }
  ~HandOffTest() override { dmaVif0 = nullptr; }
  // Sends a stream of `runs` through the identity transform with a wide box.
  void send(const std::vector<datapack::MeshRun>& runs, int mirrored, datapack::MeshKind kind = datapack::MeshKind::vum) {
    const std::vector<u8> s = datapack::meshStream(runs, kind);
    u8* at = ee::ptr<u8>(0x110000, s.size());
    std::memcpy(at, s.data(), s.size());
    const float I[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const float E[4] = {10.0f, 10.0f, 10.0f, 0.0f};
    const bool morph = kind == datapack::MeshKind::bmd;
    CollisionDetect(at, I, E, I, E, mirrored, morph ? 7 : 5, morph ? 2 : 1);
    EXPECT_EQ(dmac.errorCount(), 0u) << dmac.lastError();
  }
  struct Cand {
    P3 v[3];
    s32 w[3];
  };
  std::vector<Cand> candidates() const {
    std::vector<Cand> out;
    for (const u8* c = poly_buf_top; c < poly_buf; c += kColCandidateBytes) {
      Cand k;
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) k.v[i][j] = le::loadF32(c + 16 * i + 4 * j);
        k.w[i] = le::loadS32(c + 16 * i + 12);
      }
      out.push_back(k);
    }
    return out;
  }
  ee::Kernel kernel;
  console::dma::Controller dmac;
};

TEST_F(HandOffTest, StripListAndSkippedBlocksInStreamOrderWithMirroring) {
  datapack::MeshRun strip{4, false, -1, {vtx(0, 0, 0, 1), vtx(1, 0, 0, 2), vtx(0, 0, 1, 3), vtx(1, 0, 1, 4)}};
  datapack::MeshRun fan{5, false, -1, {vtx(0, 0, 0, 5), vtx(1, 0, 0, 5), vtx(0, 0, 1, 5)}};
  datapack::MeshRun list{3, false, -1, {vtx(0, 1, 0, 6), vtx(1, 1, 0, 7), vtx(0, 1, 1, 8)}};
  for (int mirrored : {0, 1}) {
    SCOPED_TRACE(mirrored);
    LU_StartSpCorrect();
    send({strip, fan, list}, mirrored);
    const std::vector<Cand> c = candidates();
    ASSERT_EQ(c.size(), 3u);  // two strip triangles, none of the fan, one list triangle
    // Strip triangle 1 is odd: stored (v3, v2, v1), all with the attribute of v3.
    std::array<P3, 3> t1 = {P3{1, 0, 1}, P3{0, 0, 1}, P3{1, 0, 0}};
    std::array<P3, 3> t2 = {P3{0, 1, 0}, P3{1, 1, 0}, P3{0, 1, 1}};
    if (mirrored) std::swap(t1[0], t1[2]), std::swap(t2[0], t2[2]);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(c[1].v[i], t1[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(c[1].w[i], 4) << i;
      EXPECT_EQ(c[2].v[i], t2[static_cast<std::size_t>(i)]) << i;
    }
    // A list keeps each vertex's attribute; mirrored, the first stored is the third vertex's.
    EXPECT_EQ(c[2].w[0], mirrored ? 8 : 6);
  }
}

TEST_F(HandOffTest, MorphLayoutStridesAndTheBufferLimit) {
  // Morph streams carry two positions a vertex: the walk must find each block's first array.
  datapack::MeshRun list{3, false, -1, {}};
  for (int t = 0; t < 14; ++t)
    for (int v = 0; v < 3; ++v) list.v.push_back(vtx(0.1f * v, 0, 0.1f * t, static_cast<s16>(t)));
  send({list, list}, 0, datapack::MeshKind::bmd);
  EXPECT_EQ(LU_CandidateNum(), 28);

  // 250 candidates fit (12,000 bytes); a block that would add the 251st is dropped whole, a
  // later one that fits is still stored.
  LU_StartSpCorrect();
  std::vector<datapack::MeshRun> runs(17, list);  // 17 blocks of 14 = 238
  send(runs, 0);
  ASSERT_EQ(LU_CandidateNum(), 238);
  datapack::MeshRun twelve = list, thirteen = list, one = list;
  twelve.v.resize(36), thirteen.v.resize(39), one.v.resize(3);
  send({thirteen, twelve, one}, 0);
  EXPECT_EQ(LU_CandidateNum(), 250);
  EXPECT_EQ(lu_col_stats.dropped_blocks, 2u);  // thirteen, then one (past 250)
}

TEST_F(HandOffTest, OversizedBlocksAreNotSentAndPacketHalvesAlternate) {
  const s32 flip = spad_flip;
  datapack::MeshRun list{3, false, -1, {vtx(0, 0, 0, 1), vtx(1, 0, 0, 1), vtx(0, 0, 1, 1)}};
  send({list}, 0);
  EXPECT_EQ(spad_flip, flip ^ 1);
  // A block the unit cannot hold: hand-made, as the writers never cut one.
  std::vector<u8> d(8 * 126 + 16 + 8 * 126, 0);
  _SendData(d.data(), 126, 1);
  EXPECT_EQ(spad_flip, flip ^ 1);
  EXPECT_EQ(lu_col_stats.oversized_blocks, 1u);
}

}  // namespace collision_test
