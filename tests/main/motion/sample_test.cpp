// The sample installation's model file opens through the model library and plays.
#include <gtest/gtest.h>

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
