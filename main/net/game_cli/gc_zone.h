// The zone connection: the client's session with one zone server over UDP. One record,
// GC_ZONE, holds everything that belongs to the session (datagram counters and timers, the
// reliable send queue, the two codec states and the codec's context, the server's address,
// the player's own character as the log-in reported it, the flag word, and the per-zone state
// blocks of the game-state modules); GC_ZONE_SYS holds the one record and the two
// receive-handler tables.
//
// Game code talks to the zone server only through this interface: gcZoneSendQueSearch hands
// out a send slot, gcZoneSendQueSet commits it, and handlers registered with
// gcZoneRecvCallBack (table 1) or gcZoneRecvCallBack2 (table 2) receive the server's
// sub-packets. Records, flags and the exchange: docs/zone-protocol.md ("Zone connection").
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/core/char_id.h"
#include "main/net/engine_net/en_acv.h"
#include "main/net/engine_net/en_hooks.h"
#include "main/net/engine_net/en_que.h"
#include "main/net/game_cli/gc_auction.h"
#include "main/net/game_cli/gc_bazaar.h"
#include "main/net/game_cli/gc_black.h"
#include "main/net/game_cli/gc_combine.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_cli/gc_feat.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_myroom.h"
#include "main/net/game_cli/gc_post.h"
#include "main/net/game_cli/gc_preference.h"
#include "main/net/game_cli/gc_shop.h"
#include "main/net/game_cli/gc_tracking.h"
#include "main/net/game_prot/game_prot.h"

struct NT_UDP;


// The system-message record that every writer clears and fills before it hands it to
// PutSystemMessage (the zone session's message decoder).
struct SYSMES {
  u32 CasUniqueNo;
  u32 TarUniqueNo;
  u16 MesNo;
  s32 Para[4];
  char String2[24];
  char String3[24];
  char Mode;
  u8 type;
};
static_assert(sizeof(SYSMES) == 80);

// The per-zone state blocks of the game-state modules. Each module keeps its own state in its
// block; the modules fill them as they are built.
struct GC_TEST_SYS {};
struct GC_TIME_SYS {};
struct GC_PLAY_SYS {
  u32 PlayTime;   // total play time in seconds at the log-in
  u32 LoginTime;  // the game-clock second at which the log-in arrived
};

// Per server actor index: what the character consistency check last saw.
struct GC_DEBUG_CHAR_TBL {
  u32 UniqueNo;
  u16 SendFlg;
};

inline constexpr int kGcZoneSendQueNum = 30;      // send queue slots
inline constexpr int kGcZoneSendQueSpecial = 10;  // of which kept for the special commands
inline constexpr int kGcZoneCharTblNum = 1792;    // server actor indices
inline constexpr int kGcZoneRecvErrKinds = 10;

// The zone flag word: the session's state. Letters in the network division text, in the
// order they are tested: G L O E T S C Y R 1 2 3 4.
inline constexpr u32 GC_ZONE_FLG_G = 0x0001;  // the character is in the zone
inline constexpr u32 GC_ZONE_FLG_L = 0x0002;  // a log-out or zone change was requested
inline constexpr u32 GC_ZONE_FLG_O = 0x0004;  // the server accepted a log-out
inline constexpr u32 GC_ZONE_FLG_E = 0x0008;  // the closing datagram has gone out
inline constexpr u32 GC_ZONE_FLG_T = 0x0010;  // the connection timed out
inline constexpr u32 GC_ZONE_FLG_S = 0x0020;  // set by nothing
inline constexpr u32 GC_ZONE_FLG_C = 0x0040;  // the log-out is a zone change
inline constexpr u32 GC_ZONE_FLG_Y = 0x0080;  // the log-in machine has taken the leave over
inline constexpr u32 GC_ZONE_FLG_R = 0x0100;  // the character is in the private room
inline constexpr u32 GC_ZONE_FLG_1 = 0x0200;  // a return from the platform awaits its scene
inline constexpr u32 GC_ZONE_FLG_2 = 0x0400;  // that scene has run
inline constexpr u32 GC_ZONE_FLG_ITEM = 0x0800;    // the server is changing the item tables
inline constexpr u32 GC_ZONE_FLG_ITEMWIN = 0x1000;  // the item window has taken them
inline constexpr u32 GC_ZONE_FLG_3 = 0x2000;  // a return from a job change awaits its scene
inline constexpr u32 GC_ZONE_FLG_4 = 0x4000;  // that scene has run

