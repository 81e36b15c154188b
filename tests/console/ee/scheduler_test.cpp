// The scheduler as the console's kernel behaves: priorities, FIFO among equals, pre-emption
// at switch points, counted wake-ups, semaphores, alarms, interrupt masking, termination.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/console/ee/ee_fixture.h"

using eetest::Scenario;
using eetest::newSema;

namespace {

struct Case {
  const char* name;
  std::function<void(Scenario&)> main;  // runs as the main thread at priority 10
  const char* expected;
};

std::vector<Case> schedulerCases() {
  return {
      {"more urgent thread runs first, equals in FIFO order",
       [](Scenario& s) {
         s.spawn(20, [&] { s.log("A"); });
         s.spawn(5, [&] { s.log("B"); });  // takes the core at once
         s.spawn(20, [&] { s.log("C"); });
         s.log("main");
         int sem = newSema(0, 1);
         PollSema(sem);
         SleepThread();  // never woken: the others run, then the run ends on the limit
       },
       "B main A C"},
      {"rotation interleaves threads of one priority",
       [](Scenario& s) {
         for (const char* n : {"a", "b", "c"})
           s.spawn(20, [&s, n] {
             for (int i = 1; i <= 2; ++i) {
               s.log(std::string(n) + std::to_string(i));
               RotateThreadReadyQueue(20);
             }
           });
         SleepThread();
       },
       "a1 b1 c1 a2 b2 c2"},
      {"signal readies a more urgent waiter, which pre-empts the signaller",
       [](Scenario& s) {
         int sem = newSema(0, 1);
         s.spawn(5, [&s, sem] {
           WaitSema(sem);
           s.log("high");
         });
         s.log("before");
         SignalSema(sem);
         s.log("after");
       },
       "before high after"},
      {"a signal to a less urgent waiter does not pre-empt",
       [](Scenario& s) {
         int sem = newSema(0, 1);
         s.spawn(20, [&s, sem] {
           WaitSema(sem);
           s.log("low");
         });
         RotateThreadReadyQueue(10);
         SignalSema(sem);
         s.log("main");
         SleepThread();
       },
       "main low"},
      {"wake-ups before the sleep are counted, not lost",
       [](Scenario& s) {
         int id = s.create(20, [&s] {
           SleepThread();
           s.log("s1");
           SleepThread();
           s.log("s2");
           SleepThread();  // the third blocks
           s.log("s3");
         });
         StartThread(id, s.lastBody());
         WakeupThread(id);
         WakeupThread(id);
         ThreadParam st;
         ReferThreadStatus(id, &st);
         s.log("count" + std::to_string(st.wakeupCount));
         SleepThread();
       },
       "count2 s1 s2"},
      {"a thread made ready by its creator at a more urgent priority pre-empts it",
       [](Scenario& s) {
         int id = s.create(3, [&s] { s.log("urgent"); });
         s.log("created");
         StartThread(id, s.lastBody());
         s.log("started");
       },
       "created urgent started"},
      {"priority change puts the caller behind its new equals",
       [](Scenario& s) {
         s.spawn(20, [&s] { s.log("peer"); });
         ChangeThreadPriority(TH_SELF, 20);
         s.log("main");
       },
       "peer main"},
      {"terminated waiter never runs again and can be restarted",
       [](Scenario& s) {
         int sem = newSema(0, 1);
         int id = s.spawn(5, [&s, sem] {
           s.log("wait");
           WaitSema(sem);
           s.log("woken");
         });
         EXPECT_EQ(TerminateThread(id), id);
         ThreadParam st;
         ReferThreadStatus(id, &st);
         s.log(st.status == THS_DORMANT ? "dormant" : "alive");
         SemaParam sp;
         ReferSemaStatus(sem, &sp);
         s.log("waiters" + std::to_string(sp.wait_threads));
         SignalSema(sem);
         EXPECT_EQ(StartThread(id, s.lastBody()), id);  // runs "wait", takes the count
         s.log("end");
       },
       "wait dormant waiters0 wait woken end"},
      {"deleting a semaphore releases its waiters with an error",
       [](Scenario& s) {
         int sem = newSema(0, 1);
         s.spawn(5, [&s, sem] { s.log("r" + std::to_string(WaitSema(sem))); });
         DeleteSema(sem);
         s.log("main");
       },
       "r-1 main"},
  };
}

class SchedulerTable : public ::testing::TestWithParam<Case> {};

TEST_P(SchedulerTable, RunsInKernelOrder) {
  ee::KernelConfig cfg;
  cfg.mainPriority = 10;
  cfg.fieldLimit = 5;
  Scenario s(cfg);
  const Case& c = GetParam();
  s.run([&] { c.main(s); });
  EXPECT_EQ(s.trace(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Kernel, SchedulerTable, ::testing::ValuesIn(schedulerCases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Semaphore, SignalAtMaximumFailsAndKeepsTheCount) {
  Scenario s;
  s.run([&] {
    int sem = newSema(1, 2);
    EXPECT_EQ(SignalSema(sem), sem);
    EXPECT_EQ(SignalSema(sem), -1);
    SemaParam p;
    ASSERT_EQ(ReferSemaStatus(sem, &p), sem);
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(p.max_count, 2);
    EXPECT_EQ(PollSema(sem), sem);
    EXPECT_EQ(PollSema(sem), sem);
    EXPECT_EQ(PollSema(sem), -1);
  });
}

TEST(Semaphore, CreationIsChecked) {
  Scenario s;
  s.run([&] {
    EXPECT_EQ(newSema(2, 1), -1);   // initial above maximum
    EXPECT_EQ(newSema(-1, 1), -1);
    EXPECT_EQ(newSema(0, 0), -1);
    EXPECT_EQ(WaitSema(999), -1);
    EXPECT_EQ(SignalSema(0), -1);
  });
}

// Alarms fire at exactly the tick asked for on the stepped clock, and may re-arm themselves.
struct AlarmLog {
  std::vector<u64> at;
  int rearm = 0;
  int sema = 0;
};

void recordAlarm(int, u16, void* p) {
  auto* log = static_cast<AlarmLog*>(p);
  log->at.push_back(ee::hsyncNow());
  if (log->rearm-- > 0)
    iSetAlarm(50, recordAlarm, p);
  else
    iSignalSema(log->sema);
}

TEST(Alarm, FiresAtTheTickAndRearmsFromItsHandler) {
  Scenario s;
  AlarmLog log;
  u64 start = 0;
  s.run([&] {
    log.sema = newSema(0, 1);
    log.rearm = 2;
    start = ee::hsyncNow();
    ASSERT_GE(SetAlarm(100, recordAlarm, &log), 0);
    WaitSema(log.sema);
  });
  EXPECT_EQ(log.at, (std::vector<u64>{start + 100, start + 150, start + 200}));
}

TEST(Alarm, ReleasedAlarmNeverFires) {
  Scenario s;
  AlarmLog log;
  s.run([&] {
    log.sema = newSema(0, 1);
    int id = SetAlarm(10, recordAlarm, &log);
    EXPECT_EQ(ReleaseAlarm(id), id);
    EXPECT_EQ(ReleaseAlarm(id), -1);
    for (int i = 0; i < 2; ++i) sceGsSyncV(0);
  });
  EXPECT_TRUE(log.at.empty());
}

TEST(Alarm, RunsOutOfSlots) {
  Scenario s;
  AlarmLog log;
  s.run([&] {
    for (int i = 0; i < kMaxAlarms; ++i) ASSERT_GE(SetAlarm(1000, recordAlarm, &log), 0);
    EXPECT_EQ(SetAlarm(1000, recordAlarm, &log), -1);
    for (int i = 0; i < kMaxAlarms; ++i) ReleaseAlarm(i);
  });
}

TEST(Interrupts, MaskedInterruptsWaitForEIntr) {
  Scenario s;
  s.run([&] {
    EXPECT_EQ(DIntr(), 1);
    EXPECT_EQ(DIntr(), 0);
    s.kernel().postInterrupt([&] {
      EXPECT_TRUE(ee::inInterrupt());
      s.log("irq");
    });
    PollSema(newSema(0, 1));  // a kernel call: a switch point, but interrupts are masked
    s.log("masked");
    EXPECT_EQ(EIntr(), 0);    // taken here
    s.log("enabled");
    EXPECT_EQ(EIntr(), 1);
  });
  EXPECT_EQ(s.trace(), "masked irq enabled");
}

TEST(Interrupts, HandlerWakesAThreadThatPreemptsAtTheNextSwitchPoint) {
  Scenario s;
  s.run([&] {
    int me = GetThreadId();
    int id = s.spawn(0, [&] {  // more urgent than main: runs to its sleep at once
      SleepThread();
      s.log("woken");
    });
    s.kernel().postInterrupt([&, id] {
      EXPECT_EQ(GetThreadId(), me);  // the interrupted thread
      iWakeupThread(id);
    });
    s.log("posted");
    PollSema(newSema(0, 1));
    s.log("after");
  });
  EXPECT_EQ(s.trace(), "posted woken after");
}

// A console call that polls is a switch point of its own: a reply posted meanwhile runs
// there and the thread it wakes takes the core, before the poller goes on.
TEST(Interrupts, SwitchPointTakesInterruptsAndLetsAMoreUrgentThreadRun) {
  Scenario s;
  s.run([&] {
    int id = s.spawn(0, [&] {
      SleepThread();
      s.log("woken");
    });
    s.kernel().postInterrupt([&, id] {
      ee::switchPoint();  // nothing inside a handler
      s.log("irq");
      iWakeupThread(id);
    });
    s.log("posted");
    ee::switchPoint();
    s.log("after");
  });
  EXPECT_EQ(s.trace(), "posted irq woken after");
}

TEST(Interrupts, SwitchPointWithoutAKernelOrOffTheCoreDoesNothing) {
  ee::switchPoint();  // no kernel: returns (a kernel call here would abort)
  Scenario s;
  s.run([&] {
    bool ran = false;
    s.kernel().postInterrupt([&] { ran = true; });
    std::thread other([] { ee::switchPoint(); });  // a host thread that is no game thread
    other.join();
    EXPECT_FALSE(ran);
    ee::switchPoint();
    EXPECT_TRUE(ran);
  });
}

// A call that takes time of its own: the caller waits that many horizontal syncs of the
// stepped clock while a less urgent thread runs; without a kernel, off the core or for none
// it returns at once.
TEST(Interrupts, ACallTakingTimeWaitsItsSyncsWhileLowerThreadsRun) {
  ee::waitHsyncs(10);  // no kernel
  Scenario s;
  s.run([&] {
    bool ran = false;
    u64 lowRan = 0;
    s.spawn(50, [&] {
      ran = true;
      lowRan = ee::hsyncNow();
    });
    const u64 start = ee::hsyncNow();
    ee::waitHsyncs(0);
    EXPECT_FALSE(ran) << "no wait: the lower thread has not run";
    std::thread other([] { ee::waitHsyncs(10); });  // a host thread that is no game thread
    other.join();
    ee::waitHsyncs(40);
    const u64 waited = ee::hsyncNow() - start;
    EXPECT_GE(waited, 40u);
    EXPECT_LT(waited, 44u);
    EXPECT_TRUE(ran);
    EXPECT_LT(lowRan, start + 40) << "the lower thread ran during the wait";
  });
}

TEST(Threads, ExitThreadAndRestart) {
  ee::KernelConfig cfg;
  cfg.mainPriority = 10;
  Scenario s(cfg);
  s.run([&] {
    int id = s.spawn(5, [&] {
      s.log("run");
      ExitThread();
      s.log("never");
    });
    ThreadParam st;
    ReferThreadStatus(id, &st);
    EXPECT_EQ(st.status, THS_DORMANT);
    EXPECT_EQ(DeleteThread(TH_SELF), -1);
    EXPECT_EQ(StartThread(id, s.lastBody()), id);
    EXPECT_EQ(DeleteThread(id), id);
    EXPECT_EQ(ReferThreadStatus(id, &st), -1);
  });
  EXPECT_EQ(s.trace(), "run run");
}

// A woken or terminated thread may run, end and delete itself inside the very call that
// readied it; the call still answers its id.
TEST(Threads, CallsAnswerTheIdOfAThreadThatEndedMeanwhile) {
  ee::KernelConfig cfg;
  cfg.mainPriority = 10;
  Scenario s(cfg);
  s.run([&] {
    int id = s.spawn(5, [&] {
      SleepThread();
      s.log("woken");
      ExitDeleteThread();
    });
    EXPECT_EQ(WakeupThread(id), id);
    ThreadParam st;
    EXPECT_EQ(ReferThreadStatus(id, &st), -1);  // deleted
  });
  EXPECT_EQ(s.trace(), "woken");
}

TEST(Threads, BadArgumentsAreRefused) {
  Scenario s;
  s.run([&] {
    ThreadParam p;
    EXPECT_EQ(CreateThread(&p), -1);  // no entry
    p.entry = eetest::trampoline;
    p.initPriority = kThreadPriorityLimit;
    EXPECT_EQ(CreateThread(&p), -1);
    EXPECT_EQ(StartThread(12345, nullptr), -1);
    EXPECT_EQ(WakeupThread(TH_SELF), -1);
    EXPECT_EQ(TerminateThread(GetThreadId()), -1);
    EXPECT_EQ(ChangeThreadPriority(TH_SELF, -1), -1);
  });
}

TEST(Run, EndsAtTheFieldLimitWithThreadsStillBlocked) {
  ee::KernelConfig cfg;
  cfg.fieldLimit = 12;
  Scenario s(cfg);
  auto r = s.run([&] {
    s.spawn(3, [] { SleepThread(); });
    for (;;) sceGsSyncV(0);
  });
  EXPECT_EQ(r.reason, ee::RunResult::fieldLimit);
  EXPECT_EQ(r.fields, 12u);
}

TEST(Run, StopFromAThreadEndsTheRun) {
  EXPECT_FALSE(ee::kernelExists());
  ee::stopKernel();  // nothing to stop
  for (bool byConsoleCall : {false, true}) {
    SCOPED_TRACE(byConsoleCall);
    Scenario s;
    EXPECT_TRUE(ee::kernelExists());
    auto r = s.run([&] {
      s.log("a");
      if (byConsoleCall) {
        ee::stopKernel();
      } else {
        s.kernel().stop();
      }
      s.log("never");
    });
    EXPECT_EQ(r.reason, ee::RunResult::stopped);
    EXPECT_EQ(s.trace(), "a");
  }
  EXPECT_FALSE(ee::kernelExists());
}

TEST(Run, PowerButtonRunsItsHandlerAsAnInterrupt) {
  Scenario s;
  s.kernel().setPowerButtonHandler([&] {
    s.log(ee::inInterrupt() ? "button" : "wrong");
    s.kernel().stop();
  });
  auto r = s.run([&] {
    s.kernel().pressPowerButton();
    for (;;) sceGsSyncV(0);
  });
  EXPECT_EQ(r.reason, ee::RunResult::stopped);
  EXPECT_EQ(s.trace(), "button");
}

TEST(Run, ExternalWorkHoldsTheSteppedClock) {
  Scenario s;
  u64 before = 0, after = 0;
  s.run([&] {
    int sem = newSema(0, 1);
    ee::Kernel& k = s.kernel();
    k.beginExternalWork();
    before = ee::hsyncNow();
    std::thread iop([&k, sem] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      k.postInterrupt([sem] { iSignalSema(sem); });
      k.endExternalWork();
    });
    WaitSema(sem);
    after = ee::hsyncNow();
    iop.join();
  });
  EXPECT_EQ(before, after);  // the reply landed with no virtual time passing
}

// A running thread that never blocks takes a reply at its first kernel call after the work
// began, whether the host finishes the work at once or late: stepped runs repeat exactly.
TEST(Run, ExternalWorkReplyLandsAtTheNextSwitchPointHoweverLongTheHostTakes) {
  for (int delayMs : {0, 5, 40}) {
    Scenario s;
    int callsBeforeReply = -1;
    s.run([&] {
      ee::Kernel& k = s.kernel();
      std::atomic<bool> replied{false};
      k.beginExternalWork();
      std::thread iop([&k, &replied, delayMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        k.postInterrupt([&replied] { replied = true; });
        k.endExternalWork();
      });
      int calls = 0;
      while (!replied && calls < 1000000) {
        GetThreadId();  // a kernel call: a switch point, no blocking
        ++calls;
      }
      callsBeforeReply = calls;
      iop.join();
    });
    EXPECT_EQ(callsBeforeReply, 1) << "host delay " << delayMs << " ms";
  }
}

// Work whose completion needs an earlier reply taken on the EE still finishes: the waiting
// switch point takes replies as they come.
TEST(Run, ExternalWorkWaitingOnItsOwnReplyDoesNotDeadlock) {
  Scenario s;
  std::string order;
  s.run([&] {
    ee::Kernel& k = s.kernel();
    std::atomic<bool> firstTaken{false};
    k.beginExternalWork();
    std::thread iop([&] {
      k.postInterrupt([&] { order += "first "; firstTaken = true; });
      while (!firstTaken) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      k.postInterrupt([&] { order += "second"; });
      k.endExternalWork();
    });
    GetThreadId();
    order += " | ";
    // Without the settling switch point the work would still be pending here: keep taking
    // interrupts (for a bounded host time) so the thread can end either way.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (order.find("second") == std::string::npos && std::chrono::steady_clock::now() < until)
      GetThreadId();
    iop.join();
  });
  EXPECT_EQ(order, "first second | ");
}

// Several threads hand a token round through semaphores: 100,000 switches, identical
// order every run, and quick.
std::string pingPong(int threads, int rounds) {
  Scenario s;
  std::vector<int> semas;
  u64 checksum = 0;
  s.run([&] {
    for (int i = 0; i < threads; ++i) semas.push_back(newSema(0, 1));
    int done = newSema(0, threads);
    for (int i = 0; i < threads; ++i)
      s.spawn(5 + (i % 3), [&, i, done] {
        for (int r = 0; r < rounds; ++r) {
          WaitSema(semas[i]);
          checksum = checksum * 31 + static_cast<u64>(i);
          SignalSema(semas[(i + 1) % threads]);
        }
        SignalSema(done);
      });
    SignalSema(semas[0]);
    for (int i = 0; i < threads; ++i) WaitSema(done);
  });
  return std::to_string(checksum);
}

TEST(Stress, HundredThousandSwitchesAreQuickAndRepeatable) {
  auto t0 = std::chrono::steady_clock::now();
  std::string a = pingPong(4, 25000);
  auto secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::string b = pingPong(4, 25000);
  EXPECT_EQ(a, b);
  // Seconds on a loaded machine; the sanitizer build, run beside the whole suite, is far slower.
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(secs, 240.0);
#else
  EXPECT_LT(secs, 30.0);
#endif
}

}  // namespace
