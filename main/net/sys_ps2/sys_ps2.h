// Network transport and game session: the network mode machine and the helpers that
// start-up, the phase machine and the printers call (minimal until built).
//
// NT_SYS's steps are virtual so that a scripted machine can stand in for the network.
#pragma once

class NT_SYS_BASE {
 public:
  virtual ~NT_SYS_BASE() = default;
  virtual void End();  // ends the network system once it was initialised
  bool initialised() const { return m_initialised; }
  bool IsActive() const { return m_initialised; }

 protected:
  bool m_initialised = false;
};

class NT_SYS : public NT_SYS_BASE {
 public:
  virtual void Init();
  virtual void Proc();
  virtual void modeSet(int mode, int parameter);
  // 100 while the current mode runs; otherwise the mode at which the machine rests.
  virtual int modeGet();

  int m_login = 0;
  int m_select = 0;

 protected:
  int m_mode = 0;
};
extern NT_SYS* g_pNtSys;

struct NT_GAME {
  static int CliMode;  // 1: straight to a zone without the lobby
  static unsigned int GamePacketMaxSize;  // the largest zone datagram to pack; 0 (not set)
};

// The network clock, updated now: whole seconds and the milliseconds 0 to 999 (minimal until
// the network clock is built: it stays at 0).
unsigned int ntTimeNowGetSec();
unsigned int ntTimeNowGetMSec();
// Milliseconds 0 to 999 within the network clock's current second.
unsigned int ntTimeGetMSec();

// Game-world time in seconds: the server's offset (none until the zone log-in gives it) plus
// the network clock's seconds. A game hour lasts 144 s, a day 3456 s, an 8-day week, a
// 30-day month and a 12-month year.
unsigned int ntGameTimeGet();
unsigned int ntGameMonthGet(unsigned int t);    // 0-11
unsigned int ntGameDayGet(unsigned int t);      // day of the month, 0-29
unsigned int ntGameHourGet(unsigned int t);     // 0-23
unsigned int ntGameDayWeekGet(unsigned int t);  // 0-7
unsigned int ntGameMoonGet(unsigned int t);     // moon shape, 0-11
unsigned int ntGameMinGet(unsigned int t);      // 0-59

// The network command line: the network's options as one line of words separated by blanks.
// Start-up fills it from the configuration or the account window before the network starts.
inline constexpr int kCommandLineMax = 200;
extern char sCommandLine[kCommandLineMax];

// Finds the option in sCommandLine and copies its value up to the next blank into value
// (at most valueSize - 1 characters); whether it was found.
bool ArgGetParam(const char* option, char* value, int valueSize);
int gcZoneDebugErrPrintFlgGet();
void gcZoneDebugErrPrintFlgSet(int flag);
const char* gcZonePingTime(const char* version);
// A warning of the network side: formatted and passed to LogPrintf.
void wng_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The network side's error printing: ErrNoSet records a source name (up to 100
// characters) and a line for the next err_print, which logs "source(line):text" (no zone
// change or log-out is ever pending here, so every line is logged).
void ErrNoSet(const char* source, int line);
void err_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
