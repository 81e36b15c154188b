// Query records, blocks, checksum and result texts of the search service (docs/search.md).
#include "main/net/game_prot/tz_wca.h"

#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"

namespace le = console::le;

// ---- initialisers -------------------------------------------------------------------------
void TzWCaInitQueryInfo(TzWCaQueryInfo* q) {
  // The defs word decides which categories count as given, so zeroing it empties the query. The -1
  // values below mark numeric fields as unset, because the block builder writes no value for a
  // negative one.
  q->defs = 0;
  q->sortDepth = 0;
  q->name[0] = 0;
  q->level[0] = q->level[1] = -1;
  q->zone = -1;
  // Readers of the zone list stop at the first negative entry, so a terminator in slot 0 is enough
  // to make it empty; the other seven slots are not written here.
  q->zoneAry[0] = -1;
  q->home = q->job = q->race = -1;
  q->status = 0;
  q->rank[0] = q->rank[1] = -1;
  q->extFlags = 0;
  q->comlinkID = 0;
  q->msgType = 0;
}
void TzWCaInitQueryExInfo(TzWCaQueryExInfo* x) {
  TzWCaInitQueryInfo(&x->base);
  x->idCount = 0;
  x->idAry[0] = 0;
}
// The count alone bounds the list, so the old ids may stay in their slots; TzWCaAddQueryId
// overwrites them from slot 0.
void TzWCaInitQueryIdInfo(TzWCaQueryIdInfo* i) { i->count = 0; }
void TzWCaInitQueryGroupInfo(TzWCaQueryGrpInfo* g) { *g = TzWCaQueryGrpInfo{}; }
void TzWCaInitItemQuery(TzWCaAuctionQInfo* a) { std::memset(a, 0, sizeof *a); }

// ---- setters and clearers ------------------------------------------------------------------
namespace {
bool has(const TzWCaQueryInfo* q, u32 code) { return (q->defs & tzWCaBit(code)) != 0; }
// Returns 1 so that a setter can end with this call and report success. The bit set here is what
// later makes a second set refuse and a clear succeed.
int set(TzWCaQueryInfo* q, u32 code) {
  q->defs |= tzWCaBit(code);
  return 1;
}
int clr(TzWCaQueryInfo* q, u32 code) {
  q->defs &= ~tzWCaBit(code);
  return 1;
}
}  // namespace

// Copies at most 15 characters and stops at a NUL or at the first byte of 0x80 or more, since the
// block stores 7 bits per character. A null or empty text still marks the category as given; the
// builder then writes the name entry without a value.
int TzWCaSetQueryName(TzWCaQueryInfo* q, const char* text) {
  if (has(q, TZWCA_CAT_NAME)) return 0;
  int n = 0;
  while (text && n < 15 && text[n] != 0 && static_cast<u8>(text[n]) < 0x80) {
    q->name[n] = static_cast<u8>(text[n]);
    ++n;
  }
  q->name[n] = 0;
  return set(q, TZWCA_CAT_NAME);
}
int TzWCaClrQueryName(TzWCaQueryInfo* q) {
  if (!has(q, TZWCA_CAT_NAME)) return 0;
  q->name[0] = 0;
  return clr(q, TZWCA_CAT_NAME);
}
int TzWCaSetQueryLevel(TzWCaQueryInfo* q, u8 low, u8 high) {
  if (has(q, TZWCA_CAT_LEVEL)) return 0;
  q->level[0] = low;
  // A high bound below the low one is raised to it, so the range is never reversed: (30, 10) is
  // stored as 30 and 30, (10, 30) as it stands.
  q->level[1] = high > low ? high : low;
  return set(q, TZWCA_CAT_LEVEL);
}
int TzWCaClrQueryLevel(TzWCaQueryInfo* q) {
  if (!has(q, TZWCA_CAT_LEVEL)) return 0;
  q->level[0] = q->level[1] = -1;
  return clr(q, TZWCA_CAT_LEVEL);
}
int TzWCaSetQueryRank(TzWCaQueryInfo* q, u8 low, u8 high) {
  if (has(q, TZWCA_CAT_RANK)) return 0;
  q->rank[0] = static_cast<s8>(low);
  q->rank[1] = static_cast<s8>(high > low ? high : low);
  return set(q, TZWCA_CAT_RANK);
}
int TzWCaClrQueryRank(TzWCaQueryInfo* q) {
  if (!has(q, TZWCA_CAT_RANK)) return 0;
  q->rank[0] = q->rank[1] = -1;
  return clr(q, TZWCA_CAT_RANK);
}
// Replaces the current zone and also keeps a list of the zones chosen so far, newest first. From
// an empty list, setting 101 and then 102 leaves 102, 101, -1.
int TzWCaSetQueryZone(TzWCaQueryInfo* q, u8 zone) {
  if (has(q, TZWCA_CAT_AREA)) {
    q->zone = -1;
    clr(q, TZWCA_CAT_AREA);
  }
  q->zone = zone;
  set(q, TZWCA_CAT_AREA);
  // A zone already listed keeps its place, so the list holds no duplicates and its order does not
  // change.
  for (int i = 0; i < 8 && q->zoneAry[i] >= 0; ++i)
    if (q->zoneAry[i] == zone) return 1;
  // Shifts the list one slot to make room at the front. The terminator moves along with it; once
  // all eight slots are used, the oldest zone drops off the end.
  std::memmove(&q->zoneAry[1], &q->zoneAry[0], 7 * sizeof(s16));
  q->zoneAry[0] = zone;
  return 1;
}
// Works only while no zone is given, so it cannot displace a chosen one. The list is cut to this
// single zone, and the zone-limit flag is raised with it.
int TzWCaSetQueryDefaultZone(TzWCaQueryInfo* q, u8 zone) {
  if (has(q, TZWCA_CAT_AREA)) return 0;
  q->zone = zone;
  q->zoneAry[0] = zone;
  q->zoneAry[1] = -1;
  q->extFlags |= TZWCA_EXT_ZONELIMIT;
  return set(q, TZWCA_CAT_AREA);
}
int TzWCaClrQueryZone(TzWCaQueryInfo* q) {
  if (!has(q, TZWCA_CAT_AREA)) return 0;
  q->zone = -1;
  q->zoneAry[0] = -1;
  // The limit flag belongs to the zone list, so it is dropped together with it.
  q->extFlags &= static_cast<u16>(~TZWCA_EXT_ZONELIMIT);
  return clr(q, TZWCA_CAT_AREA);
}
// Generates the set and clear pair for a category held in one field. The field must be wider than
// u8 and signed, so that the empty value -1 cannot be confused with an argument.
#define TZWCA_SIMPLE(Name, code, field, empty)           \
  int TzWCaSetQuery##Name(TzWCaQueryInfo* q, u8 v) {     \
    if (has(q, code)) return 0;                          \
    q->field = v;                                        \
    return set(q, code);                                 \
  }                                                      \
  int TzWCaClrQuery##Name(TzWCaQueryInfo* q) {           \
    if (!has(q, code)) return 0;                         \
    q->field = empty;                                    \
    return clr(q, code);                                 \
  }
