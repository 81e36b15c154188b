// The search service's query calls (minimal until built): each submission is noted and kept,
// and nothing is submitted.
#include "main/net/game_cli/gc_cache.h"

#include <cstdio>
#include <cstring>

#include "main/core/diag.h"

namespace {

GcCacheQueryNote g_last;

int keep(const char* kind, const char* text, int a, int b, int replyType, GcCacheCallback cb, void* data) {
  g_last = GcCacheQueryNote{};
  g_last.kind = kind;
  std::snprintf(g_last.text, sizeof g_last.text, "%s", text ? text : "");
  g_last.a = a;
  g_last.b = b;
  g_last.replyType = replyType;
  g_last.cb = cb;
  g_last.clientData = data;
  QeHostNote("gcCache: %s query \"%s\" %d %d: no search client yet\n", kind, g_last.text, a, b);
  return 0;
}

}  // namespace

void TzWCaInitQueryInfo(TzWCaQueryInfo* q) {
  if (q) *q = TzWCaQueryInfo{};
}
void TzWCaClrQueryZone(TzWCaQueryInfo* q) {
  if (q) q->allZones = 1;
}
void TzWCaSetQueryName(TzWCaQueryInfo* q, const char* name) {
  if (q) std::snprintf(q->name, sizeof q->name, "%s", name ? name : "");
}
void TzWCaInitItemQuery(TzWCaItemQuery* q) {
  if (q) *q = TzWCaItemQuery{};
}
void TzWCaSetAuctionMarket(TzWCaItemQuery* q, int market) {
  if (q) q->market = market;
}
void TzWCaSetAuctionCategory(TzWCaItemQuery* q, int category) {
  if (q) q->category = category;
}
void TzWCaSetAuctionReplyCount(TzWCaItemQuery* q, int count) {
  if (q) q->replyCount = count;
}
int TzWCaGetAreaType(int) { return 0; }

int gcCacheSubmitQueryByQInfo(const TzWCaQueryInfo* q, int, int replyType, GcCacheCallback cb, void* data) {
  return keep("qinfo", q ? q->name : nullptr, q ? q->allZones : 0, 0, replyType, cb, data);
}
int gcCacheSubmitQueryByString(const char* str, int, int replyType, GcCacheCallback cb, void* data) {
  return keep("string", str, 0, 0, replyType, cb, data);
}
int gcCacheSubmitQueryByAuctionItem(const TzWCaItemQuery* q, int, int replyType, GcCacheCallback cb, void* data) {
  return keep("auction", nullptr, q ? q->market : 0, q ? q->category : 0, replyType, cb, data);
}
int gcCacheSubmitQueryForAuctionHist(int itemNo, int marketNo, int replyType, GcCacheCallback cb, void* data) {
  return keep("hist", nullptr, itemNo, marketNo, replyType, cb, data);
}
int gcCacheSubmitQueryForUserMsg(u32 targetId, int replyType, GcCacheCallback cb, void* data) {
  return keep("usermsg", nullptr, static_cast<int>(targetId), 0, replyType, cb, data);
}
int gcCacheParseSearchString2(TzWCaQueryInfo* q, const char* str, int defZone, const int*, u32 actComlink) {
  TzWCaInitQueryInfo(q);
  TzWCaSetQueryName(q, str);
  QeHostNote("gcCache: search words \"%s\" in zone %d (chat group %u): no search client yet\n", str ? str : "",
             defZone, actComlink);
  return 1;
}

const GcCacheQueryNote& gcCacheLastQuery() { return g_last; }
void gcCacheReset() { g_last = GcCacheQueryNote{}; }
