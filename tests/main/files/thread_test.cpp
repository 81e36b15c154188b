// Thread, semaphore and sleeper wrappers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "main/files/files.h"
#include "main/platform/sys/sys.h"
#include "tests/console/ee/ee_fixture.h"

namespace {

std::string printed;
void capture(const char* t) { printed += t; printed += "\n"; }

// Runs body as the main EE thread (priority 2) with small heaps for the work objects.
void runWithHeaps(eetest::Scenario& s, const std::function<void()>& body) {
  printed.clear();
  QeSetMessageHook(capture);
  s.run([&] {
    QeMcb::SysInit();
    QeDataMcb::SysInit(ee::ptr<u8>(0x100000, 0x10000 + 16), 0x10000);
    QeElemMcb::SysInit(ee::ptr<u8>(0x200000, 0x10000 + 16), 0x10000);
    QeElemMcb::BookMarkLastFreeArea();
    body();
  });
  QeSetMessageHook(nullptr);
}

ee::KernelConfig config() {
  ee::KernelConfig cfg;
  cfg.mainPriority = 2;
  cfg.fieldLimit = 3000;
  return cfg;
}

void* worker(void* arg) {
  auto* s = static_cast<eetest::Scenario*>(arg);
  s->log("worker");
  NuThread::exitSelf();
}

TEST(NuThread, RunsItsFunctionAndDeletesTheKernelThreadAfterwards) {
  eetest::Scenario s(config());
  int id = 0, status = 0, deletedStatus = 0;
  runWithHeaps(s, [&] {
    NuThread* t = new NuThread(worker, &s);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsKindOf(&QeWorkObject::classQeWorkObject));
    EXPECT_EQ(t->run(nullptr, 4096, 1), 1);  // more urgent: runs at once
    id = t->getID();
    ThreadParam st;
    ReferThreadStatus(id, &st);
    status = st.status;
    delete t;
    deletedStatus = ReferThreadStatus(id, &st);
  });
  EXPECT_EQ(s.trace(), "worker");
  EXPECT_GT(id, 0);
  EXPECT_EQ(status, THS_DORMANT);
  EXPECT_LT(deletedStatus, 0);
  EXPECT_EQ(printed, "Thread created: " + std::to_string(id) + "\nThread deleted: " +
                         std::to_string(id) + "\n");
}

TEST(NuThread, AFailedRunLeavesTheKernelAlone) {
  eetest::Scenario s(config());
  int r = 0;
  runWithHeaps(s, [&] {
    NuThread* t = new NuThread(worker, &s);
    r = t->run(nullptr, 4096, 500);  // no such priority: the kernel refuses
    EXPECT_TRUE(t->hasError());
    delete t;
  });
  EXPECT_EQ(r, -1);
  EXPECT_EQ(printed.find("Thread deleted"), std::string::npos);
}

TEST(NuSemaphore, DestructionReleasesAWaiterAndCountsDown) {
  eetest::Scenario s(config());
  int waited = 0, liveBefore = 0, liveAfter = 0;
  u32 option = 0;
  runWithHeaps(s, [&] {
    liveBefore = sema_num;
    auto* sem = new NuSemaphore(1, 0);
    SemaParam st;
    ReferSemaStatus(sem->id(), &st);
    option = st.option;
    s.spawn(1, [&] { waited = sem->wait(0); s.log("woke"); });
    s.log("deleting");
    delete sem;
    liveAfter = sema_num;
  });
  EXPECT_EQ(s.trace(), "deleting woke");
  EXPECT_GE(waited, 0);
  EXPECT_EQ(liveAfter, liveBefore);
  EXPECT_NE(option, 0u);  // the creator's code position
}

TEST(NuSleeper, ConvertsMillisecondsToWrappedTicks) {
  const struct {
    int ms;
    u16 ticks;
  } cases[] = {{1000, 15734}, {100, 1573}, {4165, 65532}, {4166, 11}, {0, 0}};
  for (auto& c : cases) EXPECT_EQ(NuSleeper::ticks(c.ms), c.ticks) << c.ms;
}

TEST(NuSleeper, SleepsEarlyWakesAndStaleAlarms) {
  eetest::Scenario s(config());
  u64 full = 0, early = 0, prewoken = 0, stale = 0, cancelled = 0;
  auto timed = [](auto f) {
    u64 t0 = ee::hsyncNow();
    f();
    return ee::hsyncNow() - t0;
  };
  runWithHeaps(s, [&] {
    NuSleeper sl;
    full = timed([&] { EXPECT_EQ(sl.sleep(1000), 1); });
    // Woken by another thread 100 ticks in.
    int helper = s.spawn(1, [&] {
      SleepThread();
      kvDelayThread(100);
      sl.alarm();
    });
    WakeupThread(helper);
    early = timed([&] { sl.sleep(1000); });
    // alarm() before sleep: returns at once.
    sl.alarm();
    prewoken = timed([&] { sl.sleep(1000); });
    // The 1000 ms alarm of that sleep is still pending; a new sleep releases it and waits
    // its own full time.
    cancelled = timed([&] { sl.sleep(10); });
    // An early-woken sleep's alarm that fires before the next sleep leaves a signal:
    // the next sleep returns at once.
    sl.alarm();
    sl.sleep(10);  // returns at once; its 157-tick alarm stays pending
    SemaParam p;
    p.max_count = 1;
    int sema = CreateSema(&p);
    SetAlarm(500, [](int, u16, void* id) { iSignalSema(static_cast<int>(reinterpret_cast<intptr_t>(id))); },
             reinterpret_cast<void*>(static_cast<intptr_t>(sema)));
    WaitSema(sema);  // the stale alarm fires meanwhile
    DeleteSema(sema);
    stale = timed([&] { sl.sleep(1000); });
  });
  EXPECT_EQ(full, 15734u);
  EXPECT_EQ(early, 100u);
  EXPECT_EQ(prewoken, 0u);
  EXPECT_EQ(cancelled, 157u);
  EXPECT_EQ(stale, 0u);
}

TEST(Sleep, SleepsTheCallingThread) {
  eetest::Scenario s(config());
  u64 slept = 0;
  int live = -1;
  runWithHeaps(s, [&] {
    int before = sema_num;
    u64 t0 = ee::hsyncNow();
    Sleep(100);
    slept = ee::hsyncNow() - t0;
    live = sema_num - before;
  });
  EXPECT_EQ(slept, 1573u);
  EXPECT_EQ(live, 0);
}

}  // namespace
