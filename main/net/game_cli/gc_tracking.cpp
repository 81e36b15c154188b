// The map group request with the map window's callback, and the tracking list and the tracked
// target's position from the server's records.
#include "main/net/game_cli/gc_tracking.h"

#include <cstring>

#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

namespace {

// Queues map and tracking requests on the current zone connection and handles the server's
// answers. A map answer is not stored: it goes straight to the callback left with the request.
// Tracking answers are written into the zone's TrackingSys, one table entry, position or state per
// record, and the getters read them from there. Requests and getters go through pGlobalNowZone,
// while the handlers use the zone they are passed. The init functions register the handlers, so
// they have to run before an answer can be taken in.
constexpr const char* kMapSource = "gcmap";
constexpr const char* kTrackingSource = "gctracking";
// A record shorter than its layout is not read.
constexpr GcRecordShort kMapShort = gcShortWarning(kMapSource), kTrackingShort = gcShortWarning(kTrackingSource);

void fail(const char* source, int line, const char* text) {
  ErrNoSet(source, static_cast<u32>(line));
  err_print("%s", text);
}
void fail(int line) { fail(kTrackingSource, line, "ERR_GOTO\n"); }

// ---- records ------------------------------------------------------------------------------------
// Byte views over a sub-packet, its 4-byte header included.

class GP_MAP_GROUP_REQ {
  GC_REC_VIEW(GP_MAP_GROUP_REQ, 8)
  GC_REC_U32(ZoneNo, 4)
};
class GP_MAP_GROUP {
  GC_REC_VIEW(GP_MAP_GROUP, 24)
  GC_REC_U32(uniqueID, 4)
  std::int16_t zone() const { return static_cast<std::int16_t>(le::load16(b_ + 8)); }
  GC_REC_F32(x, 12)
  GC_REC_F32(y, 16)
  GC_REC_F32(z, 20)
};
// The three tracking requests: one word after the header (SendFlg, ActIndex, Dammy).
class GP_CLI_TRACKING {
  GC_REC_VIEW(GP_CLI_TRACKING, 8)
  GC_REC_U32(Word, 4)
};
class GP_SERV_TRACKING_LIST {
  GC_REC_VIEW(GP_SERV_TRACKING_LIST, 28)
  // TrackingListTbl, one GP_TRACKING from byte 4.
  GC_REC_U32(Bits, 4)
  std::int16_t x() const { return static_cast<std::int16_t>(le::load16(b_ + 8)); }
  std::int16_t z() const { return static_cast<std::int16_t>(le::load16(b_ + 10)); }
  GC_REC_BYTES(sName, 12, 16)
};
class GP_SERV_TRACKING_POS {
  GC_REC_VIEW(GP_SERV_TRACKING_POS, 24)
  GC_REC_F32(x, 4)
  GC_REC_F32(y, 8)
  GC_REC_F32(z, 12)
  GC_REC_U32(LevelWord, 16)  // Level in bits 0-7
  GC_REC_U32(State, 20)
};
class GP_SERV_TRACKING_STATE {
  GC_REC_VIEW(GP_SERV_TRACKING_STATE, 8)
  GC_REC_U32(State, 4)
};

// The views are laid directly over received bytes, so a size that differs from the record's would
// shift fields or break the length check. Alignment 1 lets a view start at any address.
static_assert(sizeof(GP_MAP_GROUP) == 24 && sizeof(GP_SERV_TRACKING_LIST) == 28 && sizeof(GP_SERV_TRACKING_POS) == 24 &&
              alignof(GP_SERV_TRACKING_LIST) == 1);

// Null without a zone connection; each caller tests for that.
GC_TRACKING_SYS* tracking() { return pGlobalNowZone ? &pGlobalNowZone->TrackingSys : nullptr; }

// A tracking request with its word; reports a missing zone connection or slot.
bool sendTracking(unsigned command, u32 word, int line) {
  if (!pGlobalNowZone) {
    fail(line);
    return false;
  }
  GP_GAME* g = gcZoneSendQueSearch(command, 0, 0);
  if (!g) {
    fail(line);
    return false;
  }
  GP_CLI_TRACKING::at(g)->SetWord(word);
  gcZoneSendQueSet(g, GP_CLI_TRACKING::kSize, 0);
  return true;
}

}  // namespace

