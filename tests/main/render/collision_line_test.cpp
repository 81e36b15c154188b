// Line queries against maps written with the datapack writers: the cells searched, the
// nearest and farthest crossings and what they report, mirrored chips, region boxes, special
// groups, the vertical queries, the fast ground test and the fishing and digging tests.
#include <cmath>
#include <cstring>
#include <limits>

#include "main/render/chain.h"
#include "main/render/lu_collision.h"
#include "main/render/lu_vect_collision.h"
#include "tests/main/render/collision_fixture.h"
#include "tests/main/render/world_fixture.h"

namespace collision_line_test {

using namespace worldtest;
using datapack::Mesh;
using datapack::MeshGroup;
using datapack::MeshRun;
using datapack::MeshVertex;
using datapack::Mld;
using datapack::MldPlacement;

using collisiontest::quad;
using collisiontest::vertex;

// Floor at height y over x, z in [-6, 6], facing up.
MeshRun lfloor(float y, s16 attr, u8 alpha = 128) {
  return quad(vertex(-6, y, -6, attr, alpha), vertex(-6, y, 6, attr, alpha), vertex(6, y, -6, attr, alpha),
               vertex(6, y, 6, attr, alpha));
}
// Wall in the plane x = 0, 3 high, facing -x.
MeshRun lwall() { return quad(vertex(0, -3, 6), vertex(0, -3, -6), vertex(0, 0, 6), vertex(0, 0, -6)); }

MeshGroup lgroup(std::vector<MeshRun> runs, u32 kind = 0) {
  MeshGroup g;
  g.sphere = {0, 0, 0, 9};
  g.kind = kind;
  g.runs = std::move(runs);
  return g;
}
Mesh lmesh(const char* name, std::vector<MeshGroup> opaque, std::vector<MeshGroup> transparent = {}) {
  Mesh m;
  m.name = name;
  m.opaque = std::move(opaque);
  m.transparent = std::move(transparent);
  m.bmin = {-6, -6, -6};
  m.bmax = {6, 6, 6};
  return m;
}

MldPlacement at(s16 no, float x, float z, u8 flag = 0, s16 clip = 0, u8 place = 0) {
  MldPlacement p;
  p.no = no;
  p.flag = flag;
  p.clip_id = clip;
  p.place_code = place;
  p.lod = {100, 200};
  p.mat[3] = {x, 0, z, 1};
  return p;
}

// A 7 x 7 map of cells of 32 (cell 0 spans 0-32); `cells` maps a cell (x, z) from -3 to 3 to its
// chips.
Mld lmap(std::vector<std::string> slots, const std::vector<std::pair<std::pair<int, int>, MldPlacement>>& chips) {
  Mld m;
  m.xsize = m.zsize = 7;
  m.xgrid = m.zgrid = 32;
  m.slots = std::move(slots);
  m.cells.resize(49);
  for (const auto& [cell, p] : chips) {
    auto& c = m.cells[static_cast<std::size_t>((cell.first + 3) * 7 + cell.second + 3)];
    c.chips.push_back(p);
    const float x0 = cell.first * 32.0f, z0 = cell.second * 32.0f;
    c.box = {x0 - 8, -8, z0 - 8, 1, x0 + 40, 8, z0 + 40, 1};
  }
  return m;
}

class LineTest : public WorldTest {
 protected:
  void scene(const std::vector<std::pair<std::string, Mesh>>& meshes, const Mld& m,
             const std::vector<datapack::RidBox>& boxes, const std::function<void()>& body) {
    world([&] {
      ASSERT_NE(restest::open(collisiontest::collisionZone(meshes, m, boxes)), nullptr);
      ASSERT_EQ(MapManager.map_num, 1) << errors();
      InitDMA();
      dmaVif1 = sceDmaGetChan(SCE_DMA_VIF1);
      IsBackClipCheck = 0;
      body();
      EXPECT_EQ(dmac.errorCount(), 0u) << dmac.lastError();
      LU_SetCollisionHooks({});
      // The channels belong to this test's controller and the chain to its heaps.
      dmaVif0 = dmaVif1 = dmaGif = dmaSPR = nullptr;
      chain_top = LU_DmaChain{};
    });
  }
  int line(std::array<float, 3> a, std::array<float, 3> b, int calibration = 1) {
    const float from[4] = {a[0], a[1], a[2], 1}, to[4] = {b[0], b[1], b[2], 1};
    return LU_LineCollision(from, to, 1, calibration, 0);
  }
};

TEST_F(LineTest, SightLinesSearchFiveCellsAcrossAndProbesThree) {
  // A wall two cells along x (at x = 70): a sight line sees it, a calibration query does not.
  scene({{"w", lmesh("fenceh", {lgroup({lwall()})})}}, lmap({"fence"}, {{{2, 0}, at(0, 70, 10, 0, 7, 5)}}), {}, [&] {
    EXPECT_EQ(line({10, -1, 10}, {90, -1, 10}, 1), 0);
    EXPECT_EQ(line({10, -1, 10}, {90, -1, 10}, 0), 1);
    EXPECT_NEAR(min_pos.x, 70.0f, 1e-3f);
    EXPECT_NEAR(min_pos.y, -1.0f, 1e-3f);
    EXPECT_EQ(min_pos.w, 1.0f);
    EXPECT_EQ(last_found_clip_id, 7);
    EXPECT_EQ(last_hit_place, 5);
    EXPECT_EQ(last_hit_mld_ptr, MapManager.map[0]);
    ASSERT_NE(last_hit_chip_name, nullptr);
    EXPECT_EQ(std::memcmp(last_hit_chip_name, "fenceh", 6), 0);
    EXPECT_NEAR(GroundNormal.x, -1.0f, 1e-5f);  // facing the start
    EXPECT_EQ(GroundNormal.w, 0.0f);
    // The end of the segment exactly on the wall does not count.
    EXPECT_EQ(line({10, -1, 10}, {70, -1, 10}, 0), 0);
    EXPECT_EQ(line({10, -1, 10}, {70.01f, -1, 10}, 0), 1);
  });
}

TEST_F(LineTest, NearestAndFarthestAcrossChipsEqualDistancesAndEdgeOn) {
  // Two walls at x = 10 (clip ids 1 and 2, the same plane) and one at x = 20 (clip 3).
  scene({{"w", lmesh("fenceh", {lgroup({lwall()})})}},
        lmap({"fence"}, {{{0, 0}, at(0, 10, 10, 0, 1)}, {{0, 0}, at(0, 10, 10, 0, 2)}, {{0, 0}, at(0, 20, 10, 0, 3)}}),
        {}, [&] {
          ASSERT_EQ(line({1, -1, 10}, {30, -1, 10}), 1);
          EXPECT_EQ(last_found_clip_id, 1);  // the first queued of equals
          EXPECT_NEAR(min_pos.x, 10.0f, 1e-3f);
          EXPECT_NEAR(max_pos.x, 20.0f, 1e-3f);
          alignas(16) float n[4], f[4];
          LU_GetCrossedPosition(n, f);
          EXPECT_EQ(n[0], min_pos.x);
          EXPECT_EQ(f[0], max_pos.x);
          // A vertical probe inside the wall's plane meets it edge-on: nothing.
          EXPECT_EQ(line({10, -5, 10}, {10, 5, 10}), 0);
          EXPECT_EQ(last_found_clip_id, -1);
          EXPECT_EQ(last_hit_chip_name, nullptr);
        });
}

TEST_F(LineTest, MirroredChipsTurnTheNormal) {
  for (u8 flag : {u8{0}, u8{1}}) {
    SCOPED_TRACE(flag);
    scene({{"g", lmesh("groundh", {lgroup({lfloor(0, 4)})})}}, lmap({"ground"}, {{{0, 0}, at(0, 10, 10, flag)}}), {},
          [&] {
            float h = -99.0f;
            ASSERT_EQ(VCalibrate2(10, -2, 10, 5, &h), 1);
            EXPECT_NEAR(h, 0.0f, 1e-4f);
            EXPECT_NEAR(GroundNormal.y, flag ? 1.0f : -1.0f, 1e-5f);
            EXPECT_EQ(GroundMaterial, 4u);
          });
  }
}

TEST_F(LineTest, RegionBoxesReportTheirExtraValueAndTheCameraSeesThroughMarkedOnes) {
  datapack::RidBox b;
  b.x = 10, b.y = 0, b.z = 10;
  b.sx = b.sy = b.sz = 2;
  b.id = "_box";
  b.flag = 1;
  b.arrow_flag = (6u << 4) | (3u << 15);  // material 6, place 3
  datapack::RidBox seen = b, plain = b;
  seen.arrow_flag |= 0x100;
  plain.arrow_flag = 0;
  struct Case {
    datapack::RidBox box;
    int sight, probe;
    u32 material;
    s32 place;
  } cases[] = {{b, 1, 1, 6, 3 ^ 1}, {seen, 0, 1, 6, 3 ^ 1}, {plain, 1, 1, 0, 0}};
  for (const Case& c : cases) {
    scene({{"g", lmesh("groundh", {lgroup({lfloor(6, 4)})})}}, lmap({"ground"}, {{{0, 0}, at(0, 10, 10)}}), {c.box},
          [&] {
            EXPECT_EQ(line({1, 0, 10}, {20, 0, 10}, 0), c.sight);
            GroundMaterial = 77;
            EXPECT_EQ(line({10.2f, -5, 10.3f}, {10.2f, 5, 10.3f}), c.probe);
            EXPECT_NEAR(min_pos.y, -1.0f, 1e-4f);
            EXPECT_EQ(GroundMaterial, c.material);  // the box model's triangle: attribute 0
            EXPECT_EQ(last_hit_place, c.place);
            // Without region boxes the probe reaches the ground under it.
            float h = 0.0f;
            ASSERT_EQ(VCalibrate3(10.2f, -5, 10.3f, 20, &h), 1);
            EXPECT_NEAR(h, 6.0f, 1e-4f);
          });
  }
}

TEST_F(LineTest, SightLinesPassZeroAlphaTrianglesOfSpecialGroups) {
  scene({{"g", lmesh("groundh", {}, {lgroup({lfloor(0, 4, 0)}, 3), lgroup({lfloor(1, 5, 0)}, 0)})}},
        lmap({"ground"}, {{{0, 0}, at(0, 10, 10)}}), {}, [&] {
          // The sight line sees through the special group and stops at the plain one below.
          ASSERT_EQ(line({10, -2, 10}, {10, 3, 10}, 0), 1);
          EXPECT_NEAR(min_pos.y, 1.0f, 1e-4f);
          // A probe (not a sight line) meets the special group.
          ASSERT_EQ(line({10, -2, 10}, {10, 3, 10}, 1), 1);
          EXPECT_NEAR(min_pos.y, 0.0f, 1e-4f);
        });
}

TEST_F(LineTest, VerticalQueriesAndTheFloorNumber) {
  scene({{"g", lmesh("groundh", {lgroup({lfloor(0, 4)})})}}, lmap({"ground"}, {{{0, 0}, at(0, 10, 10, 0, 0, 5)}}),
        {}, [&] {
          float h = -99.0f;
          // VCalibrate starts 1.0 above the point: a ground 0.5 above is still found.
          EXPECT_EQ(VCalibrate(10, 0.5f, 10, 10, &h), 1);
          EXPECT_NEAR(h, 0.0f, 1e-4f);
          // Deeper than 1.0 above: the downward query misses, the upward one from 1.0 below the
          // point over 15 finds the surface above.
          h = -99.0f;
          EXPECT_EQ(VCalibrate(10, 3.0f, 10, 1.5f, &h), 1);
          EXPECT_NEAR(h, 0.0f, 1e-4f);
          EXPECT_EQ(VCalibrateUpSideDown(10, 3.0f, 10, 2.0f, &h), 0);
          EXPECT_EQ(CheckFloorNumber(10, -1, 10), 2);  // place code 5: indoor, floor 2
          EXPECT_EQ(CheckFloorNumber(-90, -1, -90), 0);
        });
}

// A point that is no number or lies far off every map (a server may send one) finds no ground
// and walks no cells: the cell index stops at a bound the walks around it cannot overflow.
TEST_F(LineTest, PointsThatAreNoNumberOrFarOffFindNoGround) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Cell {
    float v;
    int cell;
  };
  for (const Cell& c : {Cell{25.0f, 2}, Cell{-5.0f, -1}, Cell{0.0f, 0}, Cell{nan, kLU_CollisionCellLimit},
                        Cell{inf, kLU_CollisionCellLimit}, Cell{-inf, kLU_CollisionCellLimit},
                        Cell{3e38f, kLU_CollisionCellLimit}, Cell{-3e38f, kLU_CollisionCellLimit}})
    EXPECT_EQ(LU_CollisionCell(c.v, 10), c.cell) << c.v;
  scene({{"g", lmesh("groundh", {lgroup({lfloor(0, 4)})})}}, lmap({"ground"}, {{{0, 0}, at(0, 10, 10, 0, 0, 5)}}),
        {}, [&] {
          struct Point {
            float x, y, z;
          };
          for (const Point& p : {Point{nan, 0.5f, 10}, Point{10, 0.5f, nan}, Point{inf, 0.5f, -inf},
                                 Point{3e38f, 0.5f, 10}}) {
            float h = -99.0f;
            EXPECT_EQ(VCalibrate(p.x, p.y, p.z, 10, &h), 0) << p.x << " " << p.z;
            EXPECT_EQ(h, -99.0f);
          }
          float h = -99.0f;
          EXPECT_EQ(VCalibrate(10, 0.5f, 10, 10, &h), 1) << "the ground is there for a point on it";
        });
}

