// The friend list (docs/search.md, "Friend list").
#include "main/net/game_cli/gc_friend.h"

#include <cstring>

#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_cache.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"

namespace {
// Holds up to 300 platform friend and ignore entries in one global record and joins them with
// character replies fetched through the cache. gcFriendInit comes first; until gcFriendWorldNoSet
// gives a world, the platform lists read as failing and gcFriendProc does nothing. After that
// gcFriendUpdate rereads the entries and submits a batch of character ids, and the callback files
// the replies and, on its closing call, frees the way for the next batch. The window's view is a
// separate table of entry indexes, so building and sorting it never moves the entries themselves.
tagFriendSysType g_friend;
constexpr u16 kNoWorld = 0xFFFF;
void dispose(int code) { gcZoneGetHooks().VmErrDispose(code); }
const kvOblCharacterPrimitive* activeChar(const tagFriendInfo* f) {
  // The index is taken as unsigned, so a negative one also fails the test below and gives null.
  const unsigned i = f->usr.ActiveCharacterIndex;
  return i < 8 ? &f->usr.CharacterPrimitive[i] : nullptr;
}
// In this game on the player's world.
bool inGame(const tagFriendInfo* f) {
  // ContentsUserSubId holds the world in its upper 16 bits and the character id in its lower 16:
  // 0x00051234 is character 0x1234 on world 5.
  const kvOblCharacterPrimitive* c = activeChar(f);
  return f->usr.bIsActiveCharacterExist && f->usr.ActiveContentsClass == 1 && c && c->bValid &&
         c->ContentsClass == 1 && (c->ContentsUserSubId >> 16) == g_friend.WorldNo;
}
}  // namespace

tagFriendSysType* gcFriendSys() { return &g_friend; }

void gcFriendInit(unsigned int CycleSec) {
  std::memset(&g_friend, 0, sizeof g_friend);
  g_friend.ui32UpdateCycleSec = CycleSec;
  g_friend.WorldNo = kNoWorld;
  g_friend.OblComPhase = 0;
  // The memset left 0, which is a valid entry index, so unused view positions need -1.
  for (s16& r : g_friend.arri16RefTbl) r = -1;
  gcFrinedSearchClear();
}

void gcFriendWorldNoSet(unsigned short world) {
  g_friend.WorldNo = world;
  // The world must be stored first, because gcFriendAllListGet refuses every index while it is
  // kNoWorld. Setting kNoWorld therefore empties the view and the friend count.
  gcFriendRefSet();
  g_friend.bUpdateBussy = 0;
}
unsigned short gcFriendWorldNoGet() { return g_friend.WorldNo; }

void gcFriendProc() {
  if (g_friend.WorldNo != kNoWorld) gcFriendUpdate(1);
}

void gcFriendUpdateCycleSet(int sec) { g_friend.ui32UpdateCycleSec = static_cast<u32>(sec); }
// Due one cycle after the previous batch ended (the stamp holds that moment).
int gcFriendChrUpdateTimingCheck() { return ntTimeGetSec() >= g_friend.ui32UpdateSec ? 1 : 0; }
void gcFriendChrUpdateTimingNextSet() { g_friend.ui32UpdateSec = ntTimeGetSec() + g_friend.ui32UpdateCycleSec; }
int gcFriendChrUpdateBussyCheck() { return (gcCacheIsBusy() != 0 || g_friend.bUpdateBussy) ? 1 : 0; }

