// The platform command runner, its wrappers and the online status (docs/search.md, "Platform
// commands").
#include <cstdint>
#include <cstring>

#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_platform_data.h"
#include "main/platform/sys/kv_services.h"
#include "main/platform/sys/sys.h"

// Runs platform commands a step at a time and keeps the player's online status and open level
// stored through them. A command is a record in a fixed table with start and end functions;
// OblSysComAllRepeat steps the armed ones, and a busy bit per type keeps two of a kind from
// running together. The OBLSTAT functions hold two such records for good and fold changes made
// during a store into one further store. OblSysInit has to run before OBLSTAT_Init, which takes
// its records from that table.
tagOblSysType OblSys;
tagOblSysType* pOblSys = nullptr;
tagOblstatSysType OblstatSys;
tagOblstatSysType* pOblstatSys = nullptr;

namespace {
// A result passed back to the caller without going to the error hook.
constexpr int kSilent = -5324;
// Failed starts allowed before the error is given up on, at one attempt per call of OBL_ComRepeat.
constexpr int kRetries = 50;
bool connected() { return ntGameGetOBLCON() != 0; }
void dispose(int code) { gcZoneGetHooks().VmErrDispose(code); }
}  // namespace

void OblSysInit() {
  pOblSys = &OblSys;
  std::memset(&OblSys, 0, sizeof OblSys);
}

// Bit n of the flags belongs to type n, so type 3 is tested with mask 8. Without the system object
// nothing counts as busy.
int OblComBusyCheck(int type) { return pOblSys && ((pOblSys->OblComBusyFlg >> type) & 1u) ? 1 : 0; }
void OblComBusySet(int type) {
  if (pOblSys) pOblSys->OblComBusyFlg |= 1u << type;
}
void OblComBusyClear(int type) {
  if (pOblSys) pOblSys->OblComBusyFlg &= ~(1u << type);
}

char OBL_PossibleCheck(int type) {
  if (type < 0 || type > 11) return 0;
  if (type == 10) return 1;
  // Types 4 and 5 exclude each other: while either runs, neither is possible. Type 10 is possible
  // even while its own bit is set.
  if (type == 4 || type == 5) return (OblComBusyCheck(4) || OblComBusyCheck(5)) ? 0 : 1;
  return OblComBusyCheck(type) ? 0 : 1;
}

