// The player camera: the view matrix from eye, look-at, roll and shake; the motion test the
// display swap asks before it takes a new matrix; the shake's decay frame by frame; the
// writers that refuse a degenerate view.
#include "main/actor/camera_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "main/actor/actor.h"
#include "main/render/db.h"

namespace {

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
}

}  // namespace