struct GC_ZONE {
  NT_UDP* pUdp;
  u16 Port;      // local UDP port as bound, network order
  u16 MyCnt;     // counter of the next datagram to send: from 1, never 0
  u16 YouCnt;    // counter of the last server datagram accepted
  u16 CheckCnt;  // the server's acknowledgement of our counters
  u8 step;       // 0 free, 1 created and logging in, 2 logged in
  u32 SendTimer;  // ms between datagrams
  u32 RecvTime;   // network-clock ms of the last receipt; 0 until the first
  EN_QUE_SYS SendQueSys;
  EN_QUE SendQueTbl[kGcZoneSendQueNum];
  EN_ACV Acv[2];  // 0 decodes received datagrams, 1 encodes sent ones
  EnNetHooks NetHooks;  // the codec's context: the one installed when the record opened
  u8 acvcnt[2];   // 0: send steps that found both equal; 1: accepted datagrams
  s32 certificate[2];
  u32 ZoneIP;     // as the network layer takes it
  u16 ZonePort;   // network order
  u16 MyPort;     // requested at creation, network order
  u32 PingTime;
  u32 CliIndex;
  GC_SHOP_SYS ShopSys;
  GC_GROUP_SYS GroupSys;
  GC_ITEM_SYS ItemSys;
  GC_EQUIP_SYS EquipSys;
  GC_COMBINE_SYS GcCombine;
  GC_GUILD_SYS GcGuild;
  GC_MYROOM_SYS GcMyroom;
  GC_BLACK_SYS GcBlack;
  GC_MAP_SYS GcMap;
  TZVM_PREFERENCE_DATA* s_nuPreferenceData;
  char s_nuDataDone;
  GC_TEST_SYS GcTestSys;
  GC_POST_SYS PostSys;
  GC_AUC_SYS AucSys;
  GC_TIME_SYS TimeSys;
  GC_FEAT_SYS FeatSys;
  GC_MAGIC_SYS MagicSys;
  GC_CONF_SYS ConfSys;
  GC_PLAY_SYS PlaySys;
  char FromWhomToldMeLast[16];
  GC_TRACKING_SYS TrackingSys;
  GC_BAZAAR_SYS BazaarSys;
  u32 ChangeZoneNo;
  u32 ChangeMapNo;
  float ChangeX, ChangeY, ChangeZ, ChangeDir;
  u32 ZoneNo;
  u32 Flg;
  float vPos[4];
  float vPosBack[4];  // log-in x, y, z and direction
  float vDir[4];      // Euler angles, heading in 1; 1.0 in 3
  u32 UniqueNo;
  u8 sAccunt[16];
  u8 sName[16];
  u8 sPass[80];       // the zone key; never printed
  u16 MovTime;
  u8 PingNoPrintFlg;
  u8 EnterZoneTbl[32];
  u32 SendCommandTime[GP_CLI_COMMAND_END];
  u32 SendCommandWaitTime[GP_CLI_COMMAND_END];
  GC_DEBUG_CHAR_TBL CharTbl[kGcZoneCharTblNum];
  u16 MapNumber, SubMapNumber, MyroomMapNumber;
  u16 MusicNum[5];
  u16 EventNo, EventNum, EventPara, EventMode;
  u16 GrapIDTbl[9];
  u16 ActIndex;
  // Flag word 1.
  u16 Dammy : 3;
  u16 NpcPetFlag : 1;
  u16 CliPriorityFlag : 1;
  u16 MotStopFlag : 1;
  u16 PufZoneFlag : 1;
  u16 AutoPartyFlag : 1;
  u16 NamedFlag : 1;
  u16 SingleFlag : 1;
  u16 MonsterFlag : 1;
  u16 HideFlag : 1;
  u16 SleepFlag : 1;
  u16 GroundFlag : 1;
  u16 MonStat : 2;
  // Flag word 2.
  u16 Ploover_Index : 3;
  u16 CliPosInitFlag : 1;
  u16 GraphSize : 2;
  u16 Speed : 10;
  // Flag word 3.
  u16 RunMode : 1;
  u16 TargetMode : 1;
  u16 LfgFlag : 1;
  u16 AnonymousFlag : 1;
  u16 AwayFlag : 1;
  u16 YellFlag : 1;
  u16 Gender : 1;
  u16 OrbileaneFlag : 1;
  u16 ChimelinkFlag : 1;
  u16 LinkDeadFlag : 1;
  u16 TargetOffFlag : 1;
  u16 TalkUcoffFlag : 1;
  u16 MyRoomFlag : 1;
  u16 GmLevel : 3;
  // Flag word 4.
  u16 GMInvisFlag : 1;
  u16 InvisFlag : 1;
  u16 PvPFlag : 1;
  u16 BazaarFlag : 1;
  u16 ShadowFlag : 1;
  u16 ShipStartMode : 1;
  u16 CharmFlag : 1;
  u16 MyRoomExitBit : 8;
  u16 GmIconFlag : 1;
  u16 WeatherNumber, WeatherNumber2;
  u32 WeatherTime, WeatherTime2;
  u16 WeatherOffsetTime, WeatherOffsetTime2;
  u8 server_status, HpMax;
  u32 ShipStart, ShipEnd;
  u32 BtTargetID;
  s32 DeadCounter;
  u8 r, g, b;
  char HackmoveFlag, SpeedBase;
  u8 WGMLevel;
  u16 SendCount;
  u32 RecvErrCountTbl[kGcZoneRecvErrKinds];
  u32 GMUniqueNo;
  u32 BtlPktRecvNum, BtlPktErrNum;
  u32 SrvCheckTarget;
  char IsNetworkUnreach;
  u16 PacketResendCount;
  u16 UpperNetworkMark, LowerNetworkMark;
  u32 CurrentNetIoTime;
  u32 LastNetSendTime, LastNetRecvTime;
};