// Takes the first free record and wipes it, so phase, retry count and arming start at zero. It
// does not look at the busy bits, which lets OBLSTAT_Init reserve records ahead of use. Null means
// no system object, a type outside 0 to 11 or a full table.
tagOblComWorkType* OBL_ComCreateFunc(int type, OblComPreFunc pre, OblComStartFunc start, OblComEndFunc end) {
  if (!pOblSys || type < 0 || type > 11) return nullptr;
  for (tagOblComWorkType& c : pOblSys->OblComWork_Tbl)
    if (!c.UseFlg) {
      c = tagOblComWorkType{};
      c.UseFlg = 1;
      c.Type = type;
      c.OblRepeatPreFunc = pre;
      c.OblRepeatStartFunc = start;
      c.OblRepeatEndFunc = end;
      return &c;
    }
  return nullptr;
}
tagOblComWorkType* OBL_ComIdleCreateFunc(int type, OblComStartFunc start, OblComEndFunc end) {
  return OBL_PossibleCheck(type) ? OBL_ComCreateFunc(type, nullptr, start, end) : nullptr;
}
tagOblComWorkType* OBL_ComIdlePreCreateFunc(int type, OblComPreFunc pre, OblComStartFunc start, OblComEndFunc end) {
  return OBL_PossibleCheck(type) ? OBL_ComCreateFunc(type, pre, start, end) : nullptr;
}
// Only types 1 and 2 have functions in the table; any other type gives null.
tagOblComWorkType* OBL_ComIdleCreateType(int type) {
  static const struct { OblComStartFunc start; OblComEndFunc end; } kTbl[12] = {
      {}, {OBL_ComRepeatHandleStoreStart, OBL_ComRepeatHandleStoreEnd},
      {OBL_ComRepeatFriendStoreStart, OBL_ComRepeatFriendStoreEnd}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  if (type < 0 || type > 11 || !kTbl[type].start) return nullptr;
  return OBL_ComIdleCreateFunc(type, kTbl[type].start, kTbl[type].end);
}

// Arms a record for OblSysComAllRepeat. Only the pointers are kept, so the argument and result
// must outlive the command. A record that was never taken, or was cleared, is refused with -1.
int OBL_ComRepeatAuto(tagOblComWorkType* com, void* pArg, void* pResult, OblComCallBack CallBack) {
  if (!com || !com->UseFlg) return -1;
  com->pArg = pArg;
  com->pResult = pResult;
  com->CallBack = CallBack;
  com->AutoFlg = 1;
  return 0;
}
void OBL_ComClear(tagOblComWorkType* com) {
  if (com) *com = tagOblComWorkType{};
}

// Advances one command by a step: 0 means call again, anything else is the final result. Phase 0
// waits for the type's busy bit, 1 runs the optional pre function until it answers nonzero, 2
// starts, 3 polls the end function. Without a pre function the first call goes straight through to
// the start. A lost connection ends the command with -1 in whatever phase it is.
int OBL_ComRepeat(tagOblComWorkType* com) {
  int response = 0;
  if (!connected()) {
    response = -1;
  } else {
    if (com->Phase == 0) {
      if (OblComBusyCheck(com->Type)) return 0;
      OblComBusySet(com->Type);
      com->Phase = 1;
    }
    if (com->Phase == 1) {
      if (!com->OblRepeatPreFunc) {
        com->Phase = 2;
      } else {
        if (com->OblRepeatPreFunc()) com->Phase = 2;
        return 0;
      }
    }
    if (com->Phase == 2) {
      const int r = com->OblRepeatStartFunc ? com->OblRepeatStartFunc(com->pArg) : -1;
      com->SessionId = r;
      if (r >= 0) {
        com->RetryCounter = 0;
        com->Phase = 3;
        return 0;
      }
      // Tested before the retry range because -5324 lies below -2047 and would otherwise reach the
      // error hook.
      if (r == kSilent) {
        response = r;
      } else if (r >= -2047 && com->RetryCounter < kRetries) {
        ++com->RetryCounter;
        gcZoneGetHooks().FDtVmReportVmError(r, nullptr, 0);
        return 0;
      } else {
        dispose(r);
        response = r;
      }
    } else if (com->Phase == 3) {
      // A command without an end function is finished on the first call after its start.
      const int r = com->OblRepeatEndFunc ? com->OblRepeatEndFunc(com->SessionId, com->pResult) : 1;
      if (r == 0) return 0;
      if (r < 0 && r != kSilent) dispose(r);
      response = r;
    }
  }
  if (response != 0) {
    // Phase and busy bit are cleared before the result is returned, so the record can run again
    // and a callback already finds its type idle.
    com->RetryCounter = 0;
    com->Phase = 0;
    com->SessionId = 0;
    OblComBusyClear(com->Type);
  }
  return response;
}

// Steps the armed records and returns how many there were, those that finished in this pass
// included. A finished record is freed unless its callback returns nonzero; if it is kept and
// still armed, it starts over on the next pass.
int OblSysComAllRepeat() {
  if (!pOblSys) return 0;
  int n = 0;
  for (tagOblComWorkType& c : pOblSys->OblComWork_Tbl) {
    if (!c.AutoFlg) continue;
    ++n;
    const int r = OBL_ComRepeat(&c);
    if (r == 0) continue;
    if (!c.CallBack || c.CallBack(r, c.pResult) == 0) c = tagOblComWorkType{};
  }
  return n;
}

// ---- start and check functions -------------------------------------------------------------
int OBL_ComRepeatHandleStoreStart(void*) { return connected() ? kvOrbilaneStoreHandleNameList() : -1; }
int OBL_ComRepeatHandleStoreEnd(int s, void*) { return connected() ? kvOrbilaneStoreHandleNameListCheck(s) : -1; }
int OBL_ComRepeatFriendStoreStart(void*) { return connected() ? kvOrbilaneStoreFriendList() : -1; }
int OBL_ComRepeatFriendStoreEnd(int s, void*) { return connected() ? kvOrbilaneStoreFriendListCheck(s) : -1; }
// The argument is the character index itself carried in the pointer, not an address to read from.
int OBL_STATUS_ActiveCharacterStoreComRepeatStart(void* pArg) {
  if (!connected()) return -1;
  return kvOrbilaneChangeMyStatus(-2, static_cast<int>(reinterpret_cast<std::intptr_t>(pArg)), -2, -2, -1, -2);
}
int OBL_STATUS_AllStoreComRepeatStart(void* pArg) {
  if (!connected() || !pArg) return -1;
  const auto* a = static_cast<const tagOBL_STATUS_AllStoreArgType*>(pArg);
  return kvOrbilaneChangeMyStatus(a->nActiveHandleNameNum, a->nActiveCharacterIndex, a->ReceiveOnlineMessage, a->Stat,
                                  a->FriendAuthMode, a->ContentsClass);
}
int OBL_STATUS_AllStoreComRepeatEnd(int s, void*) { return connected() ? kvOrbilaneChangeMyStatusCheck(s) : -1; }
int OBL_FILE_ComRepeatFileOpenReadStart(void* pArg) { return kvFileOpen(static_cast<const char*>(pArg), 1); }
// Writes the descriptor at each poll, before the open is known to have succeeded; the command's
// result decides whether it may be used.
int OBL_FILE_ComRepeatFileOpenEnd(int Fd, void* pResult) {
  if (pResult) *static_cast<s32*>(pResult) = Fd;
  return kvFileOpenCheck(Fd);
}
int OBL_FILE_ComRepeatFileReadStart(void* pArg) {
  const auto* a = static_cast<const tagOBL_FileReadArgType*>(pArg);
  if (!a) return -1;
  const int r = kvFileRead(a->Fd, a->pBuffer, a->Size);
  // Returns the descriptor and not the read's own result, because the runner hands this value to
  // the end function, which polls by descriptor.
  return r >= 0 ? a->Fd : r;
}
int OBL_FILE_ComRepeatFileReadEnd(int Fd, void* pResult) { return kvFileReadCheck(Fd, static_cast<int*>(pResult)); }

// ---- direct wrappers ----------------------------------------------------------------------------
int OBL_STATUS_ActiveCharIndexGet() { return connected() ? kvOrbilaneGetActiveCharacterIndex() : -1; }
int OBL_STATUS_ActiveHandleIndexGet() { return connected() ? kvOrbilaneGetActiveHandleNameNumber() : -1; }
int OBL_STATUS_OnlineStatusGet() { return connected() ? kvOrbilaneGetCurrentOpenStatus() : -1; }
int OBL_STATUS_OnlineMessageModeGet() { return connected() ? kvOrbilaneGetCurrentOnlineMessageMode() : -1; }
int OBL_STATUS_ActiveContentsGet() { return connected() ? kvOrbilaneGetCurrentContentsClass() : -1; }

namespace {
// The active handle name's record: the library's result, -1 when the record is not valid.
int activeHandle(kvOblHandleName* h, int* slot) {
  const int n = kvOrbilaneGetActiveHandleNameNumber();
  if (n < 0) return n;
  const int r = kvOrbilaneGetHandleNameInfo(n, h);
  if (r < 0) return r;
  if (!h->Primitive.bValid) return -1;
  *slot = n;
  return r;
}
}  // namespace

int OBL_HANDLE_OpenLevelGet() {
  if (!connected()) return -1;
  kvOblHandleName h{};
  int slot = 0;
  const int r = activeHandle(&h, &slot);
  return r < 0 ? r : h.OpenLevel;
}
int OBL_HANDLE_OpenLevelSet(unsigned int OpenLevel) {
  if (!connected() || !OBL_PossibleCheck(1)) return -1;
  kvOblHandleName h{};
  int slot = 0;
  // Reads the whole record first so that the write changes nothing but the level. Only the low two
  // bits are kept: 5 is written as 1.
  const int r = activeHandle(&h, &slot);
  if (r < 0) return r;
  h.OpenLevel = OpenLevel & 3u;
  return kvOrbilaneSetHandleNameInfo(slot, &h);
}
int OBL_FRIEND_AddNormal(int nNum, int level, u64 id, int hn, signed char* name) {
  if (!connected() || !OBL_PossibleCheck(1)) return -1;
  return kvOrbilaneAddFriendList(nNum, level, id, hn, name);
}
int OBL_FRIEND_AddBlack(int nNum, int level, u64 id, int hn, signed char* name) {
  if (!connected() || !OBL_PossibleCheck(1)) return -1;
  return kvOrbilaneAddBlackList(nNum, level, id, hn, name);
}
int OBL_FRIEND_GetNormal(int nNum, kvOblFriend* out) { return connected() ? kvOrbilaneGetFriendInfo(nNum, out) : -1; }
int OBL_FRIEND_GetBlack(int nNum, kvOblFriend* out) { return connected() ? kvOrbilaneGetBlackInfo(nNum, out) : -1; }
// Without a connection the answer is all ones, as the type is unsigned and cannot carry -1.
u64 OBL_MyOblIdGet() { return connected() ? kvOrbilaneGetMyOblId() : ~u64{0}; }

// The buffer needs 16 bytes: 15 of the name and the terminator added here. On failure it is left
// untouched.
int OBL_ActiveHandleNameStrGet(char* out) {
  if (!connected()) return -1;
  kvOblHandleName h{};
  int slot = 0;
  const int r = activeHandle(&h, &slot);
  if (r < 0) return r;
  std::memcpy(out, h.Primitive.Name, 15);
  out[15] = 0;
  return r;
}
int OBL_ActiveHandleNameIdStrGet(char* out) {
  if (!connected()) return -1;
  kvOblHandleName h{};
  int slot = 0;
  const int r = activeHandle(&h, &slot);
  if (r < 0) return r;
  kvOrbilaneGetFriendId2Ascii(out, h.Primitive.Id);
  return r;
}

// ---- online status ------------------------------------------------------------------------------
namespace {
// Leaves FriendAuthMode alone, so the -1 set by OBLSTAT_Init survives a later OBLSTAT_Reset.
// Without a connection the fields read here become -1.
void readStatus(tagOBL_STATUS_AllStoreArgType* s) {
  s->nActiveHandleNameNum = OBL_STATUS_ActiveHandleIndexGet();
  s->nActiveCharacterIndex = OBL_STATUS_ActiveCharIndexGet();
  s->ReceiveOnlineMessage = OBL_STATUS_OnlineMessageModeGet();
  s->Stat = OBL_STATUS_OnlineStatusGet();
  s->ContentsClass = OBL_STATUS_ActiveContentsGet();
}
}  // namespace

// Reserves the two records but does not arm them, so the runner skips them until a setter has
// something to store.
char OBLSTAT_Init() {
  std::memset(&OblstatSys, 0, sizeof OblstatSys);
  pOblstatSys = &OblstatSys;
  OblstatSys.StatCom = OBL_ComCreateFunc(3, nullptr, OBL_STATUS_AllStoreComRepeatStart, OBL_STATUS_AllStoreComRepeatEnd);
  if (!OblstatSys.StatCom) return 0;
  OblstatSys.HandleCom = OBL_ComCreateFunc(1, nullptr, OBL_ComRepeatHandleStoreStart, OBL_ComRepeatHandleStoreEnd);
  if (!OblstatSys.HandleCom) {
    // Gives the first record back, so a failed set-up keeps no place in the table.
    OBL_ComClear(OblstatSys.StatCom);
    OblstatSys.StatCom = nullptr;
    return 0;
  }
  readStatus(&OblstatSys.Stat);
  OblstatSys.Stat.FriendAuthMode = -1;
  OblstatSys.StatCache = OblstatSys.Stat;
  OblstatSys.OpenLevelCache = static_cast<u32>(OBL_HANDLE_OpenLevelGet());
  return 1;
}

void OBLSTAT_Reset() {
  readStatus(&OblstatSys.Stat);
  readStatus(&OblstatSys.StatCache);
  OblstatSys.OpenLevelCache = static_cast<u32>(OBL_HANDLE_OpenLevelGet());
}

int OBLSTAT_OnlineStatGet() { return OblstatSys.StatCache.Stat; }

// StatCache is the value wanted, Stat the one being sent. Setting 1, then 2 and 3 while 1 is still
// being stored, sends 1 and then 3; the 2 is overwritten in the cache.
void OBLSTAT_OnlineStatSet(int Stat) {
  tagOblstatSysType& o = OblstatSys;
  if (Stat == o.StatCache.Stat) return;
  if (o.StatCom && o.StatCom->AutoFlg) {
    o.StatCache.Stat = Stat;
    o.StatCacheFlg = 1;
    return;
  }
  o.StatCache.Stat = o.Stat.Stat = Stat;
  OBL_ComRepeatAuto(o.StatCom, &o.Stat, nullptr, OBLSTAT_StoreAutoCallBack);
}

// Runs when a status store ends. With a change waiting it copies the cache and leaves the record
// armed for another round, otherwise it disarms it. It returns 1 in both cases because 0 would
// free the record StatCom points to.
char OBLSTAT_StoreAutoCallBack(int, void*) {
  tagOblstatSysType& o = OblstatSys;
  if (!o.StatCacheFlg) {
    if (o.StatCom) o.StatCom->AutoFlg = 0;
  } else {
    o.Stat = o.StatCache;
    o.StatCacheFlg = 0;
  }
  return 1;
}

u32 OBLSTAT_OpenLevelGet() { return OblstatSys.OpenLevelCache; }

void OBLSTAT_OpenLevelSet(unsigned int OpenLevel) {
  tagOblstatSysType& o = OblstatSys;
  if (OpenLevel == o.OpenLevelCache) return;
  if (o.HandleCom && o.HandleCom->AutoFlg) {
    o.OpenLevelCache = OpenLevel;
    o.HandleCacheFlg = 1;
    return;
  }
  o.OpenLevelCache = OpenLevel;
  // The level goes into the handle record before the store is armed, so that the store carries the
  // new value.
  OBL_HANDLE_OpenLevelSet(OpenLevel);
  OBL_ComRepeatAuto(o.HandleCom, nullptr, nullptr, OBLSTAT_HandleStoreAutoCallBack);
}

char OBLSTAT_HandleStoreAutoCallBack(int, void*) {
  tagOblstatSysType& o = OblstatSys;
  if (!o.HandleCacheFlg) {
    if (o.HandleCom) o.HandleCom->AutoFlg = 0;
  } else {
    // Works from inside the callback only because the runner has already cleared type 1's busy
    // bit, which OBL_HANDLE_OpenLevelSet tests. The record stays armed, so the next pass stores
    // this level.
    OBL_HANDLE_OpenLevelSet(o.OpenLevelCache);
    o.HandleCacheFlg = 0;
  }
  return 1;
}