TEST_F(LineTest, FastGroundTestWithAndWithoutBackClip) {
  scene({{"g", lmesh("groundh", {lgroup({lfloor(0, 9)})})}}, lmap({"ground"}, {{{0, 0}, at(0, 10, 10)}}), {}, [&] {
    struct Case {
      float feet;  // y of the feet (the ground is at 0)
      char backclip;
      int touch;
      u32 material;
    } cases[] = {
        {0.3f, 0, 1, 9},    // the ground 0.3 above the feet: found from 0.5 above them
        {-0.3f, 0, 1, 9},   // 0.3 below
        {-0.45f, 0, 1, 0},  // more than 0.4 below: found, material 0
        {1.5f, 1, 1, 9},    // with back-clip, 1.5 above the feet is still found
        {1.5f, 0, 0, 0},    // without, the query starts below the ground
        {-0.3f, 1, 1, 9},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.feet);
      SCOPED_TRACE(static_cast<int>(c.backclip));
      GroundMaterial = 9;
      const float pos[4] = {10, c.feet, 10, 1};
      float out[4] = {};
      EXPECT_EQ(LU_CharaCollisionFast(pos, out, c.backclip), c.touch);
      EXPECT_EQ(out[1], c.touch ? GetCurrentGroundHeight() : c.feet);
      if (c.touch) {
        EXPECT_NEAR(out[1], 0.0f, 1e-4f);
        EXPECT_EQ(GroundMaterial, c.material);
      }
      EXPECT_EQ(IsBackClipCheck, 0);
    }
  });
}

