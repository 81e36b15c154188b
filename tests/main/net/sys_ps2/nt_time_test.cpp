// The network clock on the platform's millisecond tick (a stepped console, advanced to the
// millisecond), its absorption of the server's clock, the interval channels, and the game
// calendar.
#include <string>
#include <vector>

#include "tests/main/net/sys_ps2/nt_fakes.h"

namespace {

using nttest::advanceMs;
using nttest::NtConsoleTest;
using nttest::NtTest;

class NtClock : public NtConsoleTest {
 protected:
  // Runs body with the clock started as the network's start-up starts it.
  void runClock(const std::function<void()>& body) {
    runConsole([&] {
      g_pNtSys = &NtSys;
      ASSERT_EQ(ntTimeInit(), 1);
      body();
      ntTimeEnd();
    });
  }
  // One frame's update after ms milliseconds; what the clock moved.
  static u32 frame(u32 ms) {
    const u32 before = ntTimeGet();
    advanceMs(ms);
    EXPECT_EQ(ntTimeProc(), 1);
    return ntTimeGet() - before;
  }
};

TEST_F(NtClock, StartsFromTheCalendar) {
  runClock([&] {
    EXPECT_EQ(pTimeSys, &TimeSys);
    EXPECT_EQ(TimeSys.TimeSec, vmGetTime());
    EXPECT_GT(TimeSys.TimeSec, 1000000000u) << "calendar seconds";
    EXPECT_EQ(TimeSys.TimeCnt, 0u);
    EXPECT_EQ(TimeSys.LastTick, vmGetTickCount());
    EXPECT_EQ(TimeSys.State, NT_TIME_STATE_NONE);
    EXPECT_EQ(__kvTimerAvailable(), 1);
    u32 s = 0, ms = 9;
    EXPECT_EQ(vmGetTimeVal(&s, &ms), 1);
    EXPECT_EQ(s, vmGetTime());
    EXPECT_EQ(ms, 0u);
    ntTimeProc();
    EXPECT_EQ(TimeSys.State, NT_TIME_STATE_NORMAL);
    ntTimeEnd();
    EXPECT_EQ(__kvTimerAvailable(), 0);
  });
}

TEST_F(NtClock, MillisecondsCarryIntoSeconds) {
  runClock([&] {
    ntTimeSet(100, 999);
    EXPECT_EQ(frame(2), 2u);
    EXPECT_EQ(ntTimeGetSec(), 101u);
    EXPECT_EQ(ntTimeGetMSec(), 1u);
    EXPECT_EQ(ntTimeGet(), 101001u);
    EXPECT_EQ(frame(2500), 2500u);
    EXPECT_EQ(ntTimeGetSec(), 103u);
    EXPECT_EQ(ntTimeGetMSec(), 501u);
  });
}

// Updates of at least 21 ms work off up to 20 ms of the difference, never more than the update
// itself; shorter ones absorb nothing.
TEST_F(NtClock, AbsorptionRunsTheClockAtMost20MsFastOrSlow) {
  struct Case {
    const char* name;
    u32 setMs;     // the clock stands at 10 s and this
    u32 serverMs;  // the server's clock, 10 s and this
    u32 update;
    std::vector<u32> moves;
    std::vector<s32> left;
  };
  const Case cases[] = {
      {"behind, 25 ms", 100, 150, 25, {45, 45, 35, 25}, {30, 10, 0, 0}},
      {"behind, 16 ms", 100, 150, 16, {16, 16, 16}, {50, 50, 50}},
      {"ahead, 25 ms", 100, 70, 25, {5, 15, 25}, {-10, 0, 0}},
      {"behind, 21 ms", 0, 100, 21, {41, 41}, {80, 60}},
      {"ahead, 21 ms", 500, 400, 21, {1, 1}, {-80, -60}},
  };
  runClock([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.name);
      ntTimeSet(10, k.setMs);
      ntTimeSetAbsorb(10, k.serverMs);
      EXPECT_EQ(TimeSys.AbsorbCnt, static_cast<s32>(k.serverMs) - static_cast<s32>(k.setMs));
      for (std::size_t i = 0; i < k.moves.size(); ++i) {
        EXPECT_EQ(frame(k.update), k.moves[i]) << i;
        EXPECT_EQ(TimeSys.AbsorbCnt, k.left[i]) << i;
      }
    }
    // The difference in signed arithmetic over whole seconds, and a new setting forgets it.
    ntTimeSet(10, 900);
    ntTimeSetAbsorb(9, 950);
    EXPECT_EQ(TimeSys.AbsorbCnt, -950);
    ntTimeSet(10, 0);
    EXPECT_EQ(TimeSys.AbsorbCnt, 0);
  });
}

