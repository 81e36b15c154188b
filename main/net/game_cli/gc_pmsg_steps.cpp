// The step functions of the message operations: identities and friends, new headers, sending
// with the copies in the send and sent boxes, the own status; box scans and limits; listing,
// receiving, storing and deleting messages, finding, reading and marking stored ones, the
// friends' message flags and reply headers.
#include <cstring>

#include "main/net/game_cli/gc_friend.h"
#include "main/net/game_cli/gc_pmsg.h"
#include "main/net/game_cli/gc_pmsg_local.h"
#include "main/files/file_manager.h"
#include "main/net/sys_ps2/nt_sys.h"

namespace pmsg {

namespace {

// Fills all 16 bytes of out, so at most 15 bytes of text remain and a terminator always follows. A
// byte with the high bit set is taken together with its successor, so a two-byte character is
// never cut in half: after 14 plain bytes, a pair would need 16, and the copy stops at 14. A null
// in gives an empty name. Because out is cleared first, in must not point to the same buffer.
void copyName(char* out, const char* in) {
  std::memset(out, 0, 16);
  if (!in) return;
  int n = 0;
  while (n < 15 && in[n]) {
    int w = (static_cast<u8>(in[n]) & 0x80) && in[n + 1] ? 2 : 1;
    if (n + w > 15) break;
    n += w;
  }
  std::memcpy(out, in, static_cast<std::size_t>(n));
}

// The common answers of a step whose work is done at CONT.
#define PMSG_COMMON(checkAnswer)                      \
  case TZPMSG_OP_ABORT:                               \
    return TZOBLMSG_ST_ABORT;                         \
  case TZPMSG_OP_CHECK:                               \
    return checkAnswer;                               \
  default:                                            \
    return TZOBLMSG_ST_UNKNOWN

// Opening a platform session and polling it.
enum class Sess { Wait, Done, NoSession, Failed };
using StartFn = int (*)(TzMsg_MsgOperation*);
using CheckFn = int (*)(int);

// START opens the session but reports no failure, even if start returned a negative id. Each CONT
// that finds a negative id tries again: counts 1 to 60 call start, and count 61 gives up with the
// last id as the code. Once a session is open, check decides: 0 is still running, positive is
// finished, negative is the error. The code is written only for NoSession and Failed.
Sess sessionRun(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step, StartFn start, CheckFn check, int* code) {
  if (step == TZPMSG_OP_START) {
    op->retryCount = 0;
    op->sessionId = start(op);
    return Sess::Wait;
  }
  if (op->sessionId < 0) {
    if (++op->retryCount >= 61) {
      *code = op->sessionId;
      return Sess::NoSession;
    }
    op->sessionId = start(op);
    return Sess::Wait;
  }
  int r = check(op->sessionId);
  if (r == 0) return Sess::Wait;
  // The id is dropped before the result is looked at, so that a later sessionAbort does not give
  // up a session that has already ended. A further CONT after Done or Failed would find -1 and
  // open a new session, so the caller has to stop at the returned status.
  op->sessionId = -1;
  if (r < 0) {
    *code = r;
    return Sess::Failed;
  }
  return Sess::Done;
}

TzOblMsg_STATUS sessionAbort(TzMsg_MsgOperation* op, int (*abortFn)(int)) {
  // Zero is a valid session id; only negative values mean that none is open, so an abort during
  // the reopening attempts calls nothing.
  if (op->sessionId >= 0) abortFn(op->sessionId);
  op->sessionId = -1;
  return TZOBLMSG_ST_ABORT;
}

// The debug lines of a step that runs one session: at its end (level 3), when no session
// opened and when the session failed (level 1, followed by the code).
struct SessionTexts {
  const char* done;
  const char* noSession;
  const char* failed;
};

// One START/CONT of a session step: at the end its line, and for a failure the code kept in
// errorCode unless it is `unkept`.
Sess sessionStep(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step, StartFn start, CheckFn check,
                 const SessionTexts& t, int* failure = nullptr, int unkept = 0) {
  int code = 0;
  const Sess s = sessionRun(op, step, start, check, &code);
  if (s == Sess::Done) op->dbg(3, "%s\n", t.done);
  if (s != Sess::NoSession && s != Sess::Failed) return s;
  // Codes that reach this point are negative, so the default unkept value of 0 keeps them all. An
  // unkept code leaves the earlier errorCode as it was, but it still appears in the debug line of
  // a failed session and is still handed out through failure.
  if (code != unkept) op->errorCode = code;
  if (s == Sess::NoSession) op->dbg(1, "%s\n", t.noSession);
  else op->dbg(1, "%s(%d)\n", t.failed, code);
  if (failure) *failure = code;
  return s;
}

// Both kinds of failure become the same network error; what went wrong can only be told from
// errorCode, which sessionStep has set by then.
TzOblMsg_STATUS sessionStatus(Sess s) {
  switch (s) {
    case Sess::Wait:
      return TZOBLMSG_ST_CONTINUE;
    case Sess::Done:
      return TZOBLMSG_ST_NEXTSTEP;
    case Sess::NoSession:
    case Sess::Failed:
      break;
  }
  return TZOBLMSG_ST_NETERR;
}

// ABORT, CHECK and anything else of a step whose session `abortFn` gives up.
TzOblMsg_STATUS sessionOther(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step, int (*abortFn)(int)) {
  if (step == TZPMSG_OP_ABORT) return sessionAbort(op, abortFn);
  return step == TZPMSG_OP_CHECK ? TZOBLMSG_ST_BUSY : TZOBLMSG_ST_UNKNOWN;
}

// A sender is identified by id and handle number together, since the same id with another number
// is a different handle. An entry whose handle is not valid never matches, even if its number
// happens to be equal.
bool friendMatches(const tagFriendInfo* f, const kvOblMessageHeader& h) {
  return f && f->usr.OblId == h.SenderOblId && f->usr.HandleNamePrimitive.bValid &&
         f->usr.HandleNamePrimitive.Num == h.SenderHandleNumber;
}

void flagFriends(const kvOblMessageHeader& h) {
  // The loop goes on after a hit, so several friend entries that match the same sender all get the
  // flag.
  for (int i = 0; i < gcFrinedNumGet(); ++i) {
    tagFriendInfo* f = gcFriendRefGet(static_cast<short>(i));
    if (friendMatches(f, h)) gcFriendSttsFlgMsgSet(f);
  }
}

// May return null when the system object does not exist. copyName turns that into an empty name,
// while _PMsg_GetOblInfo tests for it and stops.
const char* selectedCharacterName() {
  if (!g_pNtSys) return nullptr;
  return g_pNtSys->getChrName(static_cast<unsigned int>(g_pNtSys->m_select));
}

// Copies the found entry's handle into the target.
void takeHandle(TzMsg_MsgOperation* op, const kvOblFriend& f) {
  copyName(op->dstMsgHandle.handleName, f.HandleNamePrimitive.Name);
  op->dstMsgHandle.handleNameNumber = static_cast<s32>(f.HandleNamePrimitive.Num);
}

}  // namespace

// ---- identities and friends ---------------------------------------------------------------------

TzOblMsg_STATUS _PMsg_NoOperation(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  switch (step) {
    case TZPMSG_OP_START:
      return TZOBLMSG_ST_CONTINUE;
    case TZPMSG_OP_CONT:
      // replaceHandle raises this mark and _PMsg_GetTargetOblID and _PMsg_AddFriend skip their
      // work while it is set. Clearing it here makes those two do their work if they run
      // afterwards.
      op->skipFriendReg = 0;
      op->dbg(5, "\x83\x5F\x83\x7E\x81\x5B\x83\x49\x83\x79\x83\x8C\x81\x5B\x83\x56\x83\x87\x83\x93\x8F\x49\x97\xB9\n");
      return TZOBLMSG_ST_NEXTSTEP;
    PMSG_COMMON(TZOBLMSG_ST_SUCCESS);
  }
}

// Succeeds only for a target that the controller finds among the friends, and then replaces the
// target's name and number with the stored ones. Having no controller counts as not being a
// friend. Unlike replaceHandle it leaves skipFriendReg alone, so it does not switch off a later
// search or registration.
TzOblMsg_STATUS _PMsg_CheckFriendForOblFriend(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  switch (step) {
    case TZPMSG_OP_START:
      return TZOBLMSG_ST_CONTINUE;
    case TZPMSG_OP_CONT: {
      op->dbg(5, "\x83\x74\x83\x8C\x83\x93\x83\x68\x83\x60\x83\x46\x83\x62\x83\x4E\x8A\x4A\x8E\x6E\n");
      kvOblFriend f{};
      if (!op->pController ||
          !op->pController->FindFriend(op->dstMsgHandle.idInfo.oblID, op->dstMsgHandle.handleNameNumber, 1, f)) {
        op->dbg(5, "OBLID\x82\xCD\x83\x74\x83\x8C\x83\x93\x83\x68\x83\x8A\x83\x58\x83\x67\x82\xC9\x91\xB6\x8D\xDD\x82\xB9\x82\xB8\n");
        return TZOBLMSG_ST_NOTFRIEND;
      }
      takeHandle(op, f);
      op->dbg(5, "\x83\x74\x83\x8C\x83\x93\x83\x68\x83\x60\x83\x46\x83\x62\x83\x4E\x8F\x49\x97\xB9\n");
      return TZOBLMSG_ST_NEXTSTEP;
    }
    PMSG_COMMON(TZOBLMSG_ST_SUCCESS);
  }
}

namespace {
// The common body of the two replace steps. A hit takes over the stored handle in both cases;
// mustFind changes only the debug texts and what a miss means: NOTFRIEND when the friend is
// required, otherwise simply the next step.
TzOblMsg_STATUS replaceHandle(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step, bool mustFind) {
  switch (step) {
    case TZPMSG_OP_START:
      return TZOBLMSG_ST_CONTINUE;
    case TZPMSG_OP_CONT: {
      // The handle name field is 16 bytes and need not end in a zero, so it is printed from a
      // 17-byte buffer whose last byte stays zero.
      char name[17] = {};
      std::memcpy(name, op->dstMsgHandle.handleName, 16);
      op->dbg(5, mustFind ? "\x83\x74\x83\x8C\x83\x93\x83\x68\x92\x75\x8A\xB7\x83\x60\x83\x46\x83\x62\x83\x4E\x8A\x4A\x8E\x6E[%s]\n" : "\x83\x74\x83\x8C\x83\x93\x83\x68\x83\x60\x83\x46\x83\x62\x83\x4E\x8A\x4A\x8E\x6E [%s]\n", name);
      kvOblFriend f{};
      // Tells FindFriend whether the target already carries a name; it has to be worked out before
      // takeHandle overwrites that name.
      const int temp = op->dstMsgHandle.handleName[0] != 0;
      if (op->pController &&
          op->pController->FindFriend(op->dstMsgHandle.idInfo.oblID, op->dstMsgHandle.handleNameNumber, temp, f)) {
        takeHandle(op, f);
        // The target is already a known friend, so the id search and the registration have nothing
        // left to do. On a miss the count stays as it was, and with mustFind false those steps
        // then run normally.
        ++op->skipFriendReg;
        std::memcpy(name, op->dstMsgHandle.handleName, 16);
        if (mustFind)
          op->dbg(5, "\x83\x74\x83\x8C\x83\x93\x83\x68\x83\x60\x83\x46\x83\x62\x83\x4E\x92\x75\x8A\xB7\x8F\x49\x97\xB9[%s]\n", name);
        else
          op->dbg(5, "\x83\x74\x83\x8C\x83\x93\x83\x68\x83\x60\x83\x46\x83\x62\x83\x4E\x8F\x49\x97\xB9\n");
        return TZOBLMSG_ST_NEXTSTEP;
      }
      op->dbg(5, "\x83\x74\x83\x8C\x83\x93\x83\x68\x96\xA2\x93\x6F\x98\x5E\x82\xC5\x83\x60\x83\x46\x83\x62\x83\x4E\x8F\x49\x97\xB9\n");
      return mustFind ? TZOBLMSG_ST_NOTFRIEND : TZOBLMSG_ST_NEXTSTEP;
    }
    PMSG_COMMON(TZOBLMSG_ST_SUCCESS);
  }
}
}  // namespace

TzOblMsg_STATUS _PMsg_ReplaceFriendHandleName(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return replaceHandle(op, step, false);
}

TzOblMsg_STATUS _PMsg_CheckAndReplaceFriendHandleName(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return replaceHandle(op, step, true);
}

// Fills the sender handle in two stages: first the own id and the active handle number, then the
// name that belongs to the number. The second lookup needs the number from the first, so a
// negative number ends the step at once and is itself kept as the error code.
TzOblMsg_STATUS _PMsg_GetMyHandle(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  switch (step) {
    case TZPMSG_OP_START:
      return TZOBLMSG_ST_CONTINUE;
    case TZPMSG_OP_CONT: {
      op->dbg(3, "\x83\x6E\x83\x93\x83\x68\x83\x8B\x96\xBC\x8E\xE6\x93\xBE\x8A\x4A\x8E\x6E\n");
      op->srcMsgHandle.idInfo.oblID = kvOrbilaneGetMyOblId();
      op->srcMsgHandle.handleNameNumber = kvOrbilaneGetActiveHandleNameNumber();
      op->dbg(5, "\x83\x41\x83\x4E\x83\x65\x83\x42\x83\x75\x83\x6E\x83\x93\x83\x68\x83\x8B\x94\xD4\x8D\x86: %d\n", op->srcMsgHandle.handleNameNumber);
      if (op->srcMsgHandle.handleNameNumber < 0) {
        op->errorCode = op->srcMsgHandle.handleNameNumber;
        return TZOBLMSG_ST_NOACTHNDL;
      }
      kvOblHandleName hn{};
      int r = kvOrbilaneGetHandleNameInfo(op->srcMsgHandle.handleNameNumber, &hn);
      // A lookup that succeeds but yields an empty name is also treated as having no active
      // handle. In that case errorCode becomes 0, whereas a failed lookup stores its negative
      // result.
      if (r < 0 || !hn.Primitive.Name[0]) {
        op->errorCode = r < 0 ? r : 0;
        return TZOBLMSG_ST_NOACTHNDL;
      }
      copyName(op->srcMsgHandle.handleName, hn.Primitive.Name);
      op->dbg(5, "\x83\x6E\x83\x93\x83\x68\x83\x8B\x96\xBC\x8E\xE6\x93\xBE\x8F\x49\x97\xB9<%s>\n", op->srcMsgHandle.handleName);
      return TZOBLMSG_ST_NEXTSTEP;
    }
    PMSG_COMMON(TZOBLMSG_ST_SUCCESS);
  }
}

namespace {
int searchStart(TzMsg_MsgOperation* op) {
  return kvOrbilaneSearchOblId(kvOrbilaneGetCurrentContentsClass(), op->dstMsgHandle.idInfo.tzvmID.gid,
                               op->dstMsgHandle.idInfo.tzvmID.lid);
}
}  // namespace

// Finds the id and handle number of a target known by gid and lid. It does not use sessionRun
// because it repeats on two levels: retryCount limits the attempts to open a session, loopCount
// limits the searches that ran and failed, and waitCount puts a pause between two searches.
TzOblMsg_STATUS _PMsg_GetTargetOblID(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  switch (step) {
    case TZPMSG_OP_START: {
      // With the mark set no session is opened and no counter is prepared, which is why CONT has
      // to test the same mark before it looks at any of them.
      if (op->skipFriendReg) return TZOBLMSG_ST_CONTINUE;
      const u32 gid = op->dstMsgHandle.idInfo.tzvmID.gid, lid = op->dstMsgHandle.idInfo.tzvmID.lid;
      // The debug line splits lid into its upper and lower 16 bits: 0x00030007 is shown as W3 and
      // ID:7. The search itself gets the value undivided.
      op->dbg(3, "OBL ID \x8C\x9F\x8D\xF5\x8A\x4A\x8E\x6E(%u,W%d,ID:%u)\n", gid, static_cast<int>(lid >> 16), lid & 0xFFFF);
      op->sessionId = searchStart(op);
      op->retryCount = 0;
      op->waitCount = 0;
      op->loopCount = 0;
      return TZOBLMSG_ST_CONTINUE;
    }
    case TZPMSG_OP_CONT: {
      if (op->skipFriendReg) {
        op->dbg(5, "OBL ID \x8C\x9F\x8D\xF5\x83\x58\x83\x4C\x83\x62\x83\x76\n");
        return TZOBLMSG_ST_NEXTSTEP;
      }
      // A failed search sets waitCount to 1. The next 59 CONT calls only count it up to 60; the
      // one after that clears it and goes on. As sessionId is -1 by then, that same call opens the
      // new session in the branch below, with a fresh allowance of attempts.
      if (op->waitCount > 0) {
        if (op->waitCount++ < 60) return TZOBLMSG_ST_CONTINUE;
        op->waitCount = 0;
        op->retryCount = 0;
        op->dbg(5, "OBL ID \x8C\x9F\x8D\xF5\x8D\xC4\x92\xA7\x90\xED\n");
      }
      if (op->sessionId < 0) {
        if (++op->retryCount >= 61) {
          op->errorCode = op->sessionId;
          op->dbg(1, "OBL ID \x8C\x9F\x8D\xF5\x82\xCC\x82\xBD\x82\xDF\x82\xCC\x83\x5A\x83\x62\x83\x56\x83\x87\x83\x93\x8A\x4A\x90\xDD\x82\xC9\x8E\xB8\x94\x73\n");
          return TZOBLMSG_ST_NETERR;
        }
        op->sessionId = searchStart(op);
        return TZOBLMSG_ST_CONTINUE;
      }
      u64 id = 0;
      s32 hn = -1;
      int r = kvOrbilaneSearchOblIdCheck(op->sessionId, &id, &hn);
      if (r == 0) return TZOBLMSG_ST_CONTINUE;
      // The search has ended whatever its result, so the id is given up here for all the branches
      // that follow, and an abort during the pause has no session to close.
      op->sessionId = -1;
      if (r > 0) {
        op->dstMsgHandle.idInfo.oblID = id;
        op->dstMsgHandle.handleNameNumber = hn;
        const u8* b = reinterpret_cast<const u8*>(&op->dstMsgHandle.idInfo.oblID);
        op->dbg(5, "\x91\x8A\x8E\xE8\x82\xCCOBLID: %02x.%02x.%02x.%02x.%02x.%02x.%02x.%02x\n", b[0], b[1], b[2], b[3], b[4], b[5],
                b[6], b[7]);
        return TZOBLMSG_ST_NEXTSTEP;
      }
      // This code and the next one are final answers with their own status. They return before
      // loopCount is touched, because repeating the search is reserved for other errors.
      if (r == -5323) {
        op->errorCode = r;
        op->dbg(1, "OBL ID \x8C\x9F\x8D\xF5\x82\xC5\x83\x47\x83\x89\x81\x5B: \x82\xBB\x82\xF1\x82\xC8\x83\x6E\x83\x93\x83\x68\x83\x8B\x82\xCD\x82\xC8\x82\xA2\x83\x62\x83\x58\n");
        return TZOBLMSG_ST_NOHANDLE;
      }
      if (r == -7186) {
        op->errorCode = r;
        op->dbg(1, "OBL ID \x8C\x9F\x8D\xF5\x82\xC5\x83\x47\x83\x89\x81\x5B: \x83\x6E\x83\x93\x83\x68\x83\x8B\x96\xBC\x82\xC6\x82\xCC\x8A\xD6\x98\x41\x95\x74\x82\xAF\x82\xAA\x82\xC8\x82\xA2\x83\x62\x83\x58\n");
        return TZOBLMSG_ST_NOHANDLENAME;
      }
      // The first three failures each lead to another search and the fourth ends the step, so one
      // run makes at most four searches. Only the last error code is kept; the earlier ones appear
      // just in the debug output.
      if (++op->loopCount >= 4) {
        op->errorCode = r;
        op->dbg(1, "OBL ID \x82\xAA\x82\xA4\x82\xDC\x82\xAD\x8C\x9F\x8D\xF5\x82\xC5\x82\xAB\x82\xC8\x82\xA2\n");
        return TZOBLMSG_ST_NETERR;
      }
      op->dbg(1, "OBL ID \x8C\x9F\x8D\xF5\x82\xC5\x83\x47\x83\x89\x81\x5B <%d>: RETRY\n", r);
      op->waitCount = 1;
      op->retryCount = 0;
      op->sessionId = -1;
      return TZOBLMSG_ST_CONTINUE;
    }
    case TZPMSG_OP_ABORT:
      return sessionAbort(op, kvOrbilaneAbortSession);
    case TZPMSG_OP_CHECK:
      return TZOBLMSG_ST_BUSY;
  }
  return TZOBLMSG_ST_UNKNOWN;
}

TzOblMsg_STATUS _PMsg_AddFriend(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  switch (step) {
    case TZPMSG_OP_START:
      if (op->skipFriendReg) return TZOBLMSG_ST_CONTINUE;
      op->dbg(1, "\x83\x74\x83\x8C\x83\x93\x83\x68\x93\x6F\x98\x5E\x8A\x4A\x8E\x6E\n");
      // Needs the id and number that an earlier step put into the target handle. A refusal is
      // reported as too many friends, and no polling takes place.
      if (!gcFriendRegist(0, 0, op->dstMsgHandle.idInfo.oblID, op->dstMsgHandle.handleNameNumber,
                          reinterpret_cast<signed char*>(op->dstMsgHandle.handleName))) {
        op->dbg(1, "\x83\x74\x83\x8C\x83\x93\x83\x68\x93\x6F\x98\x5E\x8E\xB8\x94\x73\n");
        return TZOBLMSG_ST_TOOMANYFRIENDS;
      }
      op->retryCount = 0;
      op->waitCount = 0;
      op->loopCount = 0;
      return TZOBLMSG_ST_CONTINUE;
    case TZPMSG_OP_CONT: {
      if (op->skipFriendReg) {
        op->dbg(5, "\x83\x74\x83\x8C\x83\x93\x83\x68\x93\x6F\x98\x5E\x83\x58\x83\x4C\x83\x62\x83\x76\n");
        return TZOBLMSG_ST_NEXTSTEP;
      }
      // START only began the registration; its outcome arrives here over several calls: positive
      // is finished, negative is a network error, and zero means asking again at the next CONT.
      int r = gcFriendServUpdatePolling();
      if (r > 0) {
        op->dbg(3, "\x83\x74\x83\x8C\x83\x93\x83\x68\x93\x6F\x98\x5E\x8F\x49\x97\xB9\n");
        return TZOBLMSG_ST_NEXTSTEP;
      }
      if (r < 0) {
        op->dbg(1, "\x83\x74\x83\x8C\x83\x93\x83\x68\x93\x6F\x98\x5E\x8E\xB8\x94\x73\n");
        return TZOBLMSG_ST_NETERR;
      }
      return TZOBLMSG_ST_CONTINUE;
    }
    PMSG_COMMON(TZOBLMSG_ST_BUSY);
  }
}

// ---- new messages and sending -------------------------------------------------------------------

TzOblMsg_STATUS _PMsg_CreateMessage(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  switch (step) {
    case TZPMSG_OP_START:
      return TZOBLMSG_ST_CONTINUE;
    case TZPMSG_OP_CONT: {
      if (!op->pMsgHead) return TZOBLMSG_ST_SYSERR;
      op->dbg(3, "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57TYPE(%d)\x8D\xEC\x90\xAC\n", op->msgType);
      // The game character's name is the sender name, not the handle name.
      if (g_pNtSys) copyName(op->srcMsgHandle.handleName, selectedCharacterName());
      char summary[32];
      // One byte longer than the most that is copied, and cleared beforehand, so the text given to
      // GetMessageSummary always ends in a zero.
      char body[302] = {};
      // The summary reads the body's text part only (the title, its separator, the article).
      std::memcpy(body, op->pMsgBody, static_cast<std::size_t>(op->msgBodySize < 301 ? op->msgBodySize : 301));
      GetMessageSummary(summary, sizeof summary, body);
      // The header carries the full body size, not the shortened one. For a body of 500 bytes the
      // summary is made from the first 301, while the header still says 500.
      kvOrbilaneMessageCreateHeader(op->pMsgHead, op->msgType, op->srcMsgHandle.idInfo.oblID,
                                    op->dstMsgHandle.idInfo.oblID, op->srcMsgHandle.handleName, summary,
                                    op->srcMsgHandle.handleNameNumber, op->dstMsgHandle.handleNameNumber,
                                    kvOrbilaneGetCurrentContentsClass(), op->imgType,
                                    static_cast<u32>(op->msgBodySize));
      op->dbg(3, "\x92\xCA\x8F\xED\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x8D\xEC\x90\xAC\x8F\x49\x97\xB9\n");
      return TZOBLMSG_ST_NEXTSTEP;
    }
    PMSG_COMMON(TZOBLMSG_ST_SUCCESS);
  }
}

// Sets the message type to 1 and, if a second message area was prepared, makes that one the
// current message. The first area is released, and ownership of the second moves from msgArea2 to
// msgArea; without a second area the current message stays in place.
TzOblMsg_STATUS _PMsg_SetRequestMessageType(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  switch (step) {
    case TZPMSG_OP_START:
      return TZOBLMSG_ST_CONTINUE;
    case TZPMSG_OP_CONT:
      op->msgType = 1;
      if (op->msgArea2) {
        // The second area is held in locals and its members are cleared before freeMessageAreas
        // runs, so that this call no longer finds it in the operation. Freeing first would leave
        // the pointers assigned below pointing to released memory.
        void* second = op->msgArea2;
        u32 size2 = op->msgAreaSize2;
        kvOblMessageHeader* head2 = op->pMsgHead2;
        u8* body2 = op->pMsgBody2;
        s32 bodySize2 = op->msgBodySize2;
        op->msgArea2 = nullptr;
        op->pMsgHead2 = nullptr;
        op->pMsgBody2 = nullptr;
        op->msgAreaSize2 = 0;
        op->freeMessageAreas();
        op->msgArea = second;
        op->msgAreaSize = size2;
        op->pMsgHead = head2;
        op->pMsgBody = body2;
        op->msgBodySize = bodySize2;
      }
      return TZOBLMSG_ST_NEXTSTEP;
    PMSG_COMMON(TZOBLMSG_ST_SUCCESS);
  }
}

namespace {
// A step that stores or reads the current message in a box: START names the file.
using NameFn = int (*)(const kvOblMessageHeader*, char*);
// The name is derived from the current header each time and is not remembered from an earlier
// step. Steps that write, read and remove the same file therefore agree only while the header
// fields used for the name stay the same. Without a header, fileName is left empty.
void nameFile(TzMsg_MsgOperation* op, int box, NameFn fn) {
  boxDir(op, box);
  std::memset(op->fileName, 0, sizeof op->fileName);
  if (op->pMsgHead) fn(op->pMsgHead, op->fileName);
}

// The four boxes by directory number, file-name function and the name the debug lines give them.
struct Box {
  int number;
  NameFn name;
  const char* label;
};
constexpr Box kSendBox{5, kvOrbilaneGetMessageFileNameBeforeSend, "\x91\x97\x90\x4D\x94\xA0"};
constexpr Box kSentBox{6, kvOrbilaneGetMessageFileNameAfterSend, "\x91\x97\x90\x4D\x8D\xCF\x94\xA0"};
constexpr Box kUnreadBox{7, kvOrbilaneGetMessageFileNameBeforeRead, "\x96\xA2\x93\xC7\x94\xA0"};
constexpr Box kReadBox{8, kvOrbilaneGetMessageFileNameAfterRead, "\x8A\xF9\x93\xC7\x94\xA0"};

// WriteListed differs from Write only in passing 1 instead of 0 to fileWrite. Of the steps here
// only the one that stores a received message in the unread box uses it.
enum class BoxFile { Write, WriteListed, Read, Remove };

// One step on the current message's file in `box`: START names it and logs what is done.
TzOblMsg_STATUS boxFileStep(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step, const Box& box, BoxFile what) {
  // The directory and name are set at START only, and the later calls work on what the operation
  // holds, so dirName and fileName must not be changed until the step has ended.
  if (step == TZPMSG_OP_START) {
    nameFile(op, box.number, box.name);
    const char* action = what == BoxFile::Read     ? "\x93\xC7\x8D\x9E"
                         : what == BoxFile::Remove ? "\x8D\xED\x8F\x9C"
                                                   : "\x82\xC9\x95\xDB\x91\xB6";
    op->dbg(5, "%s[%s]%s..\n", box.label, op->fileName, action);
  }
  // Every step value is passed on, so ABORT and CHECK are also answered by the file functions and
  // not by a fixed status as in PMSG_COMMON.
  switch (what) {
    case BoxFile::Write: return op->fileWrite(step, 0);
    case BoxFile::WriteListed: return op->fileWrite(step, 1);
    case BoxFile::Read: return op->fileRead(step);
    case BoxFile::Remove: break;
  }
  return op->fileRemove(step);
}
}  // namespace

// Stores the outgoing message in box 5. _PMsg_RereadSendMessage reads that copy back and
// _PMsg_RemoveSendMessageFile deletes it.
TzOblMsg_STATUS _PMsg_SaveSendMessageFile(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return boxFileStep(op, step, kSendBox, BoxFile::Write);
}

namespace {
int sendStart(TzMsg_MsgOperation* op) { return kvOrbilaneMessageSend(op->pMsgHead, op->pMsgBody); }
}  // namespace

TzOblMsg_STATUS _PMsg_SendMessage(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  if (step != TZPMSG_OP_START && step != TZPMSG_OP_CONT) return sessionOther(op, step, kvOrbilaneMessageAbort);
  if (step == TZPMSG_OP_START) op->dbg(1, "\x91\x97\x90\x4D\x8F\x88\x97\x9D\x8A\x4A\x8E\x6E\n");
  int code = 0;
  const Sess s = sessionStep(op, step, sendStart, kvOrbilaneMessageSendCheck, {"\x91\x97\x90\x4D\x8F\x88\x97\x9D\x8F\x49\x97\xB9",
      "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x91\x97\x90\x4D\x82\xCC\x82\xBD\x82\xDF\x82\xCC\x83\x5A\x83\x62\x83\x56\x83\x87\x83\x93\x8A\x4A\x90\xDD\x82\xC9\x8E\xB8\x94\x73",
      "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x91\x97\x90\x4D\x82\xC9\x8E\xB8\x94\x73"}, &code);
  // Only a session that opened and then failed with -5343 gives the FRIEND status. The same number
  // as the result of opening a session remains a network error. In both cases errorCode holds the
  // code.
  return s == Sess::Failed && code == -5343 ? TZOBLMSG_ST_FRIEND : sessionStatus(s);
}

TzOblMsg_STATUS _PMsg_RereadSendMessage(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return boxFileStep(op, step, kSendBox, BoxFile::Read);
}

// Despite the name this only writes the message held in memory to box 6. The copy in box 5 stays
// until _PMsg_RemoveSendMessageFile deletes it.
TzOblMsg_STATUS _PMsg_MoveSendMessageFile(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return boxFileStep(op, step, kSentBox, BoxFile::Write);
}

TzOblMsg_STATUS _PMsg_RemoveSendMessageFile(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  // The count goes up although a file is removed: sendMsgCount stands for box 6, as
  // _PMsg_ScanSendMessageFile sets it, and the file removed here is the one in box 5. It is raised
  // at START so that the repeated CONT calls do not count the message again.
  if (step == TZPMSG_OP_START && op->pController) ++op->pController->sendMsgCount;
  return boxFileStep(op, step, kSendBox, BoxFile::Remove);
}

// ---- own status ---------------------------------------------------------------------------------

TzOblMsg_STATUS _PMsg_GetOblInfo(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  switch (step) {
    case TZPMSG_OP_START:
      return TZOBLMSG_ST_CONTINUE;
    case TZPMSG_OP_CONT: {
      op->dbg(1, "OBL\x83\x4C\x83\x83\x83\x89\x8F\xEE\x95\xF1\x8E\xE6\x93\xBE\x8A\x4A\x8E\x6E\n");
      // Set before the first exit, so after any failure the field holds -2 and not the slot of an
      // earlier run.
      op->activeCharacter = -2;
      const char* name = selectedCharacterName();
      if (!name || !*name) {
        op->dbg(3, "TzVm\x83\x4C\x83\x83\x83\x89\x96\xBC\x96\xA2\x90\xDD\x92\xE8\n");
        return TZOBLMSG_ST_NOACTHNDL;
      }
      const u16 cls = kvOrbilaneGetCurrentContentsClass();
      // Goes through 64 character slots. A slot that cannot be read, is not valid or belongs to
      // another contents class is passed over; it does not end the search.
      for (int i = 0; i < 64; ++i) {
        kvOblCharacter c{};
        if (kvOrbilaneGetCharacterInfo(i, &c) < 0 || !c.Primitive.bValid || c.Primitive.ContentsClass != cls)
          continue;
        // The comparison stops after 16 bytes, so a stored name that fills its field without a
        // terminator can still be compared.
        if (strncmp(c.Primitive.Name, name, 16) != 0) continue;
        // The first slot with the right name decides. If no handle is attached to it the step
        // fails at once, and later slots are not tried.
        if (!c.bAttached) {
          op->dbg(3, "\x8A\x59\x93\x96OBL\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x83\x6E\x83\x93\x83\x68\x83\x8B\x96\xBC\x82\xC8\x82\xB5<%s>\n", name);
          return TZOBLMSG_ST_NOACTHNDL;
        }
        op->activeCharacter = i;
        op->handleNumber = c.HandleNumber;
        op->dbg(3, "OBL\x83\x4C\x83\x83\x83\x89:%d, \x83\x6E\x83\x93\x83\x68\x83\x8B:%d\n", op->activeCharacter, op->handleNumber);
        return TZOBLMSG_ST_NEXTSTEP;
      }
      op->dbg(3, "\x8A\x59\x93\x96OBL\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x82\xC8\x82\xB5<%s>\n", name);
      return TZOBLMSG_ST_NOACTHNDL;
    }
    PMSG_COMMON(TZOBLMSG_ST_BUSY);
  }
}

namespace {
int statusStart(TzMsg_MsgOperation* op) {
  // Uses the slot and handle number that _PMsg_GetOblInfo stores, so that step has to succeed
  // before this one starts.
  return kvOrbilaneChangeMyStatus(op->handleNumber, op->activeCharacter, op->onlineMessage, 0, op->friendAuth,
                                  kvOrbilaneGetCurrentContentsClass());
}
}  // namespace

TzOblMsg_STATUS _PMsg_SetOblStatus(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  if (step != TZPMSG_OP_START && step != TZPMSG_OP_CONT) return sessionOther(op, step, kvOrbilaneMessageAbort);
  if (step == TZPMSG_OP_START) op->dbg(1, "OBL\x83\x58\x83\x65\x81\x5B\x83\x5E\x83\x58\x90\xDD\x92\xE8\x8A\x4A\x8E\x6E\n");
  return sessionStatus(sessionStep(op, step, statusStart, kvOrbilaneChangeMyStatusCheck, {"\x83\x58\x83\x65\x81\x5B\x83\x5E\x83\x58\x90\xDD\x92\xE8\x8F\x49\x97\xB9",
      "\x83\x58\x83\x65\x81\x5B\x83\x5E\x83\x58\x90\xDD\x92\xE8\x82\xCC\x82\xBD\x82\xDF\x82\xCC\x83\x5A\x83\x62\x83\x56\x83\x87\x83\x93\x8A\x4A\x90\xDD\x82\xC9\x8E\xB8\x94\x73",
      "\x83\x58\x83\x65\x81\x5B\x83\x5E\x83\x58\x90\xDD\x92\xE8\x82\xC9\x8E\xB8\x94\x73"}));
}

// ---- scans and limits ---------------------------------------------------------------------------

namespace {
using Counter = u16 TzPMsg_Ctrl::*;

// Counts the messages of one box and puts the results into the controller's counters chosen by the
// member pointers. The operation's own totals are reset at START and collected across the calls of
// scanMessageFile.
TzOblMsg_STATUS scanBox(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step, int box, Counter count, Counter system) {
  if (step == TZPMSG_OP_START) {
    boxDir(op, box);
    op->scanCount = op->scanSystem = 0;
    op->scanAbort = 0;
    op->dbg(3, "SCAN: <%s>\n", op->dirName);
  }
  TzOblMsg_STATUS st = op->scanMessageFile(step);
  // The controller is updated only when the scan reached its end without scanAbort. A scan that
  // was broken off holds a partial total, and the previous counters are kept instead.
  if (st == TZOBLMSG_ST_NEXTSTEP && !op->scanAbort && op->pController) {
    op->pController->*count = op->scanCount;
    // Only the unread box passes a second counter; the others pass null, and their system total is
    // dropped.
    if (system) op->pController->*system = op->scanSystem;
  }
  return st;
}

// Brings a box back towards its limit by deleting files that checkMessageLimit listed in
// msgLimTbl. The controller's counter serves only to decide whether looking is worthwhile; how
// many files go is worked out from msgLimCnt, gathered during the pass itself. The path function
// must be the one the box's files were named with, or the names built here would not match them.
TzOblMsg_STATUS limitBox(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step, int box, Counter count, NameFn path) {
  if (step == TZPMSG_OP_START) {
    // At or below the limit the step is finished within START, without opening the directory. The
    // same happens when there is no controller.
    if (!op->pController || op->pController->*count <= kPMsgBoxLimit) return TZOBLMSG_ST_NEXTSTEP;
    op->msgLimCnt = 0;
    op->msgLimTblNum = 0;
    boxDir(op, box);
  }
  TzOblMsg_STATUS st = op->checkMessageLimit(step);
  if (st == TZOBLMSG_ST_NEXTSTEP && op->msgLimCnt > kPMsgBoxLimit && op->pController) {
    // The excess is capped twice, by four and by the number of headers in the table. With six
    // files too many, 6 becomes 4; if the table holds only three headers, 3 are removed. What is
    // left over has to wait for another run of the step.
    int retire = op->msgLimCnt - kPMsgBoxLimit;
    if (retire > 4) retire = 4;
    if (retire > op->msgLimTblNum) retire = op->msgLimTblNum;
    TzPMsg_Ctrl* c = op->pController;
    for (int i = 0; i < retire; ++i) {
      const kvOblMessageHeader& h = op->msgLimTbl[i];
      std::memset(op->fileName, 0, sizeof op->fileName);
      path(&h, op->fileName);
      // The counters are unsigned 16-bit values, so lowering one at 0 would turn it into 65535.
      // The test matters because the counter may differ from what the directory pass found.
      if (c->*count > 0) --(c->*count);
      // Messages of type 30 in the unread box are counted twice, in unreadMsgCount and in
      // systemMsgCount, so both have to go down.
      if (box == 7 && h.Type == 30 && c->systemMsgCount > 0) --c->systemMsgCount;
      // Retired at once: the step must not wait across frames for each of up to four files.
      if (g_vmFileManager) g_vmFileManager->removeSysFileNow(TzMsgFilePathConv(op->fileName));
    }
  }
  return st;
}
}  // namespace

TzOblMsg_STATUS _PMsg_ScanRecvMessageFile(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return scanBox(op, step, 7, &TzPMsg_Ctrl::unreadMsgCount, &TzPMsg_Ctrl::systemMsgCount);
}
TzOblMsg_STATUS _PMsg_ScanReadMessageFile(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return scanBox(op, step, 8, &TzPMsg_Ctrl::readMsgCount, nullptr);
}
TzOblMsg_STATUS _PMsg_ScanSendMessageFile(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return scanBox(op, step, 6, &TzPMsg_Ctrl::sendMsgCount, nullptr);
}
TzOblMsg_STATUS _PMsg_CheckLimOnUnreadFolder(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return limitBox(op, step, 7, &TzPMsg_Ctrl::unreadMsgCount, kvOrbilaneGetMessageFileNameBeforeRead);
}
TzOblMsg_STATUS _PMsg_CheckLimOnReadFolder(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return limitBox(op, step, 8, &TzPMsg_Ctrl::readMsgCount, kvOrbilaneGetMessageFileNameAfterRead);
}
TzOblMsg_STATUS _PMsg_CheckLimOnSendFolder(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return limitBox(op, step, 6, &TzPMsg_Ctrl::sendMsgCount, kvOrbilaneGetMessageFileNameAfterSend);
}

TzOblMsg_STATUS _PMsg_SetMessageLimitChecker(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  switch (step) {
    case TZPMSG_OP_START:
      op->dbg(1, "OBL\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x8F\xE3\x8C\xC0\x83\x60\x83\x46\x83\x62\x83\x4E\n");
      return TZOBLMSG_ST_CONTINUE;
    case TZPMSG_OP_CONT:
      if (op->pController) op->pController->SetMessageLimitChecker();
      op->dbg(3, "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x8F\xE3\x8C\xC0\x83\x60\x83\x46\x83\x62\x83\x4E\x90\xDD\x92\xE8\x8F\x49\x97\xB9\n");
      return TZOBLMSG_ST_NEXTSTEP;
    PMSG_COMMON(TZOBLMSG_ST_BUSY);
  }
}

// ---- listing, receiving, deleting ---------------------------------------------------------------

namespace {
// Asks for at most 16 headers, the same number that _PMsg_CheckMessage copies out of the buffer.
int listStart(TzMsg_MsgOperation* op) { return kvOrbilaneMessageList(op->filePar.msgHdr, 16); }
int recvStart(TzMsg_MsgOperation* op) { return kvOrbilaneMessageRecv(op->pMsgHead, op->pMsgBody); }
int deleteStart(TzMsg_MsgOperation* op) { return kvOrbilaneMessageDelete(op->pMsgHead); }

// Ends a message check after success and failure alike, so that the receive handler is installed
// again in each case, provided eventHandlerStat is positive. It always returns the next step,
// which means a failed check does not fail the operation.
TzOblMsg_STATUS rearmed(TzMsg_MsgOperation* op) {
  if (op->pController && op->pController->eventHandlerStat > 0) {
    kvOrbilaneSetEventHandler(TzPMsg_Ctrl::_OblMsgRecvHandler);
    kvOblSetOnlineAvailableFlag(1);
    op->dbg(1, "\x83\x43\x83\x78\x83\x93\x83\x67\x83\x6E\x83\x93\x83\x68\x83\x89\x90\xDD\x92\xE8\n");
  }
  return TZOBLMSG_ST_NEXTSTEP;
}
}  // namespace

TzOblMsg_STATUS _PMsg_CheckMessage(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  switch (step) {
    case TZPMSG_OP_START:
    case TZPMSG_OP_CONT: {
      if (step == TZPMSG_OP_START) {
        op->dbg(1, "OBL MSG CHECK\n");
        // Entries that the service does not fill stay zero and do not carry headers from an
        // earlier use into the validity test below.
        std::memset(op->filePar.msgHdr, 0, sizeof op->filePar.msgHdr);
      }
      int code = 0;
      switch (sessionRun(op, step, listStart, kvOrbilaneMessageListCheck, &code)) {
        case Sess::Wait:
          return TZOBLMSG_ST_CONTINUE;
        case Sess::Done: {
          // Copied out first: each receive that starts takes a pool record, perhaps this one's
          // neighbours, never this one (it is busy).
          kvOblMessageHeader list[16];
          std::memcpy(list, op->filePar.msgHdr, sizeof list);
          for (auto& h : list)
            if (kvOrbilaneMessageIsValid(&h) && op->pController) op->pController->StartRecvProc(&h);
          op->dbg(1, "OBL MSG CHECK: DONE\n");
          return rearmed(op);
        }
        case Sess::NoSession:
          // As rearmed hides the failure from the returned status, this code and the debug line
          // are what remain of it.
          op->errorCode = code;
          op->dbg(1, "OBL MSG CHECK \x83\x5A\x83\x62\x83\x56\x83\x87\x83\x93\x8A\x4A\x90\xDD\x82\xC9\x8E\xB8\x94\x73\n");
          return rearmed(op);
        case Sess::Failed:
          op->errorCode = code;
          op->dbg(1, "OBL MSG CHECK \x8E\xB8\x94\x73(%d)\n", code);
          return rearmed(op);
      }
      return TZOBLMSG_ST_CONTINUE;
    }
    case TZPMSG_OP_ABORT:
      return sessionAbort(op, kvOrbilaneMessageAbort);
    case TZPMSG_OP_CHECK:
      return TZOBLMSG_ST_BUSY;
  }
  return TZOBLMSG_ST_UNKNOWN;
}

TzOblMsg_STATUS _PMsg_RecvMessage(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  if (step != TZPMSG_OP_START && step != TZPMSG_OP_CONT) return sessionOther(op, step, kvOrbilaneMessageAbort);
  // Tested before anything else because the debug line, the start of the receive and the friend
  // flags all read through this pointer.
  if (!op->pMsgHead) return TZOBLMSG_ST_SYSERR;
  if (step == TZPMSG_OP_START) op->dbg(1, "\x8E\xF3\x90\x4D\x8F\x88\x97\x9D\x8A\x4A\x8E\x6E..(SIZE:%d)\n", op->pMsgHead->Length);
  // -5326 (nothing to receive) ends the receive with no error code.
  const Sess s = sessionStep(op, step, recvStart, kvOrbilaneMessageRecvCheck, {"\x8E\xF3\x90\x4D\x8F\x88\x97\x9D\x8F\x49\x97\xB9",
      "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x8E\xF3\x90\x4D\x82\xCC\x82\xBD\x82\xDF\x82\xCC\x83\x5A\x83\x62\x83\x56\x83\x87\x83\x93\x8A\x4A\x90\xDD\x82\xC9\x8E\xB8\x94\x73",
      "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x8E\xF3\x90\x4D\x82\xC9\x8E\xB8\x94\x73"}, nullptr, -5326);
  // The flags are set as soon as the message has arrived in memory, without waiting for it to be
  // stored in the unread box.
  if (s == Sess::Done) flagFriends(*op->pMsgHead);
  // A receive that ended with -5326 still comes out as a network error here. The difference is
  // that errorCode was not overwritten, so the two have to be read together.
  return sessionStatus(s);
}

TzOblMsg_STATUS _PMsg_SaveRecvMessageCheck(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  switch (step) {
    case TZPMSG_OP_START:
      return TZOBLMSG_ST_CONTINUE;
    case TZPMSG_OP_CONT:
      if (!op->pMsgHead) return TZOBLMSG_ST_SYSERR;
      op->dbg(5, "\x96\xA2\x93\xC7\x94\xA0[%s]\x83\x60\x83\x46\x83\x62\x83\x4E..\n", op->fileName);
      // Only prepares the amounts; _PMsg_IncRecvMessage adds them to the controller later. A
      // message of type 30 gives 1 and 1 and so raises all four counters there, any other type
      // gives 1 and 0 and raises only the received and unread ones.
      op->incCount = 1;
      op->incSystem = op->pMsgHead->Type == 30 ? 1 : 0;
      return TZOBLMSG_ST_NEXTSTEP;
    PMSG_COMMON(TZOBLMSG_ST_SUCCESS);
  }
}

TzOblMsg_STATUS _PMsg_SaveRecvMessageFile(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return boxFileStep(op, step, kUnreadBox, BoxFile::WriteListed);
}

// Deletes the message named by the current header through a session, as sending does. The box
// files have steps of their own built on boxFileStep.
TzOblMsg_STATUS _PMsg_DeleteMessage(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  if (step != TZPMSG_OP_START && step != TZPMSG_OP_CONT) return sessionOther(op, step, kvOrbilaneMessageAbort);
  if (step == TZPMSG_OP_START) op->dbg(1, "\x8D\xED\x8F\x9C\x8F\x88\x97\x9D\x8A\x4A\x8E\x6E..\n");
  return sessionStatus(sessionStep(op, step, deleteStart, kvOrbilaneMessageDeleteCheck, {"\x8D\xED\x8F\x9C\x8A\xAE\x97\xB9..",
      "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x8D\xED\x8F\x9C\x82\xCC\x82\xBD\x82\xDF\x82\xCC\x83\x5A\x83\x62\x83\x56\x83\x87\x83\x93\x8A\x4A\x90\xDD\x82\xC9\x8E\xB8\x94\x73",
      "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x8D\xED\x8F\x9C\x82\xC9\x8E\xB8\x94\x73"}));
}

TzOblMsg_STATUS _PMsg_IncRecvMessage(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  switch (step) {
    case TZPMSG_OP_START:
      return TZOBLMSG_ST_CONTINUE;
    case TZPMSG_OP_CONT:
      if (TzPMsg_Ctrl* c = op->pController) {
        // recvMsgCount and recvSysMsgCount only grow in the steps here, while unreadMsgCount and
        // systemMsgCount are also lowered and are set afresh by the scan of box 7.
        c->recvMsgCount = static_cast<u16>(c->recvMsgCount + op->incCount);
        c->unreadMsgCount = static_cast<u16>(c->unreadMsgCount + op->incCount);
        c->systemMsgCount = static_cast<u16>(c->systemMsgCount + op->incSystem);
        c->recvSysMsgCount = static_cast<u16>(c->recvSysMsgCount + op->incSystem);
        op->dbg(1, "\x83\x4A\x83\x45\x83\x93\x83\x5E\x8D\x58\x90\x56..%d\n", c->unreadMsgCount);
      }
      return TZOBLMSG_ST_NEXTSTEP;
    PMSG_COMMON(TZOBLMSG_ST_BUSY);
  }
}

TzOblMsg_STATUS _PMsg_DecUnreadMessage(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  switch (step) {
    case TZPMSG_OP_START:
      return TZOBLMSG_ST_CONTINUE;
    case TZPMSG_OP_CONT:
      if (TzPMsg_Ctrl* c = op->pController) {
        // Lowers the unread counter alone, and not below 0. The system and read counters for the
        // same message are handled in _PMsg_RemoveUnreadMessageFile.
        if (c->unreadMsgCount > 0) --c->unreadMsgCount;
        op->dbg(1, "\x83\x4A\x83\x45\x83\x93\x83\x5E\x8D\x58\x90\x56..%d\n", c->unreadMsgCount);
      }
      return TZOBLMSG_ST_NEXTSTEP;
    PMSG_COMMON(TZOBLMSG_ST_BUSY);
  }
}

// ---- stored messages ----------------------------------------------------------------------------

namespace {
// Looks through the unread box for targetMsgId, taking one directory entry per call, so a large
// box is spread over many calls. The header is decoded from the file name, and no file has to be
// opened to compare it. With withBody the areas for the message are allocated, otherwise only the
// header is copied into the existing one.
TzOblMsg_STATUS search(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step, bool withBody) {
  if (step == TZPMSG_OP_START) {
    boxDir(op, 7);
    op->dbg(3, "SCAN DIR <%s>\n", op->dirName);
  }
  signed char* name = nullptr;
  TzOblMsg_STATUS st = op->getDirEntry(step, &name);
  // For the directory reader the next step means that there are no more names, which for a search
  // means that the message was not found. Statuses other than a delivered name are passed on
  // unchanged.
  if (st == TZOBLMSG_ST_NEXTSTEP) return TZOBLMSG_ST_NOMESSAGE;
  if (st != TZOBLMSG_ST_GETFILENAME) return st;
  kvOblMessageHeader h{};
  // A file whose name cannot be decoded is passed over and the search continues with the next
  // call.
  if (!decodeName(reinterpret_cast<char*>(name), &h)) return TZOBLMSG_ST_CONTINUE;
  char sender[17] = {};
  std::memcpy(sender, h.SenderName, 16);
  op->dbg(3, "FROM <%s>(%lu)\n", sender, static_cast<unsigned long>(h.MessageId));
  if (h.MessageId != op->targetMsgId.Code) return TZOBLMSG_ST_CONTINUE;
  // A targetOblId of 0 accepts any sender; otherwise the sender must match in addition to the
  // message id.
  if (op->targetOblId != 0 && h.SenderOblId != op->targetOblId) return TZOBLMSG_ST_CONTINUE;
  // The match was found before the end of the directory, so the reading still in progress has to
  // be given up explicitly.
  op->getDirEntry(TZPMSG_OP_ABORT, nullptr);
  if (withBody) {
    // The area is sized from the header just decoded, so this has to happen before a step that
    // reads the file into the operation.
    if (!op->allocateReceiveArea(h)) return TZOBLMSG_ST_SYSERR;
    op->imgType = static_cast<u8>(h.DataType);
    return TZOBLMSG_ST_NEXTSTEP;
  }
  if (!op->pMsgHead) return TZOBLMSG_ST_SYSERR;
  *op->pMsgHead = h;
  return TZOBLMSG_ST_NEXTSTEP;
}
}  // namespace

TzOblMsg_STATUS _PMsg_SearchMessage(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return search(op, step, true);
}

TzOblMsg_STATUS _PMsg_SearchMessageHeader(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return search(op, step, false);
}

TzOblMsg_STATUS _PMsg_ReadMessageFile(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return boxFileStep(op, step, kUnreadBox, BoxFile::Read);
}

// Writes the message to box 8 and leaves the file in box 7 alone. The counters do not change here
// but when the unread copy is removed.
TzOblMsg_STATUS _PMsg_SaveReadMessageFile(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  return boxFileStep(op, step, kReadBox, BoxFile::Write);
}

// The second half of moving a message from unread to read. At START the read counter goes up and,
// for type 30, the system counter goes down, both before the removal has finished. unreadMsgCount
// is not changed here; _PMsg_DecUnreadMessage does that.
TzOblMsg_STATUS _PMsg_RemoveUnreadMessageFile(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  if (step == TZPMSG_OP_START) {
    if (TzPMsg_Ctrl* c = op->pController) {
      ++c->readMsgCount;
      if (op->pMsgHead && op->pMsgHead->Type == 30 && c->systemMsgCount > 0) --c->systemMsgCount;
    }
  }
  return boxFileStep(op, step, kUnreadBox, BoxFile::Remove);
}

TzOblMsg_STATUS _PMsg_CheckFriendMessage(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  if (step == TZPMSG_OP_START) {
    boxDir(op, 7);
    op->dbg(3, "SCAN DIR <%s>\n", op->dirName);
    // All flags are cleared before the first name is read, so that afterwards a flag stands for a
    // message found in the unread box and not for one that has since been read.
    for (int i = 0; i < gcFrinedNumGet(); ++i)
      if (tagFriendInfo* f = gcFriendRefGet(static_cast<short>(i))) gcFriendSttsFlgMsgClear(f);
  }
  // Takes up to ten names per call to get through the box faster than search does without holding
  // up a frame for all of it. If each read delivers a name at once, 23 files take three calls:
  // ten, ten, then three and the end of the directory.
  for (int taken = 0;;) {
    signed char* name = nullptr;
    TzOblMsg_STATUS st = op->getDirEntry(step, &name);
    if (st != TZOBLMSG_ST_GETFILENAME) return st;
    // Only the first read of the call may be a START. Without this change the loop would begin the
    // directory again each time and keep getting its start.
    step = TZPMSG_OP_CONT;
    kvOblMessageHeader h{};
    if (decodeName(reinterpret_cast<char*>(name), &h)) flagFriends(h);
    // Names that could not be decoded count as well, so the limit holds for the work done and not
    // for the messages found.
    if (++taken == 10) return TZOBLMSG_ST_CONTINUE;
  }
}

// On entry pMsgHead holds the message being answered, on exit the header of the reply in the same
// memory. In between, the step chooses the name to show for the receiver, builds the header in one
// of two ways and sets both handles from the result.
TzOblMsg_STATUS _PMsg_CreateReplyMessage(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step) {
  switch (step) {
    case TZPMSG_OP_START:
      return TZOBLMSG_ST_CONTINUE;
    case TZPMSG_OP_CONT: {
      if (!op->pMsgHead) return TZOBLMSG_ST_SYSERR;
      // A copy is needed because the header is overwritten below, while the lookups and the new
      // header still need the ids and numbers of the answered message.
      kvOblMessageHeader answered = *op->pMsgHead;
      char to[16];
      // Starting value for the receiver's name: the one set in the operation if there is one,
      // otherwise the sender name in the message. Either is replaced if the sender turns up in one
      // of the two lists below.
      if (op->msgFriendName[0])
        copyName(to, op->msgFriendName);
      else {
        char s[17] = {};
        std::memcpy(s, answered.SenderName, 16);
        copyName(to, s);
      }
      kvOblFriend f{};
      for (int i = 0; i < 100; ++i)
        if (kvOrbilaneGetBlackInfo(i, &f) >= 0 && f.HandleNamePrimitive.bValid && f.OblId == answered.SenderOblId &&
            f.HandleNamePrimitive.Num == answered.SenderHandleNumber) {
          copyName(to, f.HandleNamePrimitive.Name);
          break;
        }
      // Runs after the black list, so its name wins: a sender found in both lists gets the name
      // from the friend list. Id and handle number must both match, as in friendMatches.
      for (int i = 0; i < 200; ++i)
        if (kvOrbilaneGetFriendInfo(i, &f) >= 0 && f.HandleNamePrimitive.bValid && f.OblId == answered.SenderOblId &&
            f.HandleNamePrimitive.Num == answered.SenderHandleNumber) {
          copyName(to, f.HandleNamePrimitive.Name);
          break;
        }
      std::memset(op->msgReceiverName, 0, sizeof op->msgReceiverName);
      // These two types keep the existing header and exchange its two sides; only type, data type
      // and length are set anew. msgReceiverName stays empty in this case.
      if (op->msgType == 9 || op->msgType == 10) {
        kvOrbilaneSwapSenderAndReceiver(op->pMsgHead);
        // The type is cut to five bits and the data type below to seven. Types 9 and 10 pass
        // unchanged, while an imgType of 130 would be stored as 2.
        op->pMsgHead->Type = static_cast<u16>(op->msgType & 31);
        op->pMsgHead->DataType = static_cast<u16>(op->imgType & 127);
        op->pMsgHead->Length = op->msgBodySize;
      } else {
        kvOblHandleName hn{};
        if (kvOrbilaneGetHandleNameInfo(answered.ReceiverHandleNumber, &hn) >= 0 && hn.Primitive.bValid)
          copyName(op->msgReceiverName, hn.Primitive.Name);
        // Takes precedence over the handle name looked up just before, which therefore remains
        // only when there is no system object.
        if (g_pNtSys) copyName(op->msgReceiverName, selectedCharacterName());
        char summary[32];
        char body[302] = {};
        std::memcpy(body, op->pMsgBody, static_cast<std::size_t>(op->msgBodySize < 301 ? op->msgBodySize : 301));
        GetMessageSummary(summary, sizeof summary, body);
        // Sender and receiver of the answered message change places: its receiver id and number go
        // in as the sender of the reply, its sender id and number as the receiver.
        kvOrbilaneMessageCreateHeader(op->pMsgHead, op->msgType, answered.ReceiverOblId, answered.SenderOblId,
                                      op->msgReceiverName, summary, answered.ReceiverHandleNumber,
                                      answered.SenderHandleNumber, kvOrbilaneGetCurrentContentsClass(), op->imgType,
                                      static_cast<u32>(op->msgBodySize));
      }
      // Both handles are filled from the finished header, so the same lines serve the swapped and
      // the newly created one.
      const kvOblMessageHeader& now = *op->pMsgHead;
      op->srcMsgHandle.idInfo.oblID = now.SenderOblId;
      char s[17] = {};
      std::memcpy(s, now.SenderName, 16);
      copyName(op->srcMsgHandle.handleName, s);
      op->srcMsgHandle.handleNameNumber = now.SenderHandleNumber;
      op->dstMsgHandle.idInfo.oblID = now.ReceiverOblId;
      // The receiver's name comes from the choice made above and not from the header, so the name
      // from the friend list is kept. Copying all 16 bytes is fine because copyName has filled the
      // whole of the buffer.
      std::memcpy(op->dstMsgHandle.handleName, to, 16);
      op->dstMsgHandle.handleNameNumber = now.ReceiverHandleNumber;
      op->dbg(3, "\x97\x46\x92\x42\x89\x9E\x93\x9A\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x8D\xEC\x90\xAC\x8F\x49\x97\xB9\n");
      return TZOBLMSG_ST_NEXTSTEP;
    }
    PMSG_COMMON(TZOBLMSG_ST_SUCCESS);
  }
}

}  // namespace pmsg