TZWCA_SIMPLE(Home, TZWCA_CAT_HOME, home, -1)
TZWCA_SIMPLE(Job, TZWCA_CAT_JOB, job, -1)
#undef TZWCA_SIMPLE
int TzWCaSetQueryRace(TzWCaQueryInfo* q, u8 race) {
  if (has(q, TZWCA_CAT_RACE)) return 0;
  switch (race) {
    case 1: case 2: q->race = 0; break;
    case 3: case 4: q->race = 1; break;
    case 5: case 6: q->race = 2; break;
    case 7: q->race = 3; break;
    case 8: q->race = 4; break;
    default: q->race = 5; break;
  }
  return set(q, TZWCA_CAT_RACE);
}
int TzWCaClrQueryRace(TzWCaQueryInfo* q) {
  if (!has(q, TZWCA_CAT_RACE)) return 0;
  q->race = -1;
  return clr(q, TZWCA_CAT_RACE);
}
int TzWCaSetQueryStatus(TzWCaQueryInfo* q, u16 status) {
  if (has(q, TZWCA_CAT_STATUS)) return 0;
  q->status = status;
  return set(q, TZWCA_CAT_STATUS);
}
int TzWCaSetQueryComlink(TzWCaQueryInfo* q, u32 id) {
  if (has(q, TZWCA_CAT_CHIMELINK)) return 0;
  q->comlinkID = id;
  return set(q, TZWCA_CAT_CHIMELINK);
}
int TzWCaClrQueryComlink(TzWCaQueryInfo* q) {
  if (!has(q, TZWCA_CAT_CHIMELINK)) return 0;
  q->comlinkID = 0;
  return clr(q, TZWCA_CAT_CHIMELINK);
}
int TzWCaSetQueryFriend(TzWCaQueryInfo* q) { return has(q, TZWCA_CAT_FRIEND) ? 0 : set(q, TZWCA_CAT_FRIEND); }
int TzWCaClrQueryFriend(TzWCaQueryInfo* q) { return has(q, TZWCA_CAT_FRIEND) ? clr(q, TZWCA_CAT_FRIEND) : 0; }
int TzWCaSetQueryMsgType(TzWCaQueryInfo* q, u32 bits) {
  if (has(q, TZWCA_CAT_MSGTYPE)) return 0;
  q->msgType = bits;
  return set(q, TZWCA_CAT_MSGTYPE);
}
int TzWCaClrQueryMsgType(TzWCaQueryInfo* q) {
  if (!has(q, TZWCA_CAT_MSGTYPE)) return 0;
  q->msgType = 0;
  return clr(q, TZWCA_CAT_MSGTYPE);
}

