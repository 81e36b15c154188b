// The game calendar: wrapping, field setters, the per-frame step and the moon.
#include <gtest/gtest.h>

#include "main/zone/date_time.h"
#include "tests/main/core/res_fixture.h"

namespace {

constexpr s32 kHour = VmDateTime::kTicksPerHour;
constexpr s32 kMinute = VmDateTime::kTicksPerMinute;
constexpr s32 kDay = VmDateTime::kTicksPerDay;

// Plain sums, with no wrapping: 06:30 on day 0 is 6 x 216000 + 30 x 3600 = 1404000 ticks. Days
// count from 0 and a year has 360, so day 359 is the last.
s32 at(int day, int hour, int minute, int second = 0) {
  return day * kDay + hour * kHour + minute * kMinute + second * 60;
}

// The clock is static state shared by the whole program, so it is reset on both sides of a test.
class Calendar : public ::testing::Test {
 protected:
  void SetUp() override {
    VmDateTime::ResetClass();
    VmDateTime::SetNeckSource(&neck_);
  }
  void TearDown() override {
    // The clock holds a pointer into this fixture, which would dangle once the test object is
    // gone.
    VmDateTime::SetNeckSource(nullptr);
    VmDateTime::ResetClass();
  }
  // Frame periods per step, 24 ticks each. It is read through the pointer, so a test can change it
  // after SetUp.
  s32 neck_ = 1;
};

TEST_F(Calendar, OnlyTheUpperEndWraps) {
  struct Case {
    s32 in;
    s32 held;
  } cases[] = {
      {1866240001, 1},
      {1866240000, 1866240000},  // exactly a year stays
      {-5, -5},                  // negatives stay
      {2147483647, 2147483647 - 1866240000},
  };
  // Anything above a year loses a year: 2147483647 becomes 281243647.
  for (const Case& c : cases) EXPECT_EQ(VmDateTime(c.in).GetTickCount(), c.held) << c.in;
}

TEST_F(Calendar, RealFramesBecomeTicksReducedIntoTheYear) {
  struct Case {
    unsigned frames;
    s32 ticks;
  } cases[] = {{0, 0}, {1, 24}, {77760000, 1866240000}, {77760001, 24}, {4294967295u, 0}};
  // 4294967295 frames: reduced by the year (4294967295 - 2 years = 562487295) first.
  cases[4].ticks = static_cast<s32>((562487295ull * 24) % 1866240000ull);
  // The last case is 562487295 x 24 = 13499695080, less seven years: 436015080. The product needs
  // 64 bits. 77760000 frames make exactly a year, which stays and does not become 0.
  for (const Case& c : cases) {
    VmDateTime d;
    d.SetTickRealFrame(c.frames);
    EXPECT_EQ(d.GetTickCount(), c.ticks) << c.frames;
  }
}

TEST_F(Calendar, FieldSettersCarryAndKeepTheRest) {
  VmDateTime d(at(3, 10, 30));
  d.SetHour(25);
  EXPECT_EQ(d.GetTickCount(), at(4, 1, 30));
  EXPECT_EQ(d.GetDay(), 4);
  EXPECT_EQ(d.GetHour(), 1);

  VmDateTime m(at(0, 10, 30, 15));
  m.SetMinute(0);
  EXPECT_EQ(m.GetTickCount(), at(0, 10, 0, 15));
  EXPECT_EQ(m.GetSecond(), 15);

  VmDateTime h(at(359, 23, 0));
  h.AddHour(2);  // past the year's end: wrapped
  EXPECT_EQ(h.GetTickCount(), at(0, 1, 0));

  VmDateTime::SetCurrentDateTime(VmDateTime(at(359, 23, 59)));
  EXPECT_EQ(VmDateTime::GetCurrentDate().GetTickCount(), at(359, 0, 0));
  // Only the time of day is taken over: day 7 is dropped, day 359 stays, and so do the 3 ticks
  // below a second.
  VmDateTime::SetCurrentTime(VmDateTime(at(7, 6, 5, 4) + 3));
  EXPECT_EQ(VmDateTime::GetCurrentDateTime().GetTickCount(), at(359, 6, 5, 4) + 3);
}

TEST_F(Calendar, OffLineStepAdvancesByFramePeriods) {
  neck_ = 2;
  VmDateTime::SysMove();
  // The clock starts at noon of day 0, 2592000 ticks, and two frame periods add 48.
  EXPECT_EQ(VmDateTime::current_date_time.GetTickCount(), 2592000 + 48);
  EXPECT_EQ(VmDateTime::delta_tick_count, 2592048);  // from the start value 0
  EXPECT_FLOAT_EQ(VmDateTime::current_time_t, static_cast<float>(2592000 + 48) / 5184000.0f);
  VmDateTime::SysMove();
  EXPECT_EQ(VmDateTime::delta_tick_count, 48);

  // A countdown at the local clock's rate, never wrapped.
  VmDateTime c(60);
  // 60 - 48 leaves 12, so time remains; the next step passes zero, returns true and keeps the
  // overrun, 12 - 48 = -36.
  EXPECT_FALSE(c.DecNeck());
  EXPECT_EQ(c.GetTickCount(), 12);
  EXPECT_TRUE(c.DecNeck());
  EXPECT_EQ(c.GetTickCount(), -36);
}

TEST_F(Calendar, DisabledClockStandsStillButShowsAJump) {
  VmDateTime::SysMove();
  VmDateTime::DisableGameTimer();
  VmDateTime::SysMove();
  EXPECT_EQ(VmDateTime::delta_tick_count, 0);
  VmDateTime::SysMove();
  EXPECT_EQ(VmDateTime::delta_tick_count, 0);
  const s32 before = VmDateTime::current_date_time.GetTickCount();
  // The delta comes from comparing the time with that of the last step, so a time set by hand
  // shows once even while the clock is disabled.
  VmDateTime::SetCurrentDateTime(VmDateTime(before + 5 * kHour));
  VmDateTime::SysMove();
  EXPECT_EQ(VmDateTime::delta_tick_count, 5 * kHour);
  EXPECT_EQ(VmDateTime::current_time.GetTickCount(), (before + 5 * kHour) % kDay);
  VmDateTime::SysMove();
  EXPECT_EQ(VmDateTime::delta_tick_count, 0);
}

TEST_F(Calendar, OffLineMoonChangesAtNoonAndWeekdayByDay) {
  struct Case {
    s32 t;
    // A shape lasts seven days, counted from noon of day -1: 11:59 on day 6 is still within the
    // first seven, and 84 / 7 = 12 is shape 0 again.
    int moon;
    // The week has eight days: day 8 is weekday 0, and 83 = 10 x 8 + 3 gives 3.
    int weekday;
  } cases[] = {
      {at(6, 11, 59), 0, 6},
      {at(6, 12, 0), 1, 6},
      {at(8, 0, 0), 1, 0},
      {at(83, 12, 0), 0, 3},  // 84 days after noon of day -1: twelve shapes round
  };
  for (const Case& c : cases) {
    VmDateTime::SetCurrentDateTime(VmDateTime(c.t));
    EXPECT_EQ(VmDateTime::GetMoonShapeNo(), c.moon) << c.t;
    EXPECT_EQ(VmDateTime::GetDayOfWeek(), c.weekday) << c.t;
  }
}

TEST(ActivateTime, FourDigitIdsNameTheTimeOfDay) {
  using namespace restest;
  run([] {
    ResourceImage img;
    img.dir(resName("root")).chunk(R::Bin, resName("0630")).chunk(R::Qdt, resName("2575")).end();
    QeResourceFile* f = open(img);
    ASSERT_NE(f, nullptr);
    VmDateTime t = f->FindResourceMine(R::Bin, resName("0630"))->GetActivateTime();
    EXPECT_EQ(t.GetTickCount(), 6 * kHour + 30 * kMinute);
    // Out-of-range digits carry as the setters do: 25:75 is 02:15 of the next day.
    t = f->FindResourceMine(R::Qdt, resName("2575"))->GetActivateTime();
    // 25 x 60 + 75 = 1575 minutes, which is 26 hours 15.
    EXPECT_EQ(t.GetTickCount(), kDay + 2 * kHour + 15 * kMinute);
    f->Release();
  });
}

}  // namespace
