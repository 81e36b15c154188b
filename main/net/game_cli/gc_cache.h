// The search and cache driver: at most two queries held, one on the wire at a time, replies
// read a bounded number of entries a frame and handed to the submitter's callback; four work
// areas to build query records in; the install-time and search-comment files. docs/search.md.
#pragma once

#include "console/ee/types.h"
#include "main/net/game_prot/tz_wca.h"
#include "main/net/sys_ps2/nt_cache.h"

struct GC_MAIN_SYS;

enum CgCachReplyType : int {
  GCCACHE_QUERYZONE = 0,    // data: qryZone | mltZone << 16
  GCCACHE_REPLYCOUNT = 1,   // data: the hit count
  GCCACHE_REPLYSTRING = 2,  // data: a zero-terminated text
  GCCACHE_REPLYSTRUCT = 3,  // data: a decoded reply record
  GCCACHE_REPLYNONE = 4,
};
enum CgCachReplySubType : int {
  GCCACHE_REPLYSTRUCT_NONE = 0, GCCACHE_REPLYSTRUCT_RPLINFO = 1, GCCACHE_REPLYSTRUCT_ITEMINFO = 2,
  GCCACHE_REPLYSTRUCT_HISTINFO = 3, GCCACHE_REPLYSTRUCT_USERMSG = 4,
};

// What a callback receives. The data word carries the count or the zones as its value, else
// a pointer that stays valid only during the call. A null descriptor ends the query.
struct GcCacheCallbackDesc {
  CgCachReplyType type;
  int subType;
  const void* data;
};
using GcCacheCallback = void (*)(void* clientData, GcCacheCallbackDesc* desc);

union TzWCaCacheQueryRecord {
  TzWCaQueryInfo qInfo;
  TzWCaQueryExInfo exQInfo;
  TzWCaQueryIdInfo idInfo;
  TzWCaQueryGrpInfo grpInfo;
  TzWCaAuctionQInfo itemInfo;
};

struct TzWCaCacheQueryComm;
struct TzWCaCacheCommStep;
using TzWCaCacheStepFunc = char (*)(TzWCaCacheCommStep* list, TzWCaCacheQueryComm* query, GC_MAIN_SYS* sys);
struct TzWCaCacheCommStep {
  u16 curStep;
  u16 curStat;  // a query's list: 2 until sent, then 1
  TzWCaCacheStepFunc funcs[8];
};

struct TzWCaCacheQueryComm {
  u32 submitTime;
  u8 rplPktCount;
  u8 rplEntIndex;
  u16 rplEntCount;
  u16 qryType;  // 0 search, 1 id list, 2 group, 3 auction, 4 comment
  u16 qryZone, mltZone;
  CgCachReplyType cbType;
  GcCacheCallback cbProc;
  void* cbData;
  u16 cbLoopLimit;
  u16 doKeepAlive;
  union {
    TzWCaCacheQueryRecord query;
    TzWCaReplyInfo rInfo;
    TzWCaReplyItemInfo riInfo;
    TzWCaReplyItemHistInfo rhInfo;
    TzWCaReplyUserMessageInfo rmInfo;
    char strBuffer[TZWCA_FORMATED_STRING_SIZE];
    u8 rBuf[450];
    u8 sBuf[840];
  } pktBuf;
  TzWCaCacheCommStep commStep;
};

struct _wca_Cache_Client {
  NT_CACHE_OBJECT* netModule;
  u16 localBufIdx;
  u16 commStepIdx;  // 0 connect, 1 close, 2 recover, 3 run
  struct {
    TzWCaCacheQueryRecord data;
    u16 lock;
  } localWork[4];
  TzWCaCacheCommStep commStepTable[3];
  TzWCaCacheQueryComm queryTable[2];
};
extern _wca_Cache_Client CacheClient;

// Life cycle (the game network's set-up, frame step and end); each 1.
int gcCacheInit(GC_MAIN_SYS* sys);
int gcCacheProc(GC_MAIN_SYS* sys);
int gcCacheTerminate(GC_MAIN_SYS* sys);

