// Camera resources on images the data tools write: the chunk read back and cut to the keys it
// holds, the key walks, playing a camera (single points, two-point moves, splines, the attach
// frame and its recalculation, easing and keyframes), the tasks' ends, the paths a ship map
// samples and the live camera.
#include "main/actor/camera_res.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/camera_manager.h"
#include "main/actor/control_actor.h"
#include "main/effect/keyframe.h"
#include "main/effect/scheduler.h"
#include "main/render/db.h"
#include "main/render/lu_path.h"
#include "main/render/world.h"
#include "tests/main/effect/effect_fixture.h"
#include "tools/datapack/camera.h"
#include "tools/datapack/world.h"

namespace camera_res_test {

using namespace efftest;
using datapack::CameraFile;
using datapack::CameraKey;

CameraKey key(float x, float y, float z, float proj = 350.0f, float roll = 0.0f) {
  CameraKey k;
  k.eye = {x, y, z, proj};
  k.at = {x, y, z + 5.0f, roll};
  return k;
}

// Runs body with the effects, the camera class and an empty actor list; the camera at its
// start and one frame period a frame.
void withCameras(const std::function<void()>& body) {
  withEffects([&] {
    QeCameraInstall();
    VmActor::SysInit();
    master_camera.Init();
    qedb.camera_man = nullptr;
    qedb.neck = 1;
    VmControlActor::is_first_person_view = 0;
    body();
    QeCameraTask::KillAll();
    VmActor::KillAll();
    livecam = nullptr;
    is_moving_livecam = 0;
    VmControlActor::is_first_person_view = 0;
  });
}

// A file "cams" holding each camera under its id.
QeResourceFile* openCameras(const std::vector<std::pair<const char*, CameraFile>>& cams) {
  ResourceImage img;
  img.dir(resName("cams"));
  for (const auto& [id, f] : cams) img.chunk(datapack::kTypeCamera, resName(id), datapack::cameraChunk(f));
  img.end();
  return restest::open(img);
}

QeCamera* cameraOf(QeResourceFile* f, const char* id) {
  QeResource* r = find(f, R::Camera, id);
  return r && r->IsKindOf(&QeCamera::classQeCamera) ? static_cast<QeCamera*>(r) : nullptr;
}

int cameraTasks(const QeRuntimeClass* cls = &QeCameraTask::classQeCameraTask) {
  int n = 0;
  for (QeTask* t = QeTask::top; t; t = t->next) n += t->GetRuntimeClass() == cls;
  return n;
}

void frames(int n) {
  for (int i = 0; i < n; ++i) frame();
}

#define EXPECT_EYE(ex, ey, ez)                       \
  do {                                               \
    EXPECT_NEAR(master_camera.eye.x, (ex), 1e-4f);   \
    EXPECT_NEAR(master_camera.eye.y, (ey), 1e-4f);   \
    EXPECT_NEAR(master_camera.eye.z, (ez), 1e-4f);   \
  } while (0)

// ---- The chunk ------------------------------------------------------------------------------

TEST(CameraRes, ChunkOpensAsCameraResWithItsFieldsAndKeys) {
  withCameras([] {
    CameraFile f;
    f.attach_word = 0x00123451;
    f.recalc_rate = 200;
    f.real_time_attach = f.colligion = f.continue_game_camera = f.key_spline_mode = true;
    f.move_mode = resName("kf01");
    CameraKey k = key(1, 2, 3, 300, 0.5f);
    k.focus_near = -7;
    k.focus_far = 900;
    f.keys = {key(0, 0, 0), k};
    QeResourceFile* file = openCameras({{"cam0", f}});
    QeCamera* c = cameraOf(file, "cam0");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetRuntimeClass(), &QeCameraRes::classQeCameraRes);
    EXPECT_EQ(c->attach_data.word, 0x00123451u);
    EXPECT_EQ(c->GetKeyNum(), 2);
    EXPECT_EQ(c->GetRecalcRate(), 200);
    EXPECT_TRUE(c->IsRealTimeAttach());
    EXPECT_FALSE(c->IsAutoFocus());
    EXPECT_TRUE(c->IsColligion());
    EXPECT_FALSE(c->IsContinueCamera());
    EXPECT_TRUE(c->IsContinueGameCamera());
    EXPECT_TRUE(c->IsKeySplineMode());
    EXPECT_EQ(c->GetMoveMode(), resName("kf01"));
    float e[4], a[4];
    c->GetKey(1).GetEye(e);
    c->GetKey(1).GetAt(a);
    EXPECT_EQ(e[1], 2.0f);
    EXPECT_EQ(e[3], 300.0f);
    EXPECT_EQ(a[2], 8.0f);
    EXPECT_EQ(a[3], 0.5f);
    EXPECT_EQ(c->GetKey(1).GetKeyFrame(), 1.0f);
    EXPECT_EQ(c->GetKey(1).GetFocusNear(), -7);
    EXPECT_EQ(c->GetKey(1).GetFocusFar(), 900);
    close(file);
  });
}

