// The player camera: the view matrix from eye, look-at, roll and shake; the motion test the
// display swap asks before it takes a new matrix; the shake's decay frame by frame; the
// writers that refuse a degenerate view.
#include "main/actor/camera_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/collision_actor.h"
#include "main/actor/control_actor.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/pad.h"
#include "main/render/db.h"
#include "tests/main/actor/no_heaps.h"

namespace camera_manager_test {

class CameraManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cm.Init();
    qedb.neck = 1;
  }
  void TearDown() override {
    qedb.camera_man = nullptr;
    is_moving_livecam = 0;
    VmActor::control_actor = nullptr;
  }
  // The camera-space image of a world point.
  static void toView(const MATRIX& m, const float* p, float* out) {
    for (int c = 0; c < 3; ++c) out[c] = p[0] * m.mat[0][c] + p[1] * m.mat[1][c] + p[2] * m.mat[2][c] + m.mat[3][c];
  }
  const actortest::NoHeaps heaps;  // the actors here are made off any console
  QeCameraManager cm;
};

TEST_F(CameraManagerTest, InitPutsTheEyeAboveTheOriginLookingAlongZWithProjection350) {
  qedb.SetProjection(512.0f);
  cm.Init();
  EXPECT_EQ(cm.eye.y, -1.7f);
  EXPECT_EQ(cm.eye.w, 1.0f);
  EXPECT_EQ(cm.at.z, 1.0f);
  EXPECT_EQ(cm.at.y, -1.7f);
  EXPECT_EQ(qedb.scrz, 350.0f);
}

// Camera space: x right, y down (world +y), z along the view; the eye is the origin.
TEST_F(CameraManagerTest, ViewMatrixMapsEyeToOriginAndLookAtOntoZ) {
  struct Case {
    const char* what;
    float eye[4], at[4], roll;
    float probe[4];     // a world point
    float expect[3];    // its camera-space image
  } cases[] = {
      {"along +z", {0, -1.7f, 0, 1}, {0, -1.7f, 5, 1}, 0, {0, -1.7f, 5, 1}, {0, 0, 5}},
      {"along +x: +z is to the left", {0, 0, 0, 1}, {3, 0, 0, 1}, 0, {0, 0, 1, 1}, {-1, 0, 0}},
      {"a point below is down the screen", {0, 0, 0, 1}, {0, 0, 4, 1}, 0, {0, 1, 4, 1}, {0, 1, 4}},
      {"a quarter roll turns down the screen to the left", {0, 0, 0, 1}, {0, 0, 4, 1}, 3.1415927f / 2, {0, 1, 4, 1},
       {-1, 0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cm.SetEye(c.eye);
    cm.SetAt(c.at);
    cm.roll = c.roll;
    float v[3];
    toView(*cm.MakeMatrix(), c.probe, v);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], c.expect[i], 1e-5f) << i;
  }
}

TEST_F(CameraManagerTest, ShakeTiltsTheViewByOffsetTimesGain) {
  const float at[4] = {0, -1.7f, 4, 1};
  cm.SetAt(at);
  cm.vib_v = 0.5f;
  cm._vib_g = 1.5f;
  // The view direction (0, 0, 1) gains 0.75 in y before it is normalised again.
  const float ahead[4] = {0, -1.7f + 0.75f, 1, 1};
  float v[3];
  toView(*cm.MakeMatrix(), ahead, v);
  EXPECT_NEAR(v[0], 0.0f, 1e-5f);
  EXPECT_NEAR(v[1], 0.0f, 1e-5f);
  EXPECT_GT(v[2], 0.0f);
}

