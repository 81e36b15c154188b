// The event module's password, weather table, room and map-mark support, and the small routines
// other code calls: the wind restore at the event end, the region-report check of the renderer
// and the game master's one-line event report. The opcodes themselves are VmEvent members
// entered into the dispatch table by EventFillServerOps.
#pragma once

#include "console/ee/ee.h"

// File numbers: the zone weather index table (one record number per zone, by zone - 100) and
// the weather table (records of 2160 three-byte entries).
inline constexpr int kWeatherHeadFileNo = 7032;
inline constexpr int kWeatherFileNo = 7033;
inline constexpr u32 kWeatherEntryNum = 2160;
inline constexpr u32 kWeatherEntrySize = 3;
inline constexpr u32 kWeatherRecordSize = kWeatherEntryNum * kWeatherEntrySize;  // 6480
inline constexpr s32 kWeatherZoneBase = 100;

// The password window's result: copies the first 16 bytes of the text (up to its terminating
// zero, the rest zero) into PassBuff, or 16 zeros for no text, and clears PassBuffRecFlag.
void PassCall(void* user, char* text);
// Completion of the weather table read, on the file worker: keeps the buffer (WeatherData,
// WeatherDataSize) and then sets the done flag at user (weather_read_done) to 1; a failed read
// frees the buffer and sets -1.
void _WeatherReadCallBack(char* buffer, int result, void* user);

// Event end: puts back the zone's wind saved by the first wind opcode of the event, if any.
void LoadWind();
// 1 when the renderer may report a region box now: no event of the player runs or the event
// has not held the reports back (RectEventSendFlag).
int RectEventSendCheck();
// The game master's event report: one line with the player's statuses, the event flags and the
// event start's step; nothing without the player's character and actor.
void ReqEventInfo();

// Names of the game statuses and of the event start's steps, as the event report prints them.
inline constexpr int kTestStatsuNameNum = 48;
inline constexpr int kEventTaskNameNum = 12;
extern const char TestStatsuName[kTestStatsuNameNum][16];
extern const char EventTaskName[kEventTaskNameNum][16];
// The name of status s, "(?)" outside the table; of task step n, "NONE" outside the table.
const char* EventStatusName(s32 s);
const char* EventTaskStepName(int n);

// Zone start's preparation of the weather index table: reads file 7032 whole into WeatherHead
// and WeatherHeadSize (freeing a previous table); 0, with no table, when it cannot be read.
// Minimal until the zone session is built, which calls it when a zone starts.
int EventWeatherHeadRead();
void EventWeatherHeadFree();
