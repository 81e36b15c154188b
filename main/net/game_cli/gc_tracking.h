// Positions that only the server knows, for the area map and the compass (sources "gcmap" and
// "gctracking"). The map group request asks for the positions of the player's group members in
// a zone and hands each answer to the map window's callback (GC_ZONE::GcMap; its handler sits
// in table 1). Tracking lists the zone's trackable characters by actor index, then follows the
// one picked (GC_ZONE::TrackingSys; handlers in table 2). Records: docs/zone-protocol.md
// ("Map group positions and tracking").
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

// ---- the map group --------------------------------------------------------------------------------

// Receives one group member's position: the answer's zone, the floor given with the request,
// the member's unique number and position.
using GC_MAP_FUNC = void (*)(s16 zone, s16 floor, u32 uniqueID, float x, float y, float z);

struct GC_MAP {
  GC_MAP_FUNC CallBack;  // null until the first request
  s16 Floor;             // the floor given with the last request
};
using GC_MAP_SYS = GC_MAP;

char gcInitMap();
char gcEndMap();
// Asks for the group's positions in zoneNo, then keeps callback and floor for the answers:
// 1, or 0 (nothing kept) when the queue gives no slot.
char gcMapGroup(u32 zoneNo, s16 floor, GC_MAP_FUNC callback);
// Table-1 handler of GP_SERV_COMMAND_MAP_GROUP (160).
char gcRecvMapGroup(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

// ---- tracking -------------------------------------------------------------------------------------

inline constexpr int kGcTrackingNum = 1792;  // actor indices 0-1791

// One list entry (24 bytes on the wire: a word of ActIndex bits 0-15, Level 16-23, Type 24-26,
// Dammy 27-31; x and z s16; the name).
struct GP_TRACKING {
  u32 ActIndex : 16;
  u32 Level : 8;
  u32 Type : 3;
  u32 Dammy : 5;
  s16 x, z;       // map position
  char sName[16];  // always terminated
};
static_assert(sizeof(GP_TRACKING) == 24);

enum GP_TRACKING_STATE : u32 {
  GP_TRACKING_STATE_NONE = 0,
  GP_TRACKING_STATE_LIST_START = 1,
  GP_TRACKING_STATE_LIST_END = 2,
  GP_TRACKING_STATE_ERR_ETC = 10,
  GP_TRACKING_STATE_END = 11,
};
enum GP_TRACKING_POS_STATE : u32 {
  GP_TRACKING_POS_STATE_NONE = 0,
  GP_TRACKING_POS_STATE_START = 1,
  GP_TRACKING_POS_STATE_LOSE = 2,
  GP_TRACKING_POS_STATE_END = 3,
};

// The tracked target.
struct GC_TRACKING_NOW {
  u32 State;  // GP_TRACKING_POS_STATE
  float x, y, z;
  u32 ActIndex : 16;
  u32 Level : 8;
  u32 Dammy : 8;
};
static_assert(sizeof(GC_TRACKING_NOW) == 20);

struct GC_TRACKING_SYS {
  GP_TRACKING TrackingTbl[kGcTrackingNum];  // each entry at the index of its ActIndex
  u32 TrackingNum;                          // every stored entry's index is at most this
  GC_TRACKING_NOW TrackingNow;
  u32 State;  // GP_TRACKING_STATE: the list's progress
};

char gcTrackingInit();
char gcTrackingProc();
char gcTrackingEnd();
// The requests, keys 0, 0: 1 when queued; 0 (reported) without a zone connection or a slot.
// The list request is also refused while a list is being sent (State LIST_START); otherwise
// it clears the whole block first.
char gcTrackingListReqSet();
// Starts tracking actIndex: once queued TrackingNow.ActIndex is its low 16 bits.
char gcTrackingStartSet(u32 actIndex);
// Ends tracking: once queued TrackingNow.ActIndex is 0.
char gcTrackingEndSet();
// The entry at index when its ActIndex equals index, else null (also outside 0-1791 and
// without a zone connection).
GP_TRACKING* gcTrackingList(int index);
u32 gcTrackingListNum();
GC_TRACKING_NOW* gcTrackingPosGet();

// Table-2 handlers: a list entry (244), the tracked position (245), the list's progress (246).
namespace gctracking {
char RecvList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvPos(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvState(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
}  // namespace gctracking
