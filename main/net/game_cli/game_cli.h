// The game's glue to the platform services: the calls of the phase machine (minimal until
// built).
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_cli/gc_zone.h"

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
// The active handle's name and its id text, each into a 16-byte buffer; a negative result
// (the buffer untouched) when there is none. Minimal until the handle names are built: none (-1).
int OBL_ActiveHandleNameStrGet(char* out);
int OBL_ActiveHandleNameIdStrGet(char* out);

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
// One member of the party and alliance table of the zone connection.
struct GC_GROUP_MEMBER {
  std::uint32_t UniequeNo = 0;
  std::uint16_t ActIndex = 0;
  std::uint32_t ZoneNo = 0;  // the zone the member is in
};
// Walk the member table: each call gives the next member, null at the end or without a
// connection. kind 0 walks the party, kind 2 the alliance; any other kind walks nothing.
// Until the party's records are built the tables are the ones gcGroupMembersSet gives (at most
// 18 members each; null or 0 empties one; the two-argument form sets the party); a walk of an
// empty table gives the own character alone, once the zone connection knows it.
inline constexpr int kGcGroupParty = 0;
inline constexpr int kGcGroupAlliance = 2;
GC_GROUP_MEMBER* gcGroupLookStart(int kind);
GC_GROUP_MEMBER* gcGroupLookNext();
void gcGroupMembersSet(const GC_GROUP_MEMBER* members, int count);
void gcGroupMembersSet(int kind, const GC_GROUP_MEMBER* members, int count);
// Whether a chat-group item is equipped: 1 with a pointer to the item's 24 attribute bytes and
// its inventory slot (each written only when its pointer is given), else 0. Minimal until the
// chat group is built: no chat-group item is ever equipped (0, nothing written).
char gcGroupComlinkActiveGet(const std::uint8_t** item, int* slot);

// Sets *conf to the player's configuration kept in the current zone record and returns 1; 0
// (conf untouched, reported) without one.
char gcConfGet(SAVE_CONF** conf);
// Writes the configuration into the current zone record (null clears it); nothing without one.
void gcConfSet(const SAVE_CONF* conf);

// Set once the zone session's start-up data is complete; minimal until the zone session is
// built (the stand-in and the tests set it).
extern std::uint8_t RecvKingCounterFlag;
// How many sub-map changes were asked for (gcZoneSubMapChangeSet), and when the pointers are
// not null the latest kind and number.
int gcZoneSubMapChangeQueued(int* kind, std::uint16_t* no);


// Sends one formatted line to the server as a game master's print. Minimal until the zone
// connection is built: the line is kept (cut to 255 bytes) and gcGmPrintLast reads it back.
void gcGmPrintSend(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* gcGmPrintLast();