// A key count beyond the chunk is cut to the keys it holds; chunks shorter than the fixed
// fields read as zeros there.
TEST(CameraRes, KeyCountIsCutToTheKeysTheChunkHolds) {
  struct Case {
    const char* what;
    int keys;
    int stored;
    std::size_t cut_bytes;  // payload bytes dropped from the end
    int expect;
  } cases[] = {
      {"as stored", 3, 3, 0, 3},
      {"fewer named than held", 3, 1, 0, 1},
      {"more named than held", 2, 200, 0, 2},
      {"no keys, some named", 0, 5, 0, 0},
      {"half a key held", 2, 2, 32, 1},
      {"only the attach word", 0, 9, 16, 0},
  };
  withCameras([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      CameraFile f;
      for (int i = 0; i < k.keys; ++i) f.keys.push_back(key(static_cast<float>(i), 0, 0));
      f.key_num = static_cast<u8>(k.stored);
      std::vector<u8> payload = datapack::cameraChunk(f);
      payload.resize(payload.size() - k.cut_bytes);
      ResourceImage img;
      img.dir(resName("cams")).chunk(datapack::kTypeCamera, resName("cam0"), payload).end();
      QeResourceFile* file = restest::open(img);
      QeCamera* c = cameraOf(file, "cam0");
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->GetKeyNum(), k.expect);
      EXPECT_LE(c->GetKeyNum(), c->GetKeyCapacity());
      // Playing it reads only those keys.
      c->ExportCamera();
      if (k.expect > 0) EXPECT_EYE(0.0f, 0.0f, 0.0f);
      c->Execute(nullptr, 20, nullptr, nullptr);
      frames(3);
      QeCameraTask::KillAll();
      close(file);
    }
  });
}

// ---- Key walks ------------------------------------------------------------------------------

TEST(CameraRes, KeyWalksFollowKeyframesInsideTheKeyCount) {
  withCameras([] {
    CameraFile f;
    f.keys = {key(0, 0, 0), key(1, 0, 0), key(2, 0, 0), key(3, 0, 0)};
    f.keys[2].keyframe = 0.0f;  // breaks the chain back from key 2 and 3
    f.key_num = 4;
    QeResourceFile* file = openCameras({{"cam0", f}});
    QeCamera* c = cameraOf(file, "cam0");
    ASSERT_NE(c, nullptr);
    struct Case {
      int index;
      int prev, next;  // -1: none
      bool parent;     // GetParent finds the camera
    } cases[] = {
        {0, -1, 1, true}, {1, 0, 2, true}, {2, -1, 3, false}, {3, 2, -1, false}, {4, -1, -1, false},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.index);
      QeCameraKey at = c->GetKey(k.index), other(nullptr, 0);
      EXPECT_EQ(at.GetPrev(&other) ? other.GetIndex() : -1, k.prev);
      EXPECT_EQ(at.GetNext(&other) ? other.GetIndex() : -1, k.next);
      EXPECT_EQ(at.GetParent(), k.parent ? c : nullptr);
    }
    close(file);
  });
}