TEST_F(LineTest, FishingAndDiggingReadTheGroundCode) {
  static float actor_pos[4], actor_dir[4];
  LU_CollisionHooks hooks;
  hooks.control_actor = [](float* p, float* d) {
    std::memcpy(p, actor_pos, 16);
    std::memcpy(d, actor_dir, 16);
    return true;
  };
  struct Case {
    s16 code;
    int fish, dig;
  } cases[] = {{9, 1, 1}, {4, 0, 1}, {8, 0, 1}, {5, 0, 0}, {0x19, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    scene({{"g", lmesh("groundh", {lgroup({lfloor(0, c.code)})})}}, lmap({"ground"}, {{{0, 0}, at(0, 10, 10)}}), {},
          [&] {
            EXPECT_EQ(FishingTest(), 0);  // nobody controlled
            LU_SetCollisionHooks(hooks);
            const float p[4] = {8, 0, 10, 1}, d[4] = {0, 0, 0, 0};
            std::memcpy(actor_pos, p, 16);
            std::memcpy(actor_dir, d, 16);
            EXPECT_EQ(FishingTest(), c.fish);
            EXPECT_EQ(DiggingTest(), c.dig);
            EXPECT_EQ(GroundMaterial, static_cast<u32>(c.code & 15));
          });
  }
}

}  // namespace collision_line_test
