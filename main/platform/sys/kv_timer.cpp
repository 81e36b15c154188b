// Timers and the calendar: a millisecond tick and calendar seconds counted by a one-second
// alarm on the horizontal-sync timer, started from the battery clock (Japan time) and later
// set from the servers' time; broken-down universal and local time.
#include <cstring>

#include "console/ee/ee.h"
#include "console/scf/scf.h"
#include "main/platform/sys/kv_services.h"

namespace {

s32 g_VideoMode = 0;
// Counter ticks taken as one second: 15734, or 15625 when kvInitTimer2 gets a nonzero mode.
u16 g_AlarmInterval = 15734;
u16 KvPrevT3 = 0;
s32 KvTimer = 0;
// Milliseconds at the last whole second counted. It is kept apart from KvTimer, so setting the
// calendar does not disturb the tick count.
u32 KvTick = 0;
u32 KvPrevTick = 0;
s32 KvTimerAlarmId = -1;
// The calendar time is KvBaseTime + KvTimer; KvTimerDifference holds the base negated.
s32 KvBaseTime = 0;
s32 KvTimerDifference = 0;
s32 KvTimerAdjusted = 0;
int InitDone = 0;

// Masks interrupts; restores the previous state when it goes.
struct IntrOff {
  int was = DIntr();
  ~IntrOff() {
    if (was) EIntr();
  }
};

// Counts whole seconds of the horizontal-sync counter; the ticks left over.
u16 AddTimerCounter() {
  u16 now = static_cast<u16>(ee::readT3Count());
  // The 16-bit subtraction survives a wrap of the counter: from 65000 to 500 gives 1036 ticks.
  // This holds only while calls come less than 65536 ticks apart, about four seconds.
  u16 ticks = static_cast<u16>(now - KvPrevT3);
  while (ticks >= g_AlarmInterval) {
    ticks = static_cast<u16>(ticks - g_AlarmInterval);
    // Moves on by whole seconds only, so the leftover is measured again next time and no ticks are
    // lost: 16000 ticks at 15734 give one second and 266 left over.
    KvPrevT3 = static_cast<u16>(KvPrevT3 + g_AlarmInterval);
    ++KvTimer;
    KvTick += 1000;
  }
  return ticks;
}

void TimerCounter(int, u16, void*) {
  u16 rest = AddTimerCounter();
  // An alarm fires once, so the handler sets the next one. Taking off the leftover ticks keeps a
  // late interrupt from shifting later seconds.
  KvTimerAlarmId = iSetAlarm(static_cast<u16>(g_AlarmInterval - rest), TimerCounter, nullptr);
}

const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The plain four-year rule is exact for 1970-2099, the years kvGmTime_r accepts, since 2000 was a
// leap year.
bool leap(int year) { return year % 4 == 0; }
int monthDays(int year, int mon) { return mon == 1 && leap(year) ? 29 : kDays[mon]; }

// Reads the battery clock through the memory server until it gives a valid month.
void __getIopCdTime(kvTm* tm) {
  u8 reply[kvSysMemBufferSize];
  for (;;) {
    if (__kvSysMemGetClock() != 0) {
      kvDelayThread(600);
      continue;
    }
    while (kvSysMemGetIopCommandCheck(reply) == 0) kvDelayThread(600);
    tm->sec = BCDtoDEC(reply[5]);
    tm->min = BCDtoDEC(reply[6]);
    tm->hour = BCDtoDEC(reply[7]);
    tm->mday = BCDtoDEC(reply[9]);
    // Months count from 0 in kvTm, from 1 in the clock.
    tm->mon = BCDtoDEC(reply[10]) - 1;
    tm->year = 2000 + BCDtoDEC(reply[11]);
    // Left unset: kvGmTime_r reads none of these three.
    tm->wday = tm->yday = tm->isdst = -1;
    if (tm->mon >= 0 && tm->mon < 12) return;
    kvDelayThread(600);
  }
}

}  // namespace

int GetBcd(u8 b) { return (b >> 4) * 10 + (b & 15); }
int BCDtoDEC(u8 b) { return GetBcd(b); }
u8 DECtoBCD(int n) { return static_cast<u8>((n / 10 % 10) << 4 | n % 10); }
void SetNumberStr(char* buffer, int n) {
  buffer[0] = static_cast<char>('0' + n / 10 % 10);
  buffer[1] = static_cast<char>('0' + n % 10);
}

int kvInitTimer() { return kvInitTimer2(0); }

int kvInitTimer2(int videoMode) {
  if (InitDone) return 0;
  g_VideoMode = videoMode;
  g_AlarmInterval = videoMode ? 15625 : 15734;
  kvTm clock{};
  // Must come before interrupts are masked, as it sleeps between tries.
  __getIopCdTime(&clock);
  IntrOff off;
  KvTick = 0;
  KvTimer = 0;
  KvPrevTick = 0;
  KvPrevT3 = static_cast<u16>(ee::readT3Count());
  KvBaseTime = static_cast<s32>(kvGmTime_r(&clock) - kvJapanOffsetSeconds);
  KvTimerDifference = -KvBaseTime;
  KvTimerAlarmId = iSetAlarm(g_AlarmInterval, TimerCounter, nullptr);
  InitDone = 1;
  KvTimerAdjusted = 0;
  return 1;
}

