// The game's glue to the platform services: the calls of the phase machine (minimal until
// built).
#pragma once

#include <cstdint>

#include "console/ee/types.h"

void gcOblMessageInit();
// Stops the platform message service step by step; 1 when stopped, 0 while stopping.
int gcOblMessageTerm(int force);
// The platform command runner (minimal until built: one command at a time). A created command
// handed over with OBL_ComRepeatAuto runs in the runner's passes: its start, then its end
// polled until it answers nonzero, then the callback, if any, gets the answer.
struct tagOblComWorkType;
using OblComStartFunc = int (*)(void* pArg);
using OblComEndFunc = int (*)(int SessionId);
using OblComCallBack = int (*)(int Response, void* pResult);
// A command of the type (0 to 11), or null while the runner holds one.
tagOblComWorkType* OBL_ComIdleCreateFunc(int type, OblComStartFunc start, OblComEndFunc end);
// 0, or -1 when the command is null or not the runner's.
int OBL_ComRepeatAuto(tagOblComWorkType* com, void* pArg, void* pResult, OblComCallBack CallBack);
// One pass of the runner: how many automatic commands it visited, 0 when none is pending.
int OblSysComAllRepeat();
// The status command's start (the active character only; pArg is the character index, -1 none)
// and its check.
int OBL_STATUS_ActiveCharacterStoreComRepeatStart(void* pArg);
int OBL_STATUS_AllStoreComRepeatEnd(int SessionId);

// The friend list's world and its sweep over the friends' characters (minimal until built:
// the world is kept, a sweep is complete at once).
void gcFriendWorldNoSet(unsigned short world);
int gcFriendChrUpdateAll();
int gcFriendChrUpdateAllCheck();
unsigned short gcFriendWorldNoGet();

// The player's own GM level as the zone connection holds it; 0 when not connected (always 0
// until the zone connection is built).
int gcConfGmLevelGet();
// The player's "invisible" setting (0 or 1) as the zone connection holds it; 0 when not
// connected (always 0 until the zone connection is built).
int gcConfInvisGet();

// The private room's avatar and job record of the zone connection (68 bytes as the server
// sends it): race + 1, face, main job, hair, size + 1, support job, the jobs held, the level
// per job, the seven attributes' base values and adjustments, the maxima of HP and MP, and
// whether the character may take a support job.
struct GP_MYROOM_ROZEVA {
  std::uint16_t mon_no;
  std::uint16_t face_no;
  std::uint8_t mjob_no;
  std::uint8_t hair_no;
  std::uint8_t size;
  std::uint8_t sjob_no;
  std::uint32_t get_job_flag;
  std::int8_t job_lev[16];
  std::uint16_t bp_base[7];
  std::int16_t bp_adj[7];
  std::int32_t hpmax;
  std::int32_t mpmax;
  std::uint8_t sjobflg;
};
static_assert(sizeof(GP_MYROOM_ROZEVA) == 68);
// The record of the zone connection, or null (none until the zone connection is built; the
// room packet's receiver stores it with gcMyroomRozevaSet, null forgets it).
GP_MYROOM_ROZEVA* gcMyroomRozevaGet();
void gcMyroomRozevaSet(const GP_MYROOM_ROZEVA* record);
// Queues the request that changes the main and support jobs; its reply is handled by the
// zone connection. Until the connection is built the request is kept, the latest one
// answered by gcMyroomJobChangeQueued (how many were queued; main and support job of the
// latest when the pointers are not null).
void gcMyroomJobChangeSet(std::uint8_t mainJob, std::uint8_t supportJob);
int gcMyroomJobChangeQueued(std::uint8_t* mainJob, std::uint8_t* supportJob);
// The player's character name kept with the zone connection; empty without a connection.
const char* gcZoneNameGet();

// The zone connection's own character (unique number and actor index) and the number of the
// zone it is in; 0 without a connection (the zone connection sets them once built).
extern std::uint32_t gcZoneCharID;
extern std::uint16_t gcZoneActIndex;
extern std::uint32_t gcZoneNo;

// One member of the party and alliance table of the zone connection.
struct GC_GROUP_MEMBER {
  std::uint32_t UniequeNo = 0;
  std::uint16_t ActIndex = 0;
  std::uint32_t ZoneNo = 0;  // the zone the member is in
};
// Walk the member table: each call gives the next member, null at the end or without a
// connection. kind 0 walks the party, kind 2 the alliance; any other kind walks nothing.
// Until the zone connection is built the tables are the ones gcGroupMembersSet gives (at most
// 18 members each; null or 0 empties one; the two-argument form sets the party).
inline constexpr int kGcGroupParty = 0;
inline constexpr int kGcGroupAlliance = 2;
GC_GROUP_MEMBER* gcGroupLookStart(int kind);
GC_GROUP_MEMBER* gcGroupLookNext();
void gcGroupMembersSet(const GC_GROUP_MEMBER* members, int count);
void gcGroupMembersSet(int kind, const GC_GROUP_MEMBER* members, int count);

