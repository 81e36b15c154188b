// Lock objects and the thread delay.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "main/platform/sys/sys.h"
#include "tests/console/ee/ee_fixture.h"

namespace {

ee::KernelConfig mainAt(int priority) {
  ee::KernelConfig cfg;
  cfg.mainPriority = priority;
  cfg.fieldLimit = 5000;
  return cfg;
}

TEST(KvLock, HandsOverInArrivalOrderWhateverThePriorities) {
  // A (least urgent), B, C (most urgent) queue in that order behind the main thread.
  eetest::Scenario s(mainAt(0));
  kvLockObject_t lock;
  s.run([&] {
    kvInitLockObject(&lock);
    kvLockObject(&lock);
    const struct {
      const char* name;
      int priority;
    } waiters[] = {{"A", 30}, {"B", 20}, {"C", 10}};
    for (auto& w : waiters) {
      std::string name = w.name;
      s.spawn(w.priority, [&s, &lock, name] {
        kvLockObject(&lock);
        s.log(name);
        kvUnLockObject(&lock);
      });
      kvDelayThread(10);  // lets it reach the queue
    }
    s.log("release");
    kvUnLockObject(&lock);
    kvDelayThread(100);
    s.log(lock.head == lock.tail ? "empty" : "queued");
  });
  EXPECT_EQ(s.trace(), "release A B C empty");
}

TEST(KvLock, TestStateSeesOwnerAndWaitersOnly) {
  eetest::Scenario s(mainAt(0));
  kvLockObject_t lock;
  s.run([&] {
    kvInitLockObject(&lock);
    kvLockObject(&lock);
    s.log("owner:" + std::to_string(kvTestLockState(&lock)));
    s.spawn(5, [&] { kvLockObject(&lock); kvUnLockObject(&lock); });
    s.spawn(6, [&] {
      s.log("other:" + std::to_string(kvTestLockState(&lock)));
      kvLockObject(&lock);
      kvUnLockObject(&lock);
    });
    kvDelayThread(10);  // both are queued now; the second logged before queuing
    kvUnLockObject(&lock);
    s.log("after:" + std::to_string(kvTestLockState(&lock)));
    // A release with nothing queued changes nothing.
    kvDelayThread(10);
    kvUnLockObject(&lock);
    s.log(lock.head == lock.tail ? "empty" : "queued");
  });
  EXPECT_EQ(s.trace(), "owner:1 other:0 after:0 empty");
}

TEST(KvLock, ThirtySecondThreadPollsUntilASlotFrees) {
  eetest::Scenario s(mainAt(0));
  kvLockObject_t lock;
  int order = 0;
  int lastGot = -1;
  s.run([&] {
    kvInitLockObject(&lock);
    kvLockObject(&lock);
    for (int i = 1; i <= 31; ++i) {  // 30 waiters fill the ring; the 31st cannot queue
      s.spawn(10, [&, i] {
        kvLockObject(&lock);
        if (i == 31) lastGot = ++order;
        else ++order;
        kvUnLockObject(&lock);
      });
    }
    kvDelayThread(50);
    s.log("full:" + std::to_string((lock.tail + 1) % 32 == lock.head));
    kvUnLockObject(&lock);
    kvDelayThread(200);
    s.log("order:" + std::to_string(order));
  });
  EXPECT_EQ(s.trace(), "full:1 order:31");
  EXPECT_EQ(lastGot, 31);  // it queued once a slot freed, behind every earlier waiter
}

// The message goes to the console's TTY; in the dying child its host log is standard error,
// where the death test looks.
TEST(KvLockDeathTest, AnUninitialisedLockStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto logToStderr = [] {
    ee::setLogSink([](ee::LogEntry, const char* text) { std::fputs(text, stderr); });
  };
  kvLockObject_t lock{};
  EXPECT_DEATH((logToStderr(), kvLockObject(&lock)), "BAD LOCK STATE");
  kvInitLockObject(&lock);
  kvUnInitLockObject(&lock);
  EXPECT_DEATH((logToStderr(), kvUnLockObject(&lock)), "BAD LOCK STATE");
}

TEST(KvDelay, SleepsTicksModulo65536) {
  const struct {
    u32 ticks;
    u64 expect;
  } cases[] = {{1, 1}, {600, 600}, {5000, 5000}, {0x10001, 1}};
  for (auto& c : cases) {
    eetest::Scenario s(mainAt(1));
    u64 slept = 0;
    int r = -1;
    s.run([&] {
      u64 t0 = ee::hsyncNow();
      r = kvDelayThread(c.ticks);
      slept = ee::hsyncNow() - t0;
    });
    EXPECT_EQ(r, 0) << c.ticks;
    EXPECT_EQ(slept, c.expect) << c.ticks;
  }
}

}  // namespace
