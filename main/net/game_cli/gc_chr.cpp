// The character modes: list (2), selection (3), creation (4), deletion (5), the platform's list
// storage (17, 18) and load (19), pre-creation (20), rename (22) and the game master's move
// (23); and the look-ups that tie a lobby character to the platform's records.
#include <cstring>

#include "main/net/game_cli/gc_login.h"
#include "main/net/game_cli/gc_login_local.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/platform/online/online.h"

using namespace gclogin;

namespace {

// Both look-up directions scan this many indexes, 0 to 63, over the platform's characters as well
// as its handle names.
constexpr int kPlatformChars = 64;
// Character slots of one handle name; with all eight valid the handle name is full and
// gcOblValiHandleGet passes over it.
constexpr int kHandleSlots = 8;
constexpr u16 kThisGame = 1;  // the platform's contents class of this game

// Progress texts of the modes (string page 8).
constexpr int kTextChrList = 8;
constexpr int kTextCharLoad = 9;
constexpr int kTextSelect = 192;
constexpr int kTextSelectClose = 193;
constexpr int kTextCreate = 22;
constexpr int kTextCreatePre = 23;
constexpr int kTextRename = 24;
constexpr int kTextMove = 25;
constexpr int kTextHnCreate = 27;
constexpr int kTextDelete = 28;

// Returns -1 so that a step can store its code and fail in one statement. It does not test
// pGcMainSys, so callers do that first.
int record(int code) {
  pGcMainSys->oblError = code;
  return -1;
}

// A platform start call into i32SessionId; false (the code recorded) when it failed.
bool start(int session) {
  // The id is kept for the check call of the following phase. There is one field for all platform
  // calls, so a start must be polled to its end before the next one overwrites it.
  pGcMainSys->i32SessionId = session;
  if (session < 0) {
    pGcMainSys->oblError = session;
    return false;
  }
  return true;
}

// A check poll: 1 done, 0 busy, -1 failed (the code recorded).
int check(int r) {
  // Callers return any result of 0 or less as the mode's own result, which keeps the phase where
  // it is while the platform is busy.
  if (r < 0) {
    pGcMainSys->oblError = r;
    return -1;
  }
  return r > 0 ? 1 : 0;
}

// Counts one frame of a mode with a budget; true when the budget is spent.
bool spent() { return ++timer >= kTimeOut; }

// A wait step: advance on done, fail on failure, stay while busy.
int waitStep(s32* phase, s32 next) {
  // The return value speaks for the mode, not for the wait: a finished wait also gives 0 and shows
  // only in the changed phase, so the next step runs on the next call.
  const int r = wait();
  if (r < 0) return -1;
  if (r > 0) *phase = next;
  return 0;
}

// A failed query gives a cleared record, whatever the call left in it, so callers need only test
// bValid and never see a half-filled entry.
kvOblCharacter character(int index) {
  kvOblCharacter c{};
  if (kvOrbilaneGetCharacterInfo(index, &c) < 0) c = kvOblCharacter{};
  return c;
}

kvOblHandleName handleName(int index) {
  kvOblHandleName h{};
  if (kvOrbilaneGetHandleNameInfo(index, &h) < 0) h = kvOblHandleName{};
  return h;
}

// A request of the creation, pre-creation and rename modes for the entry.
using SelectRequest = int (*)(void* object, unsigned int chrno);

// Modes 4, 20 and 22: the entry the screens prepared goes to the server; a refusal leaves the
// server's code in oblError and the work record refreshed.
int createLike(s32* phase, s32 select, int text, SelectRequest request) {
  if (!pGcMainSys) return -1;
  GC_MAIN_SYS& m = *pGcMainSys;
  // Phase 0 restarts the shared frame counter, and each later call counts one frame. An accepted
  // request runs through phases 0 to 5 and then 10; a refused one leaves phase 3 for 6 to 9 and
  // ends in -1.
  if (*phase == 0) {
    timer = 0;
  } else if (spent()) {
    return -1;
  }
  switch (*phase) {
    case 0:
      progress(text);
      m.oblError = 0;
      // The work record goes over first, since the request itself carries only the entry's index.
      ntTcpDLLRequestSetWork(object(), work());
      *phase = 1;
      return 0;
    case 1: return waitStep(phase, 2);
    case 2:
      request(object(), static_cast<unsigned int>(select));
      *phase = 3;
      return 0;
    case 3: {
      // waitStep is not used here because it would end the mode at once on a failure. A refusal
      // has to pass through phases 6 to 9 first, to fetch the code and the work record.
      const int r = wait();
      if (r > 0) *phase = 4;
      if (r < 0) *phase = 6;
      return 0;
    }
    case 4:
      ntTcpDLLRequestGetWork(object(), work());
      *phase = 5;
      return 0;
    case 5: return waitStep(phase, 10);
    case 6:
      // The code is copied before the reset is requested, so oblError keeps the reason of the
      // refusal whatever the reset does to the object.
      m.oblError = gcLoginGetError();
      ntTcpDLLRequestResetError(object());
      *phase = 7;
      return 0;
    case 7: return waitStep(phase, 8);
    case 8:
      ntTcpDLLRequestGetWork(object(), work());
      *phase = 9;
      return 0;
    // This is the tail of the refused path: once the wait is over the mode fails, even when the
    // work record arrived well.
    case 9: return wait() != 0 ? -1 : 0;
    case 10: return 1;
    default: return -1;
  }
}

// Modes 5 and 23: one request, its wait, done.
int oneRequest(s32* phase, s32 select, int text, bool clearError, SelectRequest request) {
  if (!pGcMainSys) return -1;
  if (*phase == 0) {
    timer = 0;
  } else if (spent()) {
    return -1;
  }
  switch (*phase) {
    case 0:
      progress(text);
      // Deletion passes true and starts with a clean code; the move passes false and leaves
      // oblError as it found it.
      if (clearError) pGcMainSys->oblError = 0;
      request(object(), static_cast<unsigned int>(select));
      *phase = 1;
      return 0;
    case 1: return waitStep(phase, 2);
    case 2: return 1;
    default: return -1;
  }
}

}  // namespace

