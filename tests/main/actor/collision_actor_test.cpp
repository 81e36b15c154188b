// The collision actor on small maps written with the datapack writers: a ground tile with an
// edge, a wall and faces of several slopes, and a lift box past the edge. The actor's proposal
// is what the zone session (or the pad) leaves in the base position before the move pass.
#include <cmath>
#include <cstring>
#include <memory>

#include "console/dma/dma.h"
#include "console/vu0/vu0.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/collision_actor.h"
#include "main/core/pad.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_collision.h"
#include "main/render/lu_vect_collision.h"
#include "tests/main/render/world_fixture.h"

namespace collision_actor_test {

using namespace worldtest;
using datapack::Mesh;
using datapack::MeshGroup;
using datapack::MeshRun;
using datapack::MeshVertex;

MeshVertex cvtx(float x, float y, float z, s16 attr = 0) {
  MeshVertex v;
  v.pos[0] = {static_cast<s16>(std::lround(x * 4096)), static_cast<s16>(std::lround(y * 4096)),
              static_cast<s16>(std::lround(z * 4096)), attr};
  v.pos[1] = v.pos[0];
  return v;
}
MeshRun quad(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, const MeshVertex& d) {
  return MeshRun{4, false, -1, {a, b, c, d}};
}

// Ground at y = 0 over x, z in [-6, 6] (material 9): its edges are drops into nothing.
MeshRun ground() { return quad(cvtx(-6, 0, -6, 9), cvtx(-6, 0, 6, 9), cvtx(6, 0, -6, 9), cvtx(6, 0, 6, 9)); }
// A wall across +z at z = -3 for x in [-6, -2], 3 high, facing the origin.
MeshRun wall() { return quad(cvtx(-2, -3, -3), cvtx(-6, -3, -3), cvtx(-2, 0, -3), cvtx(-6, 0, -3)); }
// A face for x in [3, 5] rising by `rise` from z = 1 to z = 1 + run (material 5).
MeshRun slope(float rise, float run) {
  return quad(cvtx(3, 0, 1, 5), cvtx(3, -rise, 1 + run, 5), cvtx(5, 0, 1, 5), cvtx(5, -rise, 1 + run, 5));
}

Mesh mapMesh(std::vector<MeshRun> runs) {
  Mesh m;
  m.name = "groundh";
  MeshGroup g;
  g.sphere = {0, 0, 0, 9.0f};
  g.runs = std::move(runs);
  m.opaque.push_back(g);
  m.bmin = {-6, -6, -6};
  m.bmax = {6, 6, 6};
  return m;
}

datapack::Mld oneCellMap() {
  datapack::Mld m;
  m.xsize = m.zsize = 3;
  m.xgrid = m.zgrid = 32;
  m.slots = {"ground"};
  m.cells.resize(9);
  datapack::MldPlacement p;
  p.no = 0;
  p.lod = {100, 200};
  m.cells[4].chips.push_back(p);
  m.cells[4].box = {-6, -6, -6, 1, 6, 6, 6, 1};
  return m;
}

// A lift box past the +z edge: floor heights 1.0 and 3.0 above y = -3 (its current floor at
// -1.0), ground material 6 in bits 4 to 7 of its arrow flag.
datapack::RidBox liftBox() {
  datapack::RidBox b;
  b.x = 0;
  b.y = -3;
  b.z = 7.5f;
  b.sx = 4;
  b.sy = 8;
  b.sz = 3;
  b.id = "@lf0";
  b.arrow_flag = 0x60;
  b.lift_height = {256, 768};
  return b;
}

void set4(float* dst, float x, float y, float z) {
  dst[0] = x;
  dst[1] = y;
  dst[2] = z;
  dst[3] = 1.0f;
}

class CollisionActorTest : public WorldTest {
 protected:
  void scene(std::vector<MeshRun> runs, const std::vector<datapack::RidBox>& boxes,
             const std::function<void()>& body) {
    world([&] {
      datapack::ResourceImage img;
      img.dir(resName("zone"));
      img.chunk(R::Vum, resName("g"), datapack::meshBody(mapMesh(std::move(runs))));
      img.chunk(R::Vum, resName("coll"), datapack::meshBody(datapack::boxMesh("coll", 1.0f / 16, {})));
      img.chunk(R::Mld, resName("map0"), datapack::mldBody(oneCellMap()));
      if (!boxes.empty()) img.chunk(R::Rid, resName("rid0"), datapack::ridBody(boxes));
      img.end();
      ASSERT_NE(restest::open(img), nullptr);
      ASSERT_EQ(MapManager.map_num, 1) << errors();
      // Vector unit 0 runs the sphere collision, vector unit 1 the ground probes.
      InitDMA();
      dmaVif1 = sceDmaGetChan(SCE_DMA_VIF1);
      console::vu0::reset();
      dmaVif0 = sceDmaGetChan(SCE_DMA_VIF0);
      dmaVif0->chcr.TTE = 1;
      const std::vector<u8> blob = console::dma::programBlob("vu0_load_microcode", SCE_DMA_ID_END);
      std::memcpy(LU_GetMicroCode(LU_VU0_LOAD_MICROCODE), blob.data(), blob.size());
      QeInitCamera();
      qedb.camera.Unit();
      pad.pad[0] = QePad{};
      pad.pad[0].lx = pad.pad[0].ly = pad.pad[0].rx = pad.pad[0].ry = 128;  // sticks at rest
      DebugJumpCount = 0;
      body();
      VmActor::control_actor = nullptr;
      DebugJumpCount = 0;
      qedb.neck = 1;
      EXPECT_EQ(dmac.errorCount(), 0u) << dmac.lastError();
      dmaVif0 = dmaVif1 = dmaGif = dmaSPR = nullptr;
      chain_top = LU_DmaChain{};
    });
  }
  void scene(const std::function<void()>& body) { scene({ground(), wall()}, {}, body); }