// ---- the map group --------------------------------------------------------------------------------

char gcInitMap() {
  if (pGlobalNowZone) pGlobalNowZone->GcMap = {};
  if (!gcZoneRecvCallBack(GP_SERV_COMMAND_MAP_GROUP, gcRecvMapGroup)) {
    fail(kMapSource, __LINE__, "gcZoneRecvCallBack( GP_SERV_COMMAND_MAP_GROUP , (COMMAND_FUNC)gcRecvMapGroup )\n");
    return 0;
  }
  return 1;
}

char gcEndMap() { return 1; }

// The floor is not sent; it is kept here and handed back to the callback with the answer. Callback
// and floor are stored only once the request is queued, so a failed call leaves the previous pair
// in force.
char gcMapGroup(u32 zoneNo, s16 floor, GC_MAP_FUNC callback) {
  GP_GAME* g = pGlobalNowZone ? gcZoneSendQueSearch(GP_CLI_COMMAND_MAP_GROUP, 0, 0) : nullptr;
  if (!g) return 0;
  GP_MAP_GROUP_REQ::at(g)->SetZoneNo(zoneNo);
  gcZoneSendQueSet(g, GP_MAP_GROUP_REQ::kSize, 0);
  pGlobalNowZone->GcMap.CallBack = callback;
  pGlobalNowZone->GcMap.Floor = floor;
  return 1;
}

char gcRecvMapGroup(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_MAP_GROUP* p = pZone ? gcRecordAs<GP_MAP_GROUP>(pRecv, kMapShort) : nullptr;
  if (!p) return 1;
  const GP_MAP_GROUP& r = *p;
  // The callback stays set after the call, so a further record calls it again; a null callback
  // drops the record.
  if (GC_MAP_FUNC f = pZone->GcMap.CallBack) f(r.zone(), pZone->GcMap.Floor, r.uniqueID(), r.x(), r.y(), r.z());
  return 1;
}

// ---- tracking -------------------------------------------------------------------------------------

char gcTrackingInit() {
  // Without a zone nothing is cleared, but the handlers below are still registered.
  if (GC_TRACKING_SYS* t = tracking()) std::memset(static_cast<void*>(t), 0, sizeof *t);
  struct Handler {
    unsigned command;
    GC_ZONE_RECV_FUNC func;
    const char* text;
  };
  static constexpr Handler kHandlers[] = {
      {GP_SERV_COMMAND_TRACKING_LIST, gctracking::RecvList,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_TRACKING_LIST , (COMMAND_FUNC)RecvList )\n"},
      {GP_SERV_COMMAND_TRACKING_POS, gctracking::RecvPos,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_TRACKING_POS , (COMMAND_FUNC)RecvPos )\n"},
      {GP_SERV_COMMAND_TRACKING_STATE, gctracking::RecvState,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_TRACKING_STATE , (COMMAND_FUNC)RecvState )\n"},
  };
  // Stops at the first refusal; handlers registered before it stay registered.
  for (const Handler& h : kHandlers) {
    if (!gcZoneRecvCallBack2(h.command, h.func)) {
      fail(kTrackingSource, __LINE__, h.text);
      return 0;
    }
  }
  return 1;
}

char gcTrackingProc() { return 1; }
char gcTrackingEnd() { return 1; }

char gcTrackingListReqSet() {
  GC_TRACKING_SYS* t = tracking();
  // Refused while the server's last state record says a list is being sent, since clearing the
  // table then would lose entries that have already arrived.
  if (!t || t->State == GP_TRACKING_STATE_LIST_START) {
    fail(__LINE__);
    return 0;
  }
  // Clears the state and the tracked target along with the table. This comes before the send, so
  // the old list is gone even when no slot is free.
  std::memset(static_cast<void*>(t), 0, sizeof *t);
  return sendTracking(GP_CLI_COMMAND_TRACKING_LIST, 1, __LINE__) ? 1 : 0;
}

char gcTrackingStartSet(u32 actIndex) {
  if (!sendTracking(GP_CLI_COMMAND_TRACKING_START, actIndex, __LINE__)) return 0;
  // Position records carry no index, so the target's index is remembered here, cut to 16 bits, and
  // only after the request was queued.
  pGlobalNowZone->TrackingSys.TrackingNow.ActIndex = actIndex & 0xFFFFu;
  return 1;
}