// ---- Platform look-ups -------------------------------------------------------------------

int gcOblValiHandleGet() {
  // Finds the first valid handle name that still has a free character slot. If handle name 0 has
  // eight valid slots and handle name 1 has only seven, the result is 1. With none free it returns
  // -1 and oblError is -1 too.
  if (pGcMainSys) pGcMainSys->oblError = 0;
  for (int i = 0; i < kPlatformChars; ++i) {
    const kvOblHandleName h = handleName(i);
    if (!h.Primitive.bValid) continue;
    for (int s = 0; s < kHandleSlots; ++s) {
      if (!h.CharacterIndexArray[s].bValid) return i;
    }
  }
  if (pGcMainSys) pGcMainSys->oblError = -1;
  return -1;
}

int gcOblChrIndexGet(unsigned int tzvm_id, unsigned short world_id, unsigned short tzvm_id_world) {
  if (pGcMainSys) pGcMainSys->oblError = 0;
  // The platform keeps world and in-world id as one number, the world in the upper 16 bits: world
  // 2 with id 5 gives 0x00020005. The cast comes before the shift so that a large world number
  // cannot run into the sign bit of an int.
  const u32 sub = static_cast<u32>(world_id) << 16 | tzvm_id_world;
  for (int i = 0; i < kPlatformChars; ++i) {
    const kvOblCharacter c = character(i);
    // The contents class is part of the match because the same user ids could stand under another
    // class. Both id halves must fit as well, so one user's characters are told apart by world and
    // in-world id.
    if (c.Primitive.bValid && c.Primitive.ContentsClass == kThisGame && c.Primitive.ContentsUserId == tzvm_id &&
        c.Primitive.ContentsUserSubId == sub) {
      return i;
    }
  }
  if (pGcMainSys) pGcMainSys->oblError = -1;
  return -1;
}

int gcOblChrIndexGetByIx(unsigned int index) {
  if (!pGcMainSys) return -1;
  // The work record holds 16 entries. The selection modes cast a signed number to get here, so -1
  // arrives as 4294967295 and is refused by the same test.
  if (index >= 16) return record(-1);
  const lpkt_chr_info_sub2& e = work()->character_info[index];
  return gcOblChrIndexGet(e.tzvm_id, e.worldid, e.tzvm_id_world);
}