int gcFriendUpdate(char bTimingCheck) {
  tagFriendSysType& s = g_friend;
  if (s.nFriendNum == 0) return 1;
  // A call with bTimingCheck 0 skips the wait for the cycle, but not the busy check: the id tables
  // serve one batch at a time.
  const bool batching = (!bTimingCheck || gcFriendChrUpdateTimingCheck()) && !gcFriendChrUpdateBussyCheck();
  int count = 0;
  bool full = false;
  for (short i = 0; i < GC_FRIEND_MAX; ++i) {
    tagFriendInfo* f = &s.arrFriendInfoTbl[i];
    // The walk covers all entries even when no batch is due or the batch is full, since it also
    // refreshes the platform data and drops outdated character marks.
    if (gcFriendAllListGet(i, &f->usr) < 0) continue;
    if (!inGame(f)) {
      f->stts &= ~1;
      continue;
    }
    const u16 id = static_cast<u16>(activeChar(f)->ContentsUserSubId & 0xFFFF);
    // The friend has changed to another character, so the stored reply no longer describes the
    // active one.
    if (f->chr.id != id) f->stts &= ~1;
    if (batching && !full && i >= s.i16UpdateFriendNo) {
      // The 21st candidate is where the next batch starts. With eligible entries 0 to 44 the
      // batches are 0-19, 20-39 and 40-44, and the position goes 20, 40 and back to 0.
      if (count == GC_FRIEND_BATCH) {
        s.i16UpdateFriendNo = i;
        full = true;
        continue;
      }
      // The query area is fetched at the first candidate, so a pass without one leaves it alone.
      if (count == 0) {
        s.pcqidCacheBuf = gcCacheGetQueryIdInfoArea();
        if (!s.pcqidCacheBuf) continue;
        TzWCaInitQueryIdInfo(s.pcqidCacheBuf);
      }
      TzWCaAddQueryId(s.pcqidCacheBuf, id);
      s.arri16CacheFriendNoTbl[count] = i;
      s.arri16CacheIdTbl[count] = id;
      ++count;
    }
  }
  // The end of the table was reached with room to spare or an exactly full batch, so the next pass
  // begins at entry 0.
  if (batching && !full) s.i16UpdateFriendNo = 0;
  if (batching && count > 0) {
    s.i16CacheCallTblNum = static_cast<char>(count);
    // Set before the submit, so that a closing callback that came during the call would not have
    // its reset overwritten.
    s.bUpdateBussy = 1;
    if (!gcCacheSubmitQueryByIdList(s.pcqidCacheBuf, 0, GCCACHE_REPLYSTRUCT, gcFriendChrOnly20UpdateCallBack, nullptr))
      s.bUpdateBussy = 0;  // not taken: no callback will come
  }
  return 1;
}

int gcFriendChrUpdateAll() {
  g_friend.i16UpdateFriendNo = 0;
  gcFriendUpdate(0);
  return 1;
}
int gcFriendChrUpdateAllCheck() {
  // Position 0 means no further batch is left to submit; replies to the last one may still be on
  // their way. While a batch is running the update leaves the position alone, so this can be
  // called repeatedly until it gives 1.
  if (g_friend.i16UpdateFriendNo == 0) return 1;
  gcFriendUpdate(0);
  return 0;
}

void gcFriendChrOnly20UpdateCallBack(void*, GcCacheCallbackDesc* desc) {
  tagFriendSysType& s = g_friend;
  const int n = s.i16CacheCallTblNum < GC_FRIEND_BATCH ? s.i16CacheCallTblNum : GC_FRIEND_BATCH;
  // A call with a descriptor delivers one reply; the call with null closes the batch.
  if (desc) {
    if (desc->type != GCCACHE_REPLYSTRUCT || desc->subType != GCCACHE_REPLYSTRUCT_RPLINFO || !desc->data) return;
    const auto* r = static_cast<const TzWCaReplyInfo*>(desc->data);
    for (int k = 0; k < n; ++k)
      if (s.arri16CacheIdTbl[k] != 0 && s.arri16CacheIdTbl[k] == r->id) {
        // A zeroed id marks the entry as answered, which the closing call relies on.
        s.arri16CacheIdTbl[k] = 0;
        const int idx = s.arri16CacheFriendNoTbl[k];
        if (idx >= 0 && idx < GC_FRIEND_MAX) {
          s.arrFriendInfoTbl[idx].chr = *r;
          s.arrFriendInfoTbl[idx].stts |= 1;
        }
        return;
      }
    return;
  }
  for (int k = 0; k < n; ++k) {
    const int idx = s.arri16CacheFriendNoTbl[k];
    // Ids that are still nonzero got no reply, so their character data is no longer marked
    // current.
    if (s.arri16CacheIdTbl[k] != 0 && idx >= 0 && idx < GC_FRIEND_MAX) s.arrFriendInfoTbl[idx].stts &= ~1;
  }
  s.bUpdateBussy = 0;
  gcFriendChrUpdateTimingNextSet();
}

