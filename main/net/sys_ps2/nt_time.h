// The network clock, which follows the zone server's, the game calendar on top of it, and a
// thin layer over the platform timer.
#pragma once

#include "console/ee/types.h"

enum NT_TIME_STATE : s32 {
  NT_TIME_STATE_NONE = 0,
  NT_TIME_STATE_NORMAL = 1,
  NT_TIME_STATE_RESET = 2,
  NT_TIME_STATE_END = 3,
};

struct NT_TIME_SYS {
  u32 LastTick;   // platform tick count (ms) at the last update
  u32 TimeCnt0;   // TimeCnt at the previous ntTimeProc
  u32 TimeDiff;   // frame time, from the millisecond part only
  u32 TimeSec;    // clock, whole seconds
  u32 TimeCnt;    // clock, milliseconds 0 to 999
  s32 AbsorbCnt;  // milliseconds still to be absorbed
  u32 TimeSyncTbl[10];
  char TimeSyncFlg[10];
  NT_TIME_STATE State;
};
extern NT_TIME_SYS TimeSys;
extern NT_TIME_SYS* pTimeSys;
// Game time minus the network clock's seconds.
extern s32 gtime;

char ntTimeInit();
char ntTimeProc();
char ntTimeEnd();
u32 ntTimeGet();
u32 ntTimeGetSec();
u32 ntTimeGetMSec();
u32 ntTimeNowGet();
u32 ntTimeNowGetSec();
u32 ntTimeNowGetMSec();
char ntTimeSet(u32 s, u32 ms);
char ntTimeSetAbsorb(u32 s, u32 ms);
char ntTimeSync(u32 TimeNo, u32 DtTime);

char ntTickInit();
char ntTickEnd();
u32 vmGetTickCount();
u32 vmGetTime();
char vmGetTimeVal(u32* s, u32* ms);

// The game calendar: a game minute is 2.4 s, an hour 144 s, a day 3,456 s, an 8-day week, a
// 30-day month, a 12-month year; a moon phase lasts 7 days, 12 phases.
char ntGameTimeInit(u32 real, u32 game);
char ntGameTimeSet(u32 s);
u32 ntGameTimeGet();
u32 ntGameYearGet(u32 tgame);
u32 ntGameMonthGet(u32 tgame);
u32 ntGameDayGet(u32 tgame);
u32 ntGameDayWeekGet(u32 tgame);
u32 ntGameHourGet(u32 tgame);
u32 ntGameMinGet(u32 tgame);
u32 ntGameMoonGet(u32 tgame);
u32 ntGameMoonPerGet(u32 tgame);
u32 ntRealDayGet(u32 t);
u32 ntRealHourGet(u32 t);
u32 ntRealMinGet(u32 t);