  // A server character (own = false) or the player's own, standing at p with nothing cached.
  static std::unique_ptr<VmCollisionActor> actor(bool own, float x, float y, float z) {
    auto a = std::make_unique<VmCollisionActor>();
    place(*a, x, y, z);
    a->hit_check_count = 1000;
    if (own) VmActor::control_actor = a.get();
    return a;
  }
  static void place(VmCollisionActor& a, float x, float y, float z) {
    set4(a.VmActor::pos, x, y, z);
    set4(a.VmControlActor::pos, x, y, z);
    set4(a.pos, x, y, z);
  }
  // What the server (or the pad) proposes for this frame.
  static void propose(VmCollisionActor& a, float x, float y, float z) { set4(a.VmActor::pos, x, y, z); }
  static void frame(VmCollisionActor& a, s32 ticks = 1) {
    qedb.neck = ticks;
    a.OnMove();
  }
  // Ground records no query of the map could give.
  static void markRecords(VmCollisionActor& a) {
    a.ground_material = 77;
    a.ground_height = 55.0f;
    a.current_area_id = 99;
  }
  static bool recordsMarked(const VmCollisionActor& a) {
    return a.ground_material == 77 && a.ground_height == 55.0f && a.current_area_id == 99;
  }
};

// Standing still on the ground asks the map nothing: the records stay as they were until the
// hit check is forced (own character) or the 120-tick reset comes round (server characters,
// whose forced check still meets the cache).
TEST_F(CollisionActorTest, StandingStillMakesNoQueryUntilForcedOrReset) {
  scene([] {
    for (bool own : {true, false}) {
      SCOPED_TRACE(own ? "own" : "server");
      auto a = actor(own, 1, 0, 1);
      frame(*a);
      ASSERT_EQ(a->IsTouchDown(), 1);
      EXPECT_EQ(a->ground_material, 9);
      markRecords(*a);
      for (int i = 0; i < 5; ++i) frame(*a, 3);
      EXPECT_TRUE(recordsMarked(*a));
      EXPECT_EQ(a->pos[1], 0.0f);
      // The forced check: the own character asks again; a server character's unchanged
      // report still meets its cache.
      a->ExecHitCheck();
      EXPECT_EQ(a->IsTouchDown(), 0);
      frame(*a);
      EXPECT_EQ(recordsMarked(*a), !own);
      EXPECT_EQ(a->pos[1], 0.0f);
      if (own) {
        EXPECT_EQ(a->ground_material, 9);
        EXPECT_EQ(a->ground_height, 0.0f);
      }

      // The reset: only server characters run it; the own character stays still and unasked.
      markRecords(*a);
      a->hit_check_count = 2;
      frame(*a, 2);
      EXPECT_TRUE(recordsMarked(*a)) << "the count has not fallen below 0";
      frame(*a);
      EXPECT_EQ(recordsMarked(*a), own);
      if (!own) {
        EXPECT_EQ(a->hit_check_count, VmCollisionActor::kHitCheckInterval);
      }
    }
  });
}

// A server character whose reported position does not change reuses the cached ground snap and
// leaves its records alone; a new report asks again. The snap puts it on the ground under the
// report, walls or not (server characters get no wall collision).
TEST_F(CollisionActorTest, ServerCharacterReusesTheCachedSnap) {
  scene([] {
    auto a = actor(false, 1, -0.3f, 1);
    frame(*a);
    EXPECT_EQ(a->pos[1], 0.0f);
    EXPECT_EQ(a->VmActor::pos[1], 0.0f) << "the base position follows";
    EXPECT_EQ(a->ground_material, 9);
    EXPECT_EQ(a->last_hit_chk_pos[1], -0.3f);
    markRecords(*a);
    for (int i = 0; i < 3; ++i) {
      propose(*a, 1, -0.3f, 1);
      frame(*a);
      EXPECT_EQ(a->pos[1], 0.0f);
      EXPECT_EQ(a->pos[2], 1.0f);
    }
    EXPECT_TRUE(recordsMarked(*a));
    // Through the wall at z = -3 in one report: the snap does not look sideways.
    propose(*a, -4, -0.3f, -4);
    frame(*a);
    EXPECT_EQ(a->pos[0], -4.0f);
    EXPECT_EQ(a->pos[1], 0.0f);
    EXPECT_EQ(a->pos[2], -4.0f);
    EXPECT_EQ(a->ground_material, 9);
  });
}

// The own character moves with the full sphere collision: the wall stops it; walking off an
// edge with no ground in reach is refused, unless a lift box is under the move or a GM jump
// runs.
TEST_F(CollisionActorTest, OwnCharacterStopsAtWallsAndEdges) {
  scene({ground(), wall()}, {liftBox()}, [] {
    auto a = actor(true, -4, 0, 0);
    frame(*a);
    for (int i = 0; i < 40; ++i) {
      propose(*a, a->pos[0], a->pos[1], a->pos[2] - 0.1f);
      frame(*a);
    }
    EXPECT_GT(a->pos[2], -3.0f + 0.49f) << "walked into the wall";
    EXPECT_LT(a->pos[2], -2.0f);
    EXPECT_NEAR(a->pos[1], 0.0f, 0.01f);
    EXPECT_EQ(a->IsTouchDown(), 1);

    struct Case {
      const char* what;
      float x;
      s32 jump;
      bool moves;
      bool lift;
    } cases[] = {
        {"over the edge", 4, 0, false, false},
        {"over the edge during a GM jump", 4, 120, true, false},
        {"onto the lift", 0, 0, true, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      place(*a, c.x, 0, 5.5f);
      a->ExecHitCheck();
      frame(*a);
      ASSERT_EQ(a->IsTouchDown(), 1);
      DebugJumpCount = c.jump;
      propose(*a, c.x, 0, 7.0f);
      frame(*a);
      DebugJumpCount = 0;
      EXPECT_EQ(a->IsOnLift(), c.lift);
      if (!c.moves) {
        EXPECT_EQ(a->pos[2], 5.5f);
        EXPECT_EQ(a->pos[1], 0.0f);
        EXPECT_EQ(a->VmActor::pos[2], 5.5f);
        continue;
      }
      EXPECT_NEAR(a->pos[2], 7.0f, 1e-4f);
      if (c.lift) {
        EXPECT_EQ(a->pos[1], -1.0f) << "on the lift's floor";
        EXPECT_EQ(a->ground_material, 6);
        EXPECT_EQ(a->ground_normal[1], -1.0f);
        EXPECT_EQ(a->ground_normal[0], 0.0f);
        EXPECT_EQ(a->ground_normal[2], 0.0f);
      } else {
        EXPECT_GT(a->pos[1], 0.0f) << "falling";
      }
    }
  });
}

// Falling: the speed grows by 0.04083334 a tick and never exceeds 1.0 a tick; the frame after
// the feet touch the ground it is 0 again.
TEST_F(CollisionActorTest, GravityGrowsPerTickUpToOne) {
  scene([] {
    struct Case {
      s32 ticks;
      float speed;
    } cases[] = {{1, 0.04083334f}, {10, 0.4083334f}, {24, 0.98000016f}, {25, 1.0f}, {60, 1.0f}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.ticks);
      auto a = actor(true, 1, -20, 1);
      frame(*a, c.ticks);
      EXPECT_FLOAT_EQ(a->v_velocity, c.speed);
      EXPECT_NEAR(a->pos[1], -20.0f + c.speed, 1e-4f) << "the feet drop by the speed";
      EXPECT_EQ(a->IsTouchDown(), 0);
    }
    auto a = actor(true, 1, -20, 1);
    frame(*a);
    frame(*a);
    EXPECT_FLOAT_EQ(a->v_velocity, 2 * 0.04083334f);
    int frames = 0;
    while (!a->IsTouchDown() && ++frames < 200) frame(*a);
    ASSERT_LT(frames, 200);
    EXPECT_NEAR(a->pos[1], 0.0f, 0.01f);
    frame(*a);
    EXPECT_EQ(a->v_velocity, 0.0f);
    // A server character does not fall: it is snapped.
    auto s = actor(false, 1, -20, 1);
    frame(*s);
    EXPECT_EQ(s->v_velocity, 0.0f);
    EXPECT_EQ(s->pos[1], 0.0f);
  });
}

// A server record with groundflag, eventgroundflag or HackmoveFlag places the character exactly
// where it was put, in the air or inside a wall, own character or not.
TEST_F(CollisionActorTest, FlaggedRecordsPlaceTheCharacterExactly) {
  scene([] {
    struct Case {
      const char* what;
      int flag;  // 0 none, 1 groundflag, 2 eventgroundflag, 3 HackmoveFlag
    } cases[] = {{"no flag", 0}, {"groundflag", 1}, {"eventgroundflag", 2}, {"HackmoveFlag", 3}};
    for (const Case& c : cases) {
      for (bool own : {true, false}) {
        SCOPED_TRACE(std::string(c.what) + (own ? " own" : " server"));
        auto b = std::make_unique<VmAtelBuff>();
        b->groundflag = c.flag == 1;
        b->eventgroundflag = c.flag == 2;
        b->HackmoveFlag = c.flag == 3;
        auto a = actor(own, -4, 0, -1.0f);
        a->atel_work = b.get();
        frame(*a);
        // Into the wall at z = -3, 1.5 above the ground.
        propose(*a, -4, -1.5f, -3.2f);
        frame(*a);
        if (c.flag) {
          EXPECT_EQ(a->pos[0], -4.0f);
          EXPECT_EQ(a->pos[1], -1.5f);
          EXPECT_EQ(a->pos[2], -3.2f);
          EXPECT_EQ(a->VmActor::pos[2], -3.2f);
        } else if (own) {
          EXPECT_GT(a->pos[2], -3.0f + 0.49f);
        } else {
          EXPECT_EQ(a->pos[1], 0.0f);
        }
        a->atel_work = nullptr;
      }
    }
  });
}

// Mounts and fishing rods never collide, nor does anyone more than 100 units from the eye: the
// proposal is taken as it stands and nothing is recorded.
TEST_F(CollisionActorTest, SubActorsAndFarActorsNeverCollide) {
  scene([] {
    struct Case {
      const char* what;
      s32 sub;
      float eye_z;
      bool own;
      bool collides;
    } cases[] = {
        {"a plain character", SUB_NONE, 0, false, true},
        {"a mount", SUB_PLOOVER0, 0, false, false},
        {"the last mount", SUB_PLOOVER3, 0, true, false},
        {"a fishing rod", 5, 0, false, false},
        {"99 units from the eye", SUB_NONE, 100, false, true},
        {"101 units from the eye", SUB_NONE, 102, true, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const float eye[4] = {1, -1, c.eye_z, 1};
      master_camera.SetEye(eye);
      auto a = actor(c.own, 1, -2, 1);
      a->subactor_status = static_cast<SUBACTOR_STATUS>(c.sub);
      markRecords(*a);
      frame(*a);
      EXPECT_EQ(a->pos[1], c.collides ? 0.0f : -2.0f);
      EXPECT_EQ(recordsMarked(*a), !c.collides);
    }
  });
}

// Ground normals of faces whose y lies within [-0.3, 0.3] are ignored; a face just outside
// that band is taken. Also a face of material 5 gives its material either way.
TEST_F(CollisionActorTest, SteepFacesKeepThePreviousNormal) {
  struct Case {
    float rise, run;
    bool taken;
  } cases[] = {{1, 2, true}, {3, 1, true}, {3.3f, 1, false}, {6, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rise);
    scene({ground(), slope(c.rise, c.run)}, {}, [&] {
      auto a = actor(false, 4, 0, 0);
      frame(*a);
      ASSERT_EQ(a->ground_normal[1], -1.0f);
      propose(*a, 4, -c.rise / 2 - 0.2f, 1 + c.run / 2);
      frame(*a);
      EXPECT_NEAR(a->pos[1], -c.rise / 2, 1e-3f);
      EXPECT_EQ(a->ground_material, 5);
      const float ny = -c.run / std::sqrt(c.run * c.run + c.rise * c.rise);
      if (c.taken) {
        EXPECT_NEAR(a->ground_normal[1], ny, 1e-4f);
        EXPECT_NEAR(a->ground_normal[2], -c.rise / std::sqrt(c.run * c.run + c.rise * c.rise), 1e-4f);
      } else {
        EXPECT_EQ(a->ground_normal[1], -1.0f);
        EXPECT_EQ(a->ground_normal[2], 0.0f);
      }
    });
  }
}

// An approach or back-jump places the actor itself: the collision layer's position follows the
// ground, the base position is left to the scripted move.
TEST_F(CollisionActorTest, ScriptedMovesKeepTheBasePosition) {
  scene([] {
    for (int which : {0, 1}) {
      SCOPED_TRACE(which ? "back-jump" : "approach");
      auto a = actor(false, 1, -2, 1);
      auto far = actor(false, 9, -2, 9);
      // Moves that stand still (speed 0) and so keep running through the frame.
      if (which) a->BackJump(100.0f, 0.0f);
      else a->Approach(far.get(), 100.0f, 0.0f);
      a->VmActor::pos[0] = 5.0f;  // the server position the back-jump heads for
      frame(*a);
      EXPECT_EQ(which ? a->is_backjump : a->is_approach, 1);
      EXPECT_EQ(a->pos[1], 0.0f);
      EXPECT_EQ(a->VmActor::pos[1], -2.0f);
      EXPECT_EQ(a->VmControlActor::pos[1], -2.0f);
    }
  });
}

// An actor that smooths its ground normal from its hands and feet, held `reach` ahead of and
// behind its feet (both ends at the same point when reach is 0).
class BlendActor : public VmCollisionActor {
 public:
  float reach = 0.7f;
  int IsBlendNormal() override { return 1; }
  int GetElem(int eid, float* out) override {
    const float side = (eid == EID_R_HAND || eid == EID_R_FOOT) ? -0.2f : 0.2f;
    const float along = (eid == EID_R_HAND || eid == EID_L_HAND) ? reach : -reach;
    set4(out, pos[0] + side, pos[1] - 1.0f, pos[2] + along);
    return 1;
  }
};

// The blended normal is that of the ground line from the hands to the feet: standing on the
// flat just before a slope with the hands over it, the normal leans towards the slope although
// the ground under the feet is level. Hands and feet over one point leave the normal alone.
TEST_F(CollisionActorTest, BlendedNormalFollowsTheGroundUnderHandsAndFeet) {
  scene({ground(), slope(1, 2)}, {}, [] {
    auto a = std::make_unique<BlendActor>();
    place(*a, 4, 0, 0.8f);
    a->hit_check_count = 1000;
    frame(*a);
    const float* n = a->ground_normal;
    // The hands' midpoint lies on the slope at z = 1.5 (y = -0.25), the feet's on the flat.
    const float d[3] = {0.0f, -0.25f, 1.4f};
    EXPECT_NEAR(n[0], 0.0f, 1e-5f);
    EXPECT_LT(n[1], -0.9f);
    EXPECT_LT(n[2], -0.1f) << "leans towards the slope";
    EXPECT_NEAR(n[0] * d[0] + n[1] * d[1] + n[2] * d[2], 0.0f, 1e-4f) << "across the ground line";
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-4f);
    EXPECT_EQ(n[3], 1.0f);

    auto b = std::make_unique<BlendActor>();
    b->reach = 0.0f;
    place(*b, 4, 0, 0.8f);
    b->ground_normal[2] = 0.5f;  // a mark no query gives
    b->hit_check_count = 1000;
    frame(*b);
    EXPECT_EQ(b->ground_normal[1], -1.0f) << "the ground record itself is still taken";
    EXPECT_EQ(b->ground_normal[2], 0.0f);
  });
}

}  // namespace collision_actor_test