// Appends without looking for duplicates and returns 0 once all 20 slots are used.
int TzWCaAddQueryId(TzWCaQueryIdInfo* i, u16 id) {
  if (i->count >= TZWCA_QUERY_ID_MAX) return 0;
  i->idAry[i->count++] = id;
  return 1;
}
void TzWCaSetPartyID(TzWCaQueryGrpInfo* g, u32 id) { g->GroupPartyID = id; }
void TzWCaSetAllianceID(TzWCaQueryGrpInfo* g, u32 id) { g->GroupAllianceID = id; }
void TzWCaSetComlinkID(TzWCaQueryGrpInfo* g, u32 id) { g->GroupComlinkID = id; }
void TzWCaSetAuctionMarket(TzWCaAuctionQInfo* a, u8 market) { a->market = market; }
void TzWCaSetAuctionCategory(TzWCaAuctionQInfo* a, u16 category) { a->baseCategory = category; }
void TzWCaSetAuctionReplyCount(TzWCaAuctionQInfo* a, u16 n) { a->maxCount = n; }
// A price history query keeps its item number in the field that an item list query uses as its
// condition count. One record can therefore serve only one of the two kinds at a time.
void TzWCaSetItemHistTarget(TzWCaAuctionQInfo* a, u16 item) {
  a->baseCategory = 0;
  a->itemNo() = item;
  a->stackable = 0;
}
void TzWCaSetStackItemHistTarget(TzWCaAuctionQInfo* a, u16 item) {
  a->baseCategory = 0;
  a->itemNo() = item;
  ++a->stackable;
}
namespace {
// Adds one condition to an item list query. Each type is accepted once; a repeated type or a full
// list returns 0 and leaves the record unchanged.
int addCondition(TzWCaAuctionQInfo* a, u32 type, u32 bits) {
  // The count field can also hold an item number, so it is clamped to keep the scan inside the
  // info array.
  const int n = a->count < TZWCA_AUCTION_COND_MAX ? a->count : TZWCA_AUCTION_COND_MAX;
  for (int i = 0; i < n; ++i)
    if (a->info[i].type == type) return 0;
  if (a->count >= TZWCA_AUCTION_COND_MAX) return 0;
  a->info[a->count].type = type;
  a->info[a->count].bits = bits;
  ++a->count;
  return 1;
}
}  // namespace
int TzWCaSetItemQueryValueWithSort(TzWCaAuctionQInfo* a, u32 type, u32 val1, u32 val2, int sortOrder) {
  // Packs a condition that carries values: bit 0 marks the values as present, bit 1 is set for
  // sort order -1, and each value keeps its low 15 bits. Values 10 and 20 with order -1 give 1 + 2
  // + 40 + 2621440 = 2621483.
  const u32 bits = 1u | (sortOrder == -1 ? 2u : 0u) | ((val1 & 0x7FFFu) << 2) | ((val2 & 0x7FFFu) << 17);
  return addCondition(a, type, bits);
}
int TzWCaSetItemQuerySort(TzWCaAuctionQInfo* a, u32 type, int sortOrder) {
  // Bit 0 stays clear because this condition only sorts and has no values. It still takes up its
  // type, so a condition with values for the same type is refused afterwards.
  return addCondition(a, type, sortOrder == -1 ? 2u : 0u);
}

// ---- bit streams -----------------------------------------------------------------------------
namespace {

// Writes bits most significant first; the first byte stored lands in the length byte's place.
class BitWriter {
 public:
  explicit BitWriter(u8* out) : out_(out) {}
  void bit(u32 b) {
    // A full byte is stored only when the next bit arrives, so the last byte always waits in held_
    // until finish() pushes it out.
    if (count_ == 8) {
      // Bytes past the 256th are counted but not stored, which keeps the writes inside the
      // caller's buffer.
      if (pos_ < 256) out_[pos_] = held_;
      ++pos_;
      held_ = 0;
      count_ = 0;
    }
    held_ = static_cast<u8>((held_ << 1) | (b & 1u));
    ++count_;
  }
  void bits(u32 v, int w) {
    for (int i = w - 1; i >= 0; --i) bit((v >> i) & 1u);
  }
  // Pads with zero bits until the held byte is stored; the bytes used (the length byte's place
  // included).
  int finish() {
    // At least one zero bit is added, even when the held byte is already full, because only a
    // further bit triggers the store. That extra bit starts a new byte which is never written.
    const int stored = pos_;
    while (pos_ == stored) bit(0);
    return pos_;
  }

 private:
  u8* out_;
  int pos_ = 0;
  u8 held_ = 0;
  // Starting as if a byte were full makes the first bit store an empty byte at position 0. This
  // reserves the length byte's place, and the stream itself begins at position 1.
  int count_ = 8;
};

class BitReader {
 public:
  BitReader(const u8* p, const u8* end) : p_(p), end_(end) {}
  // Reads w bits, most significant first. On false the input has run out and *v is untouched, but
  // the bits read up to then are consumed.
  bool bits(int w, u32* v) {
    u32 r = 0;
    for (int i = 0; i < w; ++i) {
      if (bit_ == 0) {
        if (p_ >= end_) return false;
        byte_ = *p_++;
        bit_ = 8;
      }
      --bit_;
      r = (r << 1) | ((byte_ >> bit_) & 1u);
    }
    *v = r;
    return true;
  }
  // Points after the byte last fetched, so unread bits in that byte are skipped by whoever
  // continues from here.
  const u8* pos() const { return p_; }

