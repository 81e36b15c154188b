// The sample camera's walker: the first pad moves its feet through the character collision on
// a flat ground (material 4) and turns its view; the eye rides 1.6 above the feet.
#include <cmath>
#include <cstring>

#include "console/dma/dma.h"
#include "console/vu0/vu0.h"
#include "main/actor/actor.h"
#include "main/core/pad.h"
#include "main/render/chain.h"
#include "main/render/lu_collision.h"
#include "tests/main/render/world_fixture.h"

namespace {

using namespace worldtest;

// The four corners come in zigzag order, x from bit 1 of i and z from bit 0: (-7,-7), (-7,7),
// (7,-7), (7,7). 7 * 4096 = 28672 still fits an s16, whose limit is 32767; 8 * 4096 would not.
datapack::Mesh groundMesh() {
  datapack::Mesh m;
  m.name = "groundh";
  m.bmin = {-30, -1, -30};
  m.bmax = {30, 1, 30};
  datapack::MeshGroup g;
  // Covers the tile as placed: its corners lie 28 * sqrt(2), about 39.6, from the centre.
  g.sphere = {0, 0, 0, 45.0f};
  datapack::MeshRun r{4, false, -1, {}};
  // 4.12 positions reach +-7.99: a tile of +-7 placed at scale 4 covers x, z in [-28, 28].
  for (int i = 0; i < 4; ++i) {
    datapack::MeshVertex v;
    v.pos[0] = {static_cast<s16>((i & 2) ? 7 * 4096 : -7 * 4096), 0, static_cast<s16>((i & 1) ? 7 * 4096 : -7 * 4096), 4};
    v.pos[1] = v.pos[0];
    r.v.push_back(v);
  }
  g.runs.push_back(r);
  m.opaque.push_back(g);
  return m;
}

class WalkerTest : public WorldTest {
 protected:
  // Builds a one-tile zone, starts the walker and runs body inside the console world. A failed
  // assertion in the set-up leaves the lambda early, so body never runs on a half-built zone.
  void scene(const std::function<void()>& body) {
    world([&] {
      datapack::ResourceImage img;
      img.dir(resName("zone"));
      img.chunk(R::Vum, resName("g"), datapack::meshBody(groundMesh()));
      img.chunk(R::Vum, resName("coll"), datapack::meshBody(datapack::boxMesh("coll", 1.0f / 16, {})));
      datapack::Mld m;
      m.xsize = m.zsize = 3;
      m.xgrid = m.zgrid = 32;
      m.slots = {"ground"};
      m.cells.resize(9);
      datapack::MldPlacement p;
      p.no = 0;
      p.lod = {100, 200};
      p.mat = {{{4, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}}};
      // Cell 4 is the middle of the 3 x 3 grid (1 * 3 + 1). Its box must enclose the scaled tile:
      // 30 against 28.
      m.cells[4].chips.push_back(p);
      m.cells[4].box = {-30, -6, -30, 1, 30, 6, 30, 1};
      img.chunk(R::Mld, resName("map0"), datapack::mldBody(m));
      img.end();
      ASSERT_NE(restest::open(img), nullptr);
      ASSERT_EQ(MapManager.map_num, 1) << errors();
      console::vu0::reset();
      dmaVif0 = sceDmaGetChan(SCE_DMA_VIF0);
      dmaVif0->chcr.TTE = 1;
      const std::vector<u8> blob = console::dma::programBlob("vu0_load_microcode", SCE_DMA_ID_END);
      std::memcpy(LU_GetMicroCode(LU_VU0_LOAD_MICROCODE), blob.data(), blob.size());
      // The walker stands at the origin looking along +z (slightly down, as the sample's).
      QeInitCamera();
      sample_walker = VmSampleWalker();
      sample_walker.walking = 1;
      // Y grows downwards, so a point above the feet is negative: with a height of 1.6 the eye is
      // at -1.6 and the target, 0.6 lower, at -1.0.
      const float eye[4] = {0.0f, -kWalkerEyeHeight, 0.0f, 1.0f};
      const float at[4] = {0.0f, -kWalkerEyeHeight + 0.6f, 40.0f, 1.0f};
      master_camera.SetEye(eye);
      master_camera.SetAt(at);
      body();
      // Walker, pad and DMA channel are globals; resetting them keeps a held key or a running
      // walker out of the next test.
      sample_walker = VmSampleWalker();
      pad.pad[0].key = 0;
      dmaVif0 = nullptr;
    });
  }
  // The key stays held after the return, until the next call or the end of scene() replaces it.
  static void frames(u64 key, int n) {
    pad.pad[0].key = key;
    for (int i = 0; i < n; ++i) VmActor::SysMove();
  }
  static void expectEyeOverFeet() {
    EXPECT_FLOAT_EQ(master_camera.eye.x, sample_walker.feet[0]);
    EXPECT_FLOAT_EQ(master_camera.eye.y, sample_walker.feet[1] - kWalkerEyeHeight);
    EXPECT_FLOAT_EQ(master_camera.eye.z, sample_walker.feet[2]);
    // The view keeps its pitch: 0.6 down over 40 along the ground.
    EXPECT_NEAR(master_camera.at.y - master_camera.eye.y, 0.6f, 1e-5f);
    EXPECT_NEAR(std::hypot(master_camera.at.x - master_camera.eye.x, master_camera.at.z - master_camera.eye.z),
                40.0f, 1e-3f);
  }
};

TEST_F(WalkerTest, UpAndDownWalkAlongTheViewOnTheGround) {
  scene([] {
    struct Case {
      u64 key;
      float z;
    } cases[] = {{kWalkerUp, 1.0f}, {kWalkerDown, -1.0f}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.z);
      // Only the feet go back to the origin. The camera stays where the last case left it, so the
      // second case also shows the eye being brought back over the feet.
      for (int i = 0; i < 3; ++i) sample_walker.feet[i] = 0.0f;
      frames(c.key, 10);
      EXPECT_NEAR(sample_walker.feet[0], 0.0f, 1e-4f);
      EXPECT_NEAR(sample_walker.feet[1], 0.0f, 0.01f) << "the 0.3 lower target follows the ground, not below it";
      EXPECT_NEAR(sample_walker.feet[2], c.z, 0.01f);
      EXPECT_EQ(sample_walker.walk_touch, 1);
      // Starts at a value the ground doesn't have, so the 4 below must come from the collision.
      int material = -1;
      float n[4];
      LU_GetGroundStatus(&material, n);
      EXPECT_EQ(material, 4);
      EXPECT_EQ(master_camera.IsMoving(), 1);
      expectEyeOverFeet();
    }
  });
}

