// The search (cache) server's connection: one TCP record link, one operation at a time, the
// query packets built from the search records, and the reply packets handed to the caller one
// at a time. Packets: docs/search.md, "Packets".
#pragma once

#include "console/ee/types.h"
#include "main/net/game_prot/tz_wca.h"
#include "main/net/sys_ps2/nt_tcp.h"

inline constexpr int NT_CACHE_BLOCK_SIZE = 1024;
inline constexpr int NT_CACHE_RECV_BLOCKS = 16;
inline constexpr int NT_CACHE_SEND_BLOCKS = 16;
inline constexpr u32 NT_CACHE_HEAD_SIZE = 16;

// Operations under way.
enum : s32 {
  NT_CACHE_IDLE = 0, NT_CACHE_CREATE = 1, NT_CACHE_CONNECT = 2, NT_CACHE_SHUTDOWN = 3, NT_CACHE_RESET = 4,
  NT_CACHE_QUERY = 5, NT_CACHE_KEEPALIVE = 7,
};
// Query kinds (the packet's type byte).
enum : u8 {
  TZWCA_QTYPE_SEARCH = 0, TZWCA_QTYPE_ID = 1, TZWCA_QTYPE_GROUP = 2, TZWCA_QTYPE_ZONELIMIT = 3,
  TZWCA_QTYPE_HIST = 5, TZWCA_QTYPE_STACKHIST = 6, TZWCA_QTYPE_EXACTNAME = 7, TZWCA_QTYPE_MSG = 8,
  TZWCA_QTYPE_KEEPALIVE = 16, TZWCA_QTYPE_ITEMLIST = 21,
};

struct _wcaCliQueryWorkArea {
  u32 areaStatus;  // received records held: 0 or 1
  NT_TCP_QUE activeQue;
};

// The connection object (the shape of the lobby's TCP object, with the search client's work area).
struct NT_CACHE_OBJECT {
  char buf[NT_CACHE_BLOCK_SIZE * (NT_CACHE_RECV_BLOCKS + NT_CACHE_SEND_BLOCKS)];
  NT_TCP_LIST tcpList;
  NT_TCP_SYS TcpSys;
  s32 inProgress;
  _wcaCliQueryWorkArea* pPktWork;
  u8 use;
};

int ntCacheCreateObject(NT_CACHE_OBJECT** pObject);
int ntCacheDeleteObject(NT_CACHE_OBJECT* pObject);
int ntCacheCallServer(NT_CACHE_OBJECT* pObject, u32 iCaHost, u16 iCaPort);
int ntCacheShutdown(NT_CACHE_OBJECT* pObject);
int ntCacheResetError(NT_CACHE_OBJECT* pObject);
// q is a TzWCaQueryExInfo when its friend bit is set.
int ntCacheSendQuery(NT_CACHE_OBJECT* pObject, TzWCaQueryInfo* q);
int ntCacheSendIdQuery(NT_CACHE_OBJECT* pObject, const TzWCaQueryIdInfo* i);
int ntCacheSendMsgQuery(NT_CACHE_OBJECT* pObject, const TzWCaQueryIdInfo* i);
int ntCacheSendGrpQuery(NT_CACHE_OBJECT* pObject, const TzWCaQueryGrpInfo* g);
int ntCacheSendItemQuery(NT_CACHE_OBJECT* pObject, TzWCaAuctionQInfo* a);
int ntCacheKeepAlive(NT_CACHE_OBJECT* pObject);
// stat: 0 over (or idle), 1 running, -1 failed. 1.
int ntCacheCheckStatus(NT_CACHE_OBJECT* pObject, int* stat);
// The held reply record (from its 8-byte framing on), null when none; size gets its length.
const u8* ntCacheGetPacket(NT_CACHE_OBJECT* pObject, u32* size = nullptr);
void ntCacheReleasePacket(NT_CACHE_OBJECT* pObject);
// Gives up the operation under way (a query whose reply never came): a held record is
// released and the object is idle again; the link stays as it is, for the driver to close.
void ntCacheAbandon(NT_CACHE_OBJECT* o);

// Builds a query packet of the kind into out (at least 1024 bytes); its size. Exposed for the
// tests and the fuzz targets.
u32 ntCacheBuildPacket(u8* out, u8 type, const u8* data, u32 size);