 private:
  const u8* p_;
  const u8* end_;
  u8 byte_ = 0;
  int bit_ = 0;
};

// Compares the low 5 bits only, so an entry that sorts in descending order also counts as present.
bool hasSortEntry(const TzWCaQueryInfo* q, u32 code) {
  for (int i = 0; i < q->sortDepth && i < 8; ++i)
    if ((q->sortOrder[i] & 0x1Fu) == code) return true;
  return false;
}
void addSortEntry(TzWCaQueryInfo* q, u32 code) {
  // A full list drops the new entry silently. The block builder writes these categories only from
  // the sort list, so one without a slot does not reach the block.
  if (q->sortDepth >= 8) return;
  q->sortOrder[q->sortDepth++] = static_cast<u8>(code);
}

}  // namespace

// Writes one entry for each sort slot, then the categories that have no sort slot, then the length
// byte. With only level 10 to 20 given, the name entry takes 7 bits and the level entry 23; these
// 30 bits are padded to 4 bytes, so the block is 04 00 44 28 50 in hex and the result is 5.
int TzWCaBuildQueryBlock_V100(TzWCaQueryInfo* q, u8* out) {
  // The name always gets an entry, even when no name is given. The eight codes handled here just
  // fill the eight slots, provided the caller's own entries hold no other codes and no repeats. A
  // second call with the same record adds nothing.
  if (!hasSortEntry(q, TZWCA_CAT_NAME)) addSortEntry(q, TZWCA_CAT_NAME);
  for (u32 code : {TZWCA_CAT_LEVEL, TZWCA_CAT_JOB, TZWCA_CAT_HOME, TZWCA_CAT_RACE, TZWCA_CAT_AREA, TZWCA_CAT_STATUS,
                   TZWCA_CAT_RANK})
    if ((q->defs & tzWCaBit(code)) && !hasSortEntry(q, code)) addSortEntry(q, code);

  BitWriter w(out);
  const int depth = q->sortDepth < 8 ? q->sortDepth : 8;
  for (int i = 0; i < depth; ++i) {
    const u32 code = q->sortOrder[i] & 0x1Fu, desc = (q->sortOrder[i] >> 7) & 1u;
    const bool given = (q->defs & tzWCaBit(code)) != 0;
    // Each sorted entry opens with 7 bits: the code, the descending bit and a bit that tells
    // whether a value follows. An entry without a value still states the sort order.
    auto head = [&](u32 valueBit) {
      w.bits(code, 5);
      w.bit(desc);
      w.bit(valueBit);
    };
    switch (code) {
      case TZWCA_CAT_NAME: {
        const int n = static_cast<int>(strnlen(reinterpret_cast<const char*>(q->name), 15));
        head(given && n > 0);
        if (given && n > 0) {
          // The writer keeps only the lowest bit of its argument, which works here because the
          // exact-name flag is bit 0.
          w.bit(q->extFlags & TZWCA_EXT_EXACTNAME);
          w.bits(static_cast<u32>(n), 4);
          for (int c = 0; c < n; ++c) w.bits(q->name[c] & 0x7Fu, 7);
        }
        break;
      }
      case TZWCA_CAT_AREA:
        if (given && q->zoneAry[0] >= 0) {
          // Each zone repeats the full entry head with its value bit set, and a head without a
          // value closes the list. Two zones therefore take 15 + 15 + 7 = 37 bits.
          for (int z = 0; z < 8 && q->zoneAry[z] >= 0; ++z) {
            head(1);
            w.bits(static_cast<u32>(q->zoneAry[z]) & 0xFFu, 8);
          }
          head(0);
        } else {
          head(0);
        }
        break;
      case TZWCA_CAT_HOME:
        head(given && q->home >= 0);
        if (given && q->home >= 0) w.bits(static_cast<u32>(q->home), 2);
        break;
      case TZWCA_CAT_JOB:
        head(given && q->job >= 0);
        if (given && q->job >= 0) w.bits(static_cast<u32>(q->job), 5);
        break;
      case TZWCA_CAT_LEVEL: {
        const bool v = given && q->level[0] >= 0 && q->level[1] >= 0;
        head(v);
        if (v) {
          w.bits(static_cast<u32>(q->level[0]), 8);
          w.bits(static_cast<u32>(q->level[1]), 8);
        }
        break;
      }
      case TZWCA_CAT_RACE:
        head(given && q->race >= 0);
        if (given && q->race >= 0) w.bits(static_cast<u32>(q->race), 4);
        break;
      case TZWCA_CAT_STATUS:
        head(given && q->status != 0);
        if (given && q->status != 0) w.bits(q->status, 16);
        break;
      case TZWCA_CAT_RANK: {
        const bool v = given && q->rank[0] >= 0 && q->rank[1] >= 0;
        head(v);
        if (v) {
          w.bits(static_cast<u8>(q->rank[0]), 8);
          w.bits(static_cast<u8>(q->rank[1]), 8);
        }
        break;
      }
      default: head(0); break;
    }
  }
  // The remaining categories are written after the sorted ones as a bare 5-bit code, with no
  // descending or value bit. The friend category has no payload: its code alone is the request.
  if (q->defs & tzWCaBit(TZWCA_CAT_CHIMELINK)) {
    w.bits(TZWCA_CAT_CHIMELINK, 5);
    w.bits(q->comlinkID, 32);
  }
  if (q->defs & tzWCaBit(TZWCA_CAT_FRIEND)) w.bits(TZWCA_CAT_FRIEND, 5);
  if (q->defs & tzWCaBit(TZWCA_CAT_MSGTYPE)) {
    w.bits(TZWCA_CAT_MSGTYPE, 5);
    w.bits(q->msgType, 32);
  }
  const int bytes = w.finish();  // the length byte's place and the stream
  // Fills the place the writer reserved. The length byte does not count itself, hence the minus
  // one.
  out[0] = static_cast<u8>(bytes - 1);
  return bytes;
}

