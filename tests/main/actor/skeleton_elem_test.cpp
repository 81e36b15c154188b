// The character-model effect element: its actor placed at the caster, the schedule of the
// generator's name started once on the first move, the life kept while a schedule drives the
// actor, the actor placed, turned and coloured as the element when drawn, and an actor deleted
// by others forgotten.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/actor/skeleton_actor.h"
#include "main/actor/skeleton_elem.h"
#include "main/effect/scheduler.h"
#include "main/render/db.h"
#include "tests/main/effect/effect_fixture.h"

namespace skeleton_elem_test {

using namespace efftest;
using datapack::GeneraterHeader;
using datapack::TagList;

void withActors(const std::function<void()>& body) {
  withEffects([&] {
    VmActor::SysInit();
    body();
    VmActor::KillAll();
  });
}

// "skl0" shows the directory "mdl0" (type Rmp) and has a schedule of its own name; "skl1" has
// none.
QeResourceFile* openSkeletons() {
  auto gen = [] {
    return datapack::writeGenerater(
        GeneraterHeader(), TagList().bytes(),
        TagList().tag(datapack::fx::kInitLife, datapack::initLifeOperands(0, resName("mdl0"), 1, 5)).bytes(),
        TagList().bytes(), TagList().bytes());
  };
  ResourceImage img;
  img.dir(resName("root"))
      .chunk(R::Generater, resName("skl0"), gen())
      .chunk(R::Generater, resName("skl1"), gen())
      .chunk(R::Scheduler, resName("skl0"), datapack::writeScheduler(0, 1000, 0, {}))
      .dir(resName("mdl0"))
      .end()
      .end();
  return restest::open(img);
}

// The tasks running with `caster` as their caster.
int tasksOf(VmAttachActor* caster) {
  int n = 0;
  for (QeSchedulerTask* t = QeSchedulerTask::top_task; t; t = t->next_task)
    if (t->GetCaster() == caster) ++n;
  return n;
}

// An actor that stands somewhere, as a caster.
struct Caster : VmAttachActor {
  Caster() { pos[0] = 4.0f, pos[1] = -1.0f, pos[2] = 9.0f; }
};

TEST(SkeletonElem, ActorStartsAtTheCasterAndTheNamedScheduleRunsOnceOnTheFirstMove) {
  withActors([] {
    QeResourceFile* f = openSkeletons();
    ASSERT_NE(f, nullptr);
    struct Case {
      const char* gen;
      bool caster;
      int tasks;  // schedules started on the actor
    } cases[] = {{"skl0", true, 1}, {"skl0", false, 1}, {"skl1", true, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.gen);
      QeGenerater* g = generater(f, c.gen);
      Caster caster;
      g->SetCaster(c.caster ? &caster : nullptr);
      auto* e = static_cast<QeSkeletonElem*>(QeSkeletonElemHooks().make_skeleton_elem(g));
      ASSERT_NE(e, nullptr);
      ASSERT_NE(e->actor, nullptr);
      EXPECT_EQ(QeElemCore::extend_mem_size, 0u);
      const float want[3] = {c.caster ? 4.0f : 0.0f, c.caster ? -1.0f : 0.0f, c.caster ? 9.0f : 0.0f};
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e->actor->pos[i], want[i]) << i;
        EXPECT_EQ(static_cast<VmCollisionActor*>(e->actor)->pos[i], want[i]) << i;
        EXPECT_EQ(static_cast<VmAttachActor*>(e->actor)->pos[i], want[i]) << i;
      }
      EXPECT_EQ(e->actor->pos[3], 1.0f);
      EXPECT_EQ(tasksOf(e->actor), 0);
      e->OnMove();
      EXPECT_EQ(tasksOf(e->actor), c.tasks);
      EXPECT_TRUE(e->status & elem_status::z_absolute_offset);
      e->OnMove();
      EXPECT_EQ(tasksOf(e->actor), c.tasks);  // once only
      g->SetCaster(nullptr);
      delete e;
    }
    close(f);
  });
}

