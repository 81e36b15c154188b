// The one video clock: fields and their parity, timers 0 and 3, determinism when stepped.
#include <gtest/gtest.h>

#include "tests/console/ee/ee_fixture.h"

using eetest::Scenario;

namespace {

TEST(Clock, FieldsAlternateParityEvery262AndAHalfLines) {
  Scenario s;
  std::vector<int> parity;
  std::vector<u64> at;
  s.run([&] {
    for (int i = 0; i < 4; ++i) {
      parity.push_back(sceGsSyncV(0));
      at.push_back(ee::hsyncNow());
    }
  });
  EXPECT_EQ(parity, (std::vector<int>{1, 0, 1, 0}));
  // A field lasts 262.5 lines and the counter holds whole lines, so the half is dropped at odd
  // fields: 787.5 reads as 787, while two fields give exactly 525.
  EXPECT_EQ(at, (std::vector<u64>{262, 525, 787, 1050}));
}

TEST(Clock, Timer0CountsHorizontalBlanksAndWrapsAt16Bits) {
  Scenario s;
  s.run([&] {
    ee::writeT0Mode(0x83);
    EXPECT_EQ(ee::readT0Mode(), 0x83u);
    ee::writeT0Count(0xFFF0);
    // Sampled right after the count is written, with no wait between, so `elapsed` and the timer
    // measure the same span. With a 262-line field, 0xFFF0 + 262 = 65782, which wraps to 246.
    u64 start = ee::hsyncNow();
    sceGsSyncV(0);
    u64 elapsed = ee::hsyncNow() - start;
    EXPECT_EQ(ee::readT0Count(), (0xFFF0 + elapsed) & 0xFFFF);
    EXPECT_LT(ee::readT0Count(), 0xFFF0u);  // wrapped
    ee::writeT0Mode(0x03);                  // count disabled: it holds
    u32 held = ee::readT0Count();
    sceGsSyncV(0);
    EXPECT_EQ(ee::readT0Count(), held);
  });
}

TEST(Clock, Timer3AndTheMillisecondTickFollowTheClock) {
  Scenario s;
  s.run([&] {
    for (int i = 0; i < 300; ++i) sceGsSyncV(0);  // 78,750 lines: timer 3 has wrapped
    u64 h = ee::hsyncNow();
    // Timer 3 is never written here, so it must equal the low 16 bits of the line count: 78750 -
    // 65536 = 13214.
    EXPECT_EQ(ee::readT3Count(), h & 0xFFFF);
    EXPECT_EQ(ee::millisecondTick(), h * 1000 / ee::kHsyncPerSecond);
  });
}

// A run mixing threads, alarms and v-sync waits gives the same trace, tick for tick.
void steppedAlarm(int, u16, void* p) { iSignalSema(*static_cast<int*>(p)); }

std::string mixedRun() {
  Scenario s;
  s.run([&] {
    int sem = eetest::newSema(0, 1);
    // Static storage keeps the address given to the alarm handler valid beyond this lambda; the id
    // is reassigned on each run.
    static int semId;
    semId = sem;
    s.spawn(3, [&] {
      for (int i = 0; i < 5; ++i) {
        // The waits are 100, 137, 174, 211 and 248 lines, 870 in total, well within the main
        // thread's six fields (1575 lines).
        SetAlarm(static_cast<u16>(100 + 37 * i), steppedAlarm, &semId);
        WaitSema(semId);
        s.log("a" + std::to_string(ee::hsyncNow()));
      }
    });
    for (int i = 0; i < 6; ++i) {
      sceGsSyncV(0);
      s.log("v" + std::to_string(ee::hsyncNow()));
    }
  });
  return s.trace();
}

TEST(Clock, SteppedRunsAreDeterministic) {
  std::string first = mixedRun();
  EXPECT_EQ(first, mixedRun());
  EXPECT_NE(first.find("a100"), std::string::npos);
}

TEST(Clock, RealtimeClockAdvancesWithTheWallClock) {
  ee::KernelConfig cfg;
  cfg.clock = ee::ClockMode::realtime;
  Scenario s(cfg);
  u64 fields = 0;
  auto t0 = std::chrono::steady_clock::now();
  s.run([&] {
    for (int i = 0; i < 6; ++i) sceGsSyncV(0);
    fields = ee::fieldNow();
  });
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GE(fields, 6u);
  // Only a lower bound, so a slow host cannot fail it.
  EXPECT_GE(ms, 80.0);  // six fields take about 100 ms of wall time
}

}  // namespace
