// The search text parser: a typed search text into a query record (docs/search.md). Zone words
// name only zones the player has entered (the zone connection's zone-entered table).
#pragma once

#include "console/ee/types.h"
#include "main/net/game_prot/tz_wca.h"

struct TzWCaParseWordTable {
  s32 code;
  const char* label;
};
extern const TzWCaParseWordTable TzWCaParse_CategoryTable[12];
extern const TzWCaParseWordTable TzWCaParse_HomeTable[7];
extern const TzWCaParseWordTable TzWCaParse_RaceTable[11];
extern const TzWCaParseWordTable TzWCaParse_JobTable[31];
extern const TzWCaParseWordTable TzWCaParse_StatusTable[6];
// "ALL", then each searchable zone's upper-case full name and, where it differs, its short name.
const TzWCaParseWordTable* TzWCaParse_ZoneTable();
inline constexpr int TZWCA_ZONE_TABLE_ROWS = 185;

// The friend-id collector: fills ids (capacity cap) and returns how many it wrote.
using TzWCaIdCollectionProc = int (*)(void* cbData, u16* ids, u16 cap);

void TzWCaBuildQueryExInfo(TzWCaQueryExInfo* x, const char* text, s16 defZone, u32 actComlink, void* cbData,
                           TzWCaIdCollectionProc IdCollectionProc);
// regZone: the zones of the player's region, ended by a negative entry (at most 8 used), or null.
void TzWCaBuildQueryExInfo2(TzWCaQueryExInfo* x, const char* text, s16 defZone, const s16* regZone, u32 actComlink,
                            void* cbData, TzWCaIdCollectionProc IdCollectionProc);

// The steps: each returns the position after what it consumed, or null when it fails.
const char* TzWCaParse_MatchKeyword(void* ctx, const char* text, const char* keyword);
int TzWCaParse_ZoneKeyword(void* ctx, const char* text, const char** next);
const char* TzWCaParse_getLevel(TzWCaQueryInfo* q, const char* text);
const char* TzWCaParse_getRank(TzWCaQueryInfo* q, const char* text);
const char* TzWCaParse_parseCategoryArg(TzWCaQueryInfo* q, u32 category, void* ctx, const char* text);
void TzWCaParse_buildQueryInfo(TzWCaQueryInfo* q, const char* text, s16 defZone, const s16* regZone, u32 actComlink);
