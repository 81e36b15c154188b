// The zone's weather as the zone session sets it: the server's weather number from the log-in
// (and later the weather packet), and the immediate changes the event scripts ask for. Weather
// numbers name the 20 weathers of WeatherResId; any other number keeps the weather, with a
// warning. docs/zone-session.md.
#pragma once

#include "console/ee/ee.h"
#include "main/zone/date_time.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

inline constexpr int kWeatherNumberNum = 20;

// The weathers' resource ids (four characters packed, the first in the lowest byte) and names,
// by weather number.
extern const u32 WeatherResId[kWeatherNumberNum];
extern const char WeatherNameTbl[kWeatherNumberNum][8];

// The zone weather the server reported: its start (seconds), number and transition (minutes).
extern u32 WeatherStartTime;
extern u16 WeatherNumber;
extern u16 WeatherOffsetTime;

// The resource id of weather number n, or 0 when n names none.
u32 WeatherIdOf(int n);
// Sets weather number n on the zone from `start` over `transition`: the zone's answer (1 when
// its weather changed), or 0 (and a warning, the weather kept) when n names no weather or
// there is no zone.
char AtelSetZoneWeather(int n, VmDateTime start, VmDateTime transition);
// The zone takes weather n at once (an event's weather).
void WeatherNowSet(int n);
// The zone takes the server's weather (WeatherNumber) back at once; when it already has it,
// the weather chains of all areas are refreshed instead.
void ResetWeatherNow();

// GP_SERV_WEATHER (command 87, 12 bytes).
namespace weather_rec {
inline constexpr u32 kStartTime = 4;          // u32 seconds of real time (60 frames each)
inline constexpr u32 kWeatherNumber = 8;      // u16 index into WeatherResId
inline constexpr u32 kWeatherOffsetTime = 10; // u16 the change-over, minutes of game time
inline constexpr u32 kSize = 12;
}  // namespace weather_rec

// The server's weather order waiting for the first frame without an event of the player.
extern s8 ReqWeatherFlag;
extern u32 ReqWeatherStartTime;
extern u16 ReqWeatherNumber;
extern u16 ReqWeatherOffsetTime;
// Keeps the order (a newer one replaces one not yet applied) and answers 1; an order whose
// number names none of the 20 weathers is dropped with a warning (0), and an order already
// waiting stays.
char RecvWeather(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// Once a frame: while no event of the player runs, a waiting order becomes the current weather
// and goes to the zone (start StartTime x 60 real frames, change-over OffsetTime game minutes).
void RecWeatherTask();