// ---- the view -----------------------------------------------------------------------------------
s16 gcFriendRefSet() {
  tagFriendSysType& s = g_friend;
  // Rebuilds the view in table order, which discards an earlier sort; gcFriendRefReflesh sorts
  // again afterwards.
  s.nFriendNum = 0;
  s16 n = 0;
  for (short i = 0; i < GC_FRIEND_MAX; ++i) {
    tagFriendInfo* f = &s.arrFriendInfoTbl[i];
    if (gcFriendAllListGet(i, &f->usr) < 0 || !f->usr.HandleNamePrimitive.bValid) continue;
    f->black_flg = i >= 200 ? 1 : 0;
    s.arri16RefTbl[n++] = i;
  }
  // The positions behind the last entry are reset, so that a shorter list leaves no old indexes
  // behind.
  for (int k = n; k < GC_FRIEND_MAX; ++k) s.arri16RefTbl[k] = -1;
  s.nRefNum = n;
  s.nFriendNum = n;
  return n;
}
s16 gcFriendRefReflesh() {
  const s16 n = gcFriendRefSet();
  gcFriendSortFunc(gcFriendCmpDefault, -1);
  return n;
}
tagFriendInfo* gcFriendRefGet(short idxRef) {
  if (idxRef < 0 || idxRef >= g_friend.nRefNum) return nullptr;
  const s16 i = g_friend.arri16RefTbl[idxRef];
  return i >= 0 && i < GC_FRIEND_MAX ? &g_friend.arrFriendInfoTbl[i] : nullptr;
}
void gcFrinedSearchClear() {
  g_friend.ui8SearchFlg = 0;
  g_friend.i16SearchNum = 0;
}
tagFriendInfo* gcFriendGet(short idx) {
  return idx >= 0 && idx < GC_FRIEND_MAX ? &g_friend.arrFriendInfoTbl[idx] : nullptr;
}
s16 gcFrinedNumGet() { return g_friend.nFriendNum; }
tagFriendInfo* gcFriendSearchOblIdHn(u64 OblId, int hn) {
  for (tagFriendInfo& f : g_friend.arrFriendInfoTbl)
    if (f.usr.HandleNamePrimitive.bValid && f.usr.OblId == OblId && static_cast<int>(f.usr.HandleNamePrimitive.Num) == hn)
      return &f;
  return nullptr;
}

