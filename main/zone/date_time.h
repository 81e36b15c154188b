// The game calendar and clock. A date-time is one signed count of game ticks: 60 ticks a
// second, 60 seconds a minute, 60 minutes an hour, 24 hours a day, 30-day months, a 360-day
// year, an 8-day week and a moon of 12 shapes of 7 days each. The class-level values hold
// the program's current date-time, which SysMove advances once a frame: from the server's
// game time while the player is on line in the world, otherwise 24 ticks a frame period.
// docs/calendar.md.
#pragma once

#include "console/ee/types.h"

class VmDateTime {
 public:
  static constexpr s32 kTicksPerSecond = 60;
  static constexpr s32 kTicksPerMinute = 3600;
  static constexpr s32 kTicksPerHour = 216000;
  static constexpr s32 kTicksPerDay = 5184000;
  static constexpr s32 kTicksPerMonth = 155520000;
  static constexpr s32 kTicksPerYear = 1866240000;
  static constexpr s32 kTicksPerFrame = 24;  // game ticks per real frame of 1/60 s

  VmDateTime() = default;
  explicit VmDateTime(int t) { SetTickFrame(t); }

  // Only the upper end wraps: while above a year, a year is taken off. A value of exactly
  // one year and negative values stay as they are.
  static s32 Wrap(s32 t);

  s32 GetTickCount() const { return tick_count; }
  void SetTickFrame(int t) { tick_count = Wrap(t); }
  // 24 game ticks for each real frame, reduced into the year without overflowing.
  void SetTickRealFrame(unsigned frames);
  // Replace one field, keeping the others; a value out of the field's range carries.
  void SetHour(int h) { SetField(kTicksPerHour, kTicksPerDay, h); }
  void SetMinute(int m) { SetField(kTicksPerMinute, kTicksPerHour, m); }
  void AddHour(int h) { tick_count = Wrap(static_cast<s32>(static_cast<u32>(tick_count) + static_cast<u32>(h) * kTicksPerHour)); }
  // A countdown at the local clock's rate: 24 ticks off for each frame period of the last
  // frame, never wrapped; true once below 0.
  bool DecNeck();

  // Fields, by truncating division from 0.
  int GetDay() const { return tick_count / kTicksPerDay; }
  int GetMonth() const { return tick_count / kTicksPerMonth; }
  int GetDayOfMonth() const { return (tick_count % kTicksPerMonth) / kTicksPerDay; }
  int GetHour() const { return (tick_count % kTicksPerDay) / kTicksPerHour; }
  int GetMinute() const { return (tick_count % kTicksPerHour) / kTicksPerMinute; }
  int GetSecond() const { return (tick_count % kTicksPerMinute) / kTicksPerSecond; }
  int GetTick() const { return tick_count % kTicksPerSecond; }

  bool operator==(const VmDateTime& o) const { return tick_count == o.tick_count; }

  static int GetDayOfWeek();
  static int GetMoonShapeNo();
  static VmDateTime GetCurrentDateTime() { return VmDateTime(current_date_time.tick_count); }
  static VmDateTime GetCurrentDate();
  static void SetCurrentDateTime(VmDateTime dt) { current_date_time.SetTickFrame(dt.tick_count); }
  // Hour, minute, second and tick of dt into the current date-time, keeping its date.
  static void SetCurrentTime(VmDateTime dt);
  static void SysMove();
  // Starts the clock, brings the derived values up to date and refreshes the zone's
  // weather chains at once.
  static void EnableGameTimer();
  static void DisableGameTimer() { enable_game_timer = false; }

  // Where the last frame's length in frame periods is read (the display database's, which
  // stands above the zone); start-up sets it. Until then, or after null, the source is a
  // zero of the clock's own, which start-up's check counts as not set.
  static void SetNeckSource(const s32* neck);
  // The last frame's length in frame periods from that source (0 without one).
  static s32 FrameNeck();
  // Restores the class-level values of program start (tests).
  static void ResetClass();

  s32 tick_count = 0;

  static VmDateTime current_date_time;
  static VmDateTime current_time;
  static float current_time_t;
  static VmDateTime last_frame_current_date_time;
  static s32 delta_tick_count;
  static bool enable_game_timer;

 private:
  void SetField(s32 unit, s32 next, int v);
  // Hour, minute, second and tick of `from` into `to`.
  static void CopyTime(VmDateTime& to, VmDateTime from);
};