void kvUninitTimer() {
  if (!InitDone) return;
  IntrOff off;
  if (KvTimerAlarmId >= 0) iReleaseAlarm(KvTimerAlarmId);
  KvTimerAlarmId = -1;
  InitDone = 0;
}

// Marks the timer stopped without releasing the alarm, unlike kvUninitTimer. TimerCounter does not
// look at InitDone, so an alarm still pending would go on counting and setting itself again.
void kvTimerForget() {
  KvTimerAlarmId = -1;
  InitDone = 0;
}

int __kvTimerAvailable() { return InitDone; }
int kvTimerGetVideoMode() { return g_VideoMode; }

u32 kvGetTickCount() {
  // While stopped, the last value returned is repeated.
  if (!InitDone) return KvPrevTick;
  IntrOff off;
  s32 before = KvTimer;
  u16 rest = AddTimerCounter();
  if (KvTimer != before) {
    // The second the pending alarm was waiting for has just been counted here, so it is replaced
    // by one for the next boundary.
    if (KvTimerAlarmId >= 0) iReleaseAlarm(KvTimerAlarmId);
    KvTimerAlarmId = iSetAlarm(static_cast<u16>(g_AlarmInterval - rest), TimerCounter, nullptr);
  }
  u32 ms = KvTick + 1000u * rest / g_AlarmInterval;
  // The signed difference keeps the order right when the tick wraps, and the result never steps
  // back between calls.
  if (static_cast<s32>(ms - KvPrevTick) < 0) return KvPrevTick;
  KvPrevTick = ms;
  return ms;
}

int kvGetCalendarTime(s32* seconds) {
  IntrOff off;
  if (seconds) *seconds = KvBaseTime + KvTimer;
  return KvTimerAdjusted;
}

int kvSetCalendarTime(s32 seconds) {
  IntrOff off;
  KvTimerDifference = -seconds;
  // Only the whole seconds restart; KvPrevT3 stays, so the next second may arrive after less than
  // a full one.
  KvTimer = 0;
  KvBaseTime = seconds;
  KvTimerAdjusted = 1;
  return 1;
}

int kvAdjustTimer2(s32 seconds) {
  if (!KvTimerAdjusted) return 0;
  IntrOff off;
  // Seconds since the base by the given time. With base 1000 and KvTimer 50, a time of 1060 gives
  // 60: the result is -10 and KvTimer becomes 60. A time of 1045 returns 5 and changes nothing.
  s32 elapsed = seconds + KvTimerDifference;
  s32 result = KvTimer - elapsed;
  if (KvTimer < elapsed) KvTimer = elapsed;  // only ever forward
  return result;
}

int kvGetLocalTime(kvTm* tm) {
  s32 t = 0;
  int adjusted = kvGetCalendarTime(&t);
  kvLocalTime(tm, static_cast<u32>(t));
  return adjusted;
}

int kvGetUniversalTime(kvTm* tm) {
  s32 t = 0;
  int adjusted = kvGetCalendarTime(&t);
  kvGmTime(tm, static_cast<u32>(t));
  return adjusted;
}

void kvGmTime(kvTm* tm, u32 seconds) {
  tm->sec = static_cast<s32>(seconds % 60);
  tm->min = static_cast<s32>(seconds / 60 % 60);
  tm->hour = static_cast<s32>(seconds / 3600 % 24);
  u32 days = seconds / 86400;
  int year = 1970;
  while (days >= (leap(year) ? 366u : 365u)) {
    days -= leap(year) ? 366u : 365u;
    ++year;
  }
  tm->year = year;
  tm->yday = static_cast<s32>(days);
  int mon = 0;
  while (days >= static_cast<u32>(monthDays(year, mon))) {
    days -= static_cast<u32>(monthDays(year, mon));
    ++mon;
  }
  tm->mon = mon;
  tm->mday = static_cast<s32>(days) + 1;
  // 0 is Sunday. For 1 January 1970: 0 + 1970 + 493 + 5 = 2468, which leaves 4, Thursday.
  tm->wday = (tm->yday + year + (year + 3) / 4 + 5) % 7;
  tm->isdst = sceScfGetSummerTime();
}