namespace {
void quickSort(int front, int back) {
  tagFriendSysType& s = g_friend;
  // Only the indexes in the view are swapped; pointers to the entries stay valid through a sort.
  s16* v = s.arri16RefTbl;
  auto entry = [&](int pos) { return &s.arrFriendInfoTbl[v[pos]]; };
  // The pivot is held as an entry, not as a view position, so the swaps below cannot change it.
  tagFriendInfo* pivot = entry((front + back) / 2);
  const bool asc = s.iSortDir < 0;
  int l = front, r = back;
  while (l <= r) {
    if (asc) {
      while (s.fnFrndSortCmp(entry(l), pivot) < 0) ++l;
      while (s.fnFrndSortCmp(pivot, entry(r)) < 0) --r;
    } else {
      while (s.fnFrndSortCmp(entry(l), pivot) > 0) ++l;
      while (s.fnFrndSortCmp(pivot, entry(r)) > 0) --r;
    }
    if (l <= r) {
      const s16 t = v[l];
      v[l] = v[r];
      v[r] = t;
      // Both ends step past a swapped pair even when the two compare equal, or the loop would not
      // end.
      ++l;
      --r;
    }
  }
  // The ends have crossed, so the ranges front to r and l to back do not overlap; a position
  // between them is already in place.
  if (front < r) quickSort(front, r);
  if (l < back) quickSort(l, back);
}
int rank(const tagFriendInfo* f) {
  // The tests run in order of weight: an ignored entry is 4 whatever its status. Status 4 is
  // tested before the online check, which would count it as offline and give 1.
  if (f->black_flg) return 4;
  if (f->usr.bTemporary) return 3;
  if (f->usr.Status == 4) return 2;
  if (!gcFriendOnlineCheck(f)) return 1;
  return 0;
}
}  // namespace

void gcFriendSortFunc(int (*cmp)(tagFriendInfo*, tagFriendInfo*), int dir) {
  // An empty view has -1 at position 0, which the sort would use as an entry index.
  if (g_friend.nRefNum < 2 || !cmp) return;
  g_friend.fnFrndSortCmp = cmp;
  // A negative direction sorts ascending, otherwise descending; with -1 the default order puts
  // online friends first and ignored ones last.
  g_friend.iSortDir = dir;
  quickSort(0, g_friend.nRefNum - 1);
}
int gcFriendCmpFriendName(tagFriendInfo* a, tagFriendInfo* b) {
  return std::strncmp(a->usr.HandleNamePrimitive.Name, b->usr.HandleNamePrimitive.Name, 16);
}
int gcFriendCmpDefault(tagFriendInfo* a, tagFriendInfo* b) {
  // Names decide only within the same rank: ranks 0 and 3 give -3 whatever the names are.
  const int d = rank(a) - rank(b);
  return d != 0 ? d : gcFriendCmpFriendName(a, b);
}

// ---- the platform's lists -----------------------------------------------------------------------
int gcFriendAllListGet(int nNum, kvOblFriend* pOut) {
  if (g_friend.WorldNo == kNoWorld || nNum < 0 || nNum >= GC_FRIEND_MAX) return -1;
  // The ignore list follows the 200 friends, so index 205 is its entry 5.
  const int r = nNum < 200 ? OBL_FRIEND_GetNormal(nNum, pOut) : OBL_FRIEND_GetBlack(nNum - 200, pOut);
  if (r < 0) dispose(r);
  return r;
}
int gcFriendAllListAdd(char BlackFlg, int Level, u64 OblId, int hn, signed char* name) {
  if (g_friend.WorldNo == kNoWorld) return -1;
  int r = BlackFlg ? OBL_FRIEND_AddBlack(-1, Level, OblId, hn, name) : OBL_FRIEND_AddNormal(-1, Level, OblId, hn, name);
  if (r < 0) {
    dispose(r);
    return r;
  }
  // Turns the platform's list position back into a table index, the reverse of gcFriendAllListGet:
  // ignore entry 5 becomes 205.
  return BlackFlg ? r + 200 : r;
}