// The frame time counts only the millisecond part: a gap of more than a second loses its
// whole seconds, while the clock itself stays right.
TEST_F(NtClock, FrameTimeMeasuresTheMillisecondPart) {
  runClock([&] {
    ntTimeSet(0, 900);
    ntTimeProc();
    EXPECT_EQ(frame(60), 60u);
    EXPECT_EQ(TimeSys.TimeDiff, 60u);
    EXPECT_EQ(frame(80), 80u);
    EXPECT_EQ(TimeSys.TimeDiff, 80u) << "across the second";
    EXPECT_EQ(frame(1500), 1500u);
    EXPECT_EQ(TimeSys.TimeDiff, 500u);
    EXPECT_EQ(TimeSys.TimeCnt0, TimeSys.TimeCnt);
  });
}

// An interval channel fires at its first call after the clock was set, then once the frame
// times summed since it last fired reach the interval (the rest is dropped).
TEST_F(NtClock, IntervalChannels) {
  runClock([&] {
    ntTimeSet(0, 0);
    ntTimeProc();
    EXPECT_EQ(ntTimeSync(0, 1000), 1);
    EXPECT_EQ(ntTimeSync(6, 250), 1);
    std::vector<int> fired0, fired6;
    for (int i = 1; i <= 21; ++i) {
      frame(100);
      if (ntTimeSync(0, 1000)) fired0.push_back(i);
      if (ntTimeSync(6, 250)) fired6.push_back(i);
    }
    EXPECT_EQ(fired0, (std::vector<int>{10, 20}));
    EXPECT_EQ(fired6, (std::vector<int>{3, 6, 9, 12, 15, 18, 21}));
    // A new setting starts every channel again.
    ntTimeSet(5, 0);
    EXPECT_EQ(ntTimeSync(0, 1000), 1);
    EXPECT_EQ(ntTimeSync(0, 1000), 0);
    // Channels are 0 to 9.
    EXPECT_EQ(ntTimeSync(9, 1), 1);
    EXPECT_EQ(ntTimeSync(10, 1000), 0);
    EXPECT_EQ(logged("nttime(250):ntTimeSync( TimeNo=10 , DtTime=1000 ) Err! \n "), 1);
  });
}

// A tick counter that goes back (here the platform timer restarted) freezes the clock for
// that update with a warning; later updates count from the new tick.
TEST_F(NtClock, TickThatGoesBackFreezesTheClock) {
  runClock([&] {
    ntTimeSet(50, 0);
    EXPECT_EQ(frame(3000), 3000u);
    const u32 last = TimeSys.LastTick;
    kvUninitTimer();
    kvInitTimer();
    const u32 tick = vmGetTickCount();
    ASSERT_LT(tick, last);
    ntTimeProc();
    EXPECT_EQ(ntTimeGet(), 53000u);
    const std::string warning = "bad tick:" + std::to_string(tick) + " (last:" + std::to_string(last) +
                                ", diff:" + std::to_string(static_cast<s32>(tick - last)) + ")";
    EXPECT_EQ(logged(warning), 1) << logText();
    EXPECT_EQ(frame(10), 10u);
    EXPECT_EQ(ntTimeGet(), 53010u);
  });
}