// Returns 0 for a date out of range, the same value as the first second of 1970.
u32 kvGmTime_r(const kvTm* tm) {
  if (tm->year < 1970 || tm->year > 2099 || tm->mon < 0 || tm->mon > 11) return 0;
  if (tm->mday < 1 || tm->mday > monthDays(tm->year, tm->mon)) return 0;
  if (tm->hour < 0 || tm->hour >= 24 || tm->min < 0 || tm->min >= 60 || tm->sec < 0 ||
      tm->sec >= 60)
    return 0;
  u32 days = 0;
  for (int y = 1970; y < tm->year; ++y) days += leap(y) ? 366 : 365;
  for (int m = 0; m < tm->mon; ++m) days += static_cast<u32>(kDays[m]);
  // kDays gives February 28 days, so the leap day is added from March on.
  if (leap(tm->year) && tm->mon >= 2) ++days;
  days += static_cast<u32>(tm->mday - 1);
  return days * 86400u + static_cast<u32>(tm->hour * 3600 + tm->min * 60 + tm->sec);
}

void kvLocalTime(kvTm* tm, u32 seconds) {
  kvGmTime(tm, seconds + kvJapanOffsetSeconds);
  if (tm->year < 2000 || tm->year > 2099) {
    // The battery clock's record holds 2000-2099 only; outside them the configured offset
    // from Japan time is applied directly.
    s64 local = static_cast<s64>(seconds) + 60 * static_cast<s64>(sceScfGetTimezone()) +
                (sceScfGetSummerTime() ? 3600 : 0);
    kvGmTime(tm, static_cast<u32>(local < 0 ? 0 : local > 0xFFFFFFFFll ? 0xFFFFFFFFll : local));
    return;
  }
  sceCdCLOCK rtc{};
  rtc.second = DECtoBCD(tm->sec);
  rtc.minute = DECtoBCD(tm->min);
  rtc.hour = DECtoBCD(tm->hour);
  rtc.day = DECtoBCD(tm->mday);
  rtc.month = DECtoBCD(tm->mon + 1);
  rtc.year = DECtoBCD(tm->year - 2000);
  int japanYear = tm->year;
  sceScfGetLocalTimefromRTC(&rtc);
  tm->sec = BCDtoDEC(rtc.second);
  tm->min = BCDtoDEC(rtc.minute);
  tm->hour = BCDtoDEC(rtc.hour);
  tm->mday = BCDtoDEC(rtc.day);
  tm->mon = BCDtoDEC(rtc.month) - 1;
  tm->year = BCDtoDEC(rtc.year) + 2000;
  // The record wraps a local time before 2000 to year 99.
  if (japanYear == 2000 && tm->year == 2099) tm->year = 1999;
  u32 extra = 0;
  // kvGmTime_r refuses minute 60, so it goes in as 59 plus 60 seconds; 23:60 thus carries into the
  // next day.
  if (tm->min == 60) {
    tm->min = 59;
    extra = 60;
  }
  // The round trip also fills in the weekday and the day of the year.
  kvGmTime(tm, kvGmTime_r(tm) + extra);
}

u32 kvLocalTime_r(const kvTm* tm) {
  u32 t = kvGmTime_r(tm);
  u32 previous = 0;
  // Inverts kvLocalTime by trial, in quarter-hour steps from t - 53100 to t + 54900. The last
  // candidate whose local time does not pass t is the answer: with local time nine hours ahead,
  // step 25 passes it and step 24, t - 32400, is returned.
  for (int k = 1; k <= 121; ++k) {
    u32 candidate = t - 54000u + 900u * static_cast<u32>(k);
    kvTm local{};
    kvLocalTime(&local, candidate);
    if (kvGmTime_r(&local) > t) return k == 1 ? candidate : previous;
    previous = candidate;
  }
  return t;
}

int kvCTime(char* buffer, u32 seconds) {
  if (!buffer) return 0;
  static const char kDayNames[] = "SunMonTueWedThuFriSat";
  static const char kMonthNames[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  kvTm tm{};
  kvLocalTime(&tm, seconds);
  // Supplies the spaces, colons and final zero that the later writes leave alone; the buffer needs
  // 25 bytes.
  std::memcpy(buffer, "Thu Jan 01 00:00:00 1970", 25);
  std::memcpy(buffer, kDayNames + 3 * (tm.wday % 7), 3);
  std::memcpy(buffer + 4, kMonthNames + 3 * (tm.mon % 12), 3);
  SetNumberStr(buffer + 8, tm.mday);
  SetNumberStr(buffer + 11, tm.hour);
  SetNumberStr(buffer + 14, tm.min);
  SetNumberStr(buffer + 17, tm.sec);
  SetNumberStr(buffer + 20, tm.year / 100);
  SetNumberStr(buffer + 22, tm.year % 100);
  return 1;
}

int kvGetOffsetFromUniversalTime(const kvTm* tm) {
  u32 local = kvGmTime_r(tm);
  u32 universal = kvLocalTime_r(tm);
  // In minutes, negative when local time is behind; nine hours ahead gives 540.
  return static_cast<s32>(local - universal) / 60;
}

int kvGetDateNotation() { return sceScfGetDateNotation(); }
int kvGetTimeNotation() { return sceScfGetTimeNotation(); }
int kvSetDateNotation(int) { return 0; }
int kvSetTimeNotation(int) { return 0; }