int gcOblChrDetach(int ZerUvoRodud) {
  if (pGcMainSys) pGcMainSys->oblError = 0;
  const kvOblCharacter c = character(ZerUvoRodud);
  // HandleNumber is used only when bAttached is set. An invalid or unattached character gives -1
  // without a platform call; otherwise the platform's own result is returned.
  if (c.Primitive.bValid && c.bAttached) {
    const int r = kvOrbilaneDetachCharacter(ZerUvoRodud, c.HandleNumber);
    if (r < 0 && pGcMainSys) pGcMainSys->oblError = r;
    return r;
  }
  if (pGcMainSys) pGcMainSys->oblError = -1;
  return -1;
}

// Searches from the handle name's side, for the one whose slots list this character index.
// gcOblAttachedHandleGet2 answers the same question from the character's own record.
int gcOblAttachedHandleGet(unsigned int dovIviDi) {
  if (pGcMainSys) pGcMainSys->oblError = 0;
  for (int i = 0; i < kPlatformChars; ++i) {
    const kvOblHandleName h = handleName(i);
    if (!h.Primitive.bValid) continue;
    for (int s = 0; s < kHandleSlots; ++s) {
      // The slot must be valid before its number counts, or a cleared slot would match character
      // 0.
      if (h.CharacterIndexArray[s].bValid && h.CharacterIndexArray[s].Num == dovIviDi) return i;
    }
  }
  if (pGcMainSys) pGcMainSys->oblError = -1;
  return -1;
}

int gcOblAttachedHandleGet2(unsigned int dovIviDi) {
  if (pGcMainSys) pGcMainSys->oblError = 0;
  const kvOblCharacter c = character(static_cast<int>(dovIviDi));
  // A character without a handle name gives -1 here but leaves oblError at 0, unlike the search
  // above, so callers must go by the return value.
  return c.Primitive.bValid && c.bAttached ? static_cast<int>(c.HandleNumber) : -1;
}

// ---- Character list (2) and the platform's character list (19) ----------------------------

int gcLoginChrListProc(s32* localPhase) {
  if (!pGcMainSys) return -1;
  if (*localPhase == 0) {
    timer = 0;
  } else if (spent()) {
    return -1;
  }
  switch (*localPhase) {
    case 0:
      pGcMainSys->oblError = 0;
      progress(kTextChrList);
      // The list takes two requests: this one has the object fetch it, and the one in phase 2
      // copies the object's work record into work(), where gcOblChrIndexGetByIx reads the entries.
      ntTcpDLLRequestGetChr(object());
      *localPhase = 1;
      return 0;
    case 1: return waitStep(localPhase, 2);
    case 2:
      ntTcpDLLRequestGetWork(object(), work());
      *localPhase = 3;
      return 0;
    case 3: return waitStep(localPhase, 4);
    case 4: return 1;
    default: return -1;
  }
}

int gcLoginCharLoadProc(s32* localPhase) {
  if (!pGcMainSys) return -1;
  // Without the platform the phases still advance one per call, so the mode reports done on the
  // fifth call and the machine sees the same sequence either way.
  const bool obl = withPlatform();
  switch (*localPhase) {
    case 0:
      pGcMainSys->oblError = 0;
      progress(kTextCharLoad);
      if (obl && !start(kvOrbilaneLoadCharacterList())) return -1;
      *localPhase = 1;
      return 0;
    case 1:
      if (obl) {
        const int r = check(kvOrbilaneLoadCharacterListCheck(pGcMainSys->i32SessionId));
        // Zero keeps phase 1 for another poll and -1 ends the mode, with the code already recorded
        // by check.
        if (r <= 0) return r;
      }
      *localPhase = 2;
      return 0;
    case 2: case 3:
      ++*localPhase;
      return 0;
    case 4: return 1;
    default: return -1;
  }
}

// ---- Selection (3) -----------------------------------------------------------------------

