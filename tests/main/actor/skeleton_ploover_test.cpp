// The rider and its mount, the angler and its rod: the sub-actor takes the rider's drawn
// position, facing, motion frames and (a mount only) ground; the riding character's head probe
// against a map with a ground and one wall written with the datapack writers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "console/dma/dma.h"
#include "main/actor/skeleton_actor.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_vect_collision.h"
#include "tests/main/actor/quad_map_fixture.h"
#include "tests/main/render/world_fixture.h"

namespace skeleton_ploover_test {

using namespace worldtest;
using datapack::Mesh;
using datapack::MeshGroup;
using datapack::MeshRun;
using datapack::MeshVertex;

// The wall: the plane x = 24, y in [-3, 0], z in [10, 22]; the ground y = 0.
constexpr float kWallX = 24.0f;

using quadmap::place;
using quadmap::quadMesh;
using quadmap::vtx;

// A fishing rod: any sub-actor status from 5 up.
constexpr SUBACTOR_STATUS kRod = static_cast<SUBACTOR_STATUS>(5);

// Places every position copy of `a` at p.
void put(VmSkeletonActor* a, const float (&p)[4]) {
  for (int i = 0; i < 4; ++i) {
    a->VmActor::pos[i] = a->VmAtelActor::pos[i] = a->VmControlActor::pos[i] = p[i];
    a->VmCollisionActor::pos[i] = a->pos[i] = p[i];
  }
}

// A queued motion at `frame` on layer l of a's model.
PaMotionQue* queueAt(VmSkeletonActor* a, int l, float frame) {
  auto* q = new PaMotionQue;
  q->frame = frame;
  PaMotionQueList& list = a->obj->motionMan.motionQueList[l];
  if (!list.start) {
    list.start = q;
  } else {
    PaQue* t = list.GetTail();
    t->next = q;
  }
  return q;
}

class PlooverTest : public WorldTest {
 protected:
  // Off line, one frame a tick, an empty actor list; `map` opens the ground and the wall.
  void scene(bool map, const std::function<void()>& body) {
    world([&] {
      VmActor::SysInit();
      VmActor::control_actor = nullptr;
      VmActor::emulate_game_status = G_NOR_IDLE;
      is_playing = is_netconnected = 0;
      qedb.neck = 1;
      if (map) {
        datapack::ResourceImage img;
        img.dir(resName("zone"));
        img.chunk(R::Vum, resName("g"), datapack::meshBody(quadMesh("groundh", vtx(-6, 0, -6), vtx(-6, 0, 6),
                                                                     vtx(6, 0, -6), vtx(6, 0, 6), 30)));
        img.chunk(R::Vum, resName("w"), datapack::meshBody(quadMesh("fenceh", vtx(0, -3, 6), vtx(0, -3, -6),
                                                                     vtx(0, 0, 6), vtx(0, 0, -6), 7)));
        img.chunk(R::Vum, resName("coll"), datapack::meshBody(datapack::boxMesh("coll", 1.0f / 16, {})));
        datapack::Mld m;
        m.xsize = m.zsize = 3;
        m.xgrid = m.zgrid = 32;
        m.slots = {"ground", "fence"};
        m.cells.resize(9);
        auto& c = m.cells[4];  // the cell spanning 0 to 32
        c.chips = {place(0, 4, 16, 0, 16), place(1, 1, kWallX, 0, 16)};
        c.box = {-10, -8, -10, 1, 42, 8, 42, 1};
        img.chunk(R::Mld, resName("map0"), datapack::mldBody(m));
        img.end();
        ASSERT_NE(restest::open(img), nullptr);
        ASSERT_EQ(MapManager.map_num, 1) << errors();
        InitDMA();
        dmaVif1 = sceDmaGetChan(SCE_DMA_VIF1);
        IsBackClipCheck = 0;
      }
      body();
      VmActor::KillAll();
      VmActor::control_actor = nullptr;
      VmActor::emulate_game_status = G_NOR_IDLE;
      dmaVif0 = dmaVif1 = dmaGif = dmaSPR = nullptr;
      chain_top = LU_DmaChain{};
    });
  }

  // A rider at (3, -0.5, 7) facing `yaw` (drawn and wrapped copies alike) and its sub-actor
  // `sub` far away, linked both ways.
  void pair(SUBACTOR_STATUS sub, float yaw = 1.0f) {
    rider = new VmSkeletonActor(0u);
    mount = new VmSkeletonActor(0u);
    mount->subactor_status = sub;
    put(rider, {3.0f, -0.5f, 7.0f, 1.0f});
    put(mount, {90.0f, 0.0f, 90.0f, 1.0f});
    float d[4] = {0.25f, yaw, -0.5f, 0.0f};
    rider->SetDir(d);
    rider->link_actor = mount;
    mount->link_actor = rider;
  }

