// Game-world time from the network clock.
#include "main/net/sys_ps2/sys_ps2.h"

unsigned int ntTimeGetMSec() { return ntTimeNowGetMSec() % 1000u; }

unsigned int ntGameTimeGet() { return ntTimeNowGetSec(); }

// Results count from 0: 12 months of 30 days.
unsigned int ntGameMonthGet(unsigned int t) { return (t % 1244160u) / 103680u; }
unsigned int ntGameDayGet(unsigned int t) { return (t % 103680u) / 3456u; }
unsigned int ntGameHourGet(unsigned int t) { return (t % 3456u) / 144u; }
unsigned int ntGameDayWeekGet(unsigned int t) { return (t % 27648u) / 3456u; }
unsigned int ntGameMoonGet(unsigned int t) { return ((t / 3456u) / 7u) % 12u; }
// A game hour is 144 seconds, so a game minute is 2.4; the cast drops the fraction, so 143 gives
// 59.58 and then 59.
unsigned int ntGameMinGet(unsigned int t) { return static_cast<unsigned int>(static_cast<float>(t % 144u) / 2.4f); }
