// The search text parser (docs/search.md, "Search texts").
#include "main/net/game_cli/tz_wca_parse.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "main/net/game_cli/gc_zone.h"

// A table ends at its null label, not at code -1, since ALL in the zone table also carries -1.
// Labels must be upper case, because the matcher raises only the typed text.
const TzWCaParseWordTable TzWCaParse_CategoryTable[12] = {
    {0, "NAME"}, {1, "AREA"}, {2, "HOME"}, {3, "JOB"}, {4, "LEVEL"}, {5, "RACE"}, {6, "STATUS"},
    {11, "CHIMELINK"}, {12, "FRIEND"}, {16, "RANK"}, {18, "REGION"}, {-1, nullptr}};
const TzWCaParseWordTable TzWCaParse_HomeTable[7] = {{0, "VALCREST"}, {0, "VAL"}, {1, "KRAGMOR"}, {1, "KRA"},
                                                     {2, "FENNOWE"},  {2, "FEN"}, {-1, nullptr}};
const TzWCaParseWordTable TzWCaParse_RaceTable[11] = {{0, "ARDAN"},  {0, "ARD"}, {1, "ALDREN"}, {1, "ALD"},
                                                      {2, "LOLLUM"}, {2, "LOL"}, {3, "FELISK"}, {3, "FEL"},
                                                      {4, "BORUND"}, {4, "BOR"}, {-1, nullptr}};
const TzWCaParseWordTable TzWCaParse_JobTable[31] = {
    {1, "WARRIOR"},     {1, "WAR"}, {2, "MONK"},      {2, "MNK"}, {3, "WHITEMAGE"},   {3, "WHM"},
    {4, "BLACKMAGE"},   {4, "BLM"}, {5, "REDMAGE"},   {5, "RDM"}, {6, "THIEF"},       {6, "THF"},
    {7, "PALADIN"},     {7, "PLD"}, {8, "DARKKNIGHT"}, {8, "DRK"}, {9, "BEASTMASTER"}, {9, "BST"},
    {10, "BARD"},       {10, "BRD"}, {11, "RANGER"},  {11, "RNG"}, {12, "SAMURAI"},    {12, "SAM"},
    {13, "NINJA"},      {13, "NIN"}, {14, "DRAGOON"}, {14, "DRG"}, {15, "SUMMONER"},   {15, "SMN"},
    {-1, nullptr}};
// The codes are bit masks that the parser ORs into the status field, so several status words add
// up: DOWN and AWAY give 0x900.
const TzWCaParseWordTable TzWCaParse_StatusTable[6] = {
    {0x800, "DOWN"}, {0x100, "AWAY"}, {0x8020, "INV"}, {0x8020, "INVITE"}, {0x2000, "*"}, {-1, nullptr}};

