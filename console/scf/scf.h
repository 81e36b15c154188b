// System configuration (the console's user settings: time zone, summer time, date and time
// notation, language, screen aspect) and the development console, a text screen whose
// contents go to the host log.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/ee/types.h"

// The console's battery-clock record: BCD bytes, Japan standard time.
struct sceCdCLOCK {
  u8 stat;
  u8 second;
  u8 minute;
  u8 hour;
  u8 pad;
  u8 day;
  u8 month;  // 1-12
  u8 year;   // year of the century (2000-2099)
};
static_assert(sizeof(sceCdCLOCK) == 8);

// Settings values.
enum : int {
  SCE_DATE_YYYYMMDD = 0,
  SCE_DATE_MMDDYYYY = 1,
  SCE_DATE_DDMMYYYY = 2,
  SCE_TIME_24HOUR = 0,
  SCE_TIME_12HOUR = 1,
  SCE_JAPANESE_LANGUAGE = 0,
  SCE_ENGLISH_LANGUAGE = 1,
  SCE_ASPECT_43 = 0,
  SCE_ASPECT_FULL = 1,
  SCE_ASPECT_169 = 2,
};

// Turns a battery-clock record (Japan time) into the user's local time in place: the
// configured time-zone offset, plus an hour in summer time. 1 on success; 0 (record untouched)
// for a null record or one that is not a valid BCD date and time of 2000-2099.
int sceScfGetLocalTimefromRTC(sceCdCLOCK* rtc);
int sceScfGetSummerTime();     // 1 in summer time
int sceScfGetDateNotation();   // SCE_DATE_*
int sceScfGetTimeNotation();   // SCE_TIME_*
int sceScfGetLanguage();       // SCE_*_LANGUAGE
int sceScfGetAspect();         // SCE_ASPECT_*
int sceScfGetTimezone();       // minutes ahead of universal time

// The development console: a grid of characters drawn on request.
void sceDevConsInit();
int sceDevConsOpen(u32 gsX, u32 gsY, u32 columns, u32 rows);  // console id (> 0), or 0
void sceDevConsClose(int id);
void sceDevConsClear(int id);
void sceDevConsLocate(int id, u32 column, u32 row);
void sceDevConsPutc(int id, int c);
void sceDevConsPrintf(int id, const char* format, ...) __attribute__((format(printf, 2, 3)));
void sceDevConsDraw(int id);  // writes the screen's lines to the host log

namespace console::scf {

struct Settings {
  int timezoneMinutes = 540;  // Japan: universal time + 9 hours
  bool summerTime = false;
  int dateNotation = SCE_DATE_YYYYMMDD;
  int timeNotation = SCE_TIME_24HOUR;
  int language = SCE_JAPANESE_LANGUAGE;
  int aspect = SCE_ASPECT_43;
};

// Thread-safe. The defaults are those of a console set up in Japan.
Settings settings();
void configure(const Settings& s);

// Where the development console's drawn lines go (default: standard error, "devcons: " first).
void setHostLog(std::function<void(std::string_view line)> sink);
// The text of an open console, rows joined by '\n' with trailing blanks trimmed (for tests).
std::string devConsText(int id);

}  // namespace console::scf
