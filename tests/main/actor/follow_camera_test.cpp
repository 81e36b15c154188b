// The follow camera on a small map written with the datapack writers: a ground tile, a wall
// and a low roof. The character is a skeleton actor whose mode flags and element points the
// test sets; the pad is the first pad's sticks and buttons.
#include <cmath>
#include <cstring>
#include <optional>

#include "console/dma/dma.h"
#include "main/actor/actor.h"
#include "main/actor/control_actor.h"
#include "main/actor/camera_manager.h"
#include "main/actor/model_actor.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/diag.h"
#include "main/core/pad.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_vect_collision.h"
#include "main/text/config.h"
#include "main/ui/keys.h"
#include "tests/main/actor/quad_map_fixture.h"
#include "tests/main/ui/kbd_state.h"
#include "tests/main/render/world_fixture.h"
#include "tests/support/config_store.h"

namespace follow_camera_test {

using namespace worldtest;
using datapack::Mesh;
using datapack::MeshGroup;
using datapack::MeshRun;
using datapack::MeshVertex;

// Geometry of the map (world units, +y down):
//  - ground: y = 0 over x, z in [-8, 40];
//  - wall: the plane x = 24, y in [-3, 0], z in [10, 22];
//  - roof: y = -2.5 over x in [2, 14], z in [10, 22].
constexpr float kWallX = 24.0f;
constexpr float kRoofY = -2.5f;

using quadmap::place;
using quadmap::quadMesh;
using quadmap::vtx;

// A skeleton character whose mode flags and element points are the test's.
class Character : public VmSkeletonActor {
 public:
  int free_run = 1, parallel = 0, on_lift = 0;
  float name_y = -1.6f;  // local height of the name point
  float dam_y = -1.0f;   // local height of the front damage point
  void IsFreeRun(char on) override { free_run = on; }
  int IsFreeRun() override { return free_run; }
  int IsParallelMove() override { return parallel; }
  int IsOnLift() override { return on_lift; }
  void GetElemLocal(int eid, float* out) override {
    out[0] = out[2] = 0.0f;
    out[1] = eid == EID_NAME ? name_y : eid == EID_DAM_N ? dam_y : 0.0f;
    out[3] = 1.0f;
  }
  void place(float x, float y, float z) {
    float* p = GetPos();
    p[0] = x, p[1] = y, p[2] = z, p[3] = 1.0f;
  }
};

class FollowTest : public WorldTest {
 protected:
  void SetUp() override {
    std::memset(&pad.pad[0], 0, sizeof pad.pad[0]);
    pad.pad[0].rx = pad.pad[0].ry = pad.pad[0].lx = pad.pad[0].ly = 128;
    config_.emplace();
    is_playing = is_netconnected = 0;
    enable_user_control_camera = 1;
    IsTracking = IsControled = InitTimer = 0;
    TransModeTimer = 0.0f;
    ResetCamera = 0;
    PrevYDelta = 0.0f;
    PosHistory = ActorPosHistory{};
    ActorPrevPos = VECTOR(0, 0, 0, 1);
    VmActor::emulate_game_status = 0;
  }
  void TearDown() override {
    std::memset(&pad.pad[0], 0, sizeof pad.pad[0]);
    config_.reset();
    qedb.camera_man = nullptr;
    VmActor::emulate_game_status = 0;
  }

