/*
 * Turns weather numbers into resource ids and passes them to the zone. A server order goes through
 * two stages: RecvWeather checks and parks it in the Req variables, and RecWeatherTask makes it
 * current once EventExecFlag is clear. WeatherNowSet leaves WeatherNumber alone, so
 * ResetWeatherNow can bring the server's weather back after an event.
 */
#include "main/actor/atelnet/atel_weather.h"

#include "console/bytes/bytes.h"
#include "main/actor/event/event_state.h"
#include "main/core/diag.h"
#include "main/core/resource.h"
#include "main/net/game_prot/game_prot.h"
#include "main/zone/zone.h"

namespace le = console::le;

// The position is the weather number, 0 for "fine" up to 19 for "dark", so an entry put in the
// middle would renumber those after it. WeatherNameTbl must keep the same order.
const u32 WeatherResId[kWeatherNumberNum] = {
    QeResName("fine"), QeResName("suny"), QeResName("clod"), QeResName("mist"), QeResName("dryw"),
    QeResName("heat"), QeResName("rain"), QeResName("squl"), QeResName("dust"), QeResName("sand"),
    QeResName("wind"), QeResName("stom"), QeResName("snow"), QeResName("bliz"), QeResName("thdr"),
    QeResName("bolt"), QeResName("aura"), QeResName("ligt"), QeResName("fogd"), QeResName("dark"),
};
const char WeatherNameTbl[kWeatherNumberNum][8] = {"fine", "suny", "clod", "mist", "dryw", "heat", "rain",
                                                   "squl", "dust", "sand", "wind", "stom", "snow", "bliz",
                                                   "thdr", "bolt", "aura", "ligt", "fogd", "dark"};

u32 WeatherStartTime = 0;
u16 WeatherNumber = 0;
u16 WeatherOffsetTime = 0;

// 0 can mark "none" because a packed four-letter name is not zero. Both -1 and 20 give 0.
u32 WeatherIdOf(int n) { return n >= 0 && n < kWeatherNumberNum ? WeatherResId[n] : 0; }

char AtelSetZoneWeather(int n, VmDateTime start, VmDateTime transition) {
  const u32 id = WeatherIdOf(n);
  if (!id) {
    // A number from a packet or a script that names no weather: the weather stays.
    WarningPrintf("weather %d is none of the %d weathers: the weather stays\n", n, kWeatherNumberNum);
    return 0;
  }
  if (!zone) return 0;
  return zone->SetWeather(id, start, transition);
}

void WeatherNowSet(int n) { AtelSetZoneWeather(n, VmDateTime(0), VmDateTime(0)); }

void ResetWeatherNow() {
  if (!WeatherIdOf(WeatherNumber)) {
    AtelSetZoneWeather(WeatherNumber, VmDateTime(0), VmDateTime(0));  // warns, keeps the weather
    return;
  }
  if (!zone) return;
  if (!zone->SetWeather(WeatherResId[WeatherNumber], VmDateTime(0), VmDateTime(0))) zone->UpdateCombineWeather();
}

s8 ReqWeatherFlag = 0;
u32 ReqWeatherStartTime = 0;
u16 ReqWeatherNumber = 0;
u16 ReqWeatherOffsetTime = 0;

char RecvWeather(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace weather_rec;
  const u8* r = pRecv->bytes();
  const u16 number = le::load16(r + kWeatherNumber);
  if (!WeatherIdOf(number)) {
    WarningPrintf("weather order %u is none of the %d weathers: dropped\n", static_cast<unsigned>(number),
                  kWeatherNumberNum);
    return 0;
  }
  ReqWeatherStartTime = le::load32(r + kStartTime);
  ReqWeatherNumber = number;
  ReqWeatherOffsetTime = le::load16(r + kWeatherOffsetTime);
  ReqWeatherFlag = 1;
  return 1;
}

void RecWeatherTask() {
  if (!ReqWeatherFlag || EventExecFlag) return;
  WeatherStartTime = ReqWeatherStartTime;
  WeatherNumber = ReqWeatherNumber;
  WeatherOffsetTime = ReqWeatherOffsetTime;
  VmDateTime start;
  start.SetTickRealFrame(WeatherStartTime * 60u);
  VmDateTime length;
  // Game minutes to frames: 5 gives 18000. The largest value, 65535, gives 235926000, which still
  // fits an int.
  length.SetTickFrame(static_cast<int>(static_cast<u32>(WeatherOffsetTime) * 3600u));
  AtelSetZoneWeather(WeatherNumber, start, length);
  // Cleared whatever the zone answered, so an order is applied once and not retried. WeatherNumber
  // keeps it for ResetWeatherNow.
  ReqWeatherFlag = 0;
}