int gcFriendRegistPossibleCheck(char BlackFlg, u64 OblId, int hn) {
  // Gives -3 for the player's own id, -2 for an entry already in that list, -1 when no free place
  // was seen and 0 when it can be added.
  if (OblId == OBL_MyOblIdGet()) return -3;
  const int n = BlackFlg ? 100 : 200;
  bool freeSeen = false;
  for (int i = 0; i < n; ++i) {
    kvOblFriend f{};
    const int r = BlackFlg ? OBL_FRIEND_GetBlack(i, &f) : OBL_FRIEND_GetNormal(i, &f);
    // A place that cannot be read counts neither as free nor as a match.
    if (r < 0) continue;
    if (!f.HandleNamePrimitive.bValid) {
      // The search goes on after a free place, as the same friend may stand further back.
      freeSeen = true;
      continue;
    }
    if (f.OblId == OblId && static_cast<int>(f.HandleNamePrimitive.Num) == hn) return -2;
  }
  return freeSeen ? 0 : -1;
}
char gcFriendRegist(char BlackFlg, int FriendLevel, u64 OblId, int hn, signed char* name) {
  const int idx = gcFriendAllListAdd(BlackFlg, FriendLevel, OblId, hn, name);
  if (idx < 0 || idx >= GC_FRIEND_MAX) return 0;
  tagFriendInfo* f = &g_friend.arrFriendInfoTbl[idx];
  // The entry is read back from the platform, so the table holds what was really stored.
  gcFriendAllListGet(idx, &f->usr);
  f->black_flg = BlackFlg ? 1 : 0;
  // The count rises at once, but the view gets the new entry only at the next gcFriendRefSet.
  ++g_friend.nFriendNum;
  return 1;
}
char gcFriendReRegist(char BlackFlg, int FriendLevel, tagFriendInfo* pFrd) {
  if (!pFrd) return 0;
  // Same list and same level: nothing would change, so the platform is not asked.
  if (pFrd->black_flg == (BlackFlg ? 1 : 0) && static_cast<int>(pFrd->usr.Level) == FriendLevel) return 0;
  signed char name[16];
  std::memcpy(name, pFrd->usr.HandleNamePrimitive.Name, 16);
  // Ensures a terminator, which limits the name passed on to 15 characters.
  name[15] = 0;
  const int idx = gcFriendAllListAdd(BlackFlg, FriendLevel, pFrd->usr.OblId,
                                     static_cast<int>(pFrd->usr.HandleNamePrimitive.Num), name);
  if (idx < 0 || idx >= GC_FRIEND_MAX) return 0;
  tagFriendInfo* f = &g_friend.arrFriendInfoTbl[idx];
  const s32 stts = pFrd->stts;
  gcFriendAllListGet(idx, &f->usr);
  f->black_flg = BlackFlg ? 1 : 0;
  // The state bits are carried to the new index, so a waiting-message mark is not lost.
  f->stts = stts;
  ++g_friend.nFriendNum;
  return 1;
}

int gcFriendServUpdateStart(char (*callback)(int Response, void*)) {
  tagOblComWorkType* c = OBL_ComIdleCreateType(2);
  if (!c) return -1;
  OBL_ComRepeatAuto(c, nullptr, nullptr, callback);
  return 0;
}
namespace {
char pollingCallBack(int Response, void*) {
  g_friend.OblComResult = Response;
  return 0;
}
}  // namespace
int gcFriendServUpdatePolling() {
  tagFriendSysType& s = g_friend;
  // Called repeatedly: phase 0 checks and starts, phase 2 waits for the callback's response. The
  // result is 0 while running, -1 when the start fails, else the response.
  switch (s.OblComPhase) {
    case 0:
      if (!OBL_PossibleCheck(2)) return -1;
      s.OblComPhase = 1;
      [[fallthrough]];
    case 1: {
      // Cleared before the start, because 0 stands for "no response yet" in the waiting phase.
      s.OblComResult = 0;
      tagOblComWorkType* c = OBL_ComIdleCreateType(2);
      if (!c || OBL_ComRepeatAuto(c, nullptr, nullptr, pollingCallBack) != 0) {
        s.OblComPhase = 0;
        return -1;
      }
      s.OblComPhase = 2;
      return 0;
    }
    default:
      if (s.OblComResult == 0) return 0;
      {
        const int r = s.OblComResult;
        // Back to phase 0 once the response is handed over; a further call starts a new update.
        s.OblComPhase = 0;
        s.OblComResult = 0;
        return r;
      }
  }
}