  // Runs body with the map open, the line queries ready, the camera manager reset, qedb at
  // one frame a step and the display camera being `cam`.
  void scene(const std::function<void()>& body) {
    world([&] {
      datapack::ResourceImage img;
      img.dir(resName("zone"));
      img.chunk(R::Vum, resName("g"),
                datapack::meshBody(quadMesh("groundh", vtx(-6, 0, -6), vtx(-6, 0, 6), vtx(6, 0, -6), vtx(6, 0, 6), 30)));
      img.chunk(R::Vum, resName("w"),
                datapack::meshBody(quadMesh("fenceh", vtx(0, -3, 6), vtx(0, -3, -6), vtx(0, 0, 6), vtx(0, 0, -6), 7)));
      img.chunk(R::Vum, resName("r"),
                datapack::meshBody(quadMesh("roofh", vtx(-6, 0, -6), vtx(-6, 0, 6), vtx(6, 0, -6), vtx(6, 0, 6), 7)));
      img.chunk(R::Vum, resName("coll"), datapack::meshBody(datapack::boxMesh("coll", 1.0f / 16, {})));
      datapack::Mld m;
      m.xsize = m.zsize = 3;
      m.xgrid = m.zgrid = 32;
      m.slots = {"ground", "fence", "roof"};
      m.cells.resize(9);
      auto& c = m.cells[4];  // the cell spanning 0 to 32
      c.chips = {place(0, 4, 16, 0, 16), place(1, 1, kWallX, 0, 16), place(2, 1, 8, kRoofY, 16)};
      c.box = {-10, -8, -10, 1, 42, 8, 42, 1};
      img.chunk(R::Mld, resName("map0"), datapack::mldBody(m));
      img.end();
      ASSERT_NE(restest::open(img), nullptr);
      ASSERT_EQ(MapManager.map_num, 1) << errors();
      InitDMA();
      dmaVif1 = sceDmaGetChan(SCE_DMA_VIF1);
      IsBackClipCheck = 0;
      qedb.neck = 1;
      cam.Init();
      qedb.camera_man = &cam;
      body();
      dmaVif0 = dmaVif1 = dmaGif = dmaSPR = nullptr;
      chain_top = LU_DmaChain{};
    });
  }
  void look(std::array<float, 3> e, std::array<float, 3> a) {
    const float ev[4] = {e[0], e[1], e[2], 1}, av[4] = {a[0], a[1], a[2], 1};
    cam.SetEye(ev);
    cam.SetAt(av);
    PrevYDelta = std::fabs(e[1] - a[1]);
  }
  static float horizontal(const VECTOR& e, const VECTOR& a) { return std::hypot(e.x - a.x, e.z - a.z); }
  static float dist(const VECTOR& e, const VECTOR& a) { return std::sqrt(std::pow(e.x - a.x, 2) + std::pow(e.y - a.y, 2) + std::pow(e.z - a.z, 2)); }
  void frames(Character& c, int n) {
    for (int i = 0; i < n; ++i) cam.Follow(&c);
  }

