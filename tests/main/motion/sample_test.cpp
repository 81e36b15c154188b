// The sample installation's model files open through the model library and play: monster 0's
// model file, and the own character's skeleton and standard motions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>

#include "main/motion/pa_object.h"
#include "tests/main/motion/motion_fixture.h"
#include "tools/mkdata/sample.h"

namespace {

using motiontest::R;

struct SampleActor : PaMotionActor {
  int GetMotStop() override { return 0; }
};

TEST(SampleModel, MonsterZerosFileOpensAndPlays) {
  const std::vector<u8> file = mkdata::gameFiles().at(mkdata::kSampleModelFile);
  motiontest::run([&] {
    QeResourceFile* f = restest::open(file);
    ASSERT_NE(f, nullptr);
    auto* skd_res = static_cast<QeSkdRes*>(f->FindResourceMine(R::Skd, 0)->GetMaster());
    PaSKD* skd = skd_res->GetSkd();
    ASSERT_NE(skd, nullptr);
    EXPECT_EQ(skd->GetNbElem(), 7);
    EXPECT_EQ(skd->GetFlipNo(3), 4);
    auto* cib = static_cast<QeCibRes*>(f->FindResourceMine(R::Cib, 0)->GetMaster());
    EXPECT_FLOAT_EQ(cib->GetCib().GetScale(3), 1.5f);

    SampleActor a;
    PaMotionMan man;
    ASSERT_NE(man.Append(&a, motiontest::entry(f, R::Mod, "idl0"), 1, 1, 0, 1, 8, 0, 0, 0), nullptr);
    ASSERT_NE(man.Append(&a, motiontest::entry(f, R::Mod, "bow3"), 1, 1, 1, 1, 8, 3, 0, 0), nullptr);
    PaCreateElemBufBldLay();
    PaElem pose[7];
    u8 flg[7] = {1, 1, 1, 1, 1, 1, 1};
    float bend = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
      for (int l = 0; l < PaMotionMan::kLayers; ++l) man.motionQueList[l].CheckStatusQue(&a, l);
      for (int l = 0; l < PaMotionMan::kLayers; ++l) man.motionQueList[l].UpdateFrame(&a, l);
      ASSERT_EQ(man.CalcMotion(pose, 7, flg), 1);
      if (frame == 7) bend = pose[1].qrot.fv[2];  // the bow's deepest key, 4 of 8
    }
    // Layer 3's bow owns the spine over layer 0's sway while it plays.
    EXPECT_NEAR(bend, std::sin(0.3f), 1e-3f);
    // The bow played once and faded out; the sway goes on.
    EXPECT_EQ(man.motionQueList[3].GetNbQue(), 0);
    EXPECT_EQ(man.motionQueList[0].GetNbQue(), 1);
    PaDestroyElemBufBldLay();
    for (PaMotionQueList& l : man.motionQueList) l.DeleteAll();
    EXPECT_EQ(motiontest::printed(), "");
    EXPECT_TRUE(f->Release());
  });
}

}  // namespace