// Reads code and value pairs until a code comes up a second time, which is the normal end of a
// block. Zero padding decodes as the name code, so it ends a block whose name has already been
// read, provided at least 5 bits are left.
const u8* TzWCaDecodeReplyBlock_V100(const u8* blk, const u8* end, TzWCaReplyInfo* rpl, int) {
  // The record is cleared first, so a category missing from the block reads as zero and has no bit
  // in defs.
  std::memset(rpl, 0, sizeof *rpl);
  if (blk >= end) return nullptr;
  const u8* stop = blk + 1 + blk[0];
  if (stop > end) stop = end;  // a block past its packet is read only up to the packet's end
  BitReader r(blk + 1, stop);
  for (;;) {
    u32 code;
    // A null result does not mean an empty record: whatever was decoded before the bytes ran out
    // stays in rpl.
    if (!r.bits(5, &code)) return nullptr;
    if (rpl->defs & tzWCaBit(code)) return r.pos();
    // The bit is set before the value is read, so after a null result the last category marked in
    // defs may lack all or part of its value.
    rpl->defs |= tzWCaBit(code);
    u32 a = 0, b = 0;
    switch (code) {
      case TZWCA_CAT_NAME: {
        if (!r.bits(4, &a)) return nullptr;
        u32 n = 0;
        for (; n < a; ++n) {
          // When the data ends inside a name, the characters read so far are kept and terminated
          // before the failure is reported.
          if (!r.bits(7, &b)) {
            rpl->name[n] = 0;
            return nullptr;
          }
          rpl->name[n] = static_cast<char>(b);
        }
        rpl->name[n] = 0;  // at most 15 characters: the field always has room
        break;
      }
      case TZWCA_CAT_AREA: if (!r.bits(8, &a)) return nullptr; rpl->zone = static_cast<u16>(a); break;
      case TZWCA_CAT_HOME: if (!r.bits(2, &a)) return nullptr; rpl->home = static_cast<u16>(a); break;
      case TZWCA_CAT_JOB:
        if (!r.bits(5, &a)) return nullptr;
        rpl->job[0] = static_cast<u16>(a);
        if (!r.bits(5, &b)) return nullptr;
        rpl->job[1] = static_cast<u16>(b);
        break;
      case TZWCA_CAT_LEVEL:
        if (!r.bits(8, &a)) return nullptr;
        rpl->level[0] = static_cast<u16>(a);
        if (!r.bits(8, &b)) return nullptr;
        rpl->level[1] = static_cast<u16>(b);
        break;
      case TZWCA_CAT_RACE: if (!r.bits(4, &a)) return nullptr; rpl->race = static_cast<u16>(a); break;
      case TZWCA_CAT_STATUS: if (!r.bits(16, &a)) return nullptr; rpl->status = static_cast<u16>(a); break;
      case TZWCA_CAT_CHRID: if (!r.bits(16, &a)) return nullptr; rpl->id = static_cast<u16>(a); break;
      case TZWCA_CAT_CLFLAG: if (!r.bits(8, &a)) return nullptr; rpl->comlinkFlag = static_cast<u8>(a); break;
      case TZWCA_CAT_GLOBALID: if (!r.bits(32, &a)) return nullptr; rpl->globalID = a; break;
      case TZWCA_CAT_RANK: if (!r.bits(8, &a)) return nullptr; rpl->rank = static_cast<u8>(a); break;
      case TZWCA_CAT_MSGTYPE: if (!r.bits(32, &a)) return nullptr; rpl->msgType = a; break;
      // Other codes are marked in defs and taken to have no value, so the next code is read
      // directly after them.
      default: break;
    }
  }
}

