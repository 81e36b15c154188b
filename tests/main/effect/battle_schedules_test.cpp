// The sample installation's effects: the battle-number schedules each start their own
// generator; the zone file's scenery generators (sparks and a ring) run from its opening, and
// its map schedule flashes the screen.
#include <gtest/gtest.h>

#include "main/core/res_standins.h"
#include "main/render/db.h"
#include "tests/main/effect/effect_fixture.h"
#include "tools/mkdata/sample.h"

namespace {

using namespace efftest;

TEST(BattleSchedules, SampleFileHoldsThreeSchedulesThatStartTheirGenerators) {
  withEffects([] {
    // The number model is the program's, in the system file.
    QeResourceFile* sys = emptyDir();
    QeResource::sys_file = sys;
    QeAddProgramResources(sys);
    QeResourceFile* f = restest::open(mkdata::gameFiles()[mkdata::kBattleSchedules]);
    ASSERT_NE(f, nullptr);
    f->PreSet();
    for (const char* id : {"damv", "curv", "misv"}) {
      SCOPED_TRACE(id);
      auto* s = static_cast<QeScheduler*>(find(f, R::Scheduler, id));
      ASSERT_NE(s, nullptr);
      ASSERT_TRUE(s->IsUsable());
      EXPECT_EQ(s->GetTotalFrame(), 30);
      QeSchedulerTask* t = s->Execute(0, nullptr);
      ASSERT_NE(t, nullptr);
      t->dam_value = 123;
      frame();
      // The generator runs as a clone built by the task.
      QeGenerater* g = QeGenerater::top;
      ASSERT_NE(g, nullptr);
      EXPECT_TRUE(g->IsShadow());
      EXPECT_EQ(g->builder, static_cast<QeObject*>(static_cast<QeTask*>(t)));
      s->KillAll();
      EXPECT_EQ(s->IsMoving(nullptr, nullptr), 0);
      static_cast<QeGenerater*>(g->GetMaster())->DeleteClone(nullptr, nullptr, 0, nullptr);
    }
    EXPECT_TRUE(logged().empty()) << logged();
    f->Release();
    sys->Release();
  });
}

TEST(SampleZoneEffects, SparksAndRingRunFromTheOpeningAndFlashFades) {
  withEffects([] {
    // The ring's model is the program's, in the system file.
    QeResourceFile* sys = emptyDir();
    QeResource::sys_file = sys;
    QeAddProgramResources(sys);
    QeResourceFile* f = restest::open(mkdata::gameFiles()[mkdata::kSampleZoneFile]);
    ASSERT_NE(f, nullptr);
    f->PreSet();
    QeResource* fade = find(f, R::KeyFrame, "fade");
    auto* fall = static_cast<QeGenerater*>(find(f, R::Generater, "fall"));
    auto* ring = static_cast<QeGenerater*>(find(f, R::Generater, "ring"));
    auto* flsh = static_cast<QeScheduler*>(find(f, R::Scheduler, "flsh"));
    ASSERT_TRUE(fade && fall && ring && flsh);
    // The sparks show the sprite "spk0" and fade by "fade"; the ring shows the program's ring.
    EXPECT_EQ(fall->GetModel(), find(f, R::Anm, "spk0"));
    QeCodeTag* alpha = fall->GetCode(static_cast<InitCode>(45));
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->u32At(1), ee::addr(fade));
    ASSERT_NE(ring->GetModel(), nullptr);
    EXPECT_EQ(ring->GetModel()->GetHeader()->type(), static_cast<u32>(R::RingProg));
    // Active from the opening, in the world: two sparks every 5 frames, a ring every 30.
    for (QeGenerater* g : {fall, ring}) {
      EXPECT_TRUE(running(g));
      EXPECT_EQ(g->AttachKind(), 0u);
    }
    for (int i = 0; i < 41; ++i) QeGenerater::SysIdle();
    EXPECT_EQ(elements(fall), 18);
    EXPECT_EQ(elements(ring), 2);
    // The map schedule: bright at its start, neutral after its 30 frames.
    EXPECT_EQ(flsh->GetTotalFrame(), 30);
    ASSERT_NE(flsh->Execute(0, nullptr), nullptr);
    frame();
    EXPECT_EQ(qedb.screen_color[0], 0xFF);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(qedb.screen_color[0], 0x80);
    EXPECT_EQ(flsh->IsMoving(nullptr, nullptr), 0);
    for (const char* word : {"Generater", "Scheduler", "KeyFrame", "Vtx"})
      EXPECT_EQ(logged().find(word), std::string::npos) << logged();
    close(f);
    sys->Release();
  });
}

}  // namespace
