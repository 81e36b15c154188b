#include "main/actor/atelnet/atel_weather.h"

#include "main/core/diag.h"
#include "main/core/resource.h"
#include "main/zone/zone.h"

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
char RecvWeather(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
void RecWeatherTask() {}