TEST(SkeletonElem, LivesWhileAScheduleDrivesItsActor) {
  withActors([] {
    QeResourceFile* f = openSkeletons();
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "skl1");
    auto* e = static_cast<QeSkeletonElem*>(QeSkeletonElemHooks().make_skeleton_elem(g));
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->actor, nullptr);
    e->org_life = e->life = 2;
    e->actor->sch_ref_cnt = 1;
    for (int frame = 0; frame < 10; ++frame) ASSERT_EQ(e->OnMove(), 0) << frame;  // outlives its life
    EXPECT_EQ(e->life, 1);
    e->actor->sch_ref_cnt = 0x100;  // only the low 8 bits count
    EXPECT_EQ(e->OnMove(), 1);      // its life ends this frame
    EXPECT_EQ(elements(g), 0);
    close(f);
  });
}

TEST(SkeletonElem, DrawPlacesTurnsAndColoursTheActor) {
  withActors([] {
    QeResourceFile* f = openSkeletons();
    ASSERT_NE(f, nullptr);
    const QeDB saved = qedb;
    qedb.camera.Unit();
    qedb.camera_inv.Unit();
    qedb.camera_rot.Unit();
    QeGenerater* g = generater(f, "skl1");
    auto* e = static_cast<QeSkeletonElem*>(QeSkeletonElemHooks().make_skeleton_elem(g));
    ASSERT_NE(e, nullptr);
    VmSkeletonActor* a = e->actor;
    ASSERT_NE(a, nullptr);
    e->pos = VECTOR(1.0f, 2.0f, 3.0f, 1.0f);
    e->rot = VECTOR(0.5f, 4.0f, -7.0f, 0.0f);
    e->scale = VECTOR(2.0f, 2.0f, 2.0f, 1.0f);
    e->rgb.r = 0x80, e->rgb.g = 0x40, e->rgb.b = 0x20, e->rgb.a = 0x80;
    e->alpha_clip = 0.5f;
    e->refresh_matrix = 1;
    e->CalcTrans();
    e->CalcMatrix();
    e->OnDraw();
    EXPECT_EQ((std::vector<float>{a->pos[0], a->pos[1], a->pos[2], a->pos[3]}),
              (std::vector<float>{1.0f, 2.0f, 3.0f, 1.0f}));
    EXPECT_EQ(static_cast<VmControlActor*>(a)->pos[2], 3.0f);
    EXPECT_FLOAT_EQ(a->dir[0], 0.5f);
    EXPECT_FLOAT_EQ(a->dir[1], 4.0f - 6.283f);
    EXPECT_FLOAT_EQ(a->dir[2], std::fmod(-7.0f, -3.1415f));
    EXPECT_EQ(a->extend_mat, e->screen_mtx.mat);
    EXPECT_FLOAT_EQ(e->screen_mtx.mat[3][0], 1.0f);  // in world space: camera_inv x screen
    EXPECT_FLOAT_EQ(std::sqrt(e->screen_mtx.mat[0][0] * e->screen_mtx.mat[0][0] +
                              e->screen_mtx.mat[0][1] * e->screen_mtx.mat[0][1] +
                              e->screen_mtx.mat[0][2] * e->screen_mtx.mat[0][2]),
                    2.0f);  // with the element's scale
    EXPECT_EQ(a->GetColor(), 0x40204080u);
    EXPECT_FLOAT_EQ(a->alpha_base, 0.5f);

    // A locked direction stays.
    a->dir[1] = 0.25f;
    a->is_direction_lock = 1;
    e->OnDraw();
    EXPECT_EQ(a->dir[1], 0.25f);
    qedb = saved;
    delete e;
    close(f);
  });
}

TEST(SkeletonElem, ActorDeletedByOthersIsForgotten) {
  withActors([] {
    QeResourceFile* f = openSkeletons();
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "skl1");
    auto* e = static_cast<QeSkeletonElem*>(QeSkeletonElemHooks().make_skeleton_elem(g));
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->actor, nullptr);
    VmActor::KillAll();  // a zone change takes every actor
    EXPECT_EQ(e->actor, nullptr);
    e->OnDraw();
    EXPECT_EQ(e->OnMove(), 0);
    delete e;
    close(f);
  });
}

}  // namespace skeleton_elem_test
