// Action schedules: tags entered, run and left on the schedule's clock, looping, the
// timing value's rate, kills, and starts by file number.
#include <gtest/gtest.h>

#include "main/render/db.h"
#include "main/zone/zone.h"
#include "main/zone/zone.h"
#include "tests/main/zone/zone_setup.h"
#include "tests/main/effect/effect_fixture.h"
#include "tests/main/core/load_fixture.h"

namespace {

using namespace efftest;
using datapack::f32word;
using datapack::SchedulerTag;

// Focus from frame 2 for 4 frames, a screen fade over frames 0 to 10 and a weather request
// at frame 1.
std::vector<u8> showSchedule(u32 flags = 0, s32 total = 0) {
  // With total left at 0 the length comes from the tags: the ends are 6, 10 and 1, so the schedule
  // lasts 10 frames.
  return datapack::writeScheduler(
      flags, total, 0,
      {{SchFocus, 2, 4, {f32word(30.0f), 5, f32word(3.0f), 2}},
       {SchScreenFade, 0, 10, {0x80808080u, 0x80000000u}},
       {SchWeather, 1, 0, {resName("rain"), 300}}});
}

// Builds one directory with a plain schedule, a looping one and one with a damaged tag list.
// Opening it already starts the looping one, so a test that watches the weather has to stop that
// first or use it on purpose. The dvd argument is the file number under which FindFile later finds
// the file.
QeResourceFile* openSchedules(int dvd = 0) {
  ResourceImage img;
  img.dir(resName("root"))
      .chunk(R::Scheduler, resName("show"), showSchedule())
      .chunk(R::Scheduler, resName("loop"),
             datapack::writeScheduler(QeScheduler::kFlagLoop, 5, 0, {{SchWeather, 0, 0, {resName("snow"), 1}}}))
      .chunk(R::Scheduler, resName("brok"),
             [] {
               std::vector<u8> b = showSchedule();
               b[16 + 1] = 0;  // the first tag's size: 0
               return b;
             }())
      .end();
  return restest::open(img.bytes(), nullptr, nullptr, dvd);
}

TEST(Scheduler, TagsEnterRunAndLeaveOnTheClock) {
  withEffects([] {
    zonesetup::fresh();
    QeResourceFile* f = openSchedules();
    ASSERT_NE(f, nullptr);
    // Left running, the loop would request "snow" every 5 frames and spoil the weather column
    // below.
    static_cast<QeScheduler*>(find(f, R::Scheduler, "loop"))->KillAll();
    auto* s = static_cast<QeScheduler*>(find(f, R::Scheduler, "show"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetRuntimeClass(), &QeSchedulerRes::classQeSchedulerRes);
    EXPECT_EQ(s->GetTotalFrame(), 10);  // computed: the end of the last tag
    QeSchedulerTask* t = s->Execute(0, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(s->IsMoving(nullptr, nullptr), 1);

    // The fade takes the colour bytes from 128 to 0 over 10 frames, rounded to nearest: at frame
    // 3, 128 - 38.4 = 89.6 gives 90. The top byte is 0x80 at both ends, so it stays 128. Focus is
    // on from frame 2 up to but not including 2 + 4 = 6.
    struct Step {
      int frame;  // schedule frame after this step
      s8 focus;
      u8 colour;
      u32 weather;
    } steps[] = {
        {0, 0, 128, 0}, {1, 0, 115, resName("rain")}, {2, 1, 102, resName("rain")}, {3, 1, 90, resName("rain")},
        {4, 1, 77, resName("rain")}, {5, 1, 64, resName("rain")}, {6, 0, 51, resName("rain")},
    };
    for (const Step& st : steps) {
      frame();
      EXPECT_EQ(enable_change_focus, st.focus) << st.frame;
      EXPECT_EQ(qedb.screen_color[0], st.colour) << st.frame;
      EXPECT_EQ(qedb.screen_color[3], 128) << st.frame;
      EXPECT_EQ(zone->GetCurrentWeatherID(), st.weather) << st.frame;
    }
    // The focus tag has already been left, yet the values it set remain; only the enable switch
    // was cleared.
    EXPECT_FLOAT_EQ(sch_focus_far, 30.0f);
    EXPECT_EQ(sch_focus_near_num, 2);
    EXPECT_EQ(zone->weathers->org_transition.tick_count, 300);
    // The table ended at frame 6, so these three steps reach frame 9, the last one before the end.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(s->IsMoving(nullptr, nullptr), 1);
    frame();  // frame 10: the fade ends at its colour and the task with it
    EXPECT_EQ(qedb.screen_color[0], 0);
    EXPECT_EQ(s->IsMoving(nullptr, nullptr), 0);
    f->Release();
  });
}

TEST(Scheduler, LoopStartsAtOpenAndRepeatsUntilKilled) {
  withEffects([] {
    zonesetup::fresh();
    QeResourceFile* f = openSchedules();
    auto* s = static_cast<QeScheduler*>(find(f, R::Scheduler, "loop"));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsLoop());
    EXPECT_EQ(s->IsMoving(nullptr, nullptr), 1);  // started by Open
    int requests = 0;
    for (int i = 0; i < 16; ++i) {
      // Clearing the weather before each step makes every request visible by itself; otherwise the
      // first "snow" would stay and be counted in all 16 steps.
      zonesetup::weatherId(0);
      frame();
      if (zone->GetCurrentWeatherID() == resName("snow")) ++requests;
    }
    EXPECT_EQ(requests, 4);  // frames 0, 5, 10 and 15
    EXPECT_EQ(s->IsMoving(nullptr, nullptr), 1);
    s->Kill(nullptr, nullptr);
    EXPECT_EQ(s->IsMoving(nullptr, nullptr), 0);
    f->Release();
  });
}

TEST(Scheduler, TimingValueSetsTheRateAndMarks) {
  withEffects([] {
    zonesetup::fresh();
    QeResourceFile* f = openSchedules();
    auto* s = static_cast<QeScheduler*>(find(f, R::Scheduler, "show"));
    // Values 0 and 1 both run at rate 1 and differ only in the mark, while 20 and 5 act as tenths,
    // giving 2.0 and 0.5. Frame 0 takes a step of its own, so the 10-frame schedule needs 10 /
    // rate + 1 steps: 11, 6 or 21.
    struct Case {
      u32 flags;
      float rate;
      u8 mark;
      int frames;  // steps until the task ends
    } cases[] = {{0, 1.0f, 0, 11}, {1, 1.0f, 1, 11}, {20, 2.0f, 0, 6}, {5, 0.5f, 0, 21}};
    for (const Case& c : cases) {
      QeSchedulerTask* t = s->Execute(c.flags, nullptr);
      ASSERT_NE(t, nullptr);
      EXPECT_FLOAT_EQ(t->rate, c.rate);
      EXPECT_EQ(t->is_mark, c.mark);
      int n = 0;
      // The bound of 100 turns a task that never ends into a failed count instead of a hang.
      while (s->IsMoving(nullptr, nullptr) && n < 100) {
        frame();
        ++n;
      }
      EXPECT_EQ(n, c.frames) << c.flags;
    }
    f->Release();
  });
}

TEST(Scheduler, BrokenListIsRefusedAndItsStatusReleased) {
  withEffects([] {
    // The log is emptied first so that the message found below can only come from this opening.
    logged().clear();
    QeResourceFile* f = openSchedules();
    auto* s = static_cast<QeScheduler*>(find(f, R::Scheduler, "brok"));
    ASSERT_NE(s, nullptr);
    EXPECT_NE(logged().find("Scheduler[brok]"), std::string::npos);
    // The list ends at the broken tag: nothing to run, the task ends at once.
    QeSchedulerTask* t = s->Execute(0, new CVmSchStatus);
    ASSERT_NE(t, nullptr);
    frame();
    frame();
    EXPECT_EQ(s->IsMoving(nullptr, nullptr), 0);
    f->Release();
  });
}

TEST(Scheduler, StartByFileNumberKillAndIsMoving) {
  withEffects([] {
    zonesetup::fresh();
    QeResourceFile* f = openSchedules(4321);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(QeResourceFile::FindFile(4321), f);
    EXPECT_EQ(IsMovingScheduler(4321, resName("show"), nullptr, nullptr), 0);
    LoadStartScheduler(4321, resName("show"), nullptr, nullptr, 0);  // loaded: starts at once
    EXPECT_EQ(IsMovingScheduler(4321, resName("show"), nullptr, nullptr), 1);
    EXPECT_TRUE(f->Dir()->isLoadScheduler());
    frame();
    // Killing stops the running task but leaves the file's mark in place, which is why the count
    // below is still 2: the reference from opening and the one held by the mark.
    KillScheduler(4321, resName("show"), nullptr, nullptr);
    EXPECT_EQ(IsMovingScheduler(4321, resName("show"), nullptr, nullptr), 0);
    // The mark holds one reference; a second start of the marked file holds none more.
    const u32 refs = f->GetRefCnt();
    EXPECT_EQ(refs, 2u);
    LoadStartScheduler(4321, resName("show"), nullptr, nullptr, 0);
    EXPECT_EQ(IsMovingScheduler(4321, resName("show"), nullptr, nullptr), 1);
    EXPECT_EQ(f->GetRefCnt(), refs);
    KillScheduler(4321, resName("show"), nullptr, nullptr);
    // Release returns zero while references remain, so the loop drops the mark's reference as well
    // as the test's own; f must not be used afterwards.
    while (!f->Release()) {
    }
  });
}

// Starts by file number that wait for a read: a kill, or the end of the caster, before the
// read ends cancels the start; the schedule counts as moving meanwhile.
TEST(Scheduler, KillWhileLoadingCancelsTheStart) {
  enum class Then { nothing, kill, caster_ends };
  constexpr int kFile = 4400;
  for (Then then : {Then::nothing, Then::kill, Then::caster_ends}) {
    loadtest::run([&] {
      // This test runs under the loading fixture instead of withEffects, so it sets up the effect
      // classes itself and undoes that at the end of every round.
      QeEffectInstall();
      QeGenerater::SysInit();
      QeScheduler::SysInit();
      zonesetup::fresh();
      loadtest::FakeFiles fake;
      ResourceImage img;
      // The weather request sits at frame 0 and the total is 4, so after a single step a started
      // schedule has made its request and is still moving.
      img.dir(resName("sch_"))
          .chunk(R::Scheduler, resName("rain"),
                 datapack::writeScheduler(0, 4, 0, {{SchWeather, 0, 0, {resName("rain"), 60}}}))
          .end();
      fake.files[kFile] = img.bytes();
      fake.install();
      auto* caster = new VmAttachActor;
      LoadStartScheduler(kFile, resName("rain"), caster, nullptr, 0);
      EXPECT_EQ(IsMovingScheduler(kFile, resName("rain"), caster, nullptr), 1);  // loading
      if (then == Then::kill) KillScheduler(kFile, resName("rain"), caster, nullptr);
      if (then == Then::caster_ends) {
        delete caster;
        // Nulling the pointer keeps the later calls from using the deleted actor and skips the
        // clean-up that needs a live one.
        caster = nullptr;
      }
      // The read has to be served before the load task's idle step, which is where a start still
      // waiting can go ahead.
      fake.serve();
      QeLoadResourceTask::SysIdle();
      QeResourceFile* f = QeResourceFile::FindFile(kFile);
      ASSERT_NE(f, nullptr);
      EXPECT_TRUE(f->IsReadDone());
      frame();
      const bool started = then == Then::nothing;
      // The weather tells whether the tag ran: it stays 0 from the fresh zone when the start was
      // cancelled.
      EXPECT_EQ(zone->GetCurrentWeatherID(), started ? resName("rain") : 0u) << static_cast<int>(then);
      auto* s = static_cast<QeScheduler*>(find(f, R::Scheduler, "rain"));
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->IsMoving(caster, nullptr), started ? 1 : 0) << static_cast<int>(then);
      if (caster) {
        EXPECT_EQ(IsMovingScheduler(kFile, resName("rain"), caster, nullptr), started ? 1 : 0);
        // The started task refers to the caster, so it is killed before the actor is deleted;
        // after a cancelled start there is nothing left to stop.
        KillScheduler(kFile, resName("rain"), caster, nullptr);
        delete caster;
      }
      while (!f->Release()) {
      }
      QeSchedulerTask::KillAll();
      QeScheduler::SysInit();
      // Empty hooks are put back so that the next round installs its own.
      QeSetResEffectHooks({});
    });
  }
}

}  // namespace
