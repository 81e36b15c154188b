// What the search and cache client hands the callbacks of its queries: one descriptor for each
// part of a reply (a count, a text, a record) and a null descriptor at the end of the replies.
#pragma once

#include "console/ee/types.h"

enum CgCachReplyType : int {
  GCCACHE_REPLYCOUNT = 1,   // data: the count
  GCCACHE_REPLYSTRING = 2,  // data: a zero-terminated text
  GCCACHE_REPLYSTRUCT = 3,  // data: a reply record
};

struct GcCacheCallbackDesc {
  CgCachReplyType type;
  int subType;
  const void* data;
};

// A price history's reply record: up to ten sales of an item.
struct TzWCaReplyItemHistInfoData {
  u32 price;
  u32 sTime;
  char seller[16];
  char buyer[16];
};
struct TzWCaReplyItemHistInfo {
  u16 nelem;
  u16 itemNo;
  TzWCaReplyItemHistInfoData data[10];
};

using GcCacheCallback = void (*)(void* clientData, GcCacheCallbackDesc* desc);

// A player query of the search service: a name and the zones it covers (every zone when
// cleared).
struct TzWCaQueryInfo {
  char name[16];
  u8 allZones;
};
// One search result (48 bytes, little-endian on the wire; read here field by field).
struct TzWCaReplyInfo {
  u32 defs;  // bit 0x40: the status line shows jobs and levels
  char name[16];
  u16 zone;
  u16 home;
  u16 job[2];  // main and support job; 0 = no support job
  u16 level[2];
  u16 race;
  u16 status;  // bit 0x4000: the status line shows the plate only
  u16 id;
  u8 comlinkFlag;
  u8 rank;
  u32 globalID;
  u32 msgType;
};
static_assert(sizeof(TzWCaReplyInfo) == 48);

// An auction-item query.
struct TzWCaItemQuery {
  int market;
  int category;
  int replyCount;
};

void TzWCaInitQueryInfo(TzWCaQueryInfo* q);
void TzWCaClrQueryZone(TzWCaQueryInfo* q);
void TzWCaSetQueryName(TzWCaQueryInfo* q, const char* name);
void TzWCaInitItemQuery(TzWCaItemQuery* q);
void TzWCaSetAuctionMarket(TzWCaItemQuery* q, int market);
void TzWCaSetAuctionCategory(TzWCaItemQuery* q, int category);
void TzWCaSetAuctionReplyCount(TzWCaItemQuery* q, int count);
// The area type of a zone: bit 1 a city, bit 2 a region's.
int TzWCaGetAreaType(int zone);

// The query submissions (1 when submitted). Minimal until the search client is built: nothing
// is submitted (0), the call is noted on the host log and kept (gcCacheLastQuery), and no
// callback comes.
int gcCacheSubmitQueryByQInfo(const TzWCaQueryInfo* q, int sortLangCode, int replyType, GcCacheCallback cbProc,
                              void* clientData);
int gcCacheSubmitQueryByString(const char* str, int sortLangCode, int replyType, GcCacheCallback cbProc,
                               void* clientData);
int gcCacheSubmitQueryByAuctionItem(const TzWCaItemQuery* q, int sortLangCode, int replyType, GcCacheCallback cbProc,
                                    void* clientData);
int gcCacheSubmitQueryForAuctionHist(int itemNo, int marketNo, int replyType, GcCacheCallback cbProc,
                                     void* clientData);
int gcCacheSubmitQueryForUserMsg(u32 targetId, int replyType, GcCacheCallback cbProc, void* clientData);
// Turns search words into a query of the search window (defZone, the region's zones ended by
// -1 or null, the equipped chat group's id). Minimal until the search client is built: the
// words are kept as the query's name, cut to 15 bytes.
int gcCacheParseSearchString2(TzWCaQueryInfo* exQinfo, const char* str, int defZone, const int* regAry,
                              u32 actComlink);

// The last submission the stand-in took: its kind ("qinfo", "string", "auction", "hist",
// "usermsg"), its text or name, its numbers, reply type, callback and client data.
struct GcCacheQueryNote {
  const char* kind = nullptr;
  char text[160] = {};
  int a = 0, b = 0;
  int replyType = 0;
  GcCacheCallback cb = nullptr;
  void* clientData = nullptr;
};
const GcCacheQueryNote& gcCacheLastQuery();
void gcCacheReset();