namespace {

// The actor's element point numbers the figure must carry.
enum Eid : int {
  EID_WAIST = 1, EID_NAME, EID_NECK, EID_LOOK_AT, EID_HEAD_TOP, EID_EYE_CENTER, EID_CHEST, EID_R_FOOT, EID_L_FOOT,
  EID_R_HAND, EID_L_HAND, EID_HEIGHT, EID_DAM_N, EID_DAM_NW = 20, EID_REACH_A = 25, EID_EMPTY1 = 44,
  EID_L_WEPON_JOINT = 126, EID_R_WEPON_JOINT = 127
};

struct ObjectDeleter {
  void operator()(PaObject* o) const { delete o; }
};

// The own character's skeleton file: the 20-element figure in mirror pairs, the points, boxes
// and limits the game reads, scale bytes of 1.0, and its blink.
TEST(SampleOwnCharacter, SkeletonFileCarriesTheFigureItsPointsAndItsBlink) {
  const std::vector<u8> file = mkdata::gameFiles().at(mkdata::kOwnSkeletonFile);
  motiontest::run([&] {
    QeResourceFile* f = restest::open(file);
    ASSERT_NE(f, nullptr);
    PaSKD* skd = static_cast<QeSkdRes*>(f->FindResourceMine(R::Skd, 0)->GetMaster())->GetSkd();
    ASSERT_NE(skd, nullptr);
    ASSERT_EQ(skd->GetNbElem(), 20);
    for (int e = 0; e < 20; ++e) {
      const int m = skd->GetFlipNo(e);
      if (m != 0) {
        EXPECT_EQ(skd->GetFlipNo(m), e) << "mirror pairs go both ways: " << e;
      }
    }
    // Every point a part of the game reads lies on an element of the figure with an offset
    // from it (the name point from the feet: above the head top).
    const int points[] = {EID_WAIST,  EID_NAME,   EID_NECK,     EID_LOOK_AT,
                          EID_HEAD_TOP, EID_EYE_CENTER, EID_CHEST, EID_R_FOOT,
                          EID_L_FOOT, EID_R_HAND, EID_L_HAND, EID_HEIGHT,
                          EID_REACH_A, EID_EMPTY1, EID_R_WEPON_JOINT,
                          EID_L_WEPON_JOINT};
    for (int p : points) {
      const PaEid eid = skd->GetEid(p);
      EXPECT_EQ(eid.eidno, p);
      EXPECT_LT(eid.elemno, 20);
    }
    EXPECT_LT(skd->GetEid(EID_NAME).trans[1], -200);
    for (int d = EID_DAM_N; d <= EID_DAM_NW; ++d) {
      const PaEid eid = skd->GetEid(d);
      EXPECT_EQ(eid.eidno, d);
      EXPECT_NEAR(std::hypot(eid.trans[0], eid.trans[2]), 35.0, 1.0) << d;
    }
    // Standing, battle and lying boxes: each a real volume, the lying one low and long.
    for (int b = 0; b < 3; ++b) {
      const PaBoundingBox box = skd->GetBoundingBoxTab(b);
      EXPECT_LT(box.top, box.bottom) << b;
      EXPECT_GT(box.left, box.right) << b;
      EXPECT_GT(box.front, box.back) << b;
      EXPECT_GT(skd->GetElemLimitTab(b).dis, 0.0f) << b;
    }
    EXPECT_GT(skd->GetBoundingBoxTab(2).front - skd->GetBoundingBoxTab(2).back,
              skd->GetBoundingBoxTab(2).bottom - skd->GetBoundingBoxTab(2).top);
    auto* cib = static_cast<QeCibRes*>(f->FindResourceMine(R::Cib, 0)->GetMaster());
    for (int size = 0; size < 4; ++size) EXPECT_FLOAT_EQ(cib->GetCib().GetScale(size), 1.0f);
    EXPECT_NE(static_cast<QeModRes*>(motiontest::entry(f, R::Mod, "eye3")->GetMaster())->GetMod(), nullptr);
    EXPECT_EQ(motiontest::printed(), "");
    EXPECT_TRUE(f->Release());
  });
}

// The standard motions on the figure: walking and running lift each foot and set it down
// again (the touch-downs the footsteps listen for) and swing the hands; standing keeps both
// soles on the ground.
TEST(SampleOwnCharacter, WalkAndRunLiftAndSetDownTheFeetIdleStands) {
  const std::map<int, mkdata::Bytes> files = mkdata::gameFiles();
  motiontest::run([&] {
    QeResourceFile* skf = restest::open(files.at(mkdata::kOwnSkeletonFile));
    QeResourceFile* motions = restest::open(files.at(mkdata::kOwnStandardMotions));
    ASSERT_NE(skf, nullptr);
    ASSERT_NE(motions, nullptr);
    struct Case {
      const char* id;
      int touchdowns;  // at least, per foot over 240 display frames
      float hand_swing;
    };
    for (const Case& k : {Case{"idl0", 0, 0.0f}, Case{"wlk0", 2, 0.2f}, Case{"run0", 3, 0.3f}}) {
      SCOPED_TRACE(k.id);
      skf->AddRef(1);  // the object releases one
      std::unique_ptr<PaObject, ObjectDeleter> o(new PaObject);
      o->ConnectSKD(static_cast<QeSkdRes*>(skf->FindResourceMine(R::Skd, 0)->GetMaster()));
      SampleActor a;
      PaMotionMan man;
      ASSERT_NE(man.Append(&a, motiontest::entry(motions, R::Mod, k.id), 1, 1, 0, 1, 1, 0, 0, 0), nullptr);
      PaCreateElemBufBldLay();
      PaElem pose[20];
      u8 flg[20];
      std::fill(std::begin(flg), std::end(flg), 1);
      float last[2] = {0, 0}, lowest = 1.0f, hand_min = 10.0f, hand_max = -10.0f;
      int touchdowns[2] = {0, 0};
      for (int frame = 0; frame < 240; ++frame) {
        for (int l = 0; l < PaMotionMan::kLayers; ++l) man.motionQueList[l].CheckStatusQue(&a, l);
        for (int l = 0; l < PaMotionMan::kLayers; ++l) man.motionQueList[l].UpdateFrame(&a, l);
        for (PaElem& e : pose) e.Init();
        ASSERT_EQ(man.CalcMotion(pose, 20, flg), 1);
        float w[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        o->GetElemWorldMatrix(w, pose, 0, -1, -1);
        o->status |= 2;
        const int feet[2] = {EID_R_FOOT, EID_L_FOOT};
        for (int i = 0; i < 2; ++i) {
          float p[4];
          o->GetElemLocal(feet[i], p);
          if (frame > 0 && last[i] < 0.0f && p[1] >= 0.0f) ++touchdowns[i];
          last[i] = p[1];
          lowest = std::min(lowest, p[1]);
        }
        float h[4];
        o->GetElemLocal(EID_R_HAND, h);
        hand_min = std::min(hand_min, h[0]);
        hand_max = std::max(hand_max, h[0]);
      }
      if (k.touchdowns == 0) {
        EXPECT_GE(lowest, 0.0f) << "a sole left the ground while standing";
      } else {
        EXPECT_GE(touchdowns[0], k.touchdowns);
        EXPECT_GE(touchdowns[1], k.touchdowns);
        EXPECT_GT(hand_max - hand_min, k.hand_swing);
      }
      PaDestroyElemBufBldLay();
      for (PaMotionQueList& l : man.motionQueList) l.DeleteAll();
    }
    EXPECT_EQ(motiontest::printed(), "");
    EXPECT_TRUE(motions->Release());
    EXPECT_TRUE(skf->Release());
  });
}

}  // namespace