// Decodes one 10-byte entry per call: a 2-byte item number and two signed 4-byte counts, all
// little-endian. It appends at nelem, so the caller must zero that before the first entry; null
// means the 20 slots are full.
const u8* TzWCaDecodeReplyItemBlock2(const u8* ptr, const u8* end, TzWCaReplyItemInfo* rpl) {
  if (rpl->nelem >= TZWCA_REPLY_ITEM_MAX) return nullptr;
  if (end - ptr < 10) return ptr + 10;  // an entry past the data is not counted
  TzWCaReplyItemInfoData& e = rpl->itemInfo[rpl->nelem];
  e.itemNo = le::load16(ptr);
  e.count = le::loadS32(ptr + 2);
  e.countStack = le::loadS32(ptr + 6);
  ++rpl->nelem;
  return ptr + 10;
}

const u8* TzWCaDecodeReplyItemHistBlock2(const u8* ptr, const u8* end, TzWCaReplyItemHistInfo* rpl) {
  // The item number is read only while the list is empty. A later call that continues a started
  // list must therefore begin directly with an entry; 82 bytes on the first call are the 2-byte
  // number and two 40-byte entries.
  if (rpl->nelem == 0) {
    if (end - ptr < 2) return end;
    rpl->itemNo = le::load16(ptr);
    ptr += 2;
  }
  while (ptr < end && rpl->nelem < TZWCA_REPLY_HIST_MAX) {
    if (end - ptr < 40) return end;  // a cut entry is not counted
    TzWCaReplyItemHistInfoData& h = rpl->hist[rpl->nelem];
    h.price = le::load32(ptr);
    h.sTime = le::load32(ptr + 4);
    std::memcpy(h.seller, ptr + 8, 16);
    std::memcpy(h.buyer, ptr + 24, 16);
    // The names are copied as raw 16-byte fields that need not contain a NUL, so the last byte of
    // each is forced to zero.
    h.seller[15] = h.buyer[15] = 0;
    ++rpl->nelem;
    ptr += 40;
  }
  // With all ten slots filled this can lie before end, and the remaining entries are left unread.
  return ptr;
}

const u8* TzWCaDecodeReplyUserMessageInfo(const u8* ptr, const u8* end, TzWCaReplyUserMessageInfo* rpl) {
  // Clearing the text first means each early return below leaves an empty message. The id keeps
  // its old value unless the 4-byte header is complete.
  std::memset(rpl->message, 0, sizeof rpl->message);
  if (ptr >= end) return ptr;
  if (end - ptr < 4) return end;
  rpl->id = le::load16(ptr);
  u32 len = le::load16(ptr + 2);
  if (len > TZWCA_USERMSG_MAX) len = TZWCA_USERMSG_MAX;
  // A text shorter than its stated length is not copied at all; the result then points just behind
  // the header.
  if (static_cast<u32>(end - (ptr + 4)) < len) return ptr + 4;
  std::memcpy(rpl->message, ptr + 4, len);
  // A text that fills all 128 bytes gives up its last character to the NUL.
  rpl->message[TZWCA_USERMSG_MAX - 1] = 0;
  return ptr + 4 + len;
}

// Sums the data as little-endian 16-bit words, folds the carry back in and returns the complement.
// The bytes 01 02 03 give 513 + 768 = 1281, hence 65535 - 1281 = 64254.
u16 TzWCaCheckSum(const void* p, s16 size) {
  const u8* b = static_cast<const u8*>(p);
  u64 s = 0;
  int n = size;
  while (n >= 2) {
    s += le::load16(b);
    b += 2;
    n -= 2;
  }
  // A leftover odd byte is weighted as the high half of a word, so 03 adds 768 and not 3.
  if (n == 1) s += static_cast<u64>(*b) * 256;
  s = (s % 65536) + ((s / 65536) % 65536);
  s = s + ((s / 65536) % 65536);
  // Folded sums outside 1..65534 give 0xFFFF, so the result is never 0. A size of zero or less
  // ends here as well, with a sum of 0.
  return (s > 0 && s < 65535) ? static_cast<u16>(65535 - s) : 0xFFFF;
}

// ---- names -------------------------------------------------------------------------------
const TzWCaCodeLabelList tzHomeList[5] = {
    {"Valcrest", "VAL", "Valcrest"}, {"Kragmor", "KRA", "Kragmor"}, {"Fennowe", "FEN", "Fennowe"},
    {nullptr, nullptr, "*UNDEF*"}, {nullptr, nullptr, nullptr}};