int gcLoginChrSelectProc(s32* localPhase, s32 select) {
  if (!pGcMainSys) return -1;
  GC_MAIN_SYS& m = *pGcMainSys;
  const bool obl = withPlatform();
  // The frame budget covers the server's part and the closing of the object, phases 1 to 9. From
  // phase 10 on the platform's calls set the pace and no frames are counted.
  if (*localPhase == 0) {
    timer = 0;
  } else if (*localPhase <= 9 && spent()) {
    return -1;
  }
  switch (*localPhase) {
    case 0:
      progress(kTextSelect);
      m.oblError = 0;
      ntTcpDLLRequestSelectChr(object(), static_cast<unsigned int>(select));
      *localPhase = 1;
      return 0;
    case 1: return waitStep(localPhase, 2);
    case 2:
      // The server closes the connection after its answer.
      progress(kTextSelectClose);
      if (!object()) return -1;
      // Any other answer leaves the phase at 2, to be asked again on the next frame until the
      // budget runs out.
      if (ntTcpDLLCheckError(object()) == 0) *localPhase = 4;
      return 0;
    case 4:
      // The work record must be fetched now: phase 6 reads the zone's address from it and then has
      // the object deleted.
      ntTcpDLLRequestGetWork(object(), work());
      *localPhase = 5;
      return 0;
    case 5: return waitStep(localPhase, 6);
    case 6: {
      const lpkt_work& w = *work();
      // The addresses are copied into the main block because the client set-up mode hands ZoneIP
      // and ZonePort to gcZoneInit later, when this object is gone. ZonePort is stored in network
      // byte order, cachePort in host order.
      m.ZoneIP = w.nextserver_ip;
      m.ZonePort = htons(static_cast<u16>(w.nextserver_port & 0xFFFF));
      m.cacheServ = w.cache_ip;
      m.cachePort = static_cast<u16>(w.cache_port & 0xFFFF);
      ntTcpDLLRequestDeleteObject(object());
      dllsw = 1;
      *localPhase = 7;
      return 0;
    }
    case 7: {
      if (!object()) return -1;
      ntTcpDLLStatus(object(), &m.stts);
      if (m.stts == -1) return -1;
      // Status 0 means the object is gone, so the pointer is dropped before the library is ended
      // in the next phase. A status of -1 fails the mode; other values wait.
      if (m.stts == 0) {
        m.pTcpObject = nullptr;
        *localPhase = 8;
      }
      return 0;
    }
    case 8:
      ntTcpDLLEnd();
      // The client set-up mode reads this switch: at 0 it starts the library and creates a new
      // object from the log-in's parameters before it asks for the zone key.
      dllsw = 0;
      *localPhase = 10;
      return 0;
    case 10:
      progress(12);
      // The platform's list is loaded afresh because phase 14 looks the selected character up in
      // it.
      if (obl && !start(kvOrbilaneLoadCharacterList())) return -1;
      *localPhase = 11;
      return 0;
    case 11:
      progress(13);
      if (obl) {
        const int r = check(kvOrbilaneLoadCharacterListCheck(m.i32SessionId));
        if (r <= 0) return r;
      }
      *localPhase = 12;
      return 0;
    case 12:
      progress(14);
      *localPhase = 13;
      return 0;
    case 13:
      progress(15);
      *localPhase = 14;
      return 0;
    // The same step is entered twice at most: at 14 after the load, and at 20 after the attachment
    // made in phases 16 to 19.
    case 14: case 20: {
      progress(16);
      if (obl) {
        const int index = gcOblChrIndexGetByIx(static_cast<unsigned int>(select));
        if (index < 0) return record(-1);
        const kvOblCharacter c = character(index);
        if (!c.bAttached) {
          // A character still unattached after the attach steps fails the mode; without this test
          // phases 16 to 20 would repeat without end.
          if (*localPhase == 20) return -1;
          *localPhase = 16;
          return 0;
        }
        if (!start(kvOrbilaneChangeMyStatus(c.HandleNumber, index, 0, -2, -1, 1))) return -1;
      }
      // Leads from 14 to 15 or from 20 to 21; both poll the status change and meet in phase 22.
      ++*localPhase;
      return 0;
    }
    case 15: case 21:
      progress(17);
      if (obl) {
        const int r = check(kvOrbilaneChangeMyStatusCheck(m.i32SessionId));
        if (r <= 0) return r;
      }
      *localPhase = 22;
      return 0;
    case 16: {
      progress(18);
      if (obl) {
        const int index = gcOblChrIndexGetByIx(static_cast<unsigned int>(select));
        if (index < 0) return record(-1);
        // The attachment needs a handle name with a free slot; when all are full the selection
        // fails.
        const int handle = gcOblValiHandleGet();
        if (handle < 0) return record(-1);
        // The detach result is not looked at; the attach that follows decides whether the step
        // succeeds.
        kvOrbilaneDetachCharacter(index, handle);
        const int r = kvOrbilaneAttachCharacter(index, handle);
        if (r < 0) return record(r);
        // The link stands in both the character and the handle name record, so both lists are
        // stored, this one first and the handle names in phase 18.
        if (!start(kvOrbilaneStoreCharacterList())) return -1;
      }
      *localPhase = 17;
      return 0;
    }
    case 17:
      progress(19);
      if (obl) {
        const int r = check(kvOrbilaneStoreCharacterListCheck(m.i32SessionId));
        if (r <= 0) return r;
      }
      *localPhase = 18;
      return 0;
    case 18:
      progress(20);
      if (obl && !start(kvOrbilaneStoreHandleNameList())) return -1;
      *localPhase = 19;
      return 0;
    case 19:
      progress(21);
      if (obl) {
        const int r = check(kvOrbilaneStoreHandleNameListCheck(m.i32SessionId));
        if (r <= 0) return r;
      }
      *localPhase = 20;
      return 0;
    case 22: return 1;
    default: return -1;
  }
}

