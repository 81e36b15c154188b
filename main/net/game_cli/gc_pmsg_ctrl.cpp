// The platform message controller: its records, the frame step, pause, restart and
// termination, the notices of new messages, the counters and the C entry points.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_friend.h"
#include "main/net/game_cli/gc_pmsg.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/platform/mail/mail.h"
#include "main/platform/sys/sys.h"

// Steps the platform message service once per frame over a set of operation records: msgOperation,
// sendOperation and a pool list that grows on demand. A request claims a record with a non-zero
// opID, and DoProc lends the turn, activeOperation, to one record until its opID is 0 again.
// DoInit leaves the controller paused, DoRestart lets it run and starts the unread count, and
// DoPause and DoTerm wind it down. The C functions at the end reach the one static controller
// through pOblMessageCtrl, which is null while the service is stopped.
TzPMsg_Ctrl TzPMsg_Ctrl::gOblMessageCtrl;
TzPMsg_Ctrl* TzPMsg_Ctrl::pOblMessageCtrl = nullptr;

// Prints when DbgLevel is at least the given level, so with the initial DbgLevel of 0 a level 1
// line stays silent. vsnprintf cuts the text at 1023 characters.
void TzPMsg_Ctrl::dbg(int level, const char* fmt, ...) const {
  if (DbgLevel < level) return;
  char line[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  gcZoneGetHooks().LogPrint(line);
}

// Skips 0 on wrap-around, because an opID of 0 marks a free record: after 65535 the next id is 1.
u16 TzPMsg_Ctrl::nextOpID() {
  if (++curOpID == 0) curOpID = 1;
  return curOpID;
}

// Tells pool records from sendOperation and msgOperation, which are never linked into this list.
// DoProc and DoPause abort the active record early only if it is found here.
bool TzPMsg_Ctrl::isPoolRecord(const TzMsg_MsgOperation* op) const {
  for (const TzMsg_MsgOperation* p = recvOperationList; p; p = p->pNext)
    if (p == op) return true;
  return false;
}

// Finds a free record or adds one, without claiming it. A reused record still has opID 0 on
// return, so the caller must start an operation on it before asking for another, or it gets the
// same one again. Returns null once kPMsgPoolMax records exist and all are in use.
TzMsg_MsgOperation* TzPMsg_Ctrl::takePoolRecord(bool* reused) {
  for (TzMsg_MsgOperation* p = recvOperationList; p; p = p->pNext)
    if (p->opID == 0) {
      if (reused) *reused = true;
      return p;
    }
  if (recvOperationCount >= kPMsgPoolMax) return nullptr;
  auto* op = new TzMsg_MsgOperation;
  // New records go in at the head, so DoProc's walk meets the youngest record first.
  op->pNext = recvOperationList;
  recvOperationList = op;
  ++recvOperationCount;
  if (reused) *reused = false;
  return op;
}

// Unlike takePoolRecord, this claims the record at once by giving it an id, so no later search can
// hand it out again.
TzMsg_MsgOperation* TzPMsg_Ctrl::allocRecvOperation() {
  TzMsg_MsgOperation* op = takePoolRecord(nullptr);
  if (op) op->opID = nextOpID();
  return op;
}

// ---- lifecycle ----------------------------------------------------------------------------------

int TzPMsg_Ctrl::DoInit() {
  DbgAuto = 1;
  DbgLevel = 0;
  DbgMsgCnt = 0;
  termTimeout = 0;
  unreadMsgCount = recvMsgCount = recvMailCount = systemMsgCount = recvSysMsgCount = readMsgCount = sendMsgCount = 0;
  // Dropped before the deletes, so that the DoPause below cannot reach a freed record through it.
  activeOperation = nullptr;
  delete sendOperation;
  delete msgOperation;
  delete recvOperationList;
  sendOperation = msgOperation = recvOperationList = nullptr;
  recvOperationCount = 0;
  skipMessageCount = 0;
  runProcProcess = 0;
  // Runs while all record pointers are null, so it only takes the player's online flag down,
  // detaches the event handler and resets the state. The two fixed records are created after it.
  DoPause();
  sendOperation = new TzMsg_MsgOperation;
  msgOperation = new TzMsg_MsgOperation;
  DbgSearchLoopCount = DbgSearchLoopStep = DbgSearchLoopLimit = DbgSearchLoopBusy = DbgSearchLoopUser = 0;
  DbgSendLoopCount = DbgSendLoopStep = DbgSendLoopLimit = DbgSendLoopBusy = 0;
  return 1;
}

// Lets DoProc hand out turns again, then does the start-up work once per pause: eventHandlerStat
// stays 1 until DoPause clears it, so a second call only raises runProcProcess. Always returns 1,
// also when the start-up work is skipped.
int TzPMsg_Ctrl::DoRestart(char startStoreMsgCount) {
  ++runProcProcess;
  termTimeout = 0;
  // The start-up work needs DbgAuto set, no start since the last pause, and a message service
  // status of 1. A call made too early can simply be repeated, since eventHandlerStat is still 0.
  if (!DbgAuto || eventHandlerStat != 0 || kvOblconGetMessageServiceStat() != 1) return 1;
  eventHandlerStat = 1;
  if (!sendOperation) sendOperation = new TzMsg_MsgOperation;
  if (!msgOperation) msgOperation = new TzMsg_MsgOperation;
  // The friends' message flags are cleared only before the first finished count. That scan sets
  // them again, whereas later scans stop counting and would leave them empty.
  if (skipMessageCount == 0)
    for (int i = 0; i < gcFrinedNumGet(); ++i)
      if (tagFriendInfo* f = gcFriendRefGet(static_cast<short>(i))) gcFriendSttsFlgMsgClear(f);
  s32 mails = 0;
  // The platform's own mail total replaces the counter; _OblMsgRecvHandler adds later arrivals to
  // it. A failed query keeps the old value.
  if (kvOrbilaneMailGetOBLReceivedNumber(&mails) == 0) recvMailCount = static_cast<u16>(mails);
  if (startStoreMsgCount) {
    // Taken before the scan starts, because the scan's end raises skipMessageCount. The two
    // background scans below depend on the value from before.
    const u8 s = skipMessageCount;
    // The total is cleared only when the scan was accepted and no count has finished yet, so a
    // refused scan or a later restart keeps the known number.
    if (ScanMessage(0, -1, _CountUnreadMessageCB, this) == TZOBLMSG_ST_SUCCESS && skipMessageCount == 0)
      unreadMsgCount = 0;
    if (s == 0) {
      if (ScanReadMessage_BG(0, -1, nullptr, nullptr) != TZOBLMSG_ST_SUCCESS) dbg(1, "ReadMsgCNT \x8B\x4E\x93\xAE\x82\xC5\x82\xAB\x82\xB8<1>\n");
      if (ScanSendMessage_BG(0, -1, nullptr, nullptr) != TZOBLMSG_ST_SUCCESS) dbg(1, "SendMsgCNT \x8B\x4E\x93\xAE\x82\xC5\x82\xAB\x82\xB8<1>\n");
    }
  }
  return 1;
}

// Receives the messages of DoRestart's scan one by one, then its end. Counts each message and
// flags the friend who sent it; at the end it marks the count as done and starts the check
// operation on a pool record.
int TzPMsg_Ctrl::_CountUnreadMessageCB(void* cbData, unsigned short, TzOblMsg_STATUS status, unsigned short,
                                       TzOblMsg_MsgStruct* msg) {
  auto* c = static_cast<TzPMsg_Ctrl*>(cbData);
  if (!c) return 1;
  if (status == TZOBLMSG_ST_SUCCESS && msg && msg->pHead) {
    // A count has already finished, so this scan must not add the same messages again. Returning 0
    // here differs from the 1 of every other path.
    if (c->skipMessageCount > 0) return 0;
    ++c->unreadMsgCount;
    const kvOblMessageHeader& h = *msg->pHead;
    for (int i = 0; i < gcFrinedNumGet(); ++i) {
      tagFriendInfo* f = gcFriendRefGet(static_cast<short>(i));
      // Both the account id and the handle number must match, and the friend's handle name must be
      // valid, since one account can carry several handles.
      if (f && f->usr.OblId == h.SenderOblId && f->usr.HandleNamePrimitive.bValid &&
          f->usr.HandleNamePrimitive.Num == h.SenderHandleNumber)
        gcFriendSttsFlgMsgSet(f);
    }
    return 1;
  }
  // Without sendOperation the controller has been taken down, and no new work is started.
  if (status == TZOBLMSG_ST_TERMINATE && c->sendOperation) {
    c->dbg(1, "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x83\x4A\x83\x45\x83\x93\x83\x67\x8F\x49\x97\xB9: %d\n", c->unreadMsgCount);
    // Raised before the check starts, and even if no record is free for it. From here on messages
    // are no longer counted, and DoPause and DoProc may abort an abortable pool record.
    ++c->skipMessageCount;
    bool reused = false;
    TzMsg_MsgOperation* op = c->takePoolRecord(&reused);
    if (!op) {
      c->dbg(1, "OBL MSG CHK \x8B\x4E\x93\xAE\x82\xC5\x82\xAB\x82\xB8\n");
      return 1;
    }
    if (op->InitCheckMessageOperation(c, c->nextOpID()) != TZOBLMSG_ST_SUCCESS)
      c->dbg(1, reused ? "OBL MSG CHK \x8B\x4E\x93\xAE\x82\xC5\x82\xAB\x82\xB8<1>\n" : "OBL MSG CHK \x8B\x4E\x93\xAE\x82\xC5\x82\xAB\x82\xB8<2>\n");
  }
  return 1;
}

// Starts one limit check for type 0 and one for type 1, each on its own pool record. A failure on
// the second returns 0 but leaves the first one started.
int TzPMsg_Ctrl::SetMessageLimitChecker() {
  for (int type = 0; type < 2; ++type) {
    bool reused = false;
    TzMsg_MsgOperation* op = takePoolRecord(&reused);
    if (!op) return 0;
    if (op->InitCheckMessageLimitOperation(this, nextOpID(), type) != TZOBLMSG_ST_SUCCESS) {
      dbg(1, reused ? "OBL MSG LIMCHK \x8B\x4E\x93\xAE\x82\xC5\x82\xAB\x82\xB8<1>\n" : "OBL MSG LIMCHK \x8B\x4E\x93\xAE\x82\xC5\x82\xAB\x82\xB8<2>\n");
      return 0;
    }
  }
  return 1;
}

// The platform passes no controller, so it is taken from the static pointer; events that come
// after termination find null and are ignored. Code 0 carries a message header, code 1 only counts
// a mail.
void TzPMsg_Ctrl::_OblMsgRecvHandler(int Code, void* pArg) {
  TzPMsg_Ctrl* c = pOblMessageCtrl;
  if (!c) return;
  if (Code == 0 && pArg) c->StartRecvProc(static_cast<const kvOblMessageHeader*>(pArg));
  if (Code == 1) ++c->recvMailCount;
}

// Turns a new-message notice into a receive operation on a pool record, which DoProc steps later.
// With every pool record in use the notice is dropped silently.
void TzPMsg_Ctrl::StartRecvProc(const kvOblMessageHeader* pHead) {
  if (!pHead) return;
  // A header is peer input: one whose length no body can have is not received.
  if (pHead->Length < 0 || pHead->Length > kPMsgBodyMax) {
    dbg(1, "OBL MSG: header dropped (Length %d)\n", static_cast<int>(pHead->Length));
    return;
  }
  // The same header may be announced twice. It is compared byte for byte with records still at
  // work, so a repeat is ignored until the first receive has ended.
  for (TzMsg_MsgOperation* p = recvOperationList; p; p = p->pNext)
    if (p->opID && p->pMsgHead && std::memcmp(p->pMsgHead, pHead, sizeof *pHead) == 0) return;
  TzMsg_MsgOperation* op = takePoolRecord(nullptr);
  if (!op) return;
  op->InitMessageRecvOperation(this, nextOpID(), pHead);
}

// One frame of work. While running, the active record keeps the turn until it ends, and the next
// one is then chosen in the order msgOperation, sendOperation, pool. While paused, started work is
// finished or aborted, and only msgOperation may newly take the turn.
int TzPMsg_Ctrl::DoProc() {
  pmsg::reapAreas(false);
  // A record that has ended holds the turn no longer.
  if (activeOperation && !activeOperation->opID) activeOperation = nullptr;
  // msgOperation does not wait for its turn: while another record is active it gets a step of its
  // own in the same frame, so an error text can be fetched during a long send.
  if (activeOperation && activeOperation != msgOperation && msgOperation && msgOperation->opID)
    msgOperation->DoStep(0);
  // A pool record past the first count is aborted here if it allows it; a sending record is
  // stepped to its end. Waiting send and pool records get no turn until DoRestart.
  if (!runProcProcess) {
    if (activeOperation == msgOperation && msgOperation && msgOperation->opID) {
      msgOperation->DoStep(0);
    } else if (activeOperation && isPoolRecord(activeOperation) && activeOperation->IsAbortable() &&
               skipMessageCount > 0) {
      activeOperation->AbortStep();
      activeOperation = nullptr;
    } else if (!activeOperation && msgOperation && msgOperation->opID) {
      activeOperation = msgOperation;
      msgOperation->DoStep(0);
    } else if (activeOperation && activeOperation->opID) {
      activeOperation->DoStep(0);
    }
    return 1;
  }
  if (activeOperation && activeOperation->opID) {
    activeOperation->DoStep(0);
    return 1;
  }
  // Nothing holds the turn now. The record picked below also gets its first step in this same
  // frame.
  activeOperation = nullptr;
  if (msgOperation && msgOperation->opID) {
    activeOperation = msgOperation;
  } else if (sendOperation && sendOperation->opID) {
    activeOperation = sendOperation;
  } else {
    for (TzMsg_MsgOperation* p = recvOperationList; p; p = p->pNext)
      if (p->opID) {
        activeOperation = p;
        break;
      }
  }
  if (activeOperation) activeOperation->DoStep(0);
  return 1;
}

// Stops new work but does not wait for the active record, which DoProc or DoTerm brings to its
// end. msgOperation is left alone altogether.
int TzPMsg_Ctrl::DoPause() {
  kvOblSetOnlineAvailableFlag(0);
  // Detached before the records are cleared, so that no new notice claims one behind the loop
  // below.
  kvOrbilaneSetEventHandler(nullptr);
  eventHandlerStat = 0;
  // Only a send that has not had its turn is cleared; clearing the active one would cut it off
  // between two steps.
  if (sendOperation && sendOperation->opID && sendOperation != activeOperation) sendOperation->Clear();
  for (TzMsg_MsgOperation* p = recvOperationList; p; p = p->pNext)
    if (p->opID && p != activeOperation) p->Clear();
  // Before the first unread count has finished, even an abortable pool record is left to run on.
  if (activeOperation && isPoolRecord(activeOperation) && activeOperation->IsAbortable() && skipMessageCount > 0) {
    activeOperation->AbortStep();
    activeOperation = nullptr;
  }
  // However many DoRestart calls raised it, one pause brings it to 0.
  runProcProcess = 0;
  return 1;
}

// Takes the controller down and frees its records. Without force it does a single step per call
// and returns 0 while the active record still runs, so the caller must call again. With force it
// waits here until the record ends or the time limit passes.
int TzPMsg_Ctrl::DoTerm(char force) {
  DoPause();
  ++runProcProcess;
  // Only a record still running is wound down with its callbacks detached; the others are
  // cleared by their destructor below, whose last call lets each caller free its state.
  if (activeOperation && !activeOperation->opID) activeOperation = nullptr;
  if (activeOperation) {
    // The limit is set once and 0 means not set, so repeated calls do not push it back: a first
    // call at time 1000 sets 1045, and a forced call aborts from 1046 on.
    if (termTimeout == 0) termTimeout = vmGetTime() + 45;
    while (activeOperation->opID) {
      if (activeOperation->DoStep(1)) break;
      // Returns before anything is freed, so all records are still valid for the next call.
      if (!force) return 0;
      if (termTimeout < vmGetTime()) {
        activeOperation->AbortStep();
        break;
      }
      // Waits a frame in place: the file thread and the clock go on meanwhile.
      kvDelayThread(262);
    }
  }
  activeOperation = nullptr;
  // Buffers that a queued file request still uses are given back once it is over.
  pmsg::reapAreas(true);
  delete sendOperation;
  delete msgOperation;
  delete recvOperationList;
  sendOperation = msgOperation = recvOperationList = nullptr;
  pmsg::reapAreas(true);
  recvOperationCount = 0;
  runProcProcess = 0;
  // Cleared only if it names this controller, so another one that is registered stays reachable.
  if (pOblMessageCtrl == this) pOblMessageCtrl = nullptr;
  return 1;
}

// ---- requests on the records --------------------------------------------------------------------

TzOblMsg_STATUS TzPMsg_Ctrl::SendReplyMessage(TzOblMsg_ID msgId, u64 senderId, int type, TzOblMsg_SendCallBack func,
                                              void* pData) {
  // The requests in this group share sendOperation, which serves one operation at a time. Each
  // call uses up an id, whether or not the operation is accepted.
  if (!sendOperation) return TZOBLMSG_ST_SYSERR;
  return sendOperation->InitFriendReplyOperation(this, nextOpID(), msgId, senderId, type, func, pData);
}

TzOblMsg_STATUS TzPMsg_Ctrl::ReadMessage(TzOblMsg_ID msgId, u64 senderId, TzOblMsg_ReadCallBack func, void* pData) {
  if (!sendOperation) return TZOBLMSG_ST_SYSERR;
  return sendOperation->InitMessageReadOperation(this, nextOpID(), msgId, senderId, func, pData);
}

TzOblMsg_STATUS TzPMsg_Ctrl::MarkMessage(TzOblMsg_ID msgId, u64 senderId, TzOblMsg_ReadCallBack func, void* pData) {
  if (!sendOperation) return TZOBLMSG_ST_SYSERR;
  return sendOperation->InitMessageMarkOperation(this, nextOpID(), msgId, senderId, func, pData);
}

TzOblMsg_STATUS TzPMsg_Ctrl::ScanMessage(u64 oblId, int hnNum, TzOblMsg_ReadCallBack func, void* pData) {
  if (!sendOperation) return TZOBLMSG_ST_SYSERR;
  return sendOperation->InitMessageScanOperation(this, nextOpID(), oblId, hnNum, func, pData);
}

// Uses msgOperation rather than sendOperation, so a text can be asked for while a send or scan is
// still under way.
TzOblMsg_STATUS TzPMsg_Ctrl::GetOblErrorMessage(int errorCode, TzOblMsg_SendCallBack func, void* pData) {
  if (!msgOperation) return TZOBLMSG_ST_SYSERR;
  return msgOperation->InitGetOblErrorMessageOperation(this, nextOpID(), errorCode, func, pData);
}

// Runs on a pool record and so leaves sendOperation free for the player's requests. It waits
// behind msgOperation and sendOperation for its turn; a full pool gives TZOBLMSG_ST_SYSERR.
TzOblMsg_STATUS TzPMsg_Ctrl::ScanReadMessage_BG(u64 oblId, int hnNum, TzOblMsg_ReadCallBack func, void* pData) {
  TzMsg_MsgOperation* op = takePoolRecord(nullptr);
  if (!op) return TZOBLMSG_ST_SYSERR;
  return op->InitMessageScanReadMsgOperation(this, nextOpID(), oblId, hnNum, func, pData);
}

TzOblMsg_STATUS TzPMsg_Ctrl::ScanSendMessage_BG(u64 oblId, int hnNum, TzOblMsg_ReadCallBack func, void* pData) {
  TzMsg_MsgOperation* op = takePoolRecord(nullptr);
  if (!op) return TZOBLMSG_ST_SYSERR;
  return op->InitMessageScanSendMsgOperation(this, nextOpID(), oblId, hnNum, func, pData);
}

namespace {
// Compares at most 16 characters, so a name that fills the field without a terminator still
// compares correctly. An invalid handle matches nothing.
bool handleEquals(const kvOblHandleNamePrimitive& p, const char* name) {
  return p.bValid && std::strncmp(p.Name, name, 16) == 0;
}
}  // namespace

// Searches 200 friend slots, then 100 black list slots, and returns frInfo itself, so the result
// belongs to the caller. frInfo is overwritten while searching and holds some other entry's data
// when null comes back. Temporary friends count only on request.
kvOblFriend* TzPMsg_Ctrl::FindFriend(const char* name, int bTempFriendIsFriend, kvOblFriend& frInfo) {
  if (!name || !*name) return nullptr;
  for (int i = 0; i < 200; ++i)
    if (kvOrbilaneGetFriendInfo(i, &frInfo) >= 0 && handleEquals(frInfo.HandleNamePrimitive, name) &&
        (!frInfo.bTemporary || bTempFriendIsFriend))
      return &frInfo;
  for (int i = 0; i < 100; ++i)
    if (kvOrbilaneGetBlackInfo(i, &frInfo) >= 0 && handleEquals(frInfo.HandleNamePrimitive, name)) return &frInfo;
  return nullptr;
}

kvOblFriend* TzPMsg_Ctrl::FindFriend(u64 oblId, int hnNum, int bTempFriendIsFriend, kvOblFriend& frInfo) {
  auto matches = [&](const kvOblFriend& f) {
    if (f.OblId != oblId) return false;
    // A negative handle number accepts whatever handle the account has, valid or not; otherwise
    // the handle must be valid and its number equal.
    if (hnNum < 0) return true;
    return f.HandleNamePrimitive.bValid && static_cast<int>(f.HandleNamePrimitive.Num) == hnNum;
  };
  for (int i = 0; i < 200; ++i)
    if (kvOrbilaneGetFriendInfo(i, &frInfo) >= 0 && matches(frInfo) && (!frInfo.bTemporary || bTempFriendIsFriend))
      return &frInfo;
  for (int i = 0; i < 100; ++i)
    if (kvOrbilaneGetBlackInfo(i, &frInfo) >= 0 && matches(frInfo)) return &frInfo;
  return nullptr;
}

// ---- C entry points -----------------------------------------------------------------------------

namespace {
TzPMsg_Ctrl* ctrl() { return TzPMsg_Ctrl::pOblMessageCtrl; }
// A missing g_pNtSys counts as no connection here, whereas gcOblMessageProc keeps running in that
// case.
bool platformOwnsConnection() { return g_pNtSys && g_pNtSys->getOBLCON(); }
}  // namespace

// The pointer doubles as the running mark, so a second call leaves a working service untouched.
// The service stays paused until gcOblMessageRestart.
void gcOblMessageInit() {
  if (ctrl()) return;
  TzPMsg_Ctrl::pOblMessageCtrl = &TzPMsg_Ctrl::gOblMessageCtrl;
  TzPMsg_Ctrl::gOblMessageCtrl.DoInit();
}

int gcOblMessageTerm(int force) {
  TzPMsg_Ctrl* c = ctrl();
  if (!c) return 1;
  int done = c->DoTerm(static_cast<char>(force));
  // An unforced call that returns 0 keeps the pointer, so the caller can come back until the
  // active record has ended.
  if (force || done) TzPMsg_Ctrl::pOblMessageCtrl = nullptr;
  return force || done ? 1 : 0;
}

// The frame entry. A lost connection forces termination, which may block for a while; otherwise
// the controller takes its step before the console's loops, whose new requests are therefore first
// served in the next frame.
int gcOblMessageProc() {
  TzPMsg_Ctrl* c = ctrl();
  if (!c) return 0;
  if (g_pNtSys && !g_pNtSys->getOBLCON()) {
    c->DoTerm(1);
    TzPMsg_Ctrl::pOblMessageCtrl = nullptr;
    return 1;
  }
  c->DoProc();
  gcPMsgDbg_Step();
  return 1;
}

int gcOblMessagePause() {
  if (TzPMsg_Ctrl* c = ctrl()) c->DoPause();
  return 1;
}

int gcOblMessageRestart() {
  if (!platformOwnsConnection()) {
    if (TzPMsg_Ctrl* c = ctrl()) c->DoTerm(1);
    TzPMsg_Ctrl::pOblMessageCtrl = nullptr;
    return 1;
  }
  // Termination may have removed the controller, so it is started again before DoRestart uses the
  // pointer.
  if (!ctrl()) gcOblMessageInit();
  ctrl()->DoRestart(1);
  return 1;
}

// Declares c and returns from the calling function if the service is stopped or has no send
// record. It fits only functions returning TzOblMsg_STATUS, and the last statement takes its
// semicolon from the place of use.
#define PMSG_SEND_RECORD(c)                         \
  TzPMsg_Ctrl* c = ctrl();                          \
  if (!c) return TZOBLMSG_ST_INACTIVE;              \
  if (!c->sendOperation) return TZOBLMSG_ST_SYSERR

TzOblMsg_STATUS gcPMsgSendFriendRequest(u32 globalId, u32 localId, const char* handleName, const char* title,
                                        const char* msgBody, TzOblMsg_SendCallBack cbFunc, void* cbData) {
  PMSG_SEND_RECORD(c);
  return c->sendOperation->InitFriendRequestOperation(c, c->nextOpID(), globalId, localId, handleName, title, msgBody,
                                                      cbFunc, cbData);
}

TzOblMsg_STATUS gcPMsgSendMessageToOblUser2(u64 oblId, int hnNum, const char* title, const char* msgBody,
                                            TzOblMsg_SendCallBack cbFunc, void* cbData) {
  PMSG_SEND_RECORD(c);
  return c->sendOperation->InitNormalSendOperation(c, c->nextOpID(), oblId, hnNum, 0, title, msgBody, nullptr, 0,
                                                   cbFunc, cbData);
}

// Names the receiver by global id, local id and handle name, where gcPMsgSendMessageToOblUser2
// uses the account id and handle number. Both send type 0.
TzOblMsg_STATUS gcPMsgSendMessageToFriend(u32 globalId, u32 localId, const char* handleName, const char* title,
                                          const char* msgBody, TzOblMsg_SendCallBack cbFunc, void* cbData) {
  PMSG_SEND_RECORD(c);
  return c->sendOperation->InitNormalSendOperation(c, c->nextOpID(), globalId, localId, handleName, 0, title, msgBody,
                                                   nullptr, 0, cbFunc, cbData);
}

TzOblMsg_STATUS gcPMsgSendKnockMessage(u32 globalId, u32 localId, const char* handleName, const char* title,
                                       const char* msgBody, const void* img, int imgSize,
                                       TzOblMsg_SendCallBack cbFunc, void* cbData) {
  PMSG_SEND_RECORD(c);
  // Knock messages go out as type 3 and are the sends here that can carry an image.
  return c->sendOperation->InitNormalSendOperation(c, c->nextOpID(), globalId, localId, handleName, 3, title, msgBody,
                                                   img, imgSize, cbFunc, cbData);
}

TzOblMsg_STATUS gcPMsgSendKnockMessage2(u64 oblId, int hnNum, const char* title, const char* msgBody,
                                        const void* img, int imgSize, TzOblMsg_SendCallBack cbFunc, void* cbData) {
  PMSG_SEND_RECORD(c);
  return c->sendOperation->InitNormalSendOperation(c, c->nextOpID(), oblId, hnNum, 3, title, msgBody, img, imgSize,
                                                   cbFunc, cbData);
}

TzOblMsg_STATUS gcPMsgReplyMessage2(TzOblMsg_ID msgid, u64 senderId, const char* title, const char* msgBody,
                                    TzOblMsg_SendCallBack cbFunc, void* cbData) {
  PMSG_SEND_RECORD(c);
  return c->sendOperation->InitNormalReplyOperation(c, c->nextOpID(), msgid, senderId, 0, title, msgBody, nullptr, 0,
                                                    cbFunc, cbData);
}

TzOblMsg_STATUS gcPMsgReplyFriendAccept3(TzOblMsg_ID msgid, u64 senderId, const char* title, const char* msgBody,
                                         TzOblMsg_SendCallBack cbFunc, void* cbData) {
  PMSG_SEND_RECORD(c);
  // Type 9 marks the acceptance, the value the console's "accept" command passes as well; a
  // rejection uses 10.
  return c->sendOperation->InitNormalReplyOperation(c, c->nextOpID(), msgid, senderId, 9, title, msgBody, nullptr, 0,
                                                    cbFunc, cbData);
}

TzOblMsg_STATUS gcPMsgReplyFriendReject3(TzOblMsg_ID msgid, u64, const char* title, const char* msgBody,
                                         TzOblMsg_SendCallBack cbFunc, void* cbData) {
  PMSG_SEND_RECORD(c);
  // Found by its id alone: the second argument is not used.
  return c->sendOperation->InitNormalReplyOperation(c, c->nextOpID(), msgid, 0, 10, title, msgBody, nullptr, 0,
                                                    cbFunc, cbData);
}

TzOblMsg_STATUS gcPMsgReplyFriendAcceptAndRequest4(TzOblMsg_ID msgid, u64 senderId, const char* friendName,
                                                   const char* title, const char* title2,
                                                   TzOblMsg_SendCallBack cbFunc, void* cbData) {
  PMSG_SEND_RECORD(c);
  // One operation covers both the reply and the request. Each has its own title and an empty body.
  return c->sendOperation->InitReplyAndRequestOperation(c, c->nextOpID(), msgid, senderId, friendName, title, "",
                                                        title2, "", cbFunc, cbData);
}

TzOblMsg_STATUS gcPMsgListAllMessage(TzOblMsg_ReadCallBack cbFunc, void* cbData) {
  // 0 and -1 name no particular sender; DoRestart passes the same pair for its unread count.
  return gcPMsgListMessage2(0, -1, cbFunc, cbData);
}

TzOblMsg_STATUS gcPMsgListMessage2(u64 oblId, int hnNum, TzOblMsg_ReadCallBack cbFunc, void* cbData) {
  PMSG_SEND_RECORD(c);
  return c->sendOperation->InitMessageScanOperation(c, c->nextOpID(), oblId, hnNum, cbFunc, cbData);
}

TzOblMsg_STATUS gcPMsgMarkMessage2(TzOblMsg_ID msgid, u64 senderId, TzOblMsg_ReadCallBack cbFunc, void* cbData) {
  PMSG_SEND_RECORD(c);
  c->dbg(3, "MARK (%lu.%lu)\n", static_cast<unsigned long>(msgid.Code), static_cast<unsigned long>(senderId));
  return c->sendOperation->InitMessageMarkOperation(c, c->nextOpID(), msgid, senderId, cbFunc, cbData);
}

TzOblMsg_STATUS gcPMsgReadMessage2(TzOblMsg_ID msgid, u64 senderId, TzOblMsg_ReadCallBack cbFunc, void* cbData) {
  PMSG_SEND_RECORD(c);
  c->dbg(3, "READ (%lu.%lu)\n", static_cast<unsigned long>(msgid.Code), static_cast<unsigned long>(senderId));
  return c->sendOperation->InitMessageReadOperation(c, c->nextOpID(), msgid, senderId, cbFunc, cbData);
}

TzOblMsg_STATUS gcPMsgGetErrorMessage(int errCode, TzOblMsg_SendCallBack cbFunc, void* cbData) {
  TzPMsg_Ctrl* c = ctrl();
  if (!c) return TZOBLMSG_ST_INACTIVE;
  if (!c->msgOperation) return TZOBLMSG_ST_SYSERR;
  return c->msgOperation->InitGetOblErrorMessageOperation(c, c->nextOpID(), errCode, cbFunc, cbData);
}

TzOblMsg_STATUS gcPMsgFriendCheck2(u32 globalId, u32 localId, int bTempIsFriend, TzOblMsg_SendCallBack cbFunc,
                                   void* cbData) {
  PMSG_SEND_RECORD(c);
  return c->sendOperation->InitFriendCheckOperation(c, c->nextOpID(), globalId, localId, bTempIsFriend, cbFunc,
                                                    cbData);
}

// The counters read as 0 while the service is stopped, so callers need no check of their own.
u16 gcPMsgNumberOfReceivedMessage() { return ctrl() ? ctrl()->recvMsgCount : 0; }
void gcPMsgResetReceivedMessageCounter() {
  if (ctrl()) ctrl()->recvMsgCount = 0;
}
u16 gcPMsgNumberOfReceivedMail() { return ctrl() ? ctrl()->recvMailCount : 0; }
u16 gcPMsgNumberOfUnreadMessage() {
  if (!ctrl()) return 0;
  // Only the returned value is capped: with 350 counted it gives 200, while the counter keeps 350.
  return ctrl()->unreadMsgCount > 200 ? 200 : ctrl()->unreadMsgCount;
}
u16 gcPMsgNumberOfSystemMessage() { return ctrl() ? ctrl()->systemMsgCount : 0; }