namespace {

// The zone keywords, built once from the English zone names.
struct ZoneTable {
  // The rows point into the text array of the same object, so a copied table would still refer to
  // the original's strings. The extra row leaves space for the end marker when the others are
  // full.
  TzWCaParseWordTable rows[TZWCA_ZONE_TABLE_ROWS + 1];
  char text[TZWCA_ZONE_TABLE_ROWS][28];
  ZoneTable() {
    int n = 0;
    auto add = [&](s32 code, const char* s) {
      if (n >= TZWCA_ZONE_TABLE_ROWS) return;
      int i = 0;
      for (; s[i] && i < 27; ++i) text[n][i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
      text[n][i] = 0;
      rows[n] = {code, text[n]};
      ++n;
    };
    add(-1, "ALL");
    for (int z = 100; z <= 252; ++z) {
      if (TzWCaGetAreaType(static_cast<u16>(z)) != 3) continue;
      const TzWCaCodeLabelList& row = tzZoneList[z - 100];
      if (!row.dataLabel) continue;
      add(z, row.dataLabel);
      if (row.printName && std::strcmp(row.printName, row.dataLabel) != 0) add(z, row.printName);
    }
    rows[n] = {-1, nullptr};
  }
};

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
const char* skipSpaces(const char* p) {
  while (*p && isSpace(*p)) ++p;
  return p;
}
bool has(const TzWCaQueryInfo* q, u32 code) { return (q->defs & tzWCaBit(code)) != 0; }
// The mask drops the 0x80 direction bit, so +JOB and -JOB count as the same sort key.
bool hasSort(const TzWCaQueryInfo* q, u32 code) {
  for (int i = 0; i < q->sortDepth && i < 8; ++i)
    if ((q->sortOrder[i] & 0x1Fu) == code) return true;
  return false;
}

// The first row of the table the word matches: its code, and the position after it.
const char* matchTable(const TzWCaParseWordTable* t, const char* text, s32* code) {
  // Whole words are compared, so VAL and VALCREST can share a table in either order. The code is
  // written only on a match.
  for (; t->label; ++t)
    if (const char* next = TzWCaParse_MatchKeyword(nullptr, text, t->label)) {
      *code = t->code;
      return next;
    }
  return nullptr;
}

// One range word: both ends (-1 when unset), or false when rejected.
const char* readRange(const char* text, long* lo, long* hi, bool* sep) {
  // 10-20 gives both ends, -20 or <20 only the upper, 10- only the lower, and a plain 10 sets the
  // lower with sep false. A lone separator, a second one or any other character rejects the word.
  const char* p = skipSpaces(text);
  *lo = *hi = -1;
  *sep = false;
  while (*p && !isSpace(*p)) {
    if (isDigit(*p)) {
      long v = 0;
      while (isDigit(*p)) {
        // Stops growing at six digits, so a long run of digits cannot overflow; the extra digits
        // are still consumed.
        if (v < 100000) v = v * 10 + (*p - '0');
        ++p;
      }
      (*sep ? *hi : *lo) = v;
    } else if ((*p == '-' || *p == '<') && !*sep) {
      *sep = true;
      ++p;
    } else {
      return nullptr;
    }
  }
  if (*lo < 0 && *hi < 0) return nullptr;
  return p;
}

}  // namespace

const TzWCaParseWordTable* TzWCaParse_ZoneTable() {
  // Built on the first call and kept for the rest of the program, so callers may hold on to the
  // returned pointer.
  static const ZoneTable table;
  return table.rows;
}

// Compares one whole word without regard to the case of the typed text; WAR does not match
// WARRIOR, nor the reverse. A word in double quotes may contain spaces, which is how a label of
// several words can be typed.
const char* TzWCaParse_MatchKeyword(void*, const char* text, const char* keyword) {
  if (!*text || isSpace(*text)) return nullptr;
  char quote = 0;
  if (*text == '"') {
    quote = '"';
    ++text;
  }
  while (*text && *text != quote && (quote || !isSpace(*text))) {
    if (!*keyword || *keyword != static_cast<char>(std::toupper(static_cast<unsigned char>(*text)))) return nullptr;
    ++text;
    ++keyword;
  }
  if (*keyword) return nullptr;
  // Steps over the closing quote; an unclosed quote has run to the end of the text, where there is
  // nothing to skip.
  return (quote && *text) ? text + 1 : text;
}

// Sets next only when the word is accepted. ALL returns -1 just as a failure does, so the caller
// must start with next at null and tell the two apart by it.
int TzWCaParse_ZoneKeyword(void*, const char* text, const char** next) {
  if (isDigit(*text)) {
    const int z = std::atoi(text);
    const char* p = text;
    while (*p && !isSpace(*p)) ++p;
    *next = p;
    return z;
  }
  s32 code = -1;
  const char* p = matchTable(TzWCaParse_ZoneTable(), text, &code);
  if (!p) return -1;
  if (code >= 1 && code <= 255) {
    // One bit per zone: zone 100 is bit 4 of byte 12. A zone not yet entered fails in the same way
    // as an unknown word.
    const u8* entered = gcZoneEnterGet();
    if (!entered || !(entered[code / 8] & (1u << (code % 8)))) return -1;
  }
  *next = p;
  return code;
}

// A single level sets both ends, and an open end becomes 0 or 255: 30- gives 30 to 255, and 10-300
// is cut to 10 to 255. A rejected word leaves the record untouched.
const char* TzWCaParse_getLevel(TzWCaQueryInfo* q, const char* text) {
  long lo, hi;
  bool sep;
  const char* p = readRange(text, &lo, &hi, &sep);
  if (!p) return nullptr;
  if (!sep) {
    if (lo >= 256) lo = 0;
    q->level[0] = q->level[1] = static_cast<s16>(lo);
  } else if (lo >= 256 && hi >= 256) {
    // With both ends past 255, as in 300-400, the result is 0 to 0 rather than a range cut to 255.
    q->level[0] = q->level[1] = 0;
  } else {
    if (lo < 0) lo = 0;
    if (hi < 0) hi = 255;
    q->level[0] = static_cast<s16>(lo > 255 ? 255 : lo);
    q->level[1] = static_cast<s16>(hi > 255 ? 255 : hi);
  }
  return p;
}

const char* TzWCaParse_getRank(TzWCaQueryInfo* q, const char* text) {
  long lo, hi;
  bool sep;
  const char* p = readRange(text, &lo, &hi, &sep);
  if (!p) return nullptr;
  if (!sep) {
    q->rank[0] = q->rank[1] = static_cast<s8>(static_cast<u8>(lo));
  } else {
    // Open ends take 0 and 100, so 5- gives 5 to 100 and -120 gives 0 to 100.
    if (lo < 0) lo = 0;
    if (hi < 0) hi = 100;
    q->rank[0] = static_cast<s8>(lo > 100 ? 100 : lo);
    q->rank[1] = static_cast<s8>(hi > 100 ? 100 : hi);
  }
  return p;
}

// Reads one argument into its field but leaves the category's bit in defs to the caller. The name
// reading never fails, even on empty text. Home, job and race store -1 when nothing matches, so a
// call for a category already set can erase its value.
const char* TzWCaParse_parseCategoryArg(TzWCaQueryInfo* q, u32 category, void* ctx, const char* text) {
  s32 code = -1;
  const char* p = nullptr;
  switch (category & 0x1Fu) {
    case TZWCA_CAT_NAME: {
      p = skipSpaces(text);
      char quote = 0;
      if (*p == '"') {
        quote = '"';
        ++p;
      }
      int n = 0;
      while (*p && *p != quote && (quote || !isSpace(*p))) {
        // The index stops at 15, which is the last place the terminator can land; the rest of a
        // longer name is consumed and dropped.
        if (n < 15) q->name[n++] = static_cast<u8>(*p);
        ++p;
      }
      if (quote && *p == quote) ++p;
      q->name[n] = 0;
      return p;
    }
    case TZWCA_CAT_AREA: {
      const char* next = nullptr;
      const int z = TzWCaParse_ZoneKeyword(ctx, text, &next);
      q->zone = static_cast<s16>(z);
      // ALL arrives here with a position and an unknown word with null; neither changes the zone
      // list.
      if (z < 0) return next;
      for (int i = 0; i < 8 && q->zoneAry[i] >= 0; ++i)
        if (q->zoneAry[i] == q->zone) return next;
      // The newest zone goes first. The shift carries the negative end marker along, and drops the
      // oldest zone when all eight entries are in use.
      std::memmove(&q->zoneAry[1], &q->zoneAry[0], 7 * sizeof(s16));
      q->zoneAry[0] = q->zone;
      return next;
    }
    case TZWCA_CAT_HOME:
      p = matchTable(TzWCaParse_HomeTable, text, &code);
      q->home = static_cast<s16>(p ? code : -1);
      return p;
    case TZWCA_CAT_JOB:
      p = matchTable(TzWCaParse_JobTable, text, &code);
      q->job = static_cast<s16>(p ? code : -1);
      return p;
    case TZWCA_CAT_RACE:
      p = matchTable(TzWCaParse_RaceTable, text, &code);
      q->race = static_cast<s16>(p ? code : -1);
      return p;
    case TZWCA_CAT_LEVEL: return TzWCaParse_getLevel(q, text);
    case TZWCA_CAT_RANK: return TzWCaParse_getRank(q, text);
    case TZWCA_CAT_STATUS:
      p = matchTable(TzWCaParse_StatusTable, text, &code);
      if (p) q->status = static_cast<u16>(q->status | static_cast<u16>(code));
      return p;
    default: return nullptr;
  }
}

// Each pass of the loop consumes one construct. A break drops the rest of the text but keeps what
// was read so far, and the zone default at the end still applies. A bit in defs says that a
// category has been given, while sortOrder lists the sort keys separately.
void TzWCaParse_buildQueryInfo(TzWCaQueryInfo* q, const char* text, s16 defZone, const s16* regZone, u32 actComlink) {
  TzWCaInitQueryInfo(q);
  const char* p = text ? text : "";
  auto appendSort = [&](u32 entry) {
    if (q->sortDepth < 8) q->sortOrder[q->sortDepth++] = static_cast<u8>(entry);
  };
  while (*p) {
    // Trailing spaces leave an empty word, which ends as an empty name when none is given.
    p = skipSpaces(p);
    const char c = *p;
    // A minus before a digit is left for the level reading, as in -20.
    if (c == '+' || (c == '-' && !isDigit(p[1]))) {
      s32 cat = -1;
      const char* after = matchTable(TzWCaParse_CategoryTable, p + 1, &cat);
      if (!after || cat == TZWCA_CAT_CHIMELINK || cat == TZWCA_CAT_FRIEND || cat == TZWCA_CAT_STATUS ||
          has(q, static_cast<u32>(cat)) || hasSort(q, static_cast<u32>(cat)))
        break;
      // +LEVEL appends 4 and -LEVEL appends 0x84.
      appendSort(static_cast<u32>(cat) | (c == '-' ? 0x80u : 0u));
      after = skipSpaces(after);
      // The argument is optional: +JOB WAR both sorts and filters, while +JOB 75 only sorts and
      // leaves 75 to be read as a level.
      if (const char* next = TzWCaParse_parseCategoryArg(q, static_cast<u32>(cat), nullptr, after)) {
        q->defs |= tzWCaBit(static_cast<u32>(cat));
        p = next;
      } else {
        p = after;
      }
      continue;
    }
    if (c == '=') {
      const char* after = TzWCaParse_MatchKeyword(nullptr, p + 1, "NAME");
      if (!after || has(q, TZWCA_CAT_NAME) || hasSort(q, TZWCA_CAT_NAME)) break;
      appendSort(TZWCA_CAT_NAME);
      q->extFlags |= TZWCA_EXT_EXACTNAME;
      after = skipSpaces(after);
      // Needs no null test, because the name reading always returns a position.
      p = TzWCaParse_parseCategoryArg(q, TZWCA_CAT_NAME, nullptr, after);
      q->defs |= tzWCaBit(TZWCA_CAT_NAME);
      continue;
    }
    if (c == '&' && isDigit(p[1])) {
      static constexpr u32 kTypes[10] = {1, 2, 4, 8, 1, 1, 1, 1, 1, 1};
      // &0 to &3 select 1, 2, 4 and 8, and the other digits 1; whatever follows the digit in the
      // word is skipped.
      TzWCaSetQueryMsgType(q, kTypes[p[1] - '0']);
      while (*p && !isSpace(*p)) ++p;
      continue;
    }
    s32 cat = -1;
    if (const char* after = matchTable(TzWCaParse_CategoryTable, p, &cat)) {
      const u32 code = static_cast<u32>(cat);
      // Status may repeat because its bits add up; any other category already marked in defs ends
      // the parse.
      if (has(q, code) && code != TZWCA_CAT_STATUS) break;
      after = skipSpaces(after);
      if (code == TZWCA_CAT_FRIEND) {
        q->extFlags |= TZWCA_EXT_FRIEND;
        q->defs |= tzWCaBit(TZWCA_CAT_FRIEND);
        p = after;
      } else if (code == TZWCA_CAT_CHIMELINK) {
        TzWCaSetQueryComlink(q, actComlink);
        q->defs |= tzWCaBit(TZWCA_CAT_CHIMELINK);
        p = after;
      } else if (code == TZWCA_CAT_REGION) {
        // The region is stored as an area, so a later AREA word ends the parse. With an area
        // already given, or no region list, the word is consumed without effect.
        if (!has(q, TZWCA_CAT_AREA) && regZone && regZone[0] >= 0) {
          int n = 0;
          for (; n < 8 && regZone[n] >= 0; ++n) q->zoneAry[n] = regZone[n];
          // For the list 100, 101, -1 both zones are copied and this field takes the last, 101.
          q->zone = q->zoneAry[n - 1];
          if (n < 8) q->zoneAry[n] = -1;
          q->defs |= tzWCaBit(TZWCA_CAT_AREA);
        }
        p = after;
      } else {
        const char* next = TzWCaParse_parseCategoryArg(q, code, nullptr, after);
        if (!next) break;
        q->defs |= tzWCaBit(code);
        p = next;
      }
      continue;
    }
    // A free word: the first reading that takes it.
    const char* next = nullptr;
    // The order settles ambiguous words, and name comes last because it accepts anything. Digits
    // are kept from the area reading, so 110 is a level while AREA 110 is a zone. The has tests
    // must stay ahead of the calls, since a failed reading can overwrite a field with -1.
    if ((next = TzWCaParse_parseCategoryArg(q, TZWCA_CAT_STATUS, nullptr, p))) {
      q->defs |= tzWCaBit(TZWCA_CAT_STATUS);
    } else if (!has(q, TZWCA_CAT_AREA) && !hasSort(q, TZWCA_CAT_AREA) && !isDigit(*p) &&
               (next = TzWCaParse_parseCategoryArg(q, TZWCA_CAT_AREA, nullptr, p))) {
      q->defs |= tzWCaBit(TZWCA_CAT_AREA);
    } else if (!has(q, TZWCA_CAT_LEVEL) && !hasSort(q, TZWCA_CAT_LEVEL) &&
               (next = TzWCaParse_getLevel(q, p))) {
      q->defs |= tzWCaBit(TZWCA_CAT_LEVEL);
    } else if (!has(q, TZWCA_CAT_JOB) && !hasSort(q, TZWCA_CAT_JOB) &&
               (next = TzWCaParse_parseCategoryArg(q, TZWCA_CAT_JOB, nullptr, p))) {
      q->defs |= tzWCaBit(TZWCA_CAT_JOB);
    } else if (!has(q, TZWCA_CAT_HOME) && !hasSort(q, TZWCA_CAT_HOME) &&
               (next = TzWCaParse_parseCategoryArg(q, TZWCA_CAT_HOME, nullptr, p))) {
      q->defs |= tzWCaBit(TZWCA_CAT_HOME);
    } else if (!has(q, TZWCA_CAT_RACE) && !hasSort(q, TZWCA_CAT_RACE) &&
               (next = TzWCaParse_parseCategoryArg(q, TZWCA_CAT_RACE, nullptr, p))) {
      q->defs |= tzWCaBit(TZWCA_CAT_RACE);
    } else if (!has(q, TZWCA_CAT_NAME) && !hasSort(q, TZWCA_CAT_NAME)) {
      next = TzWCaParse_parseCategoryArg(q, TZWCA_CAT_NAME, nullptr, p);
      q->defs |= tzWCaBit(TZWCA_CAT_NAME);
    } else {
      break;
    }
    p = next;
  }
  // ALL marks the area as given but leaves the zone at -1, so it gets neither the default zone nor
  // the zone limit.
  if (!has(q, TZWCA_CAT_AREA) && defZone >= 0) {
    q->zone = defZone;
    q->zoneAry[0] = defZone;
    q->zoneAry[1] = -1;
    q->defs |= tzWCaBit(TZWCA_CAT_AREA);
    q->extFlags |= TZWCA_EXT_ZONELIMIT;
  } else if (has(q, TZWCA_CAT_AREA) && q->zone > 0) {
    q->extFlags |= TZWCA_EXT_ZONELIMIT;
  }
}

void TzWCaBuildQueryExInfo2(TzWCaQueryExInfo* x, const char* text, s16 defZone, const s16* regZone, u32 actComlink,
                            void* cbData, TzWCaIdCollectionProc IdCollectionProc) {
  TzWCaParse_buildQueryInfo(&x->base, text, defZone, regZone, actComlink);
  x->idCount = 0;
  x->idAry[0] = 0;
  // The flag comes from the parse above, which must therefore run first; without a FRIEND word the
  // collector is not called and the count stays 0.
  if ((x->base.extFlags & TZWCA_EXT_FRIEND) && IdCollectionProc) {
    int n = IdCollectionProc(cbData, x->idAry, TZWCA_FRIEND_ID_MAX);
    // A negative count must be caught before the cast, which would turn -1 into 65535.
    if (n < 0) n = 0;
    x->idCount = static_cast<u16>(n > TZWCA_FRIEND_ID_MAX ? TZWCA_FRIEND_ID_MAX : n);
  }
}

void TzWCaBuildQueryExInfo(TzWCaQueryExInfo* x, const char* text, s16 defZone, u32 actComlink, void* cbData,
                           TzWCaIdCollectionProc IdCollectionProc) {
  // With no region list, a REGION word in the text adds no zones.
  TzWCaBuildQueryExInfo2(x, text, defZone, nullptr, actComlink, cbData, IdCollectionProc);
}