// ---- per-entry getters ------------------------------------------------------------------------
int gcFriendValidCheck(const tagFriendInfo* f) { return f->usr.HandleNamePrimitive.bValid; }
int gcFriendBlackCheck(const tagFriendInfo* f) { return f->black_flg; }
u64 gcFriendHandleIdGet(const tagFriendInfo* f) { return f->usr.HandleNamePrimitive.Id; }
u8 gcFriendHandleNoGet(const tagFriendInfo* f) { return static_cast<u8>(f->usr.HandleNamePrimitive.Num); }
const char* gcFriendHandleNameGet(const tagFriendInfo* f) { return f->usr.HandleNamePrimitive.Name; }
u64 gcFriendOblIdGet(const tagFriendInfo* f) { return f->usr.OblId; }
// Keeps the low two bits, so a stored level of 5 reads as 1.
u8 gcFriendLevelGet(const tagFriendInfo* f) { return static_cast<u8>(f->usr.Level & 3u); }
u16 gcFriendOrderGet(const tagFriendInfo* f) { return static_cast<u16>(f->usr.Num); }
int gcFriendRealCheck(const tagFriendInfo* f) { return f->usr.bTemporary ? 0 : 1; }
u8 gcFriendStatusGet(const tagFriendInfo* f) { return static_cast<u8>(f->usr.Status); }
int gcFriendOnlineCheck(const tagFriendInfo* f) { return f->usr.Status >= 1 && f->usr.Status <= 3 ? 1 : 0; }
int gcFriendAutoReplyCheck(const tagFriendInfo* f) { return f->usr.Status == 4 ? 1 : 0; }
s16 gcFriendActiveContentsGet(const tagFriendInfo* f) { return static_cast<s16>(f->usr.ActiveContentsClass); }
int gcFriendActiveCheck(const tagFriendInfo* f) { return f->usr.bIsActiveCharacterExist; }
int gcFriendActiveCharContentsCheckTzvm(const tagFriendInfo* f) {
  const kvOblCharacterPrimitive* c = activeChar(f);
  return c && c->ContentsClass == 1 ? 1 : 0;
}
u16 gcFriendTzvmWorldNoGet(const tagFriendInfo* f) {
  const kvOblCharacterPrimitive* c = activeChar(f);
  // World 0 stands for no active character; the content class is not tested here.
  return c ? static_cast<u16>(c->ContentsUserSubId >> 16) : 0;
}
u16 gcFriendTzvmIdWorldGet(const tagFriendInfo* f) {
  const kvOblCharacterPrimitive* c = activeChar(f);
  return c ? static_cast<u16>(c->ContentsUserSubId & 0xFFFF) : 0;
}
int gcFriendTzvmCharValidCheck(const tagFriendInfo* f) {
  // The bit alone is not enough: after gcFriendWorldNoSet it stays set until the next
  // gcFriendUpdate, while the world comparison fails at once.
  return (f->stts & 1) && gcFriendTzvmWorldNoGet(f) == g_friend.WorldNo ? 1 : 0;
}
// Null when the reply carried no name, so callers must test the result.
const char* gcFriendTzvmCharName(const tagFriendInfo* f) { return (f->chr.defs & 1u) ? f->chr.name : nullptr; }
int gcFriendTzvmCharPublicCheck(const tagFriendInfo* f) {
  // The status bit counts only when the reply defines the status: defs 0x41 with status 0x4000
  // gives 1, defs 0x01 with the same status gives 0.
  return (f->chr.defs & 0x40u) && (f->chr.status & 0x4000u) ? 1 : 0;
}
void gcFriendSttsFlgMsgSet(tagFriendInfo* f) { f->stts |= 2; }
// Leaves the character mark in bit 0 alone: 3 becomes 1.
void gcFriendSttsFlgMsgClear(tagFriendInfo* f) { f->stts &= ~2; }
int gcFriendSttsFlgMsgGet(const tagFriendInfo* f) { return (f->stts & 2) ? 1 : 0; }
