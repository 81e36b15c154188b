#include "main/net/sys_ps2/sys_ps2.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "main/core/diag.h"
#include "console/cdvd/cdvd.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_services.h"

namespace {
NT_SYS g_ntSys;
int g_debugErrPrint = 0;
char g_errSource[101] = {};
int g_errLine = 0;
}  // namespace

char sCommandLine[kCommandLineMax] = {};
NT_SYS* g_pNtSys = &g_ntSys;
int NT_GAME::CliMode = 0;
unsigned int NT_GAME::GamePacketMaxSize = 0;

// Until the network clock is built the server's time is the console's battery clock (Japan
// standard time, taken as seconds since 1970 UTC), read once and carried on by the platform's
// millisecond timer so that seconds and milliseconds agree.
namespace {
struct ClockBase {
  bool taken = false;
  u64 msec = 0;
  u32 tick = 0;
};
ClockBase g_clockBase;
u64 nowMSec() {
  if (!g_clockBase.taken) {
    sceCdCLOCK c{};
    u64 seconds = 0;
    if (sceCdReadClock(&c)) {
      auto dec = [](u8 b) { return static_cast<s32>((b >> 4) * 10 + (b & 0x0F)); };
      kvTm tm{};
      tm.sec = dec(c.second);
      tm.min = dec(c.minute);
      tm.hour = dec(c.hour);
      tm.mday = dec(c.day);
      tm.mon = dec(c.month & 0x1F) - 1;
      tm.year = 2000 + dec(c.year);
      const u32 jst = kvGmTime_r(&tm);
      if (jst >= static_cast<u32>(kvJapanOffsetSeconds)) seconds = jst - static_cast<u32>(kvJapanOffsetSeconds);
    }
    g_clockBase = {true, seconds * 1000u, kvGetTickCount()};
  }
  return g_clockBase.msec + (kvGetTickCount() - g_clockBase.tick);
}
}  // namespace
unsigned int ntTimeNowGetSec() { return static_cast<unsigned int>(nowMSec() / 1000u); }
// Milliseconds, wrapping at a multiple of 1000 so that the part within the second stays right.
unsigned int ntTimeNowGetMSec() { return static_cast<unsigned int>(nowMSec() % 1000000000u); }

void NT_SYS_BASE::End() { m_initialised = false; }

void NT_SYS::Init() { m_initialised = true; }
// The network's step begins with the platform library's regular task, which polls the platform's
// message service; the rest of the step is not built yet.
void NT_SYS::Proc() { kvOblRegularTask(); }
void NT_SYS::modeSet(int mode, int) { m_mode = mode; }
int NT_SYS::modeGet() { return m_mode; }  // a mode comes to rest at once

bool ArgGetParam(const char* option, char* value, int valueSize) {
  if (!option || !*option || !value || valueSize <= 0) return false;
  std::size_t olen = std::strlen(option);
  const char* p = sCommandLine;
  const char* end = sCommandLine + std::strlen(sCommandLine);
  while (p < end) {
    while (p < end && *p == ' ') ++p;
    const char* word = p;
    while (p < end && *p != ' ') ++p;
    if (static_cast<std::size_t>(p - word) == olen && std::strncmp(word, option, olen) == 0) {
      while (p < end && *p == ' ') ++p;
      int n = 0;
      while (p < end && *p != ' ' && n < valueSize - 1) value[n++] = *p++;
      value[n] = '\0';
      return true;
    }
  }
  return false;
}

int gcZoneDebugErrPrintFlgGet() { return g_debugErrPrint; }
void gcZoneDebugErrPrintFlgSet(int flag) { g_debugErrPrint = flag; }

const char* gcZonePingTime(const char* version) {
  static char text[300];
  std::snprintf(text, sizeof text, "%s\n", version ? version : "");
  return text;
}

void wng_print(const char* format, ...) {
  char text[256];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  LogPrintf("%s", text);
}

void ErrNoSet(const char* source, int line) {
  std::snprintf(g_errSource, sizeof g_errSource, "%s", source ? source : "");
  g_errLine = line;
}

void err_print(const char* format, ...) {
  char text[256];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  LogPrintf("%s(%d):%s", g_errSource, g_errLine, text);
}