  QeCameraManager cam;
  std::optional<tzvmtest::ConfigStore> config_;
};

TEST_F(FollowTest, RunsOnlyForTheUsersCharacterWhileUserCameraControlIsOn) {
  scene([&] {
    struct Case {
      const char* what;
      int kind;  // 0 skeleton, 1 plain actor, 2 model actor, 3 none, 4 the controlled plain actor
      u8 online;
      char enabled;
      bool runs;
    } cases[] = {
        {"skeleton character off line", 0, 0, 1, true},
        {"user camera control off", 0, 0, 0, false},
        {"no actor", 3, 0, 1, false},
        {"a plain actor off line", 1, 0, 1, false},
        {"the controlled plain actor off line", 4, 0, 1, false},
        {"a plain actor on line", 1, 1, 1, true},
        {"a model actor on line", 2, 1, 1, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Character skel;
      VmActor plain;
      VmModelActor model;
      VmActor* actors[] = {&skel, &plain, &model, nullptr, &plain};
      VmActor::control_actor = c.kind == 4 ? &plain : nullptr;
      for (VmActor* a : {static_cast<VmActor*>(&skel), &plain, static_cast<VmActor*>(&model)}) {
        float* p = a->GetPos();
        p[0] = 16, p[1] = 0, p[2] = 32;
      }
      look({16, -2, 27}, {16, -1.5f, 32});
      is_playing = is_netconnected = c.online;
      enable_user_control_camera = c.enabled;
      InitTimer = 5;
      cam.Follow(actors[c.kind]);
      EXPECT_EQ(InitTimer, c.runs ? 4 : 5);
      VmActor::control_actor = nullptr;
    }
  });
}

TEST_F(FollowTest, StillCharacterInTheOpenSettlesInTheBandKeepingItsHeight) {
  scene([&] {
    Character c;
    c.place(16, 0, 32);
    struct Case {
      const char* what;
      std::array<float, 3> eye;
    } cases[] = {
        {"from far behind", {16, -3, 18}},
        {"from too near", {16.5f, -3, 31}},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      look(k.eye, {16, -1.5f, 32});
      frames(c, 400);
      const float D = dist(cam.eye, cam.at);
      EXPECT_GE(D, 3.0f - 1e-3f);
      EXPECT_LT(D, 6.0f + 0.05f);
      EXPECT_GE(horizontal(cam.eye, cam.at), 3.0f - 1e-3f);
      EXPECT_NEAR(cam.at.y, -1.5f, 1e-5f) << "no skeleton: the look height stays";
      EXPECT_NEAR(cam.at.x, 16.0f, 1e-4f);
      EXPECT_NEAR(cam.at.z, 32.0f, 1e-4f);
      if (k.eye[2] < 20) {
        EXPECT_NEAR(cam.at.y - cam.eye.y, 1.5f, 1e-3f) << "the height offset is kept";
      } else {
        // Pushed out along the line of sight from below its height offset: the offset grew
        // with the push and is kept from then on.
        EXPECT_GT(cam.at.y - cam.eye.y, 1.5f);
        const float offset = cam.at.y - cam.eye.y;
        frames(c, 10);
        EXPECT_NEAR(cam.at.y - cam.eye.y, offset, 1e-4f);
      }
    }
  });
}

TEST_F(FollowTest, TooNearHorizontallyIsPushedOutAnEighthOfTheShortfall) {
  scene([&] {
    Character c;
    c.place(16, 0, 32);
    // 2 across and 3 above: 3.6 away (in the band), 1 short horizontally.
    look({16, -4.5f, 30}, {16, -1.5f, 32});
    cam.Follow(&c);
    EXPECT_NEAR(horizontal(cam.eye, cam.at), 2.125f, 1e-4f);
    EXPECT_NEAR(cam.eye.x, 16.0f, 1e-5f);
    EXPECT_NEAR(cam.eye.y, -4.5f, 1e-5f) << "the push is horizontal";
    EXPECT_EQ(IsControled, 10);
  });
}

TEST_F(FollowTest, ZoomKeysStepTheProjectionWithinItsLimitsAndBothKeysEaseItHome) {
  scene([&] {
    Character c;
    c.place(16, 0, 32);
    struct Case {
      const char* what;
      u64 keys;
      float from, to;
    } cases[] = {
        {"zoom in", kKeyZoomInButton, 350, 362},
        // The steps stop at the stored setting's range, 242 to 902, so that the value
        // stored is the camera's (leaving first-person view sets it back).
        {"zoom in below 900: up to 902", kKeyZoomInButton, 899, 902},
        {"zoom in from 890", kKeyZoomInButton, 890, 902},
        {"zoom in stops at 900", kKeyZoomInButton, 900, 900},
        {"zoom out", kKeyZoomOutButton, 350, 338},
        {"zoom out above 242: down to 242", kKeyZoomOutButton, 243, 242},
        {"zoom out stops at 242", kKeyZoomOutButton, 242, 242},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      look({16, -3, 27}, {16, -1.5f, 32});
      config_->defaults();
      qedb.SetProjection(k.from);
      pad.pad[0].key = k.keys;
      cam.Follow(&c);
      EXPECT_EQ(qedb.scrz, k.to);
      if (k.from == k.to) {
        EXPECT_EQ(GetConfig(NU_CONFIG_CAMERAFOVY), 350) << "nothing stored";
      } else {
        EXPECT_EQ(GetConfig(NU_CONFIG_CAMERAFOVY), int(k.to)) << "the camera's projection stored";
      }
    }
    // Both keys: the first frame only asks for the reset; then a quarter of the way a frame,
    // snapping once within 4.
    look({16, -3, 27}, {16, -1.5f, 32});
    qedb.SetProjection(500);
    pad.pad[0].key = kKeyZoomInButton | kKeyZoomOutButton;
    cam.Follow(&c);
    EXPECT_EQ(qedb.scrz, 500.0f);
    EXPECT_EQ(ResetCamera, 1);
    pad.pad[0].key = 0;
    cam.Follow(&c);
    EXPECT_EQ(qedb.scrz, 462.5f);
    EXPECT_EQ(GetConfig(NU_CONFIG_CAMERAFOVY), 462);
    float before = qedb.scrz;
    int steps = 1;
    while (ResetCamera && steps < 100) {
      before = qedb.scrz;
      cam.Follow(&c);
      ++steps;
    }
    EXPECT_EQ(qedb.scrz, 350.0f);
    EXPECT_LT(before - 350.0f, 4.0f) << "snapped from within 4";
    EXPECT_GE(before - 350.0f, 1.0f);
  });
}

// The camera stands west of the wall, the character east of it.
TEST_F(FollowTest, AWallBetweenEyeAndCharacter) {
  scene([&] {
    Character c;
    c.place(28, 0, 16);
    // Four look-at points recorded along the character's way.
    for (float z : {13.0f, 14.0f, 15.0f, 16.0f}) {
      const float p[4] = {28, -1.5f, z, 1};
      PosHistory.Add(p, 1);
    }
    struct Case {
      const char* what;
      u16 ry;        // the vertical camera stick
      int tracking;  // IsTracking afterwards
    } cases[] = {
        {"not steering: the eye will retrace the path", 128, 1},
        {"steering: the eye jumps past the wall", 200, 0},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      ActorPosHistory kept = PosHistory;
      IsTracking = IsControled = 0;
      look({23, -2, 16}, {28, -1.5f, 16});
      pad.pad[0].ry = k.ry;
      cam.Follow(&c);
      EXPECT_EQ(IsTracking, k.tracking);
      // Either way the final line of sight leaves the eye 0.2 past the wall, towards the
      // look-at.
      EXPECT_NEAR(cam.eye.x, kWallX + 0.2f, 0.02f);
      EXPECT_EQ(LU_LineCollision(cam.eye.data(), cam.at.data(), 1, 0, 0), 0) << "the look-at is in sight";
      PosHistory = kept;
    }
    pad.pad[0].ry = 128;
    // Tracking: the eye goes 5% of the way a frame to the oldest recorded point.
    IsTracking = 1;
    IsControled = 0;
    look({24.5f, -2, 19}, {28, -1.5f, 16});
    float oldest[4];
    PosHistory.GetOldestPos(oldest);
    const VECTOR e0 = cam.eye;
    cam.Follow(&c);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(cam.eye.data()[i], e0.data()[i] + (oldest[i] - e0.data()[i]) * 0.05f, 1e-4f) << i;
    EXPECT_EQ(IsTracking, 1);
    // Steering ends it and empties the history.
    pad.pad[0].rx = 255;
    cam.Follow(&c);
    EXPECT_EQ(IsTracking, 0);
    EXPECT_EQ(PosHistory.num, 0);
  });
}

TEST_F(FollowTest, EyeKeepsClearOfFloorCeilingAndSideWallsWhenItMovesOrSettles) {
  scene([&] {
    Character c;
    struct Case {
      const char* what;
      std::array<float, 3> pos, eye, at;
      int settling;  // InitTimer
      int axis;      // the coordinate checked
      float expect;
    } cases[] = {
        {"floor while settling", {16, 0, 34}, {16, -0.05f, 30}, {16, -0.05f + 0.0f, 34}, 60, 1, -0.17f},
        {"a still eye outside settling is left alone", {16, 0, 34}, {16, -0.05f, 30}, {16, -0.05f, 34}, 0, 1, -0.05f},
        {"ceiling while settling", {8, 0, 16}, {8, -2.4f, 12}, {8, -2.4f, 16}, 60, 1, kRoofY + 0.17f},
        {"a side wall 0.1 away", {kWallX - 0.1f, 0, 16}, {kWallX - 0.1f, -1.5f, 12}, {kWallX - 0.1f, -1.5f, 16}, 60, 0,
         kWallX - 0.17f},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      c.place(k.pos[0], k.pos[1], k.pos[2]);
      look(k.eye, k.at);
      InitTimer = k.settling;
      cam.Follow(&c);
      EXPECT_NEAR(cam.eye.data()[k.axis], k.expect, 2e-3f);
      EXPECT_EQ(InitTimer, k.settling ? k.settling - 1 : 0);
    }
  });
}

TEST_F(FollowTest, SettlingCountsCallsNotElapsedFrames) {
  scene([&] {
    Character c;
    c.place(16, 0, 32);
    look({16, -3, 27}, {16, -1.5f, 32});
    SetCameraInitTimer();
    qedb.neck = 3;
    cam.Follow(&c);
    EXPECT_EQ(InitTimer, 59);
  });
}

TEST_F(FollowTest, ATinyMoveIsCancelledSoTheMatrixIsNotRebuilt) {
  scene([&] {
    Character c;
    c.place(16, 0, 32);
    look({16, -3, 27}, {16, -1.5f, 32});
    frames(c, 400);  // settled
    cam.GetFrameMatrix();
    c.place(16, 0, 32.00001f);
    const VECTOR e0 = cam.eye;
    cam.Follow(&c);
    EXPECT_EQ(cam.eye.x, e0.x);
    EXPECT_EQ(cam.eye.y, e0.y);
    EXPECT_EQ(cam.eye.z, e0.z);
  });
}

TEST_F(FollowTest, StickOrbitsAndRaisesTheEyeAndTheSettingsInvertIt) {
  scene([&] {
    Character c;
    c.place(16, 0, 32);
    struct Case {
      const char* what;
      u16 rx, ry;
      int invert_h, invert_v;
      float yaw, dy;  // expected turn about the look-at and eye height change
      int controlled;
    } cases[] = {
        {"full right", 256 - 1, 128, 0, 0, 0.02792445f * 127 / 128, 0, 10},
        {"inverted", 256 - 1, 128, 1, 0, -0.02792445f * 127 / 128, 0, 10},
        {"down", 128, 0, 0, 0, 0, -0.1066667f, 30},
        {"down inverted", 128, 0, 0, 1, 0, 0.1066667f, 30},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      look({16, -3, 28}, {16, -1.5f, 32});  // 4 behind: inside the band
      SetConfig(NU_CONFIG_CAMERA_H, k.invert_h);
      SetConfig(NU_CONFIG_CAMERA_V, k.invert_v);
      pad.pad[0].rx = k.rx;
      pad.pad[0].ry = k.ry;
      IsControled = 0;
      cam.Follow(&c);
      const float yaw = std::atan2(32 - cam.eye.z, 16 - cam.eye.x) - std::atan2(4.0f, 0.0f);
      EXPECT_NEAR(yaw, k.yaw, 1e-4f);
      EXPECT_NEAR(cam.eye.y, -3 + k.dy, 1e-4f);
      EXPECT_NEAR(horizontal(cam.eye, cam.at), 4.0f, 1e-4f);
      EXPECT_EQ(IsControled, k.controlled);
    }
  });
}

TEST_F(FollowTest, OnALiftTheEyeRidesWithTheCharacter) {
  scene([&] {
    Character c;
    c.on_lift = 1;
    c.place(16, 0, 32);
    look({16, -3, 28}, {16, -1.5f, 32});
    cam.Follow(&c);  // records the position
    c.place(16, -0.5f, 32);
    IsControled = 0;
    const float y0 = cam.eye.y;
    cam.Follow(&c);
    EXPECT_NEAR(cam.eye.y, y0 - 0.5f, 1e-4f);
    EXPECT_EQ(IsControled, 10);
  });
}

TEST_F(FollowTest, SeatedWithoutASkeletonKeepsTheLookAt) {
  scene([&] {
    Character c;
    c.place(18, 0, 32);
    look({16, -3, 28}, {16, -1.5f, 32});
    VmActor::emulate_game_status = 47;  // seated
    cam.Follow(&c);
    EXPECT_EQ(cam.at.x, 16.0f);
    VmActor::emulate_game_status = 0;
    cam.Follow(&c);
    EXPECT_NEAR(cam.at.x, 16.5f, 1e-5f) << "a quarter of the way a frame";
  });
}

TEST_F(FollowTest, CameraCentreEasesTheEyeBehindTheCharacterAtItsNameHeight) {
  scene([&] {
    Character c;
    c.place(16, 0, 32);
    c.GetDir()[1] = 3.1415927f / 2;  // facing -z: behind is +z
    look({12, -1.5f, 32}, {16, -1.5f, 32});
    PrevYDelta = 0.0f;
    kbdtest::Keyboard keyboard;
    kbdtest::hold({0x24});  // Home: the camera-centre key
    const VECTOR e0 = cam.eye;
    cam.Follow(&c);
    // Behind: (16, -1.6, 35); an eighth of the way from the eye.
    EXPECT_NEAR(cam.eye.x, e0.x + (16 - e0.x) * 0.125f, 1e-3f);
    EXPECT_NEAR(cam.eye.y, e0.y + (-1.6f - e0.y) * 0.125f, 1e-3f);
    EXPECT_NEAR(cam.eye.z, e0.z + (35 - e0.z) * 0.125f, 1e-3f);
  });
}

TEST_F(FollowTest, TargetModeSwingsTheEyeOntoTheTargetLineAndPausesCorrections) {
  scene([&] {
    Character c;
    c.free_run = 0;
    c.place(16, 0, 32);
    Character target;
    target.place(16, 0, 24);  // 8 along -z from the character
    VmActor* kept = VmControlActor::user_control_target;
    VmControlActor::user_control_target = &target;
    NoticeModeHeight = -1.0f;
    qedb.SetProjection(350);
    // The eye stands almost straight behind the camera's look-at on the target's side.
    look({16.3f, -2, 22}, {16, -1, 28});
    const float D = 8.0f, k = 0.35f, near_d = (7.2f + 0.125f * D) * k, far_d = (8.6f + 0.125f * D) * k;
    const float limit = std::atan(4.0f / (D + near_d));
    // The angle between the eye seen from the look-at and the line from target to character
    // (+z).
    auto angle = [&] {
      const float e[3] = {cam.eye.x - cam.at.x, cam.eye.y - cam.at.y, cam.eye.z - cam.at.z};
      return std::acos(e[2] / std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]));
    };
    EXPECT_GT(angle(), 2.5f);
    cam.Follow(&c);
    EXPECT_EQ(c.free_run, 0) << "the mode is restored";
    EXPECT_EQ(TransModeTimer, 20.0f);
    // The look-at stays on the midpoint of target (y -1) and the character's front point
    // (y -1).
    EXPECT_NEAR(cam.at.z, 28.0f, 1e-4f);
    // One frame swings the eye onto the limit; the distance step then adds along the
    // direction it had before the swing, so it settles over a few frames.
    EXPECT_LT(angle(), limit + 0.05f);
    frames(c, 40);
    EXPECT_LE(angle(), limit + 1e-3f) << "within the limit of the target-to-character line";
    EXPECT_GT(cam.eye.z, cam.at.z) << "swung round to the character's side";
    const float L = dist(cam.eye, cam.at);
    EXPECT_GE(L, D / 2 + near_d - 1e-3f);
    EXPECT_LE(L, D / 2 + far_d + 1e-3f);
    // While the timer runs a free-run frame ignores the stick.
    VmControlActor::user_control_target = kept;
    c.free_run = 1;
    pad.pad[0].rx = 255;
    const VECTOR e0 = cam.eye;
    cam.Follow(&c);
    EXPECT_NEAR(std::atan2(cam.eye.z - cam.at.z, cam.eye.x - cam.at.x),
                std::atan2(e0.z - cam.at.z, e0.x - cam.at.x), 0.05f);
    NoticeModeHeight = 0.0f;
  });
}

}  // namespace follow_camera_test