// ---- Playing --------------------------------------------------------------------------------

// A single point with life 0 is put on the camera at once, in the attach frame: case 1 is the
// caster's position turned to its heading.
TEST(CameraTask, SinglePointWithoutLifeIsExportedInTheAttachFrame) {
  withCameras([] {
    CameraFile f;
    f.attach_word = 1;  // the caster's point
    f.keys = {key(1, -2, 0, 300, 0.25f)};
    QeResourceFile* file = openCameras({{"cam0", f}});
    QeCamera* c = cameraOf(file, "cam0");
    auto* actor = new VmActor();
    actor->pos[0] = 10.0f;
    actor->pos[2] = 5.0f;
    EXPECT_EQ(c->Execute(nullptr, 0, actor, nullptr), nullptr);
    EXPECT_EQ(cameraTasks(), 0);
    EXPECT_EYE(11.0f, -2.0f, 5.0f);
    EXPECT_NEAR(master_camera.at.z, 10.0f, 1e-4f);
    EXPECT_EQ(master_camera.roll, 0.25f);
    EXPECT_EQ(qedb.scrz, 300.0f);
    delete actor;
    close(file);
  });
}

// Two points make a table, not splines, and move linearly through it unless eased; with
// continue_camera the first is the current camera.
TEST(CameraTask, TwoPointMovesFromTheCurrentCameraOrBetweenTwoKeys) {
  struct Case {
    const char* what;
    bool cont;
    int mode;
    float expect_x;  // after 5 of 10 frames
  } cases[] = {
      {"two keys, linear", false, MOVE_LINER, 5.0f},
      {"from the camera, linear", true, MOVE_LINER, 5.0f},
      {"from the camera, fast then slow", true, MOVE_FAST_SLOW, 10.0f * std::sin(6.283f * 0.5f / 4.0f)},
      {"two keys, slow then fast", false, MOVE_SLOW_FAST, 10.0f * (1.0f - std::cos(6.283f * 0.5f / 4.0f))},
  };
  withCameras([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      master_camera.Init();
      const float start[4] = {0.0f, -1.0f, 0.0f, 1.0f};
      master_camera.SetEye(start);
      CameraFile f;
      f.continue_camera = k.cont;
      f.move_mode = static_cast<u32>(k.mode);
      if (!k.cont) f.keys.push_back(key(0, -1, 0));
      f.keys.push_back(key(10, -1, 0, 200, 1.0f));
      QeResourceFile* file = openCameras({{"cam0", f}});
      QeCamera* c = cameraOf(file, "cam0");
      QeCameraTask* t = c->Execute(nullptr, 10, nullptr, nullptr);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->GetPointNum(), 2);
      EXPECT_NE(t->vtx_tbl, nullptr);
      EXPECT_EQ(t->eye_spline, nullptr);
      frames(5);
      EXPECT_NEAR(master_camera.eye.x, k.expect_x, 1e-3f);
      frames(5);
      // The end is the easing's value at 1 (with 6.283 for a turn, slow-fast stops short).
      const float end = Smooth(1.0f, k.mode);
      EXPECT_EYE(10.0f * end, -1.0f, 0.0f);
      EXPECT_NEAR(master_camera.roll, end, 1e-5f);
      EXPECT_NEAR(qedb.scrz, 350.0f + (200.0f - 350.0f) * end, 1e-3f);
      EXPECT_EQ(cameraTasks(), 1);
      frame();  // life below 0: the task ends, the camera stays
      EXPECT_EQ(cameraTasks(), 0);
      EXPECT_EYE(10.0f * end, -1.0f, 0.0f);
      close(file);
    }
  });
}