// The plain getters read the clock as of the last update; the "now" getters update it first.
TEST_F(NtClock, NowGettersUpdateFirst) {
  runClock([&] {
    ntTimeSet(20, 0);
    advanceMs(7);
    EXPECT_EQ(ntTimeGet(), 20000u);
    EXPECT_EQ(ntTimeGetMSec(), 0u);
    EXPECT_EQ(ntTimeNowGetMSec(), 7u);
    EXPECT_EQ(ntTimeGet(), 20007u);
    advanceMs(1000);
    EXPECT_EQ(ntTimeNowGetSec(), 21u);
    advanceMs(3);
    EXPECT_EQ(ntTimeNowGet(), 21010u);
  });
}

TEST_F(NtClock, GameTimeFollowsTheClock) {
  runClock([&] {
    ntTimeSet(1000, 0);
    ntGameTimeSet(500000);
    EXPECT_EQ(gtime, 499000);
    EXPECT_EQ(ntGameTimeGet(), 500000u);
    advanceMs(2000);
    EXPECT_EQ(ntGameTimeGet(), 500002u);
    ntGameTimeInit(1000, 700);  // the server's clock seconds and its game time
    EXPECT_EQ(gtime, -300);
    EXPECT_EQ(ntGameTimeGet(), 702u);
  });
}

// ---- The calendar (pure) ---------------------------------------------------------------

TEST_F(NtTest, GameCalendar) {
  struct Case {
    u32 t;
    u32 year, month, day, week, hour, min, moon;
  };
  for (Case k : {Case{0, 0, 0, 0, 0, 0, 0, 0}, Case{1244159, 0, 11, 29, 7, 23, 59, 3},
                 Case{1244160, 1, 0, 0, 0, 0, 0, 3}, Case{143, 0, 0, 0, 0, 0, 59, 0},
                 Case{144, 0, 0, 0, 0, 1, 0, 0}, Case{24191, 0, 0, 6, 6, 23, 59, 0},
                 Case{24192, 0, 0, 7, 7, 0, 0, 1}, Case{27648, 0, 0, 8, 0, 0, 0, 1},
                 Case{103680, 0, 1, 0, 6, 0, 0, 4}, Case{290304, 0, 2, 24, 4, 0, 0, 0},
                 Case{0xFFFFFFFFu, 3452, 1, 6, 4, 17, 46, 8}}) {
    SCOPED_TRACE(k.t);
    EXPECT_EQ(ntGameYearGet(k.t), k.year);
    EXPECT_EQ(ntGameMonthGet(k.t), k.month);
    EXPECT_EQ(ntGameDayGet(k.t), k.day);
    EXPECT_EQ(ntGameDayWeekGet(k.t), k.week);
    EXPECT_EQ(ntGameHourGet(k.t), k.hour);
    EXPECT_EQ(ntGameMinGet(k.t), k.min);
    EXPECT_EQ(ntGameMoonGet(k.t), k.moon);
  }
}

// The moon's fullness: 0 on day 4 of the 84, 100 on day 46, rounded away from zero.
TEST_F(NtTest, MoonFullness) {
  struct Case {
    u32 day, percent;
  };
  for (Case k : {Case{0, 10}, Case{3, 2}, Case{4, 0}, Case{5, 2}, Case{25, 50}, Case{46, 100}, Case{47, 98},
                 Case{83, 12}, Case{84, 10}, Case{88, 0}}) {
    SCOPED_TRACE(k.day);
    EXPECT_EQ(ntGameMoonPerGet(k.day * 3456), k.percent);
    EXPECT_EQ(ntGameMoonPerGet(k.day * 3456 + 3455), k.percent) << "the whole day";
  }
}

TEST_F(NtTest, RealDurations) {
  EXPECT_EQ(ntRealDayGet(90061), 1u);
  EXPECT_EQ(ntRealHourGet(90061), 1u);
  EXPECT_EQ(ntRealMinGet(90061), 1u);
  EXPECT_EQ(ntRealDayGet(86399), 0u);
  EXPECT_EQ(ntRealHourGet(86399), 23u);
  EXPECT_EQ(ntRealMinGet(86399), 59u);
}

}  // namespace