TzWCaCacheQueryComm* gcCacheQuery(GC_MAIN_SYS* sys, TzWCaQueryInfo* query, TzWCaQueryIdInfo* idList,
                                  TzWCaQueryGrpInfo* group, TzWCaAuctionQInfo* auction, TzWCaQueryIdInfo* commentIds,
                                  u16 unused, int replyType, GcCacheCallback cb, void* clientData, u16 cbLoop);

// Submissions: 1 when a slot was taken. Records in a work area are given back either way.
char gcCacheSubmitQueryByQInfo2(TzWCaQueryInfo* q, int sortLangCode, int replyType, GcCacheCallback cb,
                                void* clientData, u16 loop);
char gcCacheSubmitQueryByQInfo(TzWCaQueryInfo* q, int sortLangCode, int replyType, GcCacheCallback cb,
                               void* clientData);
char gcCacheSubmitQueryByQExInfo2(TzWCaQueryExInfo* x, int sortLangCode, int replyType, GcCacheCallback cb,
                                  void* clientData, u16 loop);
char gcCacheSubmitQueryByString2(const char* text, int sortLangCode, int replyType, GcCacheCallback cb,
                                 void* clientData, u16 loop);
char gcCacheSubmitQueryByString(const char* text, int sortLangCode, int replyType, GcCacheCallback cb,
                                void* clientData);
char gcCacheSubmitQueryByIdList(TzWCaQueryIdInfo* i, u16 unused, int replyType, GcCacheCallback cb,
                                void* clientData);
char gcCacheSubmitQueryByGroupId(TzWCaQueryGrpInfo* g, u16 unused, int replyType, GcCacheCallback cb,
                                 void* clientData);
char gcCacheSubmitQueryByAuctionItem2(TzWCaAuctionQInfo* a, int sortLangCode, int replyType, GcCacheCallback cb,
                                      void* clientData, u16 loop);
char gcCacheSubmitQueryByAuctionItem(TzWCaAuctionQInfo* a, int sortLangCode, int replyType, GcCacheCallback cb,
                                     void* clientData);
char gcCacheSubmitQueryForAuctionHist2(int itemNo, int marketNo, int replyType, GcCacheCallback cb, void* clientData,
                                       u16 loop);
char gcCacheSubmitQueryForAuctionHist(int itemNo, int marketNo, int replyType, GcCacheCallback cb,
                                      void* clientData);
char gcCacheSubmitQueryForAuctionStackItemHist2(int itemNo, int marketNo, int replyType, GcCacheCallback cb,
                                                void* clientData, u16 loop);
char gcCacheSubmitQueryForUserMsg(u32 id, u16 unused, int replyType, GcCacheCallback cb, void* clientData);

void* gcCacheGetLocalWorkArea();
TzWCaQueryIdInfo* gcCacheGetQueryIdInfoArea();
TzWCaQueryGrpInfo* gcCacheGetQueryGrpInfoArea();
void gcCacheReleaseLocalWorkArea(void* area);
u16 gcCacheIsBusy();
int gcCacheCollectFriendID(void* unused, u16* idAry, u16 size);
void gcCacheParseSearchString2(TzWCaQueryExInfo* x, const char* text, s16 defZone, const s16* regionZones,
                               u32 activeChatGroup);

// The steps of the lists (exposed for the tests).
char gcStepWaitingCommProc(TzWCaCacheCommStep* l, TzWCaCacheQueryComm* q, GC_MAIN_SYS* s);
char gcStepRecvReply(TzWCaCacheCommStep* l, TzWCaCacheQueryComm* q, GC_MAIN_SYS* s);

// The last submission asked for (taken or not): its kind ("qinfo", "string", "idlist", "group",
// "auction", "hist", "usermsg"), its text or name, its numbers, reply type, callback and data.
// The developer commands and the tests read it.
struct GcCacheQueryNote {
  const char* kind = nullptr;
  char text[160] = {};
  int a = 0, b = 0;
  int replyType = 0;
  GcCacheCallback cb = nullptr;
  void* clientData = nullptr;
  bool taken = false;
};
const GcCacheQueryNote& gcCacheLastQuery();
void gcCacheReset();  // forgets the note
