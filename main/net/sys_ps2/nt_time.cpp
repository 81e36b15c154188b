/*
 * Keeps one clock as whole seconds plus milliseconds, seeded from the platform calendar and then
 * moved on by differences of the platform tick count. ntTimeProc and the ntTimeNow calls update it
 * first, while ntTimeGet and its two companions return what the last update left. A correction
 * given to ntTimeSetAbsorb is spread over later updates, whereas ntTimeSet jumps at once.
 * ntTimeSync measures intervals in the frame time that ntTimeProc computes, and game time is the
 * clock's seconds plus gtime.
 */
#include "main/net/sys_ps2/nt_time.h"

#include <algorithm>

#include "main/net/sys_ps2/nt_print.h"
#include "main/platform/sys/kv_services.h"

NT_TIME_SYS TimeSys = {};
NT_TIME_SYS* pTimeSys = nullptr;
s32 gtime = 0;

namespace {

constexpr int kSyncChannels = 10;
constexpr s32 kAbsorbStep = 20;   // the most one update runs fast or slow
constexpr s32 kAbsorbFrom = 21;   // updates shorter than this absorb nothing

constexpr u32 kGameYear = 1244160;
constexpr u32 kGameMonth = 103680;
constexpr u32 kGameWeek = 27648;
constexpr u32 kGameDay = 3456;
constexpr u32 kGameHour = 144;
constexpr float kGameMinute = 2.4f;
constexpr u32 kMoonDays = 7;
constexpr u32 kMoonPhases = 12;
constexpr u32 kMoonCycleDays = 84;

// Moves the clock on by the ticks since the last update, working off part of what is to be
// absorbed; a tick counter that went back freezes the clock for this update.
void update() {
  NT_TIME_SYS& t = TimeSys;
  const u32 tick = vmGetTickCount();
  // The unsigned subtraction survives a wrap of the counter: from 0xFFFFFFFB to 5 it gives 10.
  // LastTick is stored even after a step back, so the next update measures from the new count.
  s32 diff = static_cast<s32>(tick - t.LastTick);
  if (diff < 0) wng_print("bad tick:%d (last:%d, diff:%d)", static_cast<int>(tick), static_cast<int>(t.LastTick), diff);
  t.LastTick = tick;
  if (diff < 0) return;
  if (t.AbsorbCnt != 0 && diff >= kAbsorbFrom) {
    const s32 limit = std::min(kAbsorbStep, diff);
    // With diff 33 and AbsorbCnt -50, a is -20: the clock moves 13 ms and -30 remains. Since diff
    // is at least 21 here, the clock still moves forward while it is being slowed.
    const s32 a = std::clamp(t.AbsorbCnt, -limit, limit);
    t.AbsorbCnt -= a;
    diff += a;
  }
  t.TimeCnt += static_cast<u32>(diff);
  while (t.TimeCnt >= 1000) {
    t.TimeSec += 1;
    t.TimeCnt -= 1000;
  }
}

}  // namespace

char ntTickInit() {
  kvInitTimer();
  return 1;
}

char ntTickEnd() {
  kvUninitTimer();
  return 1;
}

u32 vmGetTickCount() { return kvGetTickCount(); }

u32 vmGetTime() {
  s32 t = 0;
  kvGetCalendarTime(&t);
  return static_cast<u32>(t);
}

char vmGetTimeVal(u32* s, u32* ms) {
  if (s) *s = vmGetTime();
  if (ms) *ms = 0;
  return 1;
}

char ntTimeInit() {
  pTimeSys = &TimeSys;
  TimeSys = {};
  ntTickInit();
  vmGetTimeVal(&TimeSys.TimeSec, &TimeSys.TimeCnt);
  TimeSys.LastTick = vmGetTickCount();
  TimeSys.State = NT_TIME_STATE_NONE;
  return 1;
}

char ntTimeProc() {
  update();
  NT_TIME_SYS& t = TimeSys;
  // A smaller TimeCnt means that a second was crossed: 900 to 30 gives 130.
  t.TimeDiff = t.TimeCnt >= t.TimeCnt0 ? t.TimeCnt - t.TimeCnt0 : t.TimeCnt + (1000 - t.TimeCnt0);
  t.TimeCnt0 = t.TimeCnt;
  t.State = NT_TIME_STATE_NORMAL;
  return 1;
}

char ntTimeEnd() { return ntTickEnd(); }