// The player's configuration record as the zone connection holds it (the server stores it).
// Minimal until the zone connection is built: only the fields read so far.
struct SAVE_CONF {
  std::uint32_t MassageFilter = 0;     // battle message filter: a set bit hides its messages
  std::uint32_t SysMesFilterLevel : 2 = 0;  // system messages below this level are dropped
};
// Sets *conf to the record and returns 1; 0 (conf untouched) without a zone connection.
// Minimal until the zone connection is built: the record is the one gcConfSet gives (null
// forgets it, as a closed connection does).
char gcConfGet(SAVE_CONF** conf);
void gcConfSet(const SAVE_CONF* conf);

// The current zone of the zone connection; minimal until the zone connection is built.
struct GC_ZONE {
  std::uint32_t ZoneNo = 0;
  std::uint16_t MapNumber = 0;
};
// Null outside a zone; the zone session's stand-in and the tests point it at a record.
extern GC_ZONE* pGlobalNowZone;
// Set once the zone session's start-up data is complete; minimal until the zone session is
// built (the stand-in and the tests set it).
extern std::uint8_t RecvKingCounterFlag;
// Queues the report of a sub-map change (kind 2: indoor sub-map n) for the zone server: the
// request GP_CLI_COMMAND_SUBMAPCHANGE (8 bytes: header, u16 State, u16 SubMapNumber) in the
// send queue; 1 when it was queued, 0 without an open queue or a free slot. Until the zone
// connection is built the latest request is also kept: gcZoneSubMapChangeQueued answers how
// many were asked for and, when the pointers are not null, the latest kind and number.
int gcZoneSubMapChangeSet(int kind, std::uint16_t no);
int gcZoneSubMapChangeQueued(int* kind, std::uint16_t* no);

// The zone connection's send queue; minimal until the zone connection is built: the zone
// session's stand-in opens a queue of `slots` slots at log-in (gcZoneSendQueOpen) and hands
// the committed requests out once a frame (gcZoneSendQueFlush), which acknowledges them.
class GP_GAME;
// A slot for a request of `command` (its data cleared), or null when no queue is open or the
// queue has no free slot. A non-zero searchSub takes back a waiting slot of the same command
// and key; setSub is the slot's key.
GP_GAME* gcZoneSendQueSearch(unsigned int command, unsigned int searchSub, unsigned int setSub);
// Commits a filled slot of size fixed bytes (header included) and addSize variable ones.
void gcZoneSendQueSet(GP_GAME* slot, int size, int addSize);
void gcZoneSendQueOpen(int slots);
void gcZoneSendQueClose();
// Hands every committed request, oldest first, to sent and frees its slot; stops at a slot
// that is handed out but not committed yet. The number handed out.
int gcZoneSendQueFlush(void (*sent)(const GP_GAME& record, void* user), void* user);

// Sends one formatted line to the server as a game master's print. Minimal until the zone
// connection is built: the line is kept (cut to 255 bytes) and gcGmPrintLast reads it back.
void gcGmPrintSend(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* gcGmPrintLast();

// The zone connection's flag word and the calls the network mode machine makes of it. Minimal
// until the zone connection is built: the word is one the zone session's stand-in or a test
// sets (0, no connection, at start); the reduced step and the end succeed at once; there is no
// connection to take a zone change's destination.
u32 gcZoneFlg();
void gcZoneFlgOrSet(u32 flags);
void gcZoneFlgClear(u32 flags);
void gcZoneBackUpPos();
char gcZoneOBLProc();
char gcZoneEnd();
// The zone session's start with the client's own UDP port, the zone server's address and port
// (network order), the account, the zone log-in key, the send interval and the start mode;
// its per-frame step. Minimal until the zone connection is built: the start keeps its
// arguments, logs "gcZoneInit(ADDRESS:PORT ...)" with the port in host order, marks the zone
// log-in done (flag 0x01) and answers 1; the step answers 1.
char gcZoneInit(unsigned int Num, unsigned short MyPort, unsigned int ZoneIP, unsigned short ZonePort,
                unsigned char* pName, unsigned char* pPass, unsigned int PacketCnt, char mode);
char gcZoneProc();
struct GC_ZONE_INIT_ARGS {
  unsigned int Num = 0;
  unsigned short MyPort = 0;
  unsigned int ZoneIP = 0;
  unsigned short ZonePort = 0;
  char name[80] = {};
  unsigned char pass[16] = {};
  unsigned int PacketCnt = 0;
  char mode = 0;
  int calls = 0;  // starts so far
};
// What the latest start was given (the stand-in's record).
const GC_ZONE_INIT_ARGS& gcZoneInitArgs();
int gcZoneChangeStateSet(u32 zoneNo, u32 mapNo, float x, float y, float z, float dir);

// The zone log-in sets the network clock and the game time from the server's clock (minimal
// until the zone log-in is built: the console's battery clock stands for the server's, and the
// game time is that clock's seconds).
void gcZoneLoginClockSet();