// Three points and more run through splines that pass every key at its chord-length knot.
TEST(CameraTask, SplinesPassTheKeysAndEndAtTheLast) {
  withCameras([] {
    CameraFile f;
    f.keys = {key(0, 0, 0, 300), key(2, 0, 0, 320), key(4, 0, 0, 340)};
    QeResourceFile* file = openCameras({{"cam0", f}});
    QeCameraTask* t = cameraOf(file, "cam0")->Execute(nullptr, 10, nullptr, nullptr);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->eye_spline, nullptr);
    EXPECT_EQ(t->vtx_tbl, nullptr);
    EXPECT_EQ(t->projection_spline, nullptr);
    EXPECT_EQ(t->eye_spline->N, 3);
    frames(5);  // t = 0.5, the middle key's knot
    EXPECT_EYE(2.0f, 0.0f, 0.0f);
    EXPECT_NEAR(master_camera.at.z, 5.0f, 1e-4f);
    frames(5);
    EXPECT_EYE(4.0f, 0.0f, 0.0f);
    EXPECT_NEAR(qedb.scrz, 340.0f, 1e-3f);
    close(file);
  });
}

TEST(CameraTask, RepeatedPointIsRaisedBeforeTheTablesAreBuilt) {
  withCameras([] {
    CameraFile f;
    f.keys = {key(1, 2, 3), key(1, 2, 3), key(5, 2, 3)};
    QeResourceFile* file = openCameras({{"cam0", f}});
    QeCameraTask* t = cameraOf(file, "cam0")->Execute(nullptr, 10, nullptr, nullptr);
    ASSERT_NE(t, nullptr);
    for (QeSpline* s : {t->eye_spline, t->at_spline, t->roll_spline}) {
      EXPECT_EQ(s->y[1], s->y[0] + 0.001f);
      EXPECT_EQ(s->x[3], s->x[2]);  // the closing copy of the last point
      EXPECT_EQ(s->y[3], s->y[2]);
      for (int i = 0; i <= 3; ++i) EXPECT_TRUE(std::isfinite(s->p[i])) << i;
    }
    close(file);
  });
}

// continue_game_camera ends the move at the default camera, with the projection of the view
// mode.
TEST(CameraTask, ContinueGameCameraEndsAtTheDefaultCamera) {
  struct Case {
    char first_person;
    float proj;
  } cases[] = {{0, 350.0f}, {1, 280.0f}};
  withCameras([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.proj);
      master_camera.Init();
      VmControlActor::is_first_person_view = k.first_person;
      const float start[4] = {3.0f, -4.0f, 5.0f, 1.0f};
      master_camera.SetEye(start);
      CameraFile f;
      f.continue_game_camera = true;
      f.keys = {key(20, 0, 0, 500, 0.5f)};
      QeResourceFile* file = openCameras({{"cam0", f}});
      cameraOf(file, "cam0")->Execute(nullptr, 4, nullptr, nullptr);
      frames(4);
      // Without a controlled actor the default camera is the camera as it was.
      EXPECT_EYE(3.0f, -4.0f, 5.0f);
      EXPECT_NEAR(qedb.scrz, k.proj, 1e-3f);
      EXPECT_NEAR(master_camera.roll, 0.0f, 1e-5f);
      QeCameraTask::KillAll();
      close(file);
    }
  });
}

// A move without life reaches its end at once (the frame of no time: no 0/0).
TEST(CameraTask, MoveWithoutLifeStandsAtItsEnd) {
  struct Case {
    const char* what;
    int keys;
    bool cont;
  } cases[] = {{"two keys", 2, false}, {"continue and one key", 1, true}, {"three keys", 3, false}};
  withCameras([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      master_camera.Init();
      CameraFile f;
      f.continue_camera = k.cont;
      for (int i = 0; i < k.keys; ++i) f.keys.push_back(key(static_cast<float>(3 * i + 3), -1, 0));
      QeResourceFile* file = openCameras({{"cam0", f}});
      QeCameraTask* t = cameraOf(file, "cam0")->Execute(nullptr, 0, nullptr, nullptr);
      ASSERT_NE(t, nullptr);
      qedb.neck = 0;  // a step of no time leaves life at 0
      frame();
      EXPECT_EYE(static_cast<float>(3 * k.keys), -1.0f, 0.0f);
      qedb.neck = 1;
      frame();
      EXPECT_EQ(cameraTasks(), 0);
      close(file);
    }
  });
}

