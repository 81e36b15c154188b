// Character moves against maps written with the datapack writers: walls, ledges, the
// placement flags, ship maps, region boxes and the room's furniture.
#include <cmath>
#include <cstring>

#include "console/vu0/vu0.h"
#include "main/actor/model_actor.h"
#include "main/render/chain.h"
#include "main/render/lu_collision.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/windows/room/myroom.h"
#include "tests/main/render/collision_fixture.h"
#include "tests/main/render/world_fixture.h"

namespace collision_chara_test {

using namespace worldtest;
using collisiontest::collisionZone;
using datapack::Mesh;
using datapack::MeshGroup;
using datapack::MeshRun;
using datapack::MeshVertex;
using datapack::Mld;
using datapack::MldPlacement;

using collisiontest::quad;
using collisiontest::vertex;

MeshGroup group(std::vector<MeshRun> runs, u32 kind = 0) {
  MeshGroup g;
  g.sphere = {0, 0, 0, 7.0f};
  g.kind = kind;
  g.runs = std::move(runs);
  return g;
}

// Ground: y = 0 over x, z in [-6, 6], facing up; material `attr`.
MeshRun ground(s16 attr = 0) {
  return quad(vertex(-6, 0, -6, attr), vertex(-6, 0, 6, attr), vertex(6, 0, -6, attr), vertex(6, 0, 6, attr));
}
// A wall across +z at z, 3 high, facing the origin.
MeshRun wall(float z) { return quad(vertex(-6, -3, z), vertex(6, -3, z), vertex(-6, 0, z), vertex(6, 0, z)); }
// A step of height h beginning at z = 1: its riser facing the origin and its top.
// The top comes first: when the riser is a wall, its push (which sets the whole centre) then
// overrides the lift of the top's edge (which sets only the height), as the buffer order decides.
std::vector<MeshRun> step(float h) {
  return {quad(vertex(-6, -h, 1), vertex(-6, -h, 6), vertex(6, -h, 1), vertex(6, -h, 6)),
          quad(vertex(-6, -h, 1), vertex(6, -h, 1), vertex(-6, 0, 1), vertex(6, 0, 1))};
}

Mesh mesh(const char* name, std::vector<MeshGroup> opaque, std::vector<MeshGroup> coll = {}, u8 flag = 0) {
  Mesh m;
  m.name = name;
  m.flag = flag;
  m.opaque = std::move(opaque);
  m.collision = std::move(coll);
  m.bmin = {-6, -6, -6};
  m.bmax = {6, 6, 6};
  return m;
}

MldPlacement chip(s16 no, u8 flag = 0) {
  MldPlacement p;
  p.no = no;
  p.flag = flag;
  p.lod = {100, 200};
  return p;
}

// A 3 x 3 map whose centre cell holds the placements.
Mld map(std::vector<std::string> slots, std::vector<MldPlacement> chips, std::vector<MldPlacement> parts = {},
        s8 ship = 0) {
  Mld m;
  m.xsize = m.zsize = 3;
  m.xgrid = m.zgrid = 32;
  m.slots = std::move(slots);
  m.cells.resize(9);
  m.cells[4].chips = std::move(chips);
  for (MldPlacement& p : parts) p.part = true;
  m.cells[4].parts = std::move(parts);
  m.cells[4].box = {-6, -6, -6, 1, 6, 6, 6, 1};
  m.ship_flag = ship;
  return m;
}

// The ground on a chip of its own, then `other`.
std::vector<std::pair<std::string, Mesh>> groundAnd(Mesh other) {
  return {{"g", mesh("groundh", {group({ground()})})}, {"o", std::move(other)}};
}

class CharaTest : public WorldTest {
 protected:
  // Opens the meshes and the map (and a region-box table), makes the collision program
  // loadable, then runs body.
  void scene(const std::vector<std::pair<std::string, Mesh>>& meshes, const Mld& m,
             const std::vector<datapack::RidBox>& boxes, const std::function<void()>& body) {
    world([&] {
      QeResourceFile* f = restest::open(collisionZone(meshes, m, boxes));
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(MapManager.map_num, 1) << errors();
      ASSERT_NE(CollisionModel, nullptr);
      loadProgram();
      body();
    });
  }
  static void loadProgram() {
    console::vu0::reset();
    dmaVif0 = sceDmaGetChan(SCE_DMA_VIF0);
    dmaVif0->chcr.TTE = 1;
    const std::vector<u8> blob = console::dma::programBlob("vu0_load_microcode", SCE_DMA_ID_END);
    std::memcpy(LU_GetMicroCode(LU_VU0_LOAD_MICROCODE), blob.data(), blob.size());
  }
  ~CharaTest() override { dmaVif0 = nullptr; }

