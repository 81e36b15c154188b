// The sample installation's own character (race 1, model 0 in every slot) built by the set-up
// from the sample's files: every slot connected, the figure's skeleton and meshes, the traits
// its part files give, and the motion files its standard request asks for.
#include <gtest/gtest.h>

#include "main/actor/skeleton_actor.h"
#include "tests/main/actor/skeleton_fixture.h"
#include "tools/mkdata/sample.h"

namespace skeleton_sample_test {

using namespace skeltest;

class SampleCharacterTest : public SkeletonTest {};

TEST_F(SampleCharacterTest, TheOwnCharactersFilesBuildTheWholeFigure) {
  for (auto& [n, bytes] : mkdata::gameFiles())
    if (n >= mkdata::kOwnSkeletonFile) install(n, bytes);
  world([&] {
    float v[4] = {16.0f, 0.0f, -24.0f, 1.0f};
    VmAtelBuff* b = buffer(0, 1);
    auto* a = new VmSkeletonActor(v, b, 0u);
    b->actp = a;
    settle();
    a->ReadMotionPackPolling();  // served once all nine slots are connected
    settle();

    EXPECT_EQ(a->is_setup_done, 0x1FFu);
    PaObject* o = a->obj;
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->GetSkdp(), nullptr);
    EXPECT_EQ(o->GetSkdp()->GetNbElem(), 20);
    // Eight meshes (slot 8's file is empty), the weapons under their part names.
    int meshes = 0, weapons = 0;
    for (int i = 0; i < o->GetNbSlots(); ++i) {
      if (!o->GetOsmp(i)) continue;
      ++meshes;
      const u32 id = o->GetOsmResId(i);
      if (id == datapack::resName("wep0") || id == datapack::resName("wep1")) ++weapons;
    }
    EXPECT_EQ(meshes, 8);
    EXPECT_EQ(weapons, 2);
    // Traits: waist type 0 from the body, the boots' footsteps, an off-hand that is neither
    // shield nor weapon, scale 1.
    EXPECT_EQ(a->cib.waist_type, 0);
    EXPECT_EQ(a->cib.material_foot, 1);
    EXPECT_EQ(a->cib.size_foot, 1);
    EXPECT_EQ(a->cib.amot_wep0, 0);
    EXPECT_EQ(a->cib.is_shield, 0);
    EXPECT_EQ(a->is_2sword, 0);
    EXPECT_FLOAT_EQ(a->scale, 1.0f);
    // The standard request: the normal waist file, then the upper body.
    std::vector<int> motion_files;
    for (PaResfList* n = a->mod_resf; n; n = static_cast<PaResfList*>(n->next)) motion_files.push_back(n->dvdno);
    EXPECT_EQ(motion_files, (std::vector<int>{mkdata::kOwnWaistMotions, mkdata::kOwnStandardMotions}));
    EXPECT_EQ(a->IsReadCompleteResList(), 1);
    // The talking mouth the speech step looks for among the character's motions.
    EXPECT_NE(a->ReverseFindRes(QeResource::Mod, SklFourCC("mou4"), 0xFFFFFFFFu, 0), nullptr);
    // Only the empty slot-8 file warns (it holds no mesh).
    EXPECT_EQ(warnings().find("!Warning:"), warnings().rfind("!Warning:")) << warnings();
    EXPECT_NE(warnings().find("[9396]"), std::string::npos) << warnings();
    delete b;
  });
}

}  // namespace skeleton_sample_test