// ---- Creation (4), pre-creation (20), rename (22), deletion (5), move (23) ----------------

int gcLoginChrCreateProc(s32* localPhase, s32 select) {
  return createLike(localPhase, select, kTextCreate, ntTcpDLLRequestCreateChr);
}

int gcLoginChrCreatePreProc(s32* localPhase, s32 select) {
  return createLike(localPhase, select, kTextCreatePre, ntTcpDLLRequestCreateChrPre);
}

int gcLoginRenameChrProc(s32* localPhase, s32 select) {
  return createLike(localPhase, select, kTextRename, ntTcpDLLRequestRenameChr);
}

int gcLoginChrDeleteProc(s32* localPhase, s32 select) {
  return oneRequest(localPhase, select, kTextDelete, true, ntTcpDLLRequestDeleteChr);
}

int gcLoginMoveGMChrProc(s32* localPhase, s32 select) {
  return oneRequest(localPhase, select, kTextMove, false, ntTcpDLLRequestMoveGMChr);
}

// ---- The platform's list storage (17, 18) ------------------------------------------------

int gcChrBindProc(s32* localPhase) {
  if (!pGcMainSys) return -1;
  GC_MAIN_SYS& m = *pGcMainSys;
  switch (*localPhase) {
    case 0:
      if (!start(kvOrbilaneStoreHandleNameList())) return -1;
      *localPhase = 1;
      return 0;
    case 1: {
      const int r = check(kvOrbilaneStoreHandleNameListCheck(m.i32SessionId));
      if (r > 0) *localPhase = 2;
      // Done and busy both return 0, as the phase carries the progress; the mode itself is
      // finished only in phase 4.
      return r < 0 ? -1 : 0;
    }
    case 2:
      // The second store starts only after the first has been polled to its end, since both use
      // the one session id.
      if (!start(kvOrbilaneStoreCharacterList())) return -1;
      *localPhase = 3;
      return 0;
    case 3: {
      const int r = check(kvOrbilaneStoreCharacterListCheck(m.i32SessionId));
      if (r > 0) *localPhase = 4;
      return r < 0 ? -1 : 0;
    }
    case 4: return 1;
    default: return -1;
  }
}

int gcHnCreateProc(s32* localPhase) {
  if (!pGcMainSys) return -1;
  GC_MAIN_SYS& m = *pGcMainSys;
  switch (*localPhase) {
    case 0:
      m.oblError = 0;
      progress(kTextHnCreate);
      if (withPlatform() && !start(kvOrbilaneStoreHandleNameList())) return -1;
      *localPhase = 1;
      return 0;
    case 1: {
      // With no platform nothing was started in phase 0, so there is no session to poll.
      if (!withPlatform()) {
        *localPhase = 2;
        return 0;
      }
      const int r = check(kvOrbilaneStoreHandleNameListCheck(m.i32SessionId));
      if (r > 0) *localPhase = 2;
      return r < 0 ? -1 : 0;
    }
    case 2: return 1;
    default: return -1;
  }
}