  // Walks from `from` towards `to`; returns where the feet end.
  std::array<float, 3> walk(std::array<float, 3> from, std::array<float, 3> to) {
    alignas(16) float pos[4] = {from[0], from[1], from[2], 1.0f};
    alignas(16) const float target[4] = {to[0], to[1], to[2], 1.0f};
    touch = LU_CharaCollision(target, pos);
    return {pos[0], pos[1], pos[2]};
  }
  // Walks 0.1 a frame along +z with the target `drop` lower (the player's walker drops 0.3, so
  // that the feet follow the ground down).
  std::array<float, 3> stroll(std::array<float, 3> from, float distance, float drop = 0.3f) {
    alignas(16) float pos[4] = {from[0], from[1], from[2], 1.0f};
    for (int f = 0; f < static_cast<int>(std::lround(distance / 0.1f)); ++f) {
      alignas(16) const float target[4] = {pos[0], pos[1] + drop, pos[2] + 0.1f, 1.0f};
      touch = LU_CharaCollision(target, pos);
    }
    return {pos[0], pos[1], pos[2]};
  }
  int touch = 0;
};

TEST_F(CharaTest, AWallStopsTheCharacterWhichStandsOnTheGround) {
  scene({{"g", mesh("groundh", {group({ground(9), wall(2.0f)})})}}, map({"ground"}, {chip(0)}), {}, [&] {
    const auto p = stroll({0, 0, 0}, 4.0f);
    EXPECT_LE(p[2], 2.0f - 0.49f);
    EXPECT_GT(p[2], 1.0f);
    EXPECT_NEAR(p[1], 0.0f, 0.01f);
    EXPECT_EQ(touch, 1);
    int material = -1;
    alignas(16) float n[4];
    LU_GetGroundStatus(&material, n);
    EXPECT_EQ(material, 9);
    EXPECT_FLOAT_EQ(std::fabs(n[1]), 1.0f);
    EXPECT_EQ(n[3], 1.0f);
    EXPECT_EQ(MapManager.map[0]->location(), MapManager.map[0]->main_location());
  });
}

// Level moves: a riser counts as a wall only when it reaches more than 0.02 above the centre.
// (With the walker's lowered target the centre sweeps down, and lower risers stop it.)
TEST_F(CharaTest, LedgesUpToAboutHalfTheSphereAreClimbed) {
  struct Case {
    float h;
    bool climbed;
  } cases[] = {{0.3f, true}, {0.5f, true}, {0.55f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    std::vector<MeshRun> runs = step(c.h);
    runs.push_back(ground());
    scene({{"g", mesh("groundh", {group(runs)})}}, map({"ground"}, {chip(0)}), {}, [&] {
      const auto p = stroll({0, 0, 0}, 2.0f, 0.0f);
      if (c.climbed) {
        EXPECT_NEAR(p[2], 2.0f, 0.01f);
        EXPECT_NEAR(p[1], -c.h, 0.01f);
      } else {
        EXPECT_LT(p[2], 1.0f);
        EXPECT_NEAR(p[1], 0.0f, 0.01f);
      }
    });
  }
}

TEST_F(CharaTest, PlacementsAndMapsThatNeverBlock) {
  struct Case {
    const char* what;
    u8 flag;
    s8 ship;
    bool part;
    bool blocks;
  } cases[] = {
      {"a plain chip", 0x00, 0, false, true},
      {"a plain part", 0x00, 0, true, true},
      {"a chip with flag bit 7", 0x80, 0, false, false},
      {"a chip of collision source 2", 0x04, 0, false, false},
      {"a chip of collision source 3", 0x06, 0, false, false},
      {"a chip of a ship map", 0x00, 1, false, false},
      {"collision source 1: the collision groups only", 0x02, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mld m = c.part ? map({"ground", "fence"}, {chip(0)}, {chip(1, c.flag)}, c.ship)
                   : map({"ground", "fence"}, {chip(0), chip(1, c.flag)}, {}, c.ship);
    scene(groundAnd(mesh("fenceh", {group({wall(2.0f)})})), m, {}, [&] {
      const auto p = stroll({0, 0, 0}, 4.0f);
      EXPECT_EQ(p[2] < 2.0f, c.blocks) << p[2];
    });
  }
  // Source 1 reads the collision groups, whatever the draw groups hold; draw groups of kinds
  // 1, 4, 6 and 7 never collide.
  for (u32 kind : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
    SCOPED_TRACE(kind);
    scene(groundAnd(mesh("fenceh", {group({wall(2.0f)}, kind)})), map({"ground", "fence"}, {chip(0), chip(1)}), {}, [&] {
      const auto p = stroll({0, 0, 0}, 4.0f);
      EXPECT_EQ(p[2] < 2.0f, LU_KindCollides(kind) == 1) << p[2];
    });
  }
  scene(groundAnd(mesh("fenceh", {}, {group({wall(2.0f)}, 7)})), map({"ground", "fence"}, {chip(0), chip(1, 0x02)}), {},
        [&] {
    EXPECT_LT(stroll({0, 0, 0}, 4.0f)[2], 2.0f);
  });
}

TEST_F(CharaTest, MovesAreCutIntoSubStepsThatStopWhenDeflected) {
  scene({{"g", mesh("groundh", {group({ground()})})}}, map({"ground"}, {chip(0)}), {}, [&] {
    // A level move at ground height touches nothing (the floor lies exactly 0.5 below the
    // centre, 0.499 at the lowered target) and arrives exactly, sub-step after sub-step.
    auto p = walk({0, 0, 0}, {3.0f, 0, 4.0f});
    EXPECT_EQ(p, (std::array<float, 3>{3.0f, 0.0f, 4.0f}));
    EXPECT_EQ(touch, 0);
    // A move whose target lies below the ground is lifted at its first sub-step (a fifth of a
    // move of 3.01) and ends there.
    p = walk({0, 0, 0}, {0, 0.3f, 3.0f});
    EXPECT_NEAR(p[2], 0.6f, 1e-5f);
    EXPECT_NEAR(p[1], 0.0f, 1e-5f);
    EXPECT_EQ(touch, 1);
    // No length: one step towards a point 0.001 lower, up direction (0, 0, 1).
    p = walk({0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f});
    EXPECT_EQ(p, (std::array<float, 3>{0.5f, 0.0f, 0.5f}));
    // Falling straight down: two sub-steps, the second lands.
    p = walk({0, -1.0f, 0}, {0, 0.3f, 0});
    EXPECT_NEAR(p[1], 0.0f, 1e-5f);
    EXPECT_EQ(touch, 1);
  });
}

TEST_F(CharaTest, RegionBoxesOfKindUnderscoreWithFlagBit0AreWalls) {
  struct Case {
    const char* id;
    bool on_line;  // flag bit 0
    bool blocks;
  } cases[] = {{"_wal", true, true}, {"_wal", false, false}, {"xwal", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    datapack::RidBox b;
    b.x = 0, b.y = -1, b.z = 2.5f;
    b.sx = 6, b.sy = 2, b.sz = 1;
    b.id = c.id;
    b.flag = c.on_line ? 1 : 0;
    scene({{"g", mesh("groundh", {group({ground()})})}}, map({"ground"}, {chip(0)}), {b}, [&] {
      const auto p = stroll({0, 0, 0}, 4.0f);
      EXPECT_EQ(p[2] < 2.0f, c.blocks) << p[2];
      if (c.blocks) {
        EXPECT_LE(p[2], 2.0f - 0.49f);
      }
    });
  }
}

TEST_F(CharaTest, AStepThatCannotFreeTheSphereFailsAndKeepsThePosition) {
  // A corridor 0.8 wide across the x axis: standing in it, each wall pushes into the other.
  MeshRun left = quad(vertex(-0.4f, -3, -6), vertex(-0.4f, -3, 6), vertex(-0.4f, 0, -6), vertex(-0.4f, 0, 6));
  MeshRun right = quad(vertex(0.4f, -3, 6), vertex(0.4f, -3, -6), vertex(0.4f, 0, 6), vertex(0.4f, 0, -6));
  scene({{"g", mesh("groundh", {group({ground(), left, right})})}}, map({"ground"}, {chip(0)}), {}, [&] {
    alignas(16) float pos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    alignas(16) float target[4] = {0.0f, 0.0f, 0.3f, 1.0f};
    _LU_CharaCollision(target, pos);
    EXPECT_EQ(IsFail, 1);
    EXPECT_EQ(pos[2], 0.0f);
    EXPECT_EQ(walk({0, 0, 0}, {0, 0, 1})[2], 0.0f);
  });
}

TEST_F(CharaTest, FurnitureBlocksOnlyInTheOwnRoom) {
  scene({{"g", mesh("groundh", {group({ground()})})}}, map({"ground"}, {chip(0)}), {}, [&] {
    LU_SetCollisionHooks({VmModelActor::RoomCollision});
    VmModelActor table;
    table.xsize = 4, table.ysize = 0.5f, table.zsize = 1;
    table.pos[2] = 2.5f;
    VmActor other;  // not a model actor: never sent
    other.pos[2] = 1.0f;
    // No room, the own room (room flag set) and a rented room (flag clear).
    GC_ZONE* const savedZone = pGlobalNowZone;
    pGlobalNowZone = nullptr;
    gcZoneSendQueOpen(16);
    {
    RoMyroom room(kRoomMapSmall);
    enum Case { kNone, kOwn, kRented };
    for (Case c : {kNone, kOwn, kRented}) {
      for (float y : {0.0f, -0.2f}) {
        SCOPED_TRACE(c);
        SCOPED_TRACE(y);
        g_pRoMyroom = c == kNone ? nullptr : &room;
        pGlobalNowZone->MyRoomFlag = c == kOwn ? 1 : 0;
        table.pos[1] = y;  // more than 0.1 above the floor level: out of play
        const auto p = stroll({0, 0, 0}, 4.0f);
        EXPECT_EQ(p[2] < 2.0f, c == kOwn && y == 0.0f) << p[2];
      }
    }
    g_pRoMyroom = nullptr;
    }
    RoMyroomFreeDoorBuffer();
    gcZoneSendQueClose();
    pGlobalNowZone = savedZone;
    LU_SetCollisionHooks({});
  });
}

}  // namespace collision_chara_test