#define ND {nullptr, nullptr, "*NOTDEFINED*"}
// Indexed by job number modulo 32, so all 32 rows before the terminator must stay in place. Rows
// without a print name are shown by their data label.
const TzWCaCodeLabelList tzJobList[33] = {
    {nullptr, nullptr, "*NONE*"}, {"Warrior", "WAR", nullptr}, {"Monk", "MNK", nullptr},
    {"Whitemage", "WHM", "White Mage"}, {"Blackmage", "BLM", "Black Mage"}, {"Redmage", "RDM", "Red Mage"},
    {"Thief", "THF", nullptr}, {"Paladin", "PLD", nullptr}, {"Darkknight", "DRK", "Dark Knight"},
    {"Beastmaster", "BST", nullptr}, {"Bard", "BRD", nullptr}, {"Ranger", "RNG", nullptr},
    {"Samurai", "SAM", nullptr}, {"Ninja", "NIN", nullptr}, {"Dragoon", "DRG", nullptr},
    {"Summoner", "SMN", nullptr}, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND,
    {nullptr, nullptr, nullptr}};
const TzWCaCodeLabelList tzRaceList[17] = {
    {nullptr, nullptr, "*DUMMY*"}, {"Ardan", "ARD", nullptr}, {"Ardan", "ARD", nullptr},
    {"Aldren", "ALD", nullptr}, {"Aldren", "ALD", nullptr}, {"Lollum", "LOL", nullptr},
    {"Lollum", "LOL", nullptr}, {"Felisk", "FEL", nullptr}, {"Borund", "BOR", nullptr}, ND, ND, ND, ND, ND, ND, ND,
    {nullptr, nullptr, nullptr}};
#undef ND

// The zone include is expanded twice, each time with another meaning for the name macro. Zones
// without a name still produce an empty row, because both lists are indexed by zone - 100: 153
// rows for 100..252 and a terminator.
#define TZ_ZONE_NONE(z) {nullptr, nullptr, nullptr},
#define TZ_ZONE_NAME(z, full, shortName, jaName) {full, nullptr, shortName},
const TzWCaCodeLabelList tzZoneList[154] = {
#include "main/net/game_prot/tz_zone_names.inc"
    {nullptr, nullptr, nullptr}};
#undef TZ_ZONE_NAME
// This second list fills only the full name, so asking it for a short or three-letter name yields
// null.
#define TZ_ZONE_NAME(z, full, shortName, jaName) {jaName, nullptr, nullptr},
const TzWCaCodeLabelList tzZoneJaList[154] = {
#include "main/net/game_prot/tz_zone_names.inc"
    {nullptr, nullptr, nullptr}};
#undef TZ_ZONE_NAME
#undef TZ_ZONE_NONE
// The search by language stops at the row whose label list is null, so that row must remain last.
const TzWCaAreaNameTable tzAreaNameTab[3] = {{0, tzZoneList}, {1, tzZoneJaList}, {0, nullptr}};

namespace {
// Evaluated at compile time to build tzAreaTypeTab. The spans include both ends, and a zone in
// none of them gets type 0.
constexpr u8 areaTypeOf(int z) {
  struct Span { int from, to, type; };
  constexpr Span spans[] = {
      {100, 128, 3}, {130, 130, 3}, {131, 131, 1}, {134, 135, 1}, {139, 139, 1}, {140, 143, 3}, {144, 144, 1},
      {145, 145, 3}, {146, 146, 1}, {147, 154, 3}, {157, 162, 3}, {163, 163, 1}, {165, 165, 1}, {166, 167, 3},
      {168, 168, 1}, {169, 169, 3}, {170, 170, 1}, {172, 174, 3}, {176, 178, 3}, {179, 181, 1}, {183, 183, 1},
      {184, 184, 3}, {185, 188, 1}, {190, 198, 3}, {200, 200, 3}, {201, 203, 1}, {204, 205, 3}, {206, 207, 1},
      {208, 208, 3}, {209, 209, 1}, {211, 211, 1}, {212, 213, 3}, {220, 221, 1}, {223, 228, 1}, {230, 252, 3}};
  for (const Span& s : spans)
    if (z >= s.from && z <= s.to) return static_cast<u8>(s.type);
  return 0;
}
// Packs the types of 16 consecutive zones into one word, 2 bits each, with the lowest zone in the
// lowest bits. Word 1 covers zones 116..131.
constexpr u32 areaWord(int w) {
  u32 v = 0;
  for (int i = 0; i < 16; ++i) v |= static_cast<u32>(areaTypeOf(100 + 16 * w + i)) << (2 * i);
  return v;
}
}  // namespace

const u32 tzAreaTypeTab[11] = {areaWord(0), areaWord(1), areaWord(2), areaWord(3), areaWord(4), areaWord(5),
                               areaWord(6), areaWord(7), areaWord(8), areaWord(9), areaWord(10)};

int TzWCaGetAreaType(u16 zone) {
  if (zone < 100 || zone > 252) return 0;
  const u32 i = zone - 100u;
  // Zone 131 gives i = 31, which selects word 1 and a shift of 30, and so type 1.
  return static_cast<int>((tzAreaTypeTab[i / 16] >> (2 * (i % 16))) & 3u);
}

