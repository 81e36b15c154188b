// The search server's connection (docs/search.md, "Packets").
#include "main/net/sys_ps2/nt_cache.h"

#include <cstring>
#include <new>

#include "console/bytes/bytes.h"
#include "main/core/mcb.h"

namespace le = console::le;

namespace {
// A null object counts as busy, so callers that test this first refuse it without a null check of
// their own.
bool idle(const NT_CACHE_OBJECT* o) { return o && o->inProgress == NT_CACHE_IDLE; }

// Takes a send buffer, writes the packet and queues it; refusals change nothing.
int send(NT_CACHE_OBJECT* o, u8 type, const u8* data, u32 size, s32 state) {
  // The idle test keeps one operation under way at a time: a new packet goes out only after
  // ntCacheCheckStatus has ended the last operation or ntCacheAbandon has dropped it.
  if (!idle(o) || ntTcpCanSendGet(&o->tcpList) < 0) return 0;
  NT_TCP_QUE q;
  if (ntTcpSendGet(&o->tcpList, &q) != 0) return 0;
  // From here the buffer belongs to this call, so both failure paths below push it back to
  // sendEndQ; without that the link would lose a send block each time.
  if (q.bufsize < NT_CACHE_HEAD_SIZE + size) {
    ntTcpPushToQue(&o->tcpList.sendEndQ, &q);
    return 0;
  }
  ntCacheBuildPacket(reinterpret_cast<u8*>(q.bufptr), type, data, size);
  if (ntTcpSendLose(&o->tcpList, &q) != 0) {
    ntTcpPushToQue(&o->tcpList.sendEndQ, &q);
    return 0;
  }
  o->inProgress = state;
  return 1;
}
}  // namespace

// The total length goes in twice, as the record's 32-bit size word and as 16 bits at offset 8. An
// id query for 3 ids has 8 data bytes, so both hold 16 + 8 = 24.
u32 ntCacheBuildPacket(u8* out, u8 type, const u8* data, u32 size) {
  const u32 total = NT_CACHE_HEAD_SIZE + size;
  le::store32(out, total);
  le::store32(out + 4, NT_TCP_CHECKCODE);
  le::store16(out + 8, static_cast<u16>(total));
  out[10] = 0x80;
  out[11] = type;
  le::store16(out + 12, 0);
  le::store16(out + 14, 0);
  if (size) std::memcpy(out + NT_CACHE_HEAD_SIZE, data, size);
  // The sum runs over the whole packet while its own field at offset 12 is still zero, so it must
  // come after the data is copied in; a byte changed later would leave it stale.
  le::store16(out + 12, TzWCaCheckSum(out, static_cast<s16>(total)));
  return total;
}

// Takes both blocks or neither, and writes *pObject only on success. The new object is not idle
// yet: ntCacheCheckStatus must run once to end NT_CACHE_CREATE before ntCacheCallServer is
// accepted.
int ntCacheCreateObject(NT_CACHE_OBJECT** pObject) {
  void* objMem = QeGetMem(sizeof(NT_CACHE_OBJECT), MEM_WORK, "CACHE_CLT");
  void* workMem = QeGetMem(sizeof(_wcaCliQueryWorkArea), MEM_WORK, "CACHE_CLT work");
  if (!objMem || !workMem) {
    if (objMem) QeFreeMem(objMem);
    if (workMem) QeFreeMem(workMem);
    return 0;
  }
  std::memset(objMem, 0, sizeof(NT_CACHE_OBJECT));
  std::memset(workMem, 0, sizeof(_wcaCliQueryWorkArea));
  auto* o = static_cast<NT_CACHE_OBJECT*>(objMem);
  o->pPktWork = static_cast<_wcaCliQueryWorkArea*>(workMem);
  o->use = 2;
  o->TcpSys.ptcpList = &o->tcpList;
  o->TcpSys.tcpNum = 1;
  o->TcpSys.port = 0;
  o->TcpSys.use = &o->use;
  ntTcpClientInit_(&o->tcpList, nullptr, o->buf, 1, NT_CACHE_BLOCK_SIZE, NT_CACHE_RECV_BLOCKS, NT_CACHE_SEND_BLOCKS);
  ntTcpCreateAsClient_(&o->TcpSys);
  o->inProgress = NT_CACHE_CREATE;
  *pObject = o;
  return 1;
}

int ntCacheDeleteObject(NT_CACHE_OBJECT* o) {
  if (!o) return 1;
  QeFreeMem(o->pPktWork);
  QeFreeMem(o);
  return 1;
}

