// The sample installation's effects: the battle-number schedules each start their own
// generator; the zone file's scenery generator runs from its opening along its path, and its
// map schedule flashes the screen.
#include <gtest/gtest.h>

#include "main/render/db.h"
#include "tests/main/core/effect/effect_fixture.h"
#include "tools/mkdata/sample.h"

namespace {

using namespace efftest;

TEST(BattleSchedules, SampleFileHoldsThreeSchedulesThatStartTheirGenerators) {
  withEffects([] {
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
  });
}

TEST(SampleZoneEffects, FallRunsFromTheOpeningAndFlashFades) {
  withEffects([] {
    QeResourceFile* f = restest::open(mkdata::gameFiles()[mkdata::kSampleZoneFile]);
    ASSERT_NE(f, nullptr);
    f->PreSet();
    QeResource* fade = find(f, R::KeyFrame, "fade");
    QeResource* path = find(f, R::Vtx, "path");
    auto* fall = static_cast<QeGenerater*>(find(f, R::Generater, "fall"));
    auto* flsh = static_cast<QeScheduler*>(find(f, R::Scheduler, "flsh"));
    ASSERT_TRUE(fade && path && fall && flsh);
    // Its path move is bound to the file's keyframe and path.
    QeCodeTag* move = fall->GetCode(static_cast<InitCode>(84));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->u32At(1), ee::addr(fade));
    EXPECT_EQ(move->u32At(4), ee::addr(path));
    EXPECT_EQ(static_cast<QeResource*>(fall->vtx_pos()), path);
    // Active from the opening, in the world: one element every 20 frames.
    EXPECT_TRUE(running(fall));
    EXPECT_EQ(fall->AttachKind(), 0u);
    for (int i = 0; i < 41; ++i) QeGenerater::SysIdle();
    EXPECT_EQ(elements(fall), 3);
    // The map schedule: bright at its start, neutral after its 30 frames.
    EXPECT_EQ(flsh->GetTotalFrame(), 30);
    ASSERT_NE(flsh->Execute(0, nullptr), nullptr);
    frame();
    EXPECT_EQ(qedb.screen_color[0], 0xFF);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(qedb.screen_color[0], 0x80);
    EXPECT_EQ(flsh->IsMoving(nullptr, nullptr), 0);
    for (const char* word : {"Generater", "Scheduler", "KeyFrame", "Vtx"}) EXPECT_EQ(logged().find(word), std::string::npos) << logged();
    close(f);
  });
}

}  // namespace
