// Timers and the calendar: broken-down time and its inverse, local time through the console's
// settings, ctime, the millisecond tick and the calendar's server corrections.
#include <cstring>
#include <string>

#include "console/scf/scf.h"
#include "tests/main/platform/sys/services_fixture.h"

using kvtest::fields;
using kvtest::ServicesTest;

namespace {

// Restores the console's settings after a test that changes them.
struct SettingsGuard {
  console::scf::Settings saved = console::scf::settings();
  ~SettingsGuard() { console::scf::configure(saved); }
};

TEST(KvTime, BreakdownAndBack) {
  struct Case {
    u32 seconds;
    int year, mon, mday, hour, min, sec, wday, yday;
  };
  const Case cases[] = {
      {0, 1970, 0, 1, 0, 0, 0, 4, 0},
      {951782400, 2000, 1, 29, 0, 0, 0, 2, 59},        // leap day 2000
      {951868800, 2000, 2, 1, 0, 0, 0, 3, 60},         // the day after it
      {1070236800, 2003, 11, 1, 0, 0, 0, 1, 334},
      {4102444799u, 2099, 11, 31, 23, 59, 59, 4, 364},  // the last second served
  };
  for (const Case& c : cases) {
    kvTm tm{};
    kvGmTime(&tm, c.seconds);
    EXPECT_EQ(tm.year, c.year) << c.seconds;
    EXPECT_EQ(tm.mon, c.mon) << c.seconds;
    EXPECT_EQ(tm.mday, c.mday) << c.seconds;
    EXPECT_EQ(tm.hour, c.hour) << c.seconds;
    EXPECT_EQ(tm.min, c.min) << c.seconds;
    EXPECT_EQ(tm.sec, c.sec) << c.seconds;
    EXPECT_EQ(tm.wday, c.wday) << c.seconds;
    EXPECT_EQ(tm.yday, c.yday) << c.seconds;
    EXPECT_EQ(kvGmTime_r(&tm), c.seconds);
  }
}

TEST(KvTime, OutOfRangeBreakdownsGiveZero) {
  auto tm = [](int year, int mon, int mday, int hour, int min, int sec) {
    kvTm t{};
    t.year = year, t.mon = mon, t.mday = mday, t.hour = hour, t.min = min, t.sec = sec;
    return t;
  };
  const kvTm bad[] = {
      tm(2000, 1, 30, 0, 0, 0),  // 30 February
      tm(2001, 1, 29, 0, 0, 0),  // 29 February of a common year
      tm(2100, 0, 1, 0, 0, 0),   tm(1969, 11, 31, 0, 0, 0), tm(2003, 12, 1, 0, 0, 0),
      tm(2003, 0, 0, 0, 0, 0),   tm(2003, 0, 1, 24, 0, 0),  tm(2003, 0, 1, 0, 60, 0),
      tm(2003, 0, 1, 0, 0, 60),
  };
  for (const kvTm& t : bad) EXPECT_EQ(kvGmTime_r(&t), 0u) << t.year << "-" << t.mon << "-" << t.mday;
}

TEST(KvTime, CTimeInJapanTime) {
  SettingsGuard guard;
  console::scf::configure({});  // Japan, no summer time
  struct Case {
    u32 seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "Thu Jan 01 09:00:00 1970"},
      {951782400, "Tue Feb 29 09:00:00 2000"},
      {1070236800, "Mon Dec 01 09:00:00 2003"},
      {946652400, "Sat Jan 01 00:00:00 2000"},  // 1999-12-31 15:00 universal time
  };
  for (const Case& c : cases) {
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(kvCTime(buffer, c.seconds), 1);
    EXPECT_STREQ(buffer, c.text);
  }
  EXPECT_EQ(kvCTime(nullptr, 0), 0);
}

TEST(KvTime, LocalTimeFollowsTheConsoleSettings) {
  SettingsGuard guard;
  struct Case {
    int zone;
    bool summer;
    u32 seconds;
    int year, mon, mday, hour, min, offset;
  };
  const Case cases[] = {
      {540, false, 1070236800, 2003, 11, 1, 9, 0, 540},
      {0, false, 1070236800, 2003, 11, 1, 0, 0, 0},
      {0, true, 1070236800, 2003, 11, 1, 1, 0, 60},
      {-300, false, 1070236800, 2003, 10, 30, 19, 0, -300},  // back over a month end
      {330, false, 1070236800, 2003, 11, 1, 5, 30, 330},
      {-300, false, 946681200, 1999, 11, 31, 18, 0, -300},    // back over the year 2000
  };
  for (const Case& c : cases) {
    console::scf::Settings st;
    st.timezoneMinutes = c.zone;
    st.summerTime = c.summer;
    console::scf::configure(st);
    kvTm tm{};
    kvLocalTime(&tm, c.seconds);
    EXPECT_EQ(tm.year, c.year) << c.zone;
    EXPECT_EQ(tm.mon, c.mon) << c.zone;
    EXPECT_EQ(tm.mday, c.mday) << c.zone;
    EXPECT_EQ(tm.hour, c.hour) << c.zone;
    EXPECT_EQ(tm.min, c.min) << c.zone;
    EXPECT_EQ(kvLocalTime_r(&tm), c.seconds) << c.zone;
    EXPECT_EQ(kvGetOffsetFromUniversalTime(&tm), c.offset) << c.zone;
  }
}

