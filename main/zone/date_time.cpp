// The game calendar and clock.
#include "main/zone/date_time.h"

#include "main/core/core.h"
#include "main/core/diag.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/zone/zone.h"

VmDateTime VmDateTime::current_date_time(2592000);  // 12:00 of day 0
VmDateTime VmDateTime::current_time;
float VmDateTime::current_time_t = 0.0f;
VmDateTime VmDateTime::last_frame_current_date_time;
s32 VmDateTime::delta_tick_count = 0;
bool VmDateTime::enable_game_timer = true;

namespace {

// The source until start-up sets one (a test, a tool): a clock that reads 0.
constexpr s32 kNoNeck = 0;
const s32* g_neck = &kNoNeck;

const char* neckSourceGap() { return QeFirstEmptySlot({{"neck", g_neck != &kNoNeck}}); }
[[maybe_unused]] const bool g_neckSourceListed = QeRegisterHookTable("VmDateTimeClock", neckSourceGap);

s32 frameNeck() { return *g_neck; }

// Whether the player is on line in the world (the printers' test).
bool onLine() { return is_playing && is_netconnected; }

}  // namespace

void VmDateTime::SetNeckSource(const s32* neck) { g_neck = neck ? neck : &kNoNeck; }
s32 VmDateTime::FrameNeck() { return frameNeck(); }

void VmDateTime::ResetClass() {
  current_date_time.tick_count = 2592000;
  current_time.tick_count = 0;
  current_time_t = 0.0f;
  last_frame_current_date_time.tick_count = 0;
  delta_tick_count = 0;
  enable_game_timer = true;
}

s32 VmDateTime::Wrap(s32 t) {
  // A signed count is at most one year and a bit above it, so one subtraction does.
  while (t > kTicksPerYear) t -= kTicksPerYear;
  return t;
}

void VmDateTime::SetTickRealFrame(unsigned frames) {
  const u32 year = static_cast<u32>(kTicksPerYear);
  u32 f = frames;
  while (f > year) f -= year;
  u32 r = f;
  for (int i = 0; i < 23; ++i) {
    r += f;  // both at most a year: no overflow
    while (r > year) r -= year;
  }
  tick_count = static_cast<s32>(r);
}

void VmDateTime::SetField(s32 unit, s32 next, int v) {
  // The console's 32-bit arithmetic: a far-out value wraps as it did there.
  const u32 t = static_cast<u32>((tick_count / next) * next) + static_cast<u32>(v) * static_cast<u32>(unit) +
                static_cast<u32>(tick_count % unit);
  tick_count = Wrap(static_cast<s32>(t));
}

bool VmDateTime::DecNeck() {
  tick_count = static_cast<s32>(static_cast<u32>(tick_count) - static_cast<u32>(kTicksPerFrame * frameNeck()));
  return tick_count < 0;
}

int VmDateTime::GetDayOfWeek() {
  if (onLine()) return static_cast<int>(ntGameDayWeekGet(ntGameTimeGet()));
  return (GetCurrentDateTime().tick_count / kTicksPerDay) % 8;
}

int VmDateTime::GetMoonShapeNo() {
  if (onLine()) return static_cast<int>(ntGameMoonGet(ntGameTimeGet()));
  VmDateTime u(static_cast<s32>(static_cast<u32>(GetCurrentDateTime().tick_count) + 2592000u));
  return ((u.tick_count / kTicksPerDay) / 7) % 12;
}

VmDateTime VmDateTime::GetCurrentDate() {
  const s32 t = GetCurrentDateTime().tick_count;
  return VmDateTime((t / kTicksPerDay) * kTicksPerDay);
}

void VmDateTime::CopyTime(VmDateTime& to, VmDateTime from) {
  const s32 t = from.tick_count;
  to.SetField(kTicksPerHour, kTicksPerDay, (t % kTicksPerDay) / kTicksPerHour);
  to.SetField(kTicksPerMinute, kTicksPerHour, (t % kTicksPerHour) / kTicksPerMinute);
  to.SetField(kTicksPerSecond, kTicksPerMinute, (t % kTicksPerMinute) / kTicksPerSecond);
  to.SetField(1, kTicksPerSecond, t % kTicksPerSecond);
}

void VmDateTime::SetCurrentTime(VmDateTime dt) { CopyTime(current_date_time, dt); }

void VmDateTime::SysMove() {
  if (enable_game_timer) {
    if (onLine() && g_pNtSys && g_pNtSys->IsActive()) {
      const u32 t = ntGameTimeGet();
      VmDateTime& c = current_date_time;
      // Month: keeps the time within the month.
      c.tick_count = Wrap(static_cast<s32>(static_cast<u32>(c.tick_count % kTicksPerMonth) +
                                           ntGameMonthGet(t) * static_cast<u32>(kTicksPerMonth)));
      c.SetField(kTicksPerDay, kTicksPerMonth, static_cast<int>(ntGameDayGet(t)));
      c.SetField(kTicksPerHour, kTicksPerDay, static_cast<int>(ntGameHourGet(t)));
      // The server's game hour lasts 144 s: its milliseconds 0 to 143,999, at 1.5 ticks
      // each, give the time within the hour, which never reaches the next hour.
      const u32 ms = (t % 144u) * 1000u + (ntTimeGetMSec() % 1000u);
      const s32 ticks = static_cast<s32>(ms * 3u / 2u);
      c.tick_count = Wrap((c.tick_count / kTicksPerHour) * kTicksPerHour + ticks);
    } else {
      current_date_time.tick_count = Wrap(static_cast<s32>(static_cast<u32>(current_date_time.tick_count) +
                                                           static_cast<u32>(kTicksPerFrame * frameNeck())));
    }
  }
  CopyTime(current_time, current_date_time);
  current_time_t = static_cast<float>(current_time.tick_count) / 5184000.0f;
  delta_tick_count = static_cast<s32>(static_cast<u32>(current_date_time.tick_count) -
                                      static_cast<u32>(last_frame_current_date_time.tick_count));
  last_frame_current_date_time.SetTickFrame(current_date_time.tick_count);
}

void VmDateTime::EnableGameTimer() {
  enable_game_timer = true;
  SysMove();
  if (zone) zone->UpdateCombineWeather();
}
