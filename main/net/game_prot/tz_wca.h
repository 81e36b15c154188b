// The search service's records: the query records a search is built in, the result records
// its replies are decoded into, the bit-packed query and reply blocks, the packet checksum and
// the result texts with their name lists. Formats and the zone names: docs/search.md.
#pragma once

#include <cstdint>

#include "console/ee/types.h"

// ---- category codes (bit n of a defs word for code n) ------------------------------------
enum : u32 {
  TZWCA_CAT_NAME = 0, TZWCA_CAT_AREA = 1, TZWCA_CAT_HOME = 2, TZWCA_CAT_JOB = 3, TZWCA_CAT_LEVEL = 4,
  TZWCA_CAT_RACE = 5, TZWCA_CAT_STATUS = 6, TZWCA_CAT_CHRID = 8, TZWCA_CAT_CHIMELINK = 11, TZWCA_CAT_FRIEND = 12,
  TZWCA_CAT_CLFLAG = 13, TZWCA_CAT_GLOBALID = 14, TZWCA_CAT_RANK = 16, TZWCA_CAT_MSGTYPE = 17, TZWCA_CAT_REGION = 18,
};
inline constexpr u32 tzWCaBit(u32 code) { return 1u << code; }

// ---- query records -----------------------------------------------------------------------
struct TzWCaQueryInfo {
  u32 defs;
  u8 sortOrder[8];  // low 5 bits a category code, bit 7 descending
  u8 name[16];
  s16 level[2];
  u16 sortDepth;
  s16 zone;
  s16 zoneAry[8];  // ends at the first negative entry
  s16 home;
  s16 job;
  s16 race;
  u16 status;
  s8 rank[2];
  u16 extFlags;  // 1 exact name, 2 limited to the listed zones, 4 friends asked for
  u32 comlinkID;
  u32 msgType;
};
inline constexpr u16 TZWCA_EXT_EXACTNAME = 1, TZWCA_EXT_ZONELIMIT = 2, TZWCA_EXT_FRIEND = 4;

inline constexpr int TZWCA_FRIEND_ID_MAX = 200;
struct TzWCaQueryExInfo {
  TzWCaQueryInfo base;
  u16 idCount;
  u16 idAry[TZWCA_FRIEND_ID_MAX];
};

inline constexpr int TZWCA_QUERY_ID_MAX = 20;
struct TzWCaQueryIdInfo {
  u16 count;
  u16 idAry[TZWCA_QUERY_ID_MAX];
};

struct TzWCaQueryGrpInfo {
  u32 GroupPartyID;
  u32 GroupAllianceID;
  u32 GroupComlinkID;
};

inline constexpr int TZWCA_AUCTION_COND_MAX = 20;
struct TzWCaAuctionCond {
  u32 type;
  u32 bits;  // bit 0 defFlag, bit 1 revOrder, bits 2..16 val1, bits 17..31 val2
  u32 defFlag() const { return bits & 1u; }
  u32 revOrder() const { return (bits >> 1) & 1u; }
  u32 val1() const { return (bits >> 2) & 0x7FFFu; }
  u32 val2() const { return (bits >> 17) & 0x7FFFu; }
};
struct TzWCaAuctionQInfo {
  u16 maxCount;
  u16 count;  // conditions of an item list; the item of a price history (itemNo)
  u8 market;
  u8 stackable;
  u16 baseCategory;
  TzWCaAuctionCond info[TZWCA_AUCTION_COND_MAX];
  u16& itemNo() { return count; }
  u16 itemNo() const { return count; }
};

// ---- result records ----------------------------------------------------------------------
// One player found; a record a reply block decodes into.
struct TzWCaReplyInfo {
  u32 defs;
  char name[16];
  u16 zone;
  u16 home;
  u16 job[2];
  u16 level[2];
  u16 race;
  u16 status;  // 0x4000: anonymous
  u16 id;
  u8 comlinkFlag;
  u8 rank;
  u32 globalID;
  u32 msgType;
};
static_assert(sizeof(TzWCaReplyInfo) == 48);

struct TzWCaReplyItemInfoData {
  u16 itemNo;
  s32 count;
  s32 countStack;
};
inline constexpr int TZWCA_REPLY_ITEM_MAX = 20;
struct TzWCaReplyItemInfo {
  u16 nelem;
  u16 flags;
  TzWCaReplyItemInfoData itemInfo[TZWCA_REPLY_ITEM_MAX];
};

struct TzWCaReplyItemHistInfoData {
  u32 price;
  u32 sTime;
  char seller[16];
  char buyer[16];
};
inline constexpr int TZWCA_REPLY_HIST_MAX = 10;
struct TzWCaReplyItemHistInfo {
  u16 nelem;
  u16 itemNo;
  TzWCaReplyItemHistInfoData hist[TZWCA_REPLY_HIST_MAX];
};

inline constexpr int TZWCA_USERMSG_MAX = 128;
struct TzWCaReplyUserMessageInfo {
  u16 id;
  char message[TZWCA_USERMSG_MAX];
};

// ---- initialisers, setters and clearers -----------------------------------------------------
void TzWCaInitQueryInfo(TzWCaQueryInfo* q);
void TzWCaInitQueryExInfo(TzWCaQueryExInfo* x);
void TzWCaInitQueryIdInfo(TzWCaQueryIdInfo* i);
void TzWCaInitQueryGroupInfo(TzWCaQueryGrpInfo* g);
void TzWCaInitItemQuery(TzWCaAuctionQInfo* a);