// The attach frame follows moving actors at recalc_rate / 255 a frame.
TEST(CameraTask, RecalcRateMovesTheFrameTowardsTheActors) {
  struct Case {
    int rate;
    float expect_x;  // the actor moved from 0 to 10 after the start
  } cases[] = {{0, 0.0f}, {51, 2.0f}, {255, 10.0f}};
  withCameras([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.rate);
      CameraFile f;
      f.attach_word = 1;
      f.recalc_rate = static_cast<u8>(k.rate);
      f.keys = {key(0, -1, 0), key(0, -1, 0)};
      QeResourceFile* file = openCameras({{"cam0", f}});
      auto* actor = new VmActor();
      cameraOf(file, "cam0")->Execute(nullptr, 10, actor, nullptr);
      actor->pos[0] = 10.0f;
      frame();
      EXPECT_NEAR(master_camera.eye.x, k.expect_x, 1e-4f);
      delete actor;
      close(file);
    }
  });
}

// Easing by mode, or by a KeyFrame resource the field names (found once, found again after
// the resource list changed); anything else is linear.
TEST(CameraTask, EasingByModeOrKeyFrame) {
  withCameras([] {
    ResourceImage kf;
    kf.dir(resName("keys"))
        .chunk(datapack::fx::kTypeKeyFrame, resName("kf01"), datapack::writeKeyFrame({{0.0f, 0.0f}, {0.5f, 0.9f}, {1.0f, 1.0f}}))
        .end();
    QeResourceFile* keys = restest::open(kf);
    QeKeyFrame* k01 = static_cast<QeKeyFrame*>(find(keys, R::KeyFrame, "kf01"));
    ASSERT_NE(k01, nullptr);
    const float spline03 = QeKeyFrameSpline(k01).GetFrameValue(0.3f);
    struct Case {
      const char* what;
      u32 mode;
      bool spline;
      float expect;  // eased progress at 0.3
    } cases[] = {
        {"linear", MOVE_LINER, false, 0.3f},
        {"fast slow fast", MOVE_FAST_SLOW_FAST, false, std::sin(6.283f * 0.3f / 2.0f) / 2.0f},
        {"slow fast slow", MOVE_SLOW_FAST_SLOW, false, 1.0f - (0.5f + std::cos(6.283f * 0.3f / 2.0f) / 2.0f)},
        {"key frame mode without a resource", MOVE_KEY_FRAME, false, 0.3f},
        {"an id that names nothing", resName("none"), false, 0.3f},
        {"a keyframe", resName("kf01"), false, 0.54f},
        {"a keyframe read as a spline", resName("kf01"), true, spline03},
    };
    for (const auto& k : cases) {
      SCOPED_TRACE(k.what);
      CameraFile f;
      f.move_mode = k.mode;
      f.key_spline_mode = k.spline;
      f.keys = {key(0, 0, 0), key(10, 0, 0)};
      QeResourceFile* file = openCameras({{"cam0", f}});
      QeCameraTask* t = cameraOf(file, "cam0")->Execute(nullptr, 10, nullptr, nullptr);
      ASSERT_NE(t, nullptr);
      frames(3);
      EXPECT_NEAR(master_camera.eye.x, 10.0f * k.expect, 1e-3f);
      EXPECT_NEAR(t->GetT(0.3f), k.expect, 1e-5f);
      QeCameraTask::KillAll();
      close(file);
    }
    // The keyframe's file goes and another with the same id comes: the camera finds the new one.
    CameraFile f;
    f.move_mode = resName("kf01");
    f.keys = {key(0, 0, 0), key(10, 0, 0)};
    QeResourceFile* file = openCameras({{"cam0", f}});
    QeCameraTask* t = cameraOf(file, "cam0")->Execute(nullptr, 10, nullptr, nullptr);
    EXPECT_NEAR(t->GetT(0.5f), 0.9f, 1e-5f);
    keys->Release();
    ResourceImage kf2;
    kf2.dir(resName("key2"))
        .chunk(datapack::fx::kTypeKeyFrame, resName("kf01"), datapack::writeKeyFrame({{0.0f, 0.0f}, {0.5f, 0.2f}, {1.0f, 1.0f}}))
        .end();
    QeResourceFile* keys2 = restest::open(kf2);
    EXPECT_NEAR(t->GetT(0.5f), 0.2f, 1e-5f);
    keys2->Release();
    EXPECT_NEAR(t->GetT(0.5f), 0.5f, 1e-5f);
    close(file);
  });
}