int ntCacheCallServer(NT_CACHE_OBJECT* o, u32 iCaHost, u16 iCaPort) {
  if (!idle(o) || ntTcpSetAdrByInt(&o->tcpList, static_cast<int>(iCaHost), iCaPort) != 0) return 0;
  o->inProgress = NT_CACHE_CONNECT;
  return 1;
}
int ntCacheShutdown(NT_CACHE_OBJECT* o) {
  if (!idle(o) || ntTcpShutDown(&o->tcpList) != 0) return 0;
  o->inProgress = NT_CACHE_SHUTDOWN;
  return 1;
}
// Accepted only while the link is in its error state; ntCacheCheckStatus then reports running
// until the link has left that state.
int ntCacheResetError(NT_CACHE_OBJECT* o) {
  if (!idle(o) || o->tcpList.status != TCPLISTERROR) return 0;
  ntTcpListResetError(&o->tcpList);
  o->inProgress = NT_CACHE_RESET;
  return 1;
}

int ntCacheSendQuery(NT_CACHE_OBJECT* o, TzWCaQueryInfo* q) {
  if (!idle(o) || !q) return 0;
  u8 data[256 + 2 + 2 * TZWCA_FRIEND_ID_MAX];
  // The block builder works on a copy, since it completes the sort order and the caller's record
  // must stay unchanged if the send is refused.
  TzWCaQueryInfo copy = *q;
  u32 size = static_cast<u32>(TzWCaBuildQueryBlock_V100(&copy, data));
  if (copy.defs & tzWCaBit(TZWCA_CAT_FRIEND)) {
    const auto* x = reinterpret_cast<const TzWCaQueryExInfo*>(q);
    const u16 n = x->idCount > TZWCA_FRIEND_ID_MAX ? TZWCA_FRIEND_ID_MAX : x->idCount;
    le::store16(data + size, n);
    size += 2;
    for (u16 i = 0; i < n; ++i, size += 2) le::store16(data + size, x->idAry[i]);
  }
  u8 type = TZWCA_QTYPE_SEARCH;
  if ((copy.extFlags & TZWCA_EXT_EXACTNAME) && copy.name[0] == 0)
    type = TZWCA_QTYPE_EXACTNAME;
  else if (copy.extFlags & TZWCA_EXT_ZONELIMIT)
    type = TZWCA_QTYPE_ZONELIMIT;
  if (!send(o, type, data, size, NT_CACHE_QUERY)) return 0;
  // The completed sort order stays in the caller's record once the packet is out.
  std::memcpy(q->sortOrder, copy.sortOrder, sizeof copy.sortOrder);
  q->sortDepth = copy.sortDepth;
  return 1;
}

int ntCacheSendIdQuery(NT_CACHE_OBJECT* o, const TzWCaQueryIdInfo* i) {
  if (!i) return 0;
  u8 data[2 + 2 * TZWCA_QUERY_ID_MAX];
  const u16 n = i->count > TZWCA_QUERY_ID_MAX ? TZWCA_QUERY_ID_MAX : i->count;
  le::store16(data, n);  // the ids that follow: a count past 20 would promise more than are sent
  for (u16 k = 0; k < n; ++k) le::store16(data + 2 + 2 * k, i->idAry[k]);
  return send(o, TZWCA_QTYPE_ID, data, 2 + 2u * n, NT_CACHE_QUERY);
}

int ntCacheSendMsgQuery(NT_CACHE_OBJECT* o, const TzWCaQueryIdInfo* i) {
  if (!i) return 0;
  u8 data[2];
  le::store16(data, i->count > 0 ? i->idAry[0] : i->count);
  return send(o, TZWCA_QTYPE_MSG, data, 2, NT_CACHE_QUERY);
}

int ntCacheSendGrpQuery(NT_CACHE_OBJECT* o, const TzWCaQueryGrpInfo* g) {
  if (!g) return 0;
  u8 data[12];
  le::store32(data, g->GroupPartyID);
  le::store32(data + 4, g->GroupAllianceID);
  le::store32(data + 8, g->GroupComlinkID);
  return send(o, TZWCA_QTYPE_GROUP, data, 12, NT_CACHE_QUERY);
}