// A setter refuses (0, nothing changed) when its category is already given; a clearer when it
// is not. 1 otherwise.
int TzWCaSetQueryName(TzWCaQueryInfo* q, const char* text);
int TzWCaClrQueryName(TzWCaQueryInfo* q);
int TzWCaSetQueryLevel(TzWCaQueryInfo* q, u8 low, u8 high);
int TzWCaClrQueryLevel(TzWCaQueryInfo* q);
int TzWCaSetQueryRank(TzWCaQueryInfo* q, u8 low, u8 high);
int TzWCaClrQueryRank(TzWCaQueryInfo* q);
int TzWCaSetQueryZone(TzWCaQueryInfo* q, u8 zone);  // never refuses
int TzWCaSetQueryDefaultZone(TzWCaQueryInfo* q, u8 zone);
int TzWCaClrQueryZone(TzWCaQueryInfo* q);
int TzWCaSetQueryHome(TzWCaQueryInfo* q, u8 nation);
int TzWCaClrQueryHome(TzWCaQueryInfo* q);
int TzWCaSetQueryJob(TzWCaQueryInfo* q, u8 job);
int TzWCaClrQueryJob(TzWCaQueryInfo* q);
int TzWCaSetQueryRace(TzWCaQueryInfo* q, u8 race);  // a character race number
int TzWCaClrQueryRace(TzWCaQueryInfo* q);
int TzWCaSetQueryStatus(TzWCaQueryInfo* q, u16 status);
int TzWCaSetQueryComlink(TzWCaQueryInfo* q, u32 id);
int TzWCaClrQueryComlink(TzWCaQueryInfo* q);
int TzWCaSetQueryFriend(TzWCaQueryInfo* q);
int TzWCaClrQueryFriend(TzWCaQueryInfo* q);
int TzWCaSetQueryMsgType(TzWCaQueryInfo* q, u32 bits);
int TzWCaClrQueryMsgType(TzWCaQueryInfo* q);

int TzWCaAddQueryId(TzWCaQueryIdInfo* i, u16 id);
void TzWCaSetPartyID(TzWCaQueryGrpInfo* g, u32 id);
void TzWCaSetAllianceID(TzWCaQueryGrpInfo* g, u32 id);
void TzWCaSetComlinkID(TzWCaQueryGrpInfo* g, u32 id);
void TzWCaSetAuctionMarket(TzWCaAuctionQInfo* a, u8 market);
void TzWCaSetAuctionCategory(TzWCaAuctionQInfo* a, u16 category);
void TzWCaSetAuctionReplyCount(TzWCaAuctionQInfo* a, u16 n);
void TzWCaSetItemHistTarget(TzWCaAuctionQInfo* a, u16 item);
void TzWCaSetStackItemHistTarget(TzWCaAuctionQInfo* a, u16 item);
int TzWCaSetItemQueryValueWithSort(TzWCaAuctionQInfo* a, u32 type, u32 val1, u32 val2, int sortOrder);
int TzWCaSetItemQuerySort(TzWCaAuctionQInfo* a, u32 type, int sortOrder);

// ---- blocks ------------------------------------------------------------------------------
// Packs the query (its sort order completed in the caller's record) into out (at most 256
// bytes); the block's size with its length byte.
int TzWCaBuildQueryBlock_V100(TzWCaQueryInfo* q, u8* out);
// Decodes the reply block at blk, whose bytes end at end (the length byte is also honoured).
// The position after the last byte read when it stopped at a repeated category; null when the
// block's bytes ran out.
const u8* TzWCaDecodeReplyBlock_V100(const u8* blk, const u8* end, TzWCaReplyInfo* rpl, int withId);
const u8* TzWCaDecodeReplyItemBlock2(const u8* ptr, const u8* end, TzWCaReplyItemInfo* rpl);
const u8* TzWCaDecodeReplyItemHistBlock2(const u8* ptr, const u8* end, TzWCaReplyItemHistInfo* rpl);
const u8* TzWCaDecodeReplyUserMessageInfo(const u8* ptr, const u8* end, TzWCaReplyUserMessageInfo* rpl);
u16 TzWCaCheckSum(const void* p, s16 size);

// ---- names and texts ----------------------------------------------------------------------
struct TzWCaCodeLabelList {
  const char* dataLabel;
  const char* c3Label;
  const char* printName;
};
enum TzWCaAreaNameType : int { TZWCA_NAMETYPE_FULL = 0, TZWCA_NAMETYPE_SHORT = 1, TZWCA_NAMETYPE_3LETTER = 2 };
struct TzWCaAreaNameTable {
  u16 lang;
  const TzWCaCodeLabelList* labelList;
};
extern const TzWCaCodeLabelList tzHomeList[5];
extern const TzWCaCodeLabelList tzJobList[33];
extern const TzWCaCodeLabelList tzRaceList[17];
extern const TzWCaCodeLabelList tzZoneList[154];
extern const TzWCaCodeLabelList tzZoneJaList[154];
extern const TzWCaAreaNameTable tzAreaNameTab[3];
extern const u32 tzAreaTypeTab[11];

// The 2-bit type of a zone: 1 named, 2 searchable (3 both); 0 outside 100..252.
int TzWCaGetAreaType(u16 zone);
const char* TzWCaGetAreaName(u16 langCode, int nameType, u16 zone);
const char* TzWCaRacePrintName(u16 lang, u16 race);
// The result line, never more than 255 bytes and a NUL; buffer holds 256 bytes.
char* TzWCaBuildFormatedString(char* buffer, const TzWCaReplyInfo* rpl);
inline constexpr int TZWCA_FORMATED_STRING_SIZE = 256;