TEST(KvTime, BcdConversions) {
  EXPECT_EQ(BCDtoDEC(0x59), 59);
  EXPECT_EQ(GetBcd(0x07), 7);
  EXPECT_EQ(DECtoBCD(42), 0x42);
  char two[3] = {};
  SetNumberStr(two, 7);
  EXPECT_STREQ(two, "07");
}

using TimerTest = ServicesTest;

TEST_F(TimerTest, StartsFromTheBatteryClockAndTicksInMilliseconds) {
  run([&] {
    boot();
    ASSERT_EQ(kvInitTimer(), 1);
    EXPECT_EQ(__kvTimerAvailable(), 1);
    s32 t = 0;
    EXPECT_EQ(kvGetCalendarTime(&t), 0);  // not yet set from a server
    EXPECT_NEAR(t, kvtest::kClockBase, 1);
    u32 start = kvGetTickCount();
    u32 last = start;
    // Polls at uneven steps across several second boundaries: never backwards.
    for (int i = 0; i < 400; ++i) {
      kvDelayThread(static_cast<u32>(97 + (i % 7) * 53));
      u32 now = kvGetTickCount();
      ASSERT_GE(now, last) << i;
      last = now;
    }
    u64 ticks = 0;
    for (int i = 0; i < 400; ++i) ticks += 97 + (i % 7) * 53;
    const double expectedMs = ticks * 1000.0 / 15734.0;
    EXPECT_NEAR(static_cast<double>(last - start), expectedMs, 30.0);
    s32 later = 0;
    kvGetCalendarTime(&later);
    EXPECT_NEAR(later - t, expectedMs / 1000.0, 1.0);
    EXPECT_EQ(kvInitTimer(), 0);  // already running: nothing changes
  });
}

TEST_F(TimerTest, ServerTimeOnlyEverMovesTheClockForward) {
  const s32 T = 1100000000;
  struct Case {
    int secondsPassed;
    s32 serverElapsed;
    int result;
    s32 calendar;
  };
  const Case cases[] = {{8, 10, -2, T + 10}, {12, 10, 2, T + 12}};
  run([&] {
    boot();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.secondsPassed);
      ASSERT_EQ(kvInitTimer(), 1);
      EXPECT_EQ(kvAdjustTimer2(T), 0);  // never set: no correction
      ASSERT_EQ(kvSetCalendarTime(T), 1);
      for (int i = 0; i < c.secondsPassed; ++i) kvDelayThread(15734);
      kvGetTickCount();
      EXPECT_EQ(kvAdjustTimer2(T + c.serverElapsed), c.result);
      s32 now = 0;
      EXPECT_EQ(kvGetCalendarTime(&now), 1);
      EXPECT_EQ(now, c.calendar);
      kvUninitTimer();
    }
  });
}

// A boot after one that ended without its shutdown (tests boot many consoles in one process):
// the client and the alarm of the console that is gone are forgotten, and the new console's
// memory server gives the battery clock again. Without the forget the new boot keeps the old
// binding and waits for a server that no longer answers.
TEST(KvTimerBoot, ANewConsoleForgetsTheClientAndTimerOfTheOneBefore) {
  for (s64 base : {kvtest::kClockBase, kvtest::kClockBase + 86400}) {
    SCOPED_TRACE(base);
    console::iop::UsbDevices devices;
    eetest::Scenario s;
    console::iop::Iop iop;
    console::iop::StandardModuleOptions o;
    o.clock = [base] { return base; };
    console::iop::registerStandardModules(iop, devices, o);
    s.run([&] {
      kvSysMemForget();
      kvTimerForget();
      sceSifInitRpc(0);
      ASSERT_GT(sceSifLoadModule(console::iop::kMemoryServerPath, 0, nullptr), 0);
      ASSERT_EQ(kvSysMemInit(), 0);
      ASSERT_EQ(kvInitTimer(), 1);
      s32 now = 0;
      EXPECT_EQ(kvGetCalendarTime(&now), 0);
      EXPECT_NEAR(now, base, 1) << "the calendar starts from this console's battery clock";
      // No shutdown: the next console finds both still marked as started.
    });
  }
}

}  // namespace
