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
