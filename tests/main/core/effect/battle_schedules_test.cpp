// The sample installation's battle-number schedules: each starts its own generator.
#include <gtest/gtest.h>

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

}  // namespace