// Null stands for several cases: a zone outside 100..252, an unknown language, a zone without a
// name, or a name form the list does not hold. Callers need their own fallback text.
const char* TzWCaGetAreaName(u16 langCode, int nameType, u16 zone) {
  if (zone < 100 || zone > 252) return nullptr;
  const TzWCaCodeLabelList* list = nullptr;
  for (const TzWCaAreaNameTable* t = tzAreaNameTab; t->labelList; ++t)
    if (t->lang == langCode) {
      list = t->labelList;
      break;
    }
  if (!list) return nullptr;
  const TzWCaCodeLabelList& row = list[zone - 100];
  if (!row.dataLabel) return nullptr;
  switch (nameType) {
    case TZWCA_NAMETYPE_FULL: return row.dataLabel;
    case TZWCA_NAMETYPE_SHORT: return row.printName;
    case TZWCA_NAMETYPE_3LETTER: return row.c3Label;
    default: return nullptr;
  }
}

namespace {
// Prefers the print name, falls back to the data label and never returns null, so the result can
// go straight to put().
const char* displayName(const TzWCaCodeLabelList& row) {
  const char* s = row.printName ? row.printName : row.dataLabel;
  return s ? s : "";
}
// Appends within the 256-byte line, always leaving room for its NUL.
void put(char* buf, int& n, const char* s) {
  while (*s && n < TZWCA_FORMATED_STRING_SIZE - 1) buf[n++] = *s++;
  buf[n] = 0;
}
void putf(char* buf, int& n, const char* fmt, unsigned v) {
  char t[32];
  std::snprintf(t, sizeof t, fmt, v);
  put(buf, n, t);
}
}  // namespace

const char* TzWCaRacePrintName(u16, u16 race) { return displayName(tzRaceList[race % 16]); }

// Builds the line piece by piece through put(), which cuts it off when the buffer is full. Job 1
// at level 75 with race 1 and home 0 reads "[Warrior(75)](Ardan/Valcrest)".
char* TzWCaBuildFormatedString(char* buffer, const TzWCaReplyInfo* rpl) {
  int n = 0;
  buffer[0] = 0;
  char name[16];
  std::memcpy(name, rpl->name, 15);
  name[15] = 0;
  put(buffer, n, name);
  put(buffer, n, "  ");
  // Whether a home was decoded decides if the job, level, race and home are shown at all; the
  // anonymous bit hides them even when they are present.
  if ((rpl->defs & tzWCaBit(TZWCA_CAT_HOME)) && !(rpl->status & 0x4000)) {
    put(buffer, n, "[");
    put(buffer, n, displayName(tzJobList[rpl->job[0] % 32]));
    putf(buffer, n, "(%d)]", rpl->level[0]);
    put(buffer, n, "(");
    put(buffer, n, displayName(tzRaceList[rpl->race % 16]));
    put(buffer, n, "/");
    put(buffer, n, displayName(tzHomeList[rpl->home % 4]));
    put(buffer, n, ")");
  } else {
    put(buffer, n, "[ANONYMOUS]");
  }
  // The anonymous bit is masked out so that it does not open an empty pair of brackets by itself.
  // Status 0x0101 prints "<Z+SP>": the letters follow the table's order, then the low two bits
  // choose the suffix.
  if (rpl->status & ~0x4000u) {
    put(buffer, n, "<");
    static constexpr struct { u16 bit; char letter; } kLetters[] = {
        {0x0100, 'Z'}, {0x0200, 'R'}, {0x0400, 'O'}, {0x0800, 'D'}, {0x1000, 'E'}, {0x2000, 'P'}, {0x8000, 'M'},
        {0x0010, 'U'}};
    for (const auto& l : kLetters)
      if (rpl->status & l.bit) {
        const char s[2] = {l.letter, 0};
        put(buffer, n, s);
      }
    static constexpr const char* kLow[] = {"", "+SP", "+BP", "+WP"};
    put(buffer, n, kLow[rpl->status & 3u]);
    put(buffer, n, ">");
  }
  if (rpl->defs & tzWCaBit(TZWCA_CAT_CLFLAG)) putf(buffer, n, "CL(%u)", rpl->comlinkFlag);
  if (rpl->id > 0) putf(buffer, n, "ID(%u)", rpl->id);
  put(buffer, n, " :");
  // The full name from the list for language 1 comes first; the other list is only the fallback. A
  // result without a zone has zone 0 and ends in "[DUMMY]".
  const char* zone = TzWCaGetAreaName(1, TZWCA_NAMETYPE_FULL, rpl->zone);
  if (!zone) {
    // A zone without a name in either list reads as one outside the range.
    zone = (rpl->zone < 100 || rpl->zone > 252) ? nullptr : tzZoneList[rpl->zone - 100].printName;
    if (!zone) zone = "[DUMMY]";
  }
  put(buffer, n, zone);
  return buffer;
}