char gcTrackingEndSet() {
  if (!sendTracking(GP_CLI_COMMAND_TRACKING_END, 0, __LINE__)) return 0;
  // Only the index is reset; the last position, level and state stay readable.
  pGlobalNowZone->TrackingSys.TrackingNow.ActIndex = 0;
  return 1;
}

GP_TRACKING* gcTrackingList(int index) {
  GC_TRACKING_SYS* t = tracking();
  if (!t) {
    fail(__LINE__);
    return nullptr;
  }
  // The list window scans up to TrackingNum inclusive, which may be 1792.
  if (index < 0 || index >= kGcTrackingNum) return nullptr;
  GP_TRACKING& e = t->TrackingTbl[index];
  // A filled slot holds its own index. A cleared slot holds 0, so from index 1 up an entry that
  // has not arrived gives null.
  return e.ActIndex == static_cast<u32>(index) ? &e : nullptr;
}

// Not a count of filled entries: if entry 9 arrives first, this becomes 10 while slots 0 to 8 are
// still empty.
u32 gcTrackingListNum() {
  const GC_TRACKING_SYS* t = tracking();
  if (!t) {
    fail(__LINE__);
    return 0;
  }
  return t->TrackingNum;
}

// The pointer leads into the zone's own state, so later position records change what the caller
// sees through it.
GC_TRACKING_NOW* gcTrackingPosGet() {
  GC_TRACKING_SYS* t = tracking();
  if (!t) {
    fail(__LINE__);
    return nullptr;
  }
  return &t->TrackingNow;
}

namespace gctracking {

char RecvList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_SERV_TRACKING_LIST* p = pZone ? gcRecordAs<GP_SERV_TRACKING_LIST>(pRecv, kTrackingShort) : nullptr;
  if (!p) return 0;
  const GP_SERV_TRACKING_LIST& r = *p;
  const u32 bits = r.Bits();
  // The word packs four fields, lowest bits first. For example 0x1A050123 gives index 0x123 (291),
  // level 5, and from the top byte 0x1A type 2 and Dammy 3.
  const u32 act = gcBits(bits, 0, 16);
  // The index comes from the record and can reach 65535, so it is checked before it selects a
  // table slot. A repeated index overwrites the earlier entry.
  if (act >= static_cast<u32>(kGcTrackingNum)) {
    fail(__LINE__);
    return 0;
  }
  GC_TRACKING_SYS& t = pZone->TrackingSys;
  if (t.TrackingNum < act) t.TrackingNum = act + 1;
  GP_TRACKING& e = t.TrackingTbl[act];
  e.ActIndex = act;
  e.Level = gcBits(bits, 16, 8);
  e.Type = gcBits(bits, 24, 3);
  e.Dammy = gcBits(bits, 27, 5);
  e.x = r.x();
  e.z = r.z();
  // The name stays within its 16 bytes and is always terminated for the list's readers.
  std::memcpy(e.sName, r.sName(), sizeof e.sName);
  e.sName[sizeof e.sName - 1] = '\0';
  return 1;
}

char RecvPos(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_SERV_TRACKING_POS* p = pZone ? gcRecordAs<GP_SERV_TRACKING_POS>(pRecv, kTrackingShort) : nullptr;
  if (!p) return 0;
  const GP_SERV_TRACKING_POS& r = *p;
  // ActIndex is left alone; it belongs to the start and end requests.
  GC_TRACKING_NOW& now = pZone->TrackingSys.TrackingNow;
  now.Level = gcBits(r.LevelWord(), 0, 8);
  now.State = r.State();
  now.x = r.x();
  now.y = r.y();
  now.z = r.z();
  return 1;
}

char RecvState(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_SERV_TRACKING_STATE* r = pZone ? gcRecordAs<GP_SERV_TRACKING_STATE>(pRecv, kTrackingShort) : nullptr;
  if (!r) return 0;
  // This value decides whether gcTrackingListReqSet accepts a new list request.
  pZone->TrackingSys.State = r->State();
  return 1;
}

}  // namespace gctracking