TEST(CameraTask, SmoothCurves) {
  struct Case {
    int mode;
    float t, expect;
  } cases[] = {
      {MOVE_LINER, 0.25f, 0.25f},
      {MOVE_FAST_SLOW, 1.0f, std::sin(6.283f / 4.0f)},
      {MOVE_SLOW_FAST, 0.0f, 0.0f},
      {MOVE_FAST_SLOW_FAST, 0.4999f, std::sin(6.283f * 0.4999f / 2.0f) / 2.0f},
      {MOVE_FAST_SLOW_FAST, 0.75f, 1.0f - std::sin(6.283f * 0.75f / 2.0f) / 2.0f},
      {MOVE_SLOW_FAST_SLOW, 0.5f, 1.0f - (0.5f + std::cos(6.283f * 0.5f / 2.0f) / 2.0f)},
      {MOVE_KEY_FRAME, 0.7f, 0.7f},
      {99, 0.7f, 0.7f},
  };
  for (const auto& k : cases) EXPECT_FLOAT_EQ(Smooth(k.t, k.mode), k.expect) << k.mode << " at " << k.t;
}

// ---- Ends -----------------------------------------------------------------------------------

TEST(CameraTask, EndsWithItsActorItsParentOrAKillAndHoldsItsFile) {
  withCameras([] {
    CameraFile f;
    f.keys = {key(0, 0, 0), key(10, 0, 0)};
    QeResourceFile* file = openCameras({{"cam0", f}, {"cam1", f}});
    QeCamera* c0 = cameraOf(file, "cam0");
    QeCamera* c1 = cameraOf(file, "cam1");

    // The caster goes: its task ends, the camera stays where the task left it.
    auto* actor = new VmActor();
    c0->Execute(nullptr, 10, actor, nullptr);
    frames(5);
    delete actor;
    EXPECT_EQ(cameraTasks(), 0);
    frame();
    EXPECT_EYE(5.0f, 0.0f, 0.0f);

    // The parent ends: so does its child.
    auto* parent = new QeParentTask();
    c0->Execute(parent, 10, nullptr, nullptr);
    EXPECT_EQ(cameraTasks(), 1);
    delete parent;
    EXPECT_EQ(cameraTasks(), 0);

    // A camera kills its own tasks; the class kills every task but leaves paths.
    c0->Execute(nullptr, 10, nullptr, nullptr);
    c1->Execute(nullptr, 10, nullptr, nullptr);
    QeCameraPath* path = c0->CraetePath();
    ASSERT_NE(path, nullptr);
    c1->KillAll();
    EXPECT_EQ(cameraTasks(), 1);
    c1->Execute(nullptr, 10, nullptr, nullptr);
    QeCameraTask::KillAll();
    EXPECT_EQ(cameraTasks(), 0);
    EXPECT_EQ(cameraTasks(&QeCameraPath::classQeCameraPath), 1);
    delete path;

    // A playing task keeps the file: released by its owner, it goes when the task ends.
    c0->Execute(nullptr, 2, nullptr, nullptr);
    file->Release();
    EXPECT_NE(QeResource::top, nullptr);
    frames(3);
    EXPECT_EQ(cameraTasks(), 0);
    EXPECT_EQ(QeResource::top, nullptr);
  });
}