int ntCacheSendItemQuery(NT_CACHE_OBJECT* o, TzWCaAuctionQInfo* a) {
  if (!idle(o) || !a) return 0;
  u8 data[8 + 8 * TZWCA_AUCTION_COND_MAX];
  u8 type;
  u32 size = 8;
  if (a->baseCategory > 0) {
    // Cuts the count in the caller's own record, so that the count stored below matches the
    // conditions written; 3 conditions give 8 + 3 * 8 = 32 data bytes.
    if (a->count > TZWCA_AUCTION_COND_MAX) a->count = TZWCA_AUCTION_COND_MAX;
    for (u16 k = 0; k < a->count; ++k, size += 8) {
      le::store32(data + size, a->info[k].type);
      le::store32(data + size + 4, a->info[k].bits);
    }
    type = TZWCA_QTYPE_ITEMLIST;
  } else {
    type = a->stackable > 0 ? TZWCA_QTYPE_STACKHIST : TZWCA_QTYPE_HIST;
  }
  le::store16(data, a->maxCount);
  le::store16(data + 2, a->count);
  data[4] = a->market;
  data[5] = a->stackable;
  le::store16(data + 6, a->baseCategory);
  return send(o, type, data, size, NT_CACHE_QUERY);
}

int ntCacheKeepAlive(NT_CACHE_OBJECT* o) { return send(o, TZWCA_QTYPE_KEEPALIVE, nullptr, 0, NT_CACHE_KEEPALIVE); }

// Runs the link once and then judges the operation by the link's new state. It has to be called
// repeatedly, since no other function here drives the link.
int ntCacheCheckStatus(NT_CACHE_OBJECT* o, int* stat) {
  *stat = 0;
  if (!o || o->inProgress == NT_CACHE_IDLE) return 1;
  ntTcpProcClient_(&o->TcpSys);
  const u32 link = o->tcpList.status;
  switch (o->inProgress) {
    case NT_CACHE_CREATE: o->inProgress = NT_CACHE_IDLE; return 1;
    case NT_CACHE_RESET:
      // Tested before the general error check: after a reset the link may still show the old
      // error, which here means waiting and not failure.
      if (link == TCPLISTERROR) {
        *stat = 1;
      } else {
        o->inProgress = NT_CACHE_IDLE;
      }
      return 1;
    default: break;
  }
  if (link == TCPLISTERROR) {
    // The object goes back to idle on failure too, because ntCacheResetError is accepted only from
    // idle.
    o->inProgress = NT_CACHE_IDLE;
    *stat = -1;
    return 1;
  }
  switch (o->inProgress) {
    case NT_CACHE_CONNECT:
      if (link == TCPLISTACTIVE) o->inProgress = NT_CACHE_IDLE;
      else *stat = 1;
      return 1;
    case NT_CACHE_SHUTDOWN:
      if (link == TCPLISTNON) o->inProgress = NT_CACHE_IDLE;
      else *stat = 1;
      return 1;
    case NT_CACHE_QUERY:
    case NT_CACHE_KEEPALIVE: {
      _wcaCliQueryWorkArea* w = o->pPktWork;
      // A record still held is not replaced: the next one waits in the link.
      if (w->areaStatus == 0 && ntTcpRecvGet(&o->tcpList, &w->activeQue) == 0) {
        if (w->activeQue.totalwrite != 0) {  // cut short by a failure of the link
          ntTcpRecvLose(&o->tcpList, &w->activeQue);
          *stat = 1;
          return 1;
        }
        // The reply stays held after the object turns idle; until ntCacheReleasePacket frees it, a
        // further query can be sent but not completed.
        w->areaStatus = 1;
        o->inProgress = NT_CACHE_IDLE;
      } else {
        *stat = 1;
      }
      return 1;
    }
    default: *stat = -1; return 1;
  }
}

// The pointer leads into the link's buffer, so it may be used only until ntCacheReleasePacket.
const u8* ntCacheGetPacket(NT_CACHE_OBJECT* o, u32* size) {
  if (!o || o->pPktWork->areaStatus == 0) return nullptr;
  const _wcaCliQueryWorkArea* w = o->pPktWork;
  const u8* rec = reinterpret_cast<const u8*>(w->activeQue.bufptr);
  if (size) {
    u32 n = le::load32(rec);
    // The length word comes from the packet itself, so it is held to the buffer: 5000 in a buffer
    // of 1024 bytes gives 1024.
    if (n > w->activeQue.bufsize) n = w->activeQue.bufsize;
    *size = n;
  }
  return rec;
}

void ntCacheReleasePacket(NT_CACHE_OBJECT* o) {
  if (!o || o->pPktWork->areaStatus == 0) return;
  ntTcpRecvLose(&o->tcpList, &o->pPktWork->activeQue);
  o->pPktWork->areaStatus = 0;
}

void ntCacheAbandon(NT_CACHE_OBJECT* o) {
  if (!o) return;
  ntCacheReleasePacket(o);
  o->inProgress = NT_CACHE_IDLE;
}