u32 ntTimeGet() { return TimeSys.TimeSec * 1000 + TimeSys.TimeCnt; }
u32 ntTimeGetSec() { return TimeSys.TimeSec; }
u32 ntTimeGetMSec() { return TimeSys.TimeCnt; }

u32 ntTimeNowGet() {
  update();
  return ntTimeGet();
}
u32 ntTimeNowGetSec() {
  update();
  return TimeSys.TimeSec;
}
u32 ntTimeNowGetMSec() {
  update();
  return TimeSys.TimeCnt;
}

char ntTimeSet(u32 s, u32 ms) {
  NT_TIME_SYS& t = TimeSys;
  t.TimeSec = s;
  t.TimeCnt = ms;
  t.AbsorbCnt = 0;
  t.LastTick = vmGetTickCount();
  for (int i = 0; i < kSyncChannels; ++i) {
    t.TimeSyncTbl[i] = 0;
    t.TimeSyncFlg[i] = 0;
  }
  return 1;
}

char ntTimeSetAbsorb(u32 s, u32 ms) {
  // Signed 32-bit differences: the server may be ahead or behind.
  TimeSys.AbsorbCnt = static_cast<s32>((s - TimeSys.TimeSec) * 1000u + (ms - TimeSys.TimeCnt));
  return 1;
}

// The first call on a channel passes at once. Later calls add the whole TimeDiff, so a channel
// expects one call per ntTimeProc. With 33 ms frames and DtTime 100 the fourth call passes at 132,
// and the surplus 32 is dropped.
char ntTimeSync(u32 TimeNo, u32 DtTime) {
  if (TimeNo >= static_cast<u32>(kSyncChannels)) {
    ErrNoSet("nttime", 250);
    err_print("ntTimeSync( TimeNo=%d , DtTime=%d ) Err! \n ", static_cast<int>(TimeNo), static_cast<int>(DtTime));
    return 0;
  }
  NT_TIME_SYS& t = TimeSys;
  if (t.TimeSyncFlg[TimeNo]) {
    t.TimeSyncTbl[TimeNo] += t.TimeDiff;
    if (t.TimeSyncTbl[TimeNo] < DtTime) return 0;
  }
  t.TimeSyncFlg[TimeNo] = 1;
  t.TimeSyncTbl[TimeNo] = 0;
  return 1;
}

char ntGameTimeInit(u32 real, u32 game) {
  gtime = static_cast<s32>(game - real);
  return 1;
}

char ntGameTimeSet(u32 s) {
  gtime = static_cast<s32>(s - ntTimeNowGetSec());
  return 1;
}

u32 ntGameTimeGet() { return static_cast<u32>(gtime) + ntTimeNowGetSec(); }

u32 ntGameYearGet(u32 tgame) { return tgame / kGameYear; }
u32 ntGameMonthGet(u32 tgame) { return (tgame % kGameYear) / kGameMonth; }
u32 ntGameDayGet(u32 tgame) { return (tgame % kGameMonth) / kGameDay; }
u32 ntGameDayWeekGet(u32 tgame) { return (tgame % kGameWeek) / kGameDay; }
u32 ntGameHourGet(u32 tgame) { return (tgame % kGameDay) / kGameHour; }
u32 ntGameMinGet(u32 tgame) {
  return static_cast<u32>(static_cast<float>(tgame % kGameHour) / kGameMinute);
}
u32 ntGameMoonGet(u32 tgame) { return (tgame / kGameDay / kMoonDays) % kMoonPhases; }

u32 ntGameMoonPerGet(u32 tgame) {
  const u32 day = (tgame / kGameDay) % kMoonCycleDays;
  // Rounded, this is 0 on day 4 and 100 on day 46. Day 0 gives -10, returned as 10; day 47 gives
  // 102, returned as 200 - 102 = 98; day 83 gives 12.
  float per = 100.0f * ((static_cast<float>(day) - 4.0f) / 42.0f);
  if (per < 0.0f) {
    per -= 0.5f;
  } else {
    per += 0.5f;
  }
  if (day < 4) return static_cast<u32>(static_cast<s32>(-per));
  if (day <= 46) return static_cast<u32>(static_cast<s32>(per));
  return static_cast<u32>(200 - static_cast<s32>(per));
}

u32 ntRealDayGet(u32 t) { return t / 86400; }
u32 ntRealHourGet(u32 t) { return (t % 86400) / 3600; }
u32 ntRealMinGet(u32 t) { return (t % 3600) / 60; }