// ---- Paths ----------------------------------------------------------------------------------

TEST(CameraPath, ReverseIsTheMirroredTimeLookingBack) {
  withCameras([] {
    CameraFile f;
    f.keys = {key(0, 0, 0), key(4, -1, 2), key(8, 0, 6)};
    QeResourceFile* file = openCameras({{"ship", f}});
    QeCameraPath* path = cameraOf(file, "ship")->CraetePath();
    ASSERT_NE(path, nullptr);
    frame();  // a path does nothing a frame
    EXPECT_EQ(cameraTasks(&QeCameraPath::classQeCameraPath), 1);
    for (float t : {0.0f, 0.3f, 0.8f}) {
      SCOPED_TRACE(t);
      alignas(16) float fm[4][4], rm[4][4], fe[4], re[4];
      path->GetCameraMatrix(fm, fe, 1.0f - t, 2.0f);
      path->GetCameraMatrixReverse(rm, re, t, 2.0f);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(fe[i], re[i], 1e-4f);
      float ax, ay, az;
      path->at_spline->GetSpline(1.0f - t, ax, ay, az);
      const float at[3] = {2 * ax, 2 * ay, 2 * az};
      auto viewZ = [&](const float m[4][4]) { return at[0] * m[0][2] + at[1] * m[1][2] + at[2] * m[2][2] + m[3][2]; };
      const float dist = std::sqrt((at[0] - fe[0]) * (at[0] - fe[0]) + (at[1] - fe[1]) * (at[1] - fe[1]) +
                                   (at[2] - fe[2]) * (at[2] - fe[2]));
      EXPECT_NEAR(viewZ(fm), dist, 1e-3f);
      EXPECT_NEAR(viewZ(rm), -dist, 1e-3f);
    }
    // The map drawer's hook finds the path by its address, and nothing elsewhere.
    alignas(16) float m[4][4], e[4], want[4][4], we[4];
    path->GetCameraMatrix(want, we, 0.4f, 1.0f);
    QeCameraPathMatrix(ee::addr(path), 0.4f, 0, m, e);
    EXPECT_EQ(std::memcmp(m, want, sizeof m), 0);
    EXPECT_EQ(std::memcmp(e, we, sizeof e), 0);
    QeCameraTask* task = cameraOf(file, "ship")->Execute(nullptr, 10, nullptr, nullptr);
    for (u32 addr : {0u, ee::addr(task), ee::addr(path) + 16}) {
      QeCameraPathMatrix(addr, 0.4f, 1, m, e);
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ(m[i][j], i == j ? 1.0f : 0.0f);
        EXPECT_EQ(e[i], i == 3 ? 1.0f : 0.0f);
      }
    }
    delete path;
    close(file);
  });
}