// A receive handler: the zone record, the decoded datagram's head and the sub-packet (its
// Size2 tells its length). The result is not used. The buffer is reused for the next
// datagram: a handler copies what it keeps.
using GC_ZONE_RECV_FUNC = char (*)(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

struct GC_ZONE_SYS {
  GC_ZONE ZoneTbl[1];
  u32 ZoneNum;
  GC_ZONE_RECV_FUNC pCommandRunTbl[GP_SERV_COMMAND_END];   // table 1
  GC_ZONE_RECV_FUNC pCommandRunTbl2[GP_SERV_COMMAND_END];  // table 2
  u32 LoopCounter;
  u32 RecvTime0;
};

// Null while no connection exists.
extern GC_ZONE_SYS* pZoneSys;
// The record being worked on: the first record of ZoneTbl while a connection exists, null
// before the first gcZoneInit and after gcZoneEnd.
extern GC_ZONE* pGlobalNowZone;

// What the zone connection does without the components above it (a test, a tool): system
// messages go nowhere, no information record has data, no error is disposed of.
namespace gc_zone_default {
inline char noMessage(SYSMES*) { return 0; }
inline char* noRecord(int) { return nullptr; }
inline void noDispose(int) {}
inline int noHelpDesk() { return 1; }
inline void nothing() {}
inline void noReport(int, const void*, unsigned int) {}
inline void noErrReport(int) {}
inline void noLog(const char*) {}
}  // namespace gc_zone_default

// What the zone connection asks of the components above it: the zone session's system
// message decoder, the client information records, the GM tell window, the event system's
// report line for a GM and the inspection window. The message decoder, the records and the
// error disposition start at their gc_zone_default answers, the others empty; every slot is
// called without a test. Start-up installs them all, and its check names a slot still at its
// start value.
struct GcZoneHooks {
  char (*PutSystemMessage)(SYSMES* sp) = gc_zone_default::noMessage;
  // Client information record n: null when it has no data; (char*)-2 when not in use.
  char* (*VmInfoRead)(int n) = gc_zone_default::noRecord;
  // The GM tell window of the zone session: keeps a GM's tell (name and text) for it.
  void (*OpenGmTellMessage)(char* name, char* mess) = nullptr;
  // The event system's report to a GM (the GM command "eventinfo"): one printed line.
  void (*ReqEventInfo)() = nullptr;
  // The item windows' inspection window: opened when the first answer of an inspection arrives.
  void (*gcEquipOpenInspectWindow)() = nullptr;
  // The error disposition of the title and lobby screens (the set-up failure, the zone's
  // time-outs): report the code and show it, log out or leave for the platform.
  void (*VmErrDispose)(int code) = gc_zone_default::noDispose;
  // The help desk's part of a connection: its set-up registers the GM parameter and GM notice
  // handlers (1 when it could), its end removes them, and each zone start clears the notice
  // buffer. Without a help desk: 1 and nothing.
  int (*FDtVmGmParamInit)() = gc_zone_default::noHelpDesk;
  void (*FDtVmGmParamEnd)() = gc_zone_default::nothing;
  void (*FDtGmNoticeInit)() = gc_zone_default::nothing;
  // The help desk's error records: a platform command's failure that is retried.
  void (*FDtVmReportVmError)(int code, const void* data, unsigned int size) = gc_zone_default::noReport;
  // The error record without a dialog (an aborted platform message operation's code).
  void (*VmErrReport)(int code) = gc_zone_default::noErrReport;
  // One finished line for the chat log's debug output (the platform message service's
  // diagnostics and its console); the text is never a format.
  void (*LogPrint)(const char* text) = gc_zone_default::noLog;
};
void gcZoneSetHooks(const GcZoneHooks& hooks);
const GcZoneHooks& gcZoneGetHooks();

// The codec's context for the client's zone connection (the network's printers, its clock, the
// settings' largest datagram): start-up installs it, and each record takes a copy when it
// opens (gcZoneCreate, gcZoneSendQueOpen) for every codec call it makes.
void gcZoneSetNetHooks(const EnNetHooks& hooks);
const EnNetHooks& gcZoneGetNetHooks();

// ---- lifecycle (1 success, 0 failure) --------------------------------------------------------
char gcZoneCreate(u32 Index, const u8* pAccunt, const u8* pPass, const u8* pName, u32 UniqueNo, u16 MyPort,
                  u32 ZoneIP, u16 ZonePort);
char gcZoneDelete(GC_ZONE* pZone);
char gcZoneEnd();
char gcZoneSysInit(GC_ZONE* pZone);
char gcZoneSysProc(GC_ZONE* pZone);
char gcZoneSysEnd(GC_ZONE* pZone);

// ---- send and receive interface ----------------------------------------------------------------
// A slot for a request of Command: its header {ID = Command, Size2 0, SendCnt 0}, the 256
// data bytes cleared. Null without a connection, for a Command of 268 or more, within the
// command's one-second interval (SearchSub 0 only), or when the queue has no slot.
GP_GAME* gcZoneSendQueSearch(unsigned int Command, unsigned int SearchSub, unsigned int SetSub);
// Commits the slot with Size + AddSize bytes; 1 for an accepted length.
char gcZoneSendQueSet(GP_GAME* pGame, int Size, int AddSize);
// Registers Func for server Command in table 1 (the zone session's) or table 2 (the
// connection's own and the modules'); null removes it. 0 without a connection or for a
// Command of 272 or more.
char gcZoneRecvCallBack(unsigned int Command, GC_ZONE_RECV_FUNC Func);
char gcZoneRecvCallBack2(unsigned int Command, GC_ZONE_RECV_FUNC Func);

// The send queue without a connection, for runs without a network (the zone session's
// stand-in and tests until the session is built): Open makes a detached record whose queue
// has `slots` slots (at most 30), when no connection exists; Flush hands each committed
// request of a detached record, oldest first, to `sent` and frees it, stopping at a slot handed
// out and not yet committed; Close ends a detached record. None of them touches a connection
// to a server.
void gcZoneSendQueOpen(int slots);
void gcZoneSendQueClose();
int gcZoneSendQueFlush(void (*sent)(const GP_GAME& record, void* user), void* user);

// ---- flags ------------------------------------------------------------------------------------
u32 gcZoneFlg();
char gcZoneFlgOrSet(u32 flg);
char gcZoneFlgClear(u32 flg);

// ---- getters and setters (on pGlobalNowZone) -------------------------------------------------
u16 gcZoneActIndex();
// One static record refilled on every call: {ActIndex, UniqueNo}; null without a record.
CHAR_ID* gcZoneCharID();
// The character name; never null.
char* gcZoneNameGet();
u8* gcZoneEnterGet();
char gcZoneEnterCheck(u8 ZoneNo);
char gcZonePlayTimeGet(u32* pPlayTime);
char gcZonePosSet(float x, float y, float z, float dir);
char gzZonePintPrintFlgSet(u8 flag);
int gcZoneDebugErrPrintFlgGet();
void gcZoneDebugErrPrintFlgSet(int flag);
// Writes the destination of a requested zone change (the network mode machine's setter);
// 0 without a record.
int gcZoneChangeStateSet(u32 zoneNo, u32 mapNo, float x, float y, float z, float dir);

// ---- the exchange ------------------------------------------------------------------------------
// The full zone step, once a frame in the zone modes: 1, or 0 without a connection or after a
// time-out.
char gcZoneProc();
// The reduced step while another screen owns the frame loop: send when due, receive, ping.
char gcZoneOBLProc();
bool SendProc(GC_ZONE* pZone);
char RecvProc(GC_ZONE* pZone);
// Walks a decoded datagram (len bytes from buf, its head first) and hands every sub-packet not
// seen before to its handlers; a sub-packet that runs past the datagram, is longer than any
// record or shorter than its command's record ends the walk (counted). 0 when the datagram
// is dropped whole (shorter than its head, or older than the last one taken), -1 when a
// handler ended the connection, else 1.
int gcZoneRecvWalk(GC_ZONE* pZone, u8* buf, u32 len);
char RecvPacketControl(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcZoneTimeSet(GC_ZONE* pZone, u32 ntTime, u32 GameTime);
// The network overlay text (one static buffer of 512 bytes); empty without a connection or
// while PingNoPrintFlg is set.
char* gcZonePingTime(const char* pMes);

// ---- log-in, log-out, zone change -----------------------------------------------------------
// Opens the connection (Num is always 1): the log-in machine's call on entering a zone.
char gcZoneInit(u32 Num, u16 MyPort, u32 ZoneIP, u16 ZonePort, const u8* pName, const u8* pPass, u32 PacketCnt);
char StepCalc(GC_ZONE* pZone);
char RecvLogIn(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvLogOut(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvEnterZone(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvMessage(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvDebugPc(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvDebugNpc(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcZoneLogOut();
char gcZoneChangeSet();
char gcZoneSubMapChangeSet(u16 State, u16 SubMapNumber);
char gcZoneRescueSend(u32 State);
char gcZoneSendClientGameStatus();
char DebugReqCharSend(u16 ActIndex, u32 UniqueNo2, u32 UniqueNo3, u16 Flg, u16 Flg2);
char gcZoneBackUpPos();
