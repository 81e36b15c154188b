#include "main/actor/atelnet/atel_weather.h"

#include "main/core/resource.h"
#include "main/zone/zone.h"

namespace {

constexpr unsigned kWeatherIds[kWeatherNumberNum] = {
    QeResName("fine"), QeResName("suny"), QeResName("clod"), QeResName("mist"), QeResName("dryw"),
    QeResName("heat"), QeResName("rain"), QeResName("squl"), QeResName("dust"), QeResName("sand"),
    QeResName("wind"), QeResName("stom"), QeResName("snow"), QeResName("bliz"), QeResName("thdr"),
    QeResName("bolt"), QeResName("aura"), QeResName("ligt"), QeResName("fogd"), QeResName("dark"),
};

int g_serverWeather = kWeatherNone;
int g_nowWeather = kWeatherNone;

// Sets the weather n names on the zone without a transition; nothing without a zone or a name.
void apply(int n) {
  const unsigned id = WeatherIdOf(n);
  if (!zone || !id) return;
  zone->SetWeather(id, VmDateTime::GetCurrentDateTime(), VmDateTime(0));
}

}  // namespace

unsigned WeatherIdOf(int n) { return n >= 0 && n < kWeatherNumberNum ? kWeatherIds[n] : 0; }

void WeatherServerSet(int n) {
  g_serverWeather = n;
  if (g_nowWeather == kWeatherNone) apply(n);
}

void WeatherNowSet(int n) {
  g_nowWeather = n;
  apply(n);
}

void ResetWeatherNow() {
  g_nowWeather = kWeatherNone;
  apply(g_serverWeather);
}

int WeatherServerNum() { return g_serverWeather; }
int WeatherNowNum() { return g_nowWeather; }