// A ship map ("s_" ids) plays its route camera "c00<path number>", else "c000", through the
// drawer's hooks as start-up sets them; closing the file deletes the path. A path over a camera
// of the map's own file must not hold that file, or the file could never close.
TEST(CameraPath, ShipMapPlaysItsRouteCameraAndTheFileStillCloses) {
  withCameras([] {
    LU_BgHooks h;
    h.path_camera = QeCameraPathMatrix;
    h.make_path = QeCameraMakeMapPath;
    h.delete_path = QeCameraDeleteMapPath;
    LU_SetBgHooks(h);
    LU_WorldInstall();  // maps open as map resources
    MapManager = LU_MapManager{};
    datapack::Mld md;
    md.xsize = md.zsize = 1;
    md.xgrid = md.zgrid = 32;
    md.cells.resize(1);
    CameraFile f;
    f.keys = {key(0, 0, 0), key(4, -1, 2), key(8, 0, 6)};
    struct Case {
      const char* map;
      std::vector<const char*> cams;
      int path_no;
      const char* want;  // the camera the path plays, null for none
    } cases[] = {
        {"s_01", {"c000", "c003"}, 3, "c003"},
        {"s_01", {"c000", "c002"}, 3, "c000"},
        {"s_01", {"c002"}, 3, nullptr},
        {"map0", {"c000"}, 0, nullptr},  // not a ship map
    };
    const int saved_path_no = LU_ship_path_no;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.map) + " " + std::to_string(c.path_no));
      LU_ship_path_no = c.path_no;
      ResourceImage img;
      img.dir(resName("zone"));
      for (const char* id : c.cams) img.chunk(datapack::kTypeCamera, resName(id), datapack::cameraChunk(f));
      img.chunk(R::Mld, resName(c.map), datapack::mldBody(md));
      img.end();
      QeResourceFile* file = restest::open(img);
      ASSERT_NE(file, nullptr);
      QeResource* r = find(file, R::Mld, c.map);
      ASSERT_TRUE(r && r->GetMaster()->IsKindOf(&QeMldRes::classQeMldRes));
      auto* mld = static_cast<QeMldRes*>(r->GetMaster());
      ASSERT_TRUE(mld->IsValid());
      QeCameraPath* path = QeCameraPath::FromAddr(mld->Map()->path_data());
      if (!c.want) {
        EXPECT_EQ(mld->Map()->path_data(), 0u);
      } else {
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->document, cameraOf(file, c.want));
      }
      file->Release();
      EXPECT_EQ(cameraTasks(&QeCameraPath::classQeCameraPath), 0);
      EXPECT_EQ(QeResource::top, nullptr);
    }
    LU_ship_path_no = saved_path_no;
    MapManager = LU_MapManager{};
    LU_SetBgHooks({});
  });
}

// ---- The live camera ------------------------------------------------------------------------

TEST(LiveCam, UnsetDoesNothing) {
  withCameras([] {
    enable_user_control_camera = 1;
    char line[] = "/livecam abcd";
    EXPECT_EQ(StartLiveCam(line, line, 0), 0);
    EXPECT_EQ(is_moving_livecam, 0);
    EXPECT_EQ(VmControlActor::is_first_person_view, 0);
    EXPECT_EQ(enable_user_control_camera, 1);
    is_moving_livecam = 1;
    StopLiveCam();
    EXPECT_EQ(is_moving_livecam, 1);
  });
}

TEST(LiveCam, LoopsTheNamedScheduleAndStopsTheFilesSchedules) {
  struct Case {
    const char* text;
    const char* started;  // null: none
  } cases[] = {
      {"/livecam", "main"},
      {"/livecam ab", "ab  "},
      {"/livecam tour now", "tour"},
      {"/livecam none", nullptr},
  };
  withCameras([&] {
    ResourceImage img;
    img.dir(resName("live"));
    for (const char* id : {"main", "ab  ", "tour"})
      img.chunk(datapack::fx::kTypeScheduler, resName(id), datapack::writeScheduler(0, 5, 0, {}));
    img.end();
    QeResourceFile* file = restest::open(img);
    livecam = file;
    auto running = [] {
      std::string s;
      for (QeSchedulerTask* t = QeSchedulerTask::top_task; t; t = t->next_task) s += restest::name(t->document) + "|";
      return s;
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.text);
      std::vector<char> line(k.text, k.text + std::strlen(k.text) + 1);
      EXPECT_EQ(StartLiveCam(line.data(), line.data(), 0), 0);
      EXPECT_EQ(is_moving_livecam, 1);
      EXPECT_EQ(VmControlActor::is_first_person_view, 1);
      EXPECT_EQ(enable_user_control_camera, 0);
      // One schedule at most: the one just started, looping past its end.
      frames(8);
      EXPECT_EQ(running(), k.started ? std::string(k.started) + "|" : "");
    }
    StopLiveCam();
    EXPECT_EQ(running(), "");
    EXPECT_EQ(is_moving_livecam, 0);
    EXPECT_EQ(enable_user_control_camera, 1);
    livecam = nullptr;
    close(file);
  });
}

}  // namespace camera_res_test