TEST_F(WalkerTest, LeftAndRightTurnInPlaceThenWalkTheNewWay) {
  scene([] {
    struct Case {
      u64 key;
      float sign;  // of x after the walk: right turns towards +x
    } cases[] = {{kWalkerRight, 1.0f}, {kWalkerLeft, -1.0f}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.sign);
      for (int i = 0; i < 3; ++i) sample_walker.feet[i] = 0.0f;
      // Undoes the last case's turn: with eye.x at 0 and the target 40 ahead of the current eye.z,
      // the view angle is 0 again. Keeping at.y preserves the pitch.
      const float at[4] = {0.0f, master_camera.at.y, master_camera.eye.z + 40.0f, 1.0f};
      master_camera.eye.x = 0.0f;
      master_camera.SetAt(at);
      frames(c.key, 10);  // 0.3 radians
      EXPECT_EQ(sample_walker.feet[0], 0.0f);
      EXPECT_EQ(sample_walker.feet[2], 0.0f);
      // With x as the first argument the angle is measured from +z towards +x, so a right turn is
      // positive.
      const float angle = std::atan2(master_camera.at.x - master_camera.eye.x,
                                     master_camera.at.z - master_camera.eye.z);
      EXPECT_NEAR(angle, c.sign * 10 * kWalkerTurn, 1e-4f);
      expectEyeOverFeet();
      frames(kWalkerUp, 10);
      // Ten frames cover a distance of 1, split by the turn: sin 0.3 is about 0.296 along x, cos
      // 0.3 about 0.955 along z.
      EXPECT_NEAR(sample_walker.feet[0], c.sign * std::sin(0.3f), 0.01f);
      EXPECT_NEAR(sample_walker.feet[2], std::cos(0.3f), 0.01f);
      expectEyeOverFeet();
    }
  });
}

TEST_F(WalkerTest, NoButtonNoMoveAndNoWalkerBeforeTheSampleCamera) {
  scene([] {
    master_camera.GetFrameMatrix();
    frames(0, 5);
    EXPECT_EQ(master_camera.IsMoving(), 0);
    EXPECT_EQ(sample_walker.feet[2], 0.0f);
    // Before the zone starts the walker, the pad leaves the camera where Init put it.
    sample_walker = VmSampleWalker();
    QeInitCamera();
    // Both keys are held so that either response would show: a step would change eye.z, and a turn
    // of 5 * 0.03 alone would pull at.z from 1 to about 0.989.
    frames(kWalkerUp | kWalkerRight, 5);
    EXPECT_EQ(master_camera.eye.z, 0.0f);
    EXPECT_EQ(master_camera.at.z, 1.0f);
  });
}

}  // namespace