  VmSkeletonActor* rider = nullptr;
  VmSkeletonActor* mount = nullptr;
};

TEST_F(PlooverTest, SubActorTakesTheRidersDrawnPositionAndFacing) {
  scene(false, [&] {
    struct Case {
      const char* what;
      SUBACTOR_STATUS sub;
      bool fishing;
      float yaw;        // the rider's drawn facing
      bool locked;      // a schedule locks the sub-actor's facing
      float want_yaw;   // the sub-actor's wrapped facing
    } cases[] = {
        {"a mount", SUB_PLOOVER0, false, 1.0f, false, 1.0f},
        {"the last mount", SUB_PLOOVER3, false, -2.0f, false, -2.0f},
        {"a fishing rod", kRod, true, 2.5f, false, 2.5f},
        {"a facing beyond half a turn is wrapped", SUB_PLOOVER1, false, 4.0f, false, 4.0f - 6.283f},
        {"a locked mount keeps its drawn facing", SUB_PLOOVER2, false, 1.5f, true, 1.5f},
        {"a locked rod keeps its drawn facing", kRod, true, 1.5f, true, 1.5f},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      pair(c.sub);
      // The rider's facing as given, so any wrap is the sub-actor's own.
      rider->dir[1] = c.yaw;
      float own_dir[4] = {0.0f, -0.75f, 0.0f, 0.0f};
      mount->SetDir(own_dir);
      if (c.locked) mount->IsDirectionLock(1);
      float vec[4] = {5.0f, 5.0f, 5.0f, 0.0f};
      if (c.fishing) rider->FishingProc();
      else rider->PlooverProc(vec);

      for (float* p : {mount->VmActor::pos, mount->VmAtelActor::pos, mount->VmControlActor::pos,
                       mount->VmCollisionActor::pos, mount->pos}) {
        EXPECT_FLOAT_EQ(p[0], 3.0f);
        EXPECT_FLOAT_EQ(p[1], -0.5f);
        EXPECT_FLOAT_EQ(p[2], 7.0f);
      }
      EXPECT_FLOAT_EQ(mount->pos[3], 1.0f);
      EXPECT_NEAR(mount->VmActor::dir[1], c.want_yaw, 1e-5f);
      EXPECT_NEAR(mount->VmControlActor::dir[1], c.want_yaw, 1e-5f);
      EXPECT_FLOAT_EQ(mount->VmActor::dir[0], 0.25f);
      EXPECT_FLOAT_EQ(mount->VmControlActor::dir[2], -0.5f);
      if (c.locked) {
        EXPECT_FLOAT_EQ(mount->dir[1], -0.75f);
        EXPECT_FLOAT_EQ(mount->dir[0], 0.0f);
      } else {
        EXPECT_NEAR(mount->dir[1], c.want_yaw, 1e-5f);
        EXPECT_FLOAT_EQ(mount->dir[2], -0.5f);
      }
      // The rider itself is not moved by the displacement handed in.
      EXPECT_FLOAT_EQ(rider->pos[0], 3.0f);
      if (c.locked) mount->IsDirectionLock(0);
      delete mount;
      delete rider;
    }
  });
}

TEST_F(PlooverTest, AMountStandsOnTheRidersGroundARodDoesNot) {
  scene(false, [&] {
    for (bool fishing : {false, true}) {
      SCOPED_TRACE(fishing ? "rod" : "mount");
      pair(fishing ? kRod : SUB_PLOOVER0);
      rider->ground_material = 7;
      float n[4] = {0.0f, -0.8f, 0.6f, 0.0f};
      rider->SetGroundNormal(n);
      rider->water_height = -0.25f;
      rider->SetIndoorFlag(1);
      rider->ground_height = 0.5f;
      for (int i = 0; i < 4; ++i) rider->current_plight[i] = 0x11u * (i + 1);
      rider->current_area_id = 42;
      rider->IsTouch = 1;
      float vec[4] = {};
      if (fishing) rider->FishingProc();
      else rider->PlooverProc(vec);

      const bool takes = !fishing;
      EXPECT_EQ(mount->ground_material, takes ? 7 : 0);
      EXPECT_FLOAT_EQ(mount->ground_normal[1], takes ? -0.8f : -1.0f);
      EXPECT_FLOAT_EQ(mount->ground_normal[2], takes ? 0.6f : 0.0f);
      EXPECT_FLOAT_EQ(mount->water_height, takes ? -0.25f : 0.0f);
      EXPECT_EQ(mount->indoor_flag, takes ? 1 : 0);
      EXPECT_FLOAT_EQ(mount->ground_height, takes ? 0.5f : 0.0f);
      EXPECT_EQ(mount->current_plight[3], takes ? 0x44u : 0u);
      EXPECT_EQ(mount->current_area_id, takes ? 42 : 0);
      EXPECT_EQ(mount->IsTouch, takes ? 1 : 0);
      delete mount;
      delete rider;
    }
  });
}

TEST_F(PlooverTest, MotionFramesFollowOnlyWhereBothLayersHoldAMotion) {
  scene(false, [&] {
    pair(SUB_PLOOVER0);
    // Layer 0: both queued, the rider's newest at 12.5 (an older one at 3).
    queueAt(rider, 0, 3.0f);
    queueAt(rider, 0, 12.5f);
    queueAt(mount, 0, 1.0f);
    PaMotionQue* mount_new0 = queueAt(mount, 0, 2.0f);
    // Layer 1: only the rider; layer 2: only the mount; layer 6: both.
    queueAt(rider, 1, 9.0f);
    PaMotionQue* mount2 = queueAt(mount, 2, 4.0f);
    queueAt(rider, 6, 0.5f);
    PaMotionQue* mount6 = queueAt(mount, 6, 20.0f);

    rider->FishingProc();  // the rod's step syncs as the mount's does
    EXPECT_FLOAT_EQ(mount_new0->frame, 12.5f);
    EXPECT_FLOAT_EQ(static_cast<PaMotionQue*>(mount->obj->motionMan.motionQueList[0].start)->frame, 1.0f)
        << "only the newest follows";
    EXPECT_EQ(mount->obj->motionMan.motionQueList[1].start, nullptr) << "nothing is queued for it";
    EXPECT_FLOAT_EQ(mount2->frame, 4.0f) << "the rider has no motion on that layer";
    EXPECT_FLOAT_EQ(mount6->frame, 0.5f);

    // A sub-actor without a model still takes position and facing.
    PaObject* o = mount->obj;
    mount->obj = nullptr;
    rider->pos[0] = 8.0f;
    float vec[4] = {};
    rider->PlooverProc(vec);
    EXPECT_FLOAT_EQ(mount->pos[0], 8.0f);
    mount->obj = o;
  });
}

TEST_F(PlooverTest, WithoutALinkedSubActorNothingHappens) {
  scene(false, [&] {
    pair(SUB_PLOOVER0);
    rider->link_actor = nullptr;
    float vec[4] = {};
    rider->PlooverProc(vec);
    rider->FishingProc();
    EXPECT_FLOAT_EQ(mount->pos[0], 90.0f);
    // A linked actor that is not a character is not written as one.
    VmActor plain;
    rider->link_actor = &plain;
    rider->PlooverProc(vec);
    rider->FishingProc();
    EXPECT_FLOAT_EQ(plain.pos[0], 0.0f);
    rider->link_actor = nullptr;
  });
}

// The head probe: (1.1, -1, 0) from (0.8, -1, 0) in the rider's frame.
TEST_F(PlooverTest, HeadProbePushesTheRiderBackFromAWallHorizontally) {
  scene(true, [&] {
    struct Case {
      const char* what;
      s32 status;
      float x, z, yaw;
      char result;
      float want_x, want_z;
    } cases[] = {
        {"riding head-first into the wall", G_NOR_PLOOVER, 23.0f, 16.0f, 0.0f, 0, 23.0f - 0.1f, 16.0f},
        {"riding backwards from the far side", G_NOR_PLOOVER, 24.9f, 16.0f, 3.1415f, 0, 24.9f + 0.2f, 16.0f},
        {"head short of the wall", G_NOR_PLOOVER, 22.8f, 16.0f, 0.0f, 1, 22.8f, 16.0f},
        {"turned along the wall", G_NOR_PLOOVER, 23.5f, 16.0f, 1.5707f, 1, 23.5f, 16.0f},
        {"past the wall's end", G_NOR_PLOOVER, 23.0f, 24.0f, 0.0f, 1, 23.0f, 24.0f},
        {"walking into the wall: no probe", G_NOR_IDLE, 23.0f, 16.0f, 0.0f, 1, 23.0f, 16.0f},
        {"fishing: no probe", G_NOR_FISHING, 23.0f, 16.0f, 0.0f, 1, 23.0f, 16.0f},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      VmActor::emulate_game_status = c.status;
      auto* a = new VmSkeletonActor(0u);
      put(a, {c.x, -0.25f, c.z, 1.0f});
      float d[4] = {0.0f, c.yaw, 0.0f, 0.0f};
      a->SetDir(d);
      EXPECT_EQ(a->PlooverCollision(), c.result);
      EXPECT_NEAR(a->pos[0], c.want_x, 2e-3f);
      EXPECT_FLOAT_EQ(a->pos[1], -0.25f) << "height untouched";
      EXPECT_NEAR(a->pos[2], c.want_z, 2e-3f);
      EXPECT_FLOAT_EQ(a->VmCollisionActor::pos[0], c.x) << "only the drawn position moves";
      delete a;
    }
  });
}

TEST_F(PlooverTest, HeadProbeFindsNothingWithoutAMap) {
  scene(false, [&] {
    VmActor::emulate_game_status = G_NOR_PLOOVER;
    auto* a = new VmSkeletonActor(0u);
    put(a, {23.0f, 0.0f, 16.0f, 1.0f});
    EXPECT_EQ(a->PlooverCollision(), 1);
    EXPECT_FLOAT_EQ(a->pos[0], 23.0f);
    delete a;
  });
}

}  // namespace skeleton_ploover_test