TEST_F(CameraManagerTest, MovingOnlyWhenSomethingChangedSinceTheFrameMatrixOrWhileShaking) {
  cm.GetFrameMatrix();
  EXPECT_EQ(cm.IsMoving(), 0) << "a still camera keeps the renderer's matrix";
  struct Case {
    const char* what;
    void (*change)(QeCameraManager&);
  } cases[] = {
      {"eye", [](QeCameraManager& c) { c.eye.x += 0.001f; }},
      {"look-at", [](QeCameraManager& c) { c.at.y -= 0.001f; }},
      {"roll", [](QeCameraManager& c) { c.roll = 0.1f; }},
      {"shake offset", [](QeCameraManager& c) { c.vib_v = 0.01f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QeCameraManager before = cm;
    c.change(cm);
    EXPECT_EQ(cm.IsMoving(), 1);
    cm.vib_v = 0.0f;
    cm.GetFrameMatrix();
    EXPECT_EQ(cm.IsMoving(), 0);
    cm = before;
    cm.GetFrameMatrix();
  }
}

TEST_F(CameraManagerTest, ShakeOfPowerOneFallsToZeroThenCrossesAndShrinks) {
  cm.Shake(1.0f);
  EXPECT_EQ(cm.vib_v, 1.0f);
  EXPECT_EQ(cm.vib_g, 0.125f);
  EXPECT_EQ(cm._vib_g, 1.0f);
  for (int f = 1; f <= 8; ++f) cm.OnMove();
  EXPECT_EQ(cm.vib_v, 0.0f) << "0 is not below 0: no crossing on the eighth frame";
  EXPECT_EQ(cm.vib_g, 0.125f);
  cm.OnMove();  // 0 takes the rising branch: 0.125 is a crossing
  EXPECT_FLOAT_EQ(cm.vib_v, 0.1075f);
  EXPECT_FLOAT_EQ(cm.vib_g, 0.0134375f);
  EXPECT_GE(cm._vib_g, 1.0f);
  EXPECT_LT(cm._vib_g, 2.0f);
}

TEST_F(CameraManagerTest, ShakeStepsByElapsedFramesCappedAtEightAndEndsWhenTiny) {
  cm.Shake(1.0f);
  qedb.neck = 20;
  cm.OnMove();
  EXPECT_EQ(cm.vib_v, 0.0f) << "eight frames' worth at most";
  // A crossing with offset and speed both under 0.0001 ends the shake.
  cm.vib_v = 0.00005f;
  cm.vib_g = 0.00008f;
  qedb.neck = 1;
  cm.OnMove();
  EXPECT_EQ(cm.vib_v, 0.0f);
  EXPECT_EQ(cm.vib_g, 0.0f);
  cm.OnMove();
  EXPECT_EQ(cm.vib_v, 0.0f) << "a still camera stays still";
}

TEST_F(CameraManagerTest, SetAtRefusesTheEyeItselfAndPointsGetWOne) {
  const float p[4] = {1, 2, 3, 7};
  cm.SetAt(p);
  EXPECT_EQ(cm.at.x, 1.0f);
  EXPECT_EQ(cm.at.w, 1.0f);
  const float e[4] = {cm.eye.x, cm.eye.y, cm.eye.z, 0};
  cm.SetAt(e);
  EXPECT_EQ(cm.at.z, 3.0f) << "a look-at on the eye is refused";
  cm.SetEye(p);
  EXPECT_EQ(cm.eye.w, 1.0f);
}

TEST_F(CameraManagerTest, FrontAndCloseUpAlongTheLineOfSight) {
  const float eye[4] = {0, 0, 0, 1}, at[4] = {0, 0, 10, 1};
  cm.SetEye(eye);
  cm.SetAt(at);
  float f[4];
  cm.GetFront(f, 4.0f);
  EXPECT_FLOAT_EQ(f[2], 4.0f);
  EXPECT_EQ(f[3], 1.0f);
  cm.CloseUp(3.0f);
  EXPECT_FLOAT_EQ(cm.eye.z, 7.0f);
  EXPECT_EQ(cm.at.z, 10.0f);
}

TEST_F(CameraManagerTest, DirectionIsTheDisplayCamerasHeading) {
  QeCameraManager shown;
  const float at[4] = {5, -1.7f, 0, 1};  // looking along +x
  shown.SetAt(at);
  shown.MakeMatrix();
  qedb.camera_man = &shown;
  cm.MakeMatrix();  // along +z: not the one asked
  EXPECT_NEAR(cm.GetDirection(), std::atan2(shown.mtx.mat[2][2], shown.mtx.mat[2][0]), 1e-6f);
  EXPECT_NE(cm.GetDirection(), std::atan2(cm.mtx.mat[2][2], cm.mtx.mat[2][0]));
}

TEST_F(CameraManagerTest, CameraPosIsTheEyeInTheActorsFrame) {
  VmActor a;
  a.GetPos()[0] = 10.0f;
  a.GetPos()[2] = 0.0f;
  a.GetDir()[1] = 3.1415927f / 2;  // a quarter turn about y
  const float eye[4] = {10, -2, 4, 1};
  cm.SetEye(eye);
  float p[4];
  cm.GetCameraPos(p, &a);
  // Facing a quarter turn the actor looks along world -z (local +x is forward), so an eye 4
  // along world +z is 4 behind it.
  EXPECT_NEAR(p[0], -4.0f, 1e-5f);
  EXPECT_NEAR(p[1], -2.0f, 1e-5f);
  EXPECT_NEAR(p[2], 0.0f, 1e-5f);
}

TEST_F(CameraManagerTest, LiveCameraCarriesTheControlledActor) {
  VmActor a;
  VmActor::control_actor = &a;
  const float p[4] = {3, -1, 2, 1};
  cm.SetEye(p);
  EXPECT_EQ(a.GetPos()[0], 0.0f) << "only while the live camera runs";
  is_moving_livecam = 1;
  cm.SetEye(p);
  EXPECT_EQ(a.GetPos()[0], 3.0f);
  EXPECT_EQ(a.GetPos()[2], 2.0f);
  // The own character: its base, control and collision positions all go there.
  VmCollisionActor own;
  VmActor::control_actor = &own;
  cm.SetEye(p);
  for (const float* q : {static_cast<const float*>(own.VmActor::GetPos()), static_cast<const float*>(own.VmControlActor::pos),
                         static_cast<const float*>(own.pos)}) {
    EXPECT_EQ(q[0], 3.0f);
    EXPECT_EQ(q[1], -1.0f);
    EXPECT_EQ(q[2], 2.0f);
  }
}

// A character whose element points are fixed offsets from its position (or that has none),
// and whose free-run flag the test sets.
class Figure : public VmSkeletonActor {
 public:
  bool has_elems = true;
  int free_run = 1;
  float head_top = -1.8f, waist = -1.0f, eye_center = -1.5f, top = -2.0f;  // local heights
  int GetElem(int eid, float* out) override {
    if (!has_elems) return 0;
    const float* p = GetPos();
    const float y = eid == EID_HEAD_TOP ? head_top : eid == EID_WAIST ? waist : eid == EID_EYE_CENTER ? eye_center
                    : eid == EID_HEIGHT                                                        ? top
                                                                                               : 0.0f;
    out[0] = p[0], out[1] = p[1] + y, out[2] = p[2], out[3] = 1.0f;
    return 1;
  }
  void IsFreeRun(char on) override { free_run = on; }
  int IsFreeRun() override { return free_run; }
  void place(float x, float y, float z, float heading = 0.0f) {
    float* p = GetPos();
    p[0] = x, p[1] = y, p[2] = z, p[3] = 1.0f;
    GetDir()[1] = heading;
    VmActor::dir[1] = heading;  // the head look turns from the base direction
  }
};

class FirstPersonTest : public CameraManagerTest {
 protected:
  void SetUp() override {
    CameraManagerTest::SetUp();
    QeCameraManager::eye_z = QeCameraManager::eye_y = 0.0f;
    VmActor::emulate_game_status = 0;
    enable_user_control_camera = 1;
    std::memset(&pad.pad[0], 0, sizeof pad.pad[0]);
    pad.pad[0].rx = pad.pad[0].ry = 128;
  }
  void TearDown() override {
    CameraManagerTest::TearDown();
    VmActor::emulate_game_status = 0;
    VmControlActor::is_first_person_view = 0;
    std::memset(&pad.pad[0], 0, sizeof pad.pad[0]);
  }
};

TEST_F(FirstPersonTest, EyeHeightByStatus) {
  struct Case {
    const char* what;
    s32 status;
    float head_top, waist;
    float eye_y;  // for a character standing at y = 1
  } cases[] = {
      {"standing: 0.91 of the height point", 0, -1.8f, -1.0f, 1.0f + 0.91f * -2.0f},
      {"riding", 5, -1.2f, -1.0f, 1.0f - 1.6f + 0.91f * -0.2f},
      {"riding, too high: 2 above", 5, -1.8f, -1.0f, 1.0f - 2.0f},
      {"sitting: the eye point", 47, -1.8f, -1.0f, 1.0f - 1.5f},
      {"camping", 33, -1.8f, -1.0f, 1.0f - 1.5f},
      {"crafting", 44, -1.8f, -1.0f, 1.0f - 1.5f},
      {"in the platform's menu", 7, -1.8f, -1.0f, 1.0f - 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Figure f;
    f.place(4, 1, 2);
    f.head_top = c.head_top;
    f.waist = c.waist;
    VmActor::emulate_game_status = c.status;
    float e[4] = {}, a[4] = {};
    cm.GetOwnViewCamera(&f, e, a);
    EXPECT_NEAR(e[1], c.eye_y, 1e-5f);
    EXPECT_EQ(e[0], 4.0f);
    EXPECT_EQ(e[2], 2.0f);
    // Stick at rest, facing 0: five ahead along +x, 0.25 lower.
    EXPECT_NEAR(a[0], 9.0f, 1e-5f);
    EXPECT_NEAR(a[1], c.eye_y + 0.25f, 1e-5f);
    EXPECT_NEAR(a[2], 2.0f, 1e-5f);
  }
}

TEST_F(FirstPersonTest, WithoutElementPointsFiveAheadAndOneUp) {
  Figure f;
  f.has_elems = false;
  f.place(4, 1, 2, 3.1415927f / 2);  // facing -z
  float e[4] = {}, a[4] = {};
  cm.GetOwnViewCamera(&f, e, a);
  EXPECT_NEAR(a[0], 4.0f, 1e-5f);
  EXPECT_NEAR(a[1], 0.0f, 1e-5f);
  EXPECT_NEAR(a[2], -3.0f, 1e-5f);
  EXPECT_EQ(e[0], 4.0f);
  EXPECT_NEAR(e[1], 0.0f, 1e-5f);
  EXPECT_EQ(e[2], 2.0f);
}

TEST_F(FirstPersonTest, HeadLookEasesAQuarterAFrameAndWrapsTheYaw) {
  Figure f;
  f.place(0, 0, 0, 3.0f);
  pad.pad[0].rx = 255;  // full right: the yaw offset heads for 1.2 * pi / 2
  float e[4], a[4];
  const float full = (127.0f / 128.0f) * 1.2f * 3.1415f / 2.0f;
  cm.GetOwnViewCamera(&f, e, a);
  EXPECT_NEAR(QeCameraManager::eye_y, full / 4, 1e-6f);
  for (int i = 0; i < 60; ++i) cm.GetOwnViewCamera(&f, e, a);
  ASSERT_NEAR(QeCameraManager::eye_y, full, 1e-4f);
  // 3.0 + 1.88 passes 3.1415 and is turned back by 6.283 (not by 2 pi).
  const float yaw = QeCameraManager::eye_y + 3.0f - 6.283f;
  EXPECT_NEAR(a[0] - e[0], 5.0f * std::cos(yaw), 1e-5f);
  EXPECT_NEAR(a[2] - e[2], -5.0f * std::sin(yaw), 1e-5f);
  // Pitch: full down tips the look by up to 0.9 * pi / 2.
  pad.pad[0].rx = 128;
  pad.pad[0].ry = 255;
  for (int i = 0; i < 60; ++i) cm.GetOwnViewCamera(&f, e, a);
  EXPECT_NEAR(QeCameraManager::eye_z, (127.0f / 128.0f) * 0.9f * 3.1415f / 2.0f, 1e-4f);
}

TEST_F(FirstPersonTest, WithATargetOutsideFreeRunTheEyeLooksAtIt) {
  Figure f, t;
  f.place(0, 0, 0);
  t.place(10, 0, 5);
  f.free_run = 0;
  VmActor* kept = VmControlActor::user_control_target;
  VmControlActor::user_control_target = &t;
  NoticeModeHeight = -1.25f;
  float e[4], a[4];
  cm.GetOwnViewCamera(&f, e, a);
  EXPECT_EQ(a[0], 10.0f);
  EXPECT_EQ(a[1], -1.25f);
  EXPECT_EQ(a[2], 5.0f);
  f.free_run = 1;  // free run: the head look again
  cm.GetOwnViewCamera(&f, e, a);
  EXPECT_NEAR(a[0], 5.0f, 1e-5f);
  VmControlActor::user_control_target = kept;
  NoticeModeHeight = 0.0f;
}

TEST_F(FirstPersonTest, StepEasesAnEighthPerElapsedFrameAndPausesTheFollowCamera) {
  Figure f;
  f.place(0, 0, 8);
  const float eye[4] = {0, -1.82f, 0, 1}, at[4] = {0, -1.82f, 10, 1};
  cm.SetEye(eye);
  cm.SetAt(at);
  TransModeTimer = 0.0f;
  qedb.neck = 2;
  cm.SetEye(&f);
  // The first-person eye is (0, -1.82, 8) and looks at (5, -1.57, 8).
  EXPECT_NEAR(cm.eye.z, 8.0f * (1 - 0.875f * 0.875f), 1e-5f);
  EXPECT_NEAR(cm.at.x, 5.0f * (1 - 0.875f * 0.875f), 1e-5f);
  EXPECT_EQ(TransModeTimer, 8.0f);
  enable_user_control_camera = 0;
  const VECTOR e0 = cm.eye;
  cm.SetEye(&f);
  EXPECT_EQ(cm.eye.z, e0.z) << "user camera control off";
  enable_user_control_camera = 1;
}

TEST_F(FirstPersonTest, DefaultCameraBehindTheControlledActor) {
  Figure f;
  f.place(2, 0, 3, 3.1415927f);  // facing -x: behind is +x
  // No controlled actor: the display camera's.
  QeCameraManager shown;
  const float se[4] = {7, -3, 7, 1};
  shown.SetEye(se);
  qedb.camera_man = &shown;
  float e[4], a[4];
  cm.GetDefaultCamera(e, a);
  EXPECT_EQ(e[0], 7.0f);
  EXPECT_EQ(a[2], shown.at.z);
  VmActor::control_actor = &f;
  cm.GetDefaultCamera(e, a);
  EXPECT_NEAR(e[0], 5.0f, 1e-5f);
  EXPECT_NEAR(e[1], 0.0f, 1e-5f) << "the base name point is at the feet";
  EXPECT_NEAR(e[2], 3.0f, 1e-5f);
  EXPECT_EQ(a[0], 2.0f);
  EXPECT_NEAR(a[1], -1.2f, 1e-6f) << "no skeleton: 1.2 above the feet";
  VmControlActor::is_first_person_view = 1;
  cm.GetDefaultCamera(e, a);
  EXPECT_NEAR(e[1], 0.91f * -2.0f, 1e-5f) << "the first-person eye";
}

TEST_F(FirstPersonTest, CameraPosPlacesTheEyeAroundTheActorAndEmptiesTheHistory) {
  Figure f;
  f.place(10, 0, 0, 3.1415927f / 2);  // facing -z
  const float p[4] = {1, 1, 1, 1};
  PosHistory.Add(p, 1);
  const float zero[4] = {0, 0, 0, 1};
  cm.SetCameraPos(zero, &f);
  EXPECT_NEAR(cm.eye.x, 10.0f, 1e-5f);
  EXPECT_NEAR(cm.eye.y, -2.0f, 1e-5f);
  EXPECT_NEAR(cm.eye.z, 4.0f, 1e-5f) << "four behind";
  EXPECT_EQ(cm.at.x, 10.0f);
  EXPECT_EQ(cm.at.y, 0.0f);
  EXPECT_EQ(PosHistory.num, 0);
  EXPECT_FLOAT_EQ(PrevYDelta, 2.0f);
  // An eye given in the actor's space.
  const float side[4] = {0, -1, 3, 1};
  cm.SetCameraPos(side, &f);
  EXPECT_NEAR(cm.eye.x, 13.0f, 1e-5f);
  EXPECT_NEAR(cm.eye.z, 0.0f, 1e-5f);
  // First person: the eye over the feet at the height of the point five ahead, one up.
  VmControlActor::is_first_person_view = 1;
  cm.SetCameraPos(zero, &f);
  EXPECT_NEAR(cm.at.z, -5.0f, 1e-5f);
  EXPECT_NEAR(cm.at.y, -1.0f, 1e-5f);
  EXPECT_NEAR(cm.eye.y, -1.0f, 1e-5f);
  EXPECT_EQ(cm.eye.z, 0.0f);
  EXPECT_EQ(PrevYDelta, 0.0f);
}

}  // namespace camera_manager_test
