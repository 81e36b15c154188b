// The zone's weather as the zone session keeps it: the weather number the server sent and the
// one an event fixed for its scene. Minimal until the zone session is built: the numbers are
// remembered and the zone's weather chain is asked for the weather the number names.
#pragma once

// Server weather numbers 0 to 19 name the weathers of kWeatherIds; others name none.
inline constexpr int kWeatherNumberNum = 20;
inline constexpr int kWeatherNone = -1;

// The weather id (four characters packed, the first in the lowest byte) of weather number n,
// or 0 when n names none.
unsigned WeatherIdOf(int n);

// The server's weather: remembered and, when it names a weather, set on the zone at once.
void WeatherServerSet(int n);
// An event's weather: remembered and set on the zone at once as above.
void WeatherNowSet(int n);
// Forgets the event's weather and sets the server's again (when it names one).
void ResetWeatherNow();

// The server's and the event's weather numbers (kWeatherNone when none).
int WeatherServerNum();
int WeatherNowNum();
