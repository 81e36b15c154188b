// The global state of events, one copy for the program: the event start and end, the message
// and question opcodes, the scene, window and server opcodes, and the message queue read it.
// The machine's own words (Work_Zone, EvecEventPara, EventExecEnd, EventRdyFlag, CancelEvent,
// EventMess) are in event.h.
#pragma once

#include "console/ee/ee.h"

class CDuQueryWindow;
class VmAtelMess;

// --- event start and end -------------------------------------------------------------------

// File numbers of an event: base + event number.
inline constexpr int kEventDataFileBase = 5820;
inline constexpr int kEventMessFileBaseJp = 6120;
inline constexpr int kEventMessFileBaseUs = 6420;
// Frame periods after which the characters asked for are asked for again.
inline constexpr s32 kEventCharReqPeriod = 120;
// The result sent for a cancelled event.
inline constexpr s32 kEventCancelResult = 0x40000000;
// CliEventMode bits.
inline constexpr u16 kCliEventModeNoWait = 0x100;       // no wait for motions and locks
inline constexpr u16 kCliEventModeCameraBack = 0x1;     // camera back behind the player at the end

extern u8* EventData;                 // the loaded event data file; null when no event runs
extern u16 LastReadEventNum;          // the event being loaded
extern s32 LastEventDataSize;         // size in bytes of the event data file
extern s32 LastEventMessSize;         // size in bytes of the event message file
extern s8 eventdata_read_done;        // 0 pending, 1 done, -1 failed
extern s8 eventmess_read_done;
extern u8 EventExecFlag;              // an event of the player runs
extern u16 CliEventMode;              // the server's mode bits
extern u16 CliEventModeLocal;         // the scripts' mode bits
extern u8 CliEventCancelFlag;         // the player may cancel now
extern u8 CliEventCancelSetFlag;      // the cancel permission has been applied
extern u8 CliEventCancelSetData;      // the permission to apply (1 by default)
extern u8 EventCharReqFlag[1792 / 8]; // characters asked for, by actor index
extern s32 EventCharReqCounter;       // frame periods until the request bits are forgotten
extern char NowView;                  // first-person view when the event began
extern u8 ucoff_continue;
extern u8 OpeningFlag;                // the zone's opening event runs
extern u32 CliEventUniqueNo;          // the character whose event the player is in
extern u16 CliEventIndex;
extern u16 CliEventNum;               // its event number and parameter
extern u16 CliEventPara;
extern u16 ServerEventIndex;          // actor index of the server's event character
extern u8 EffectFadeFlag;             // the event end has brought the volumes back
extern int EventTaskCounter;          // step of the event start shown by the GM's event report

// --- messages and questions ----------------------------------------------------------------

extern s8 CliEventMessOpenFlag;  // 0 closed by the player, 1 a message is up, 2 removed
extern u8 QueryReqFlag;          // a question is being decoded
extern u8 QueryEndFlag;          // the decoded question is in QueryBuf
extern u8 QueryBuf[768];
extern u8 TalkZurFlag;           // a choice window is open
extern CDuQueryWindow* TalkpQW;

// --- scene opcodes -------------------------------------------------------------------------

extern u8 CliEventUcFlag;
extern s32 RectEventSendFlag;   // region-box reports held back while an event runs
extern u8 CompassDrow;
extern u8 EventMapLoadFlag;
extern s16 MenuMapOpenFlag;     // zone of the area map the event opened; 0 none
extern s32 SaveWindFlag;
extern s32 SaveWindBase;
extern s32 SaveWindWidth;
extern u8 Environmentflag[2];   // [0] the event fixed the clock, [1] set the weather
extern u8 RecPendingFlag;
extern u8 RecPendingXZYFlag;
extern u8 RecFriendPassFlag;
extern u8 RecRecipeFlag;
extern u8 recvEventMapNumFlag;
extern s32 recvEventMapNum;
inline constexpr int kMusicBuffNum = 8;
extern u16 MusicBuff[kMusicBuffNum];  // the zone's music numbers by slot
extern u16 MusicBuffOldPos;           // the slot that plays
extern u16 CurrentMusicNum;           // the music that plays; 0xFFFF: the zone session chooses again

// --- window, file and server opcodes -------------------------------------------------------

extern u8 RecPassWdWindowFLag;  // a password exchange is in progress
extern u8 PassBuffRecFlag;      // the password window is open
extern u8 PassBuff[16];         // the entered password; cleared once sent
extern s8 weather_read_done;
extern u8* WeatherData;
extern u32 WeatherDataSize;      // its size in bytes
extern u8* WeatherHead;         // the zone weather index table (file 7032), by zone - 100
extern u32 WeatherHeadSize;
