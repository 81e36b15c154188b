// The message operation engine: the record, its step driver, the message areas and the text
// shaping of outgoing messages, the starts of every kind of operation and their step tables.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "main/core/mcb.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_pmsg.h"
#include "main/net/game_cli/gc_zone.h"

using namespace pmsg;

namespace {

// Tells only at the start of a character whether one or two bytes follow, so callers step over
// whole characters and never test a second byte on its own.
bool leadByte(u8 c) { return c & 0x80; }

// All 16 bytes are cleared first, so a null or short name leaves no old characters behind the
// zero.
void copyName(char* out, const char* in) {
  std::memset(out, 0, 16);
  if (!in) return;
  // 15 characters and a zero, never half of a two-byte character.
  int n = 0;
  while (n < 15 && in[n]) {
    // A lead byte right before the terminator counts as one byte, which keeps the scan from
    // stepping over the zero.
    int w = leadByte(static_cast<u8>(in[n])) && in[n + 1] ? 2 : 1;
    // With 14 single bytes taken and a two-byte character next, 14 + 2 exceeds 15, so the copy
    // ends at 14.
    if (n + w > 15) break;
    n += w;
  }
  std::memcpy(out, in, static_cast<std::size_t>(n));
}

// An area that a still-queued file request writes or reads: kept until the request is over.
struct PendingArea {
  // The path is a copy of its own, because the record that queued the request may be reused with
  // another fileName while the area still waits here.
  void* area;
  char path[512];
};
std::vector<PendingArea>& pending() {
  static std::vector<PendingArea> v;
  return v;
}

// Without a file manager or a path nothing can be queued, so the answer is false and releaseArea
// frees at once.
bool fileBusy(const char* path) {
  if (!g_vmFileManager || !path || !*path) return false;
  const char* p = TzMsgFilePathConv(path);
  return g_vmFileManager->isReadingSysFile(p) || g_vmFileManager->isWritingSysFile(p);
}

// Takes over ownership of the area: it is either freed here or moved to the pending list, and the
// caller must drop its pointer in both cases. Null is ignored.
void releaseArea(void* area, const char* path) {
  if (!area) return;
  if (fileBusy(path)) {
    PendingArea a{area, {}};
    std::snprintf(a.path, sizeof a.path, "%s", path);
    pending().push_back(a);
    return;
  }
  QeFreeMem(area);
}

}  // namespace

// With wait set, the file manager first finishes its requests and then every area is freed without
// asking again. Without it, areas whose file is still busy stay for a later call.
void pmsg::reapAreas(bool wait) {
  auto& v = pending();
  if (v.empty()) return;
  if (wait && g_vmFileManager) g_vmFileManager->finishAll();
  // The index moves on only past an area that is kept; erase shifts the next one into the current
  // slot.
  for (std::size_t i = 0; i < v.size();) {
    if (!wait && fileBusy(v[i].path)) {
      ++i;
      continue;
    }
    QeFreeMem(v[i].area);
    v.erase(v.begin() + static_cast<long>(i));
  }
}

int pmsg::pendingAreas() { return static_cast<int>(pending().size()); }

// ---- the record ---------------------------------------------------------------------------------

TzMsg_MsgOperation::TzMsg_MsgOperation() = default;

// Clear comes first, so a running step is aborted and callbacks still set get their final call.
// The record owns its successor, so deleting the head of a chain deletes all of it.
TzMsg_MsgOperation::~TzMsg_MsgOperation() {
  Clear();
  delete pNext;
}

// Prints when the controller's DbgLevel is at least `level`; before a controller is set nothing is
// printed. Text beyond 1023 characters is cut off.
void TzMsg_MsgOperation::dbg(int level, const char* fmt, ...) const {
  if (!pController || pController->DbgLevel < level) return;
  char line[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  gcZoneGetHooks().LogPrint(line);
}

void TzMsg_MsgOperation::freeMessageAreas() {
  // A file request on fileName may still use the body: such an area outlives the record's use.
  releaseArea(msgArea, fileName);
  // Both areas are judged by the same fileName, so it must still name the file of the outstanding
  // request when this runs. The head and body pointers lead into the areas and are dropped with
  // them; the body sizes keep their values.
  releaseArea(msgArea2, fileName);
  msgArea = msgArea2 = nullptr;
  pMsgHead = pMsgHead2 = nullptr;
  pMsgBody = pMsgBody2 = nullptr;
  msgAreaSize = msgAreaSize2 = 0;
}

// Returns the record to its free state. The order matters: the current step is aborted while its
// areas and fields still exist, then each callback still set gets TERMINATE as its last call, and
// only then are the areas released. After a normal completion a callback therefore sees two calls,
// first the result and then TERMINATE.
void TzMsg_MsgOperation::Clear() {
  if (opFuncs && opFuncs[opPos]) opFuncs[opPos](this, TZPMSG_OP_ABORT);
  opFuncs = nullptr;
  if (sendCB) sendCB(cbData, 0, TZOBLMSG_ST_TERMINATE, nullptr);
  if (readCB) readCB(cbData, 0, TZOBLMSG_ST_TERMINATE, 0, nullptr);
  if (direntCB) direntCB(cbData, 0, TZOBLMSG_ST_TERMINATE, 0, nullptr);
  sendCB = nullptr;
  readCB = nullptr;
  direntCB = nullptr;
  cbData = nullptr;
  opPos = 0;
  freeMessageAreas();
  oblErrorCode = 0;
  msgReceiverName[0] = msgSenderName[0] = msgFriendName[0] = 0;
  // Cleared last: begin refuses a record whose opID is set, so a callback run above cannot start a
  // new operation on it through begin.
  opID = 0;
}

// Aborts the current step and reports the status it returns, unlike Clear, which reports TERMINATE
// alone. Clear at the end still adds the TERMINATE call.
void TzMsg_MsgOperation::AbortStep() {
  if (opFuncs && opFuncs[opPos]) {
    TzOblMsg_STATUS st = opFuncs[opPos](this, TZPMSG_OP_ABORT);
    // Dropped before the callbacks, so that Clear does not abort the same step a second time.
    opFuncs = nullptr;
    if (errorCode < 0) gcZoneGetHooks().VmErrReport(errorCode);
    // On any status but SUCCESS the data argument carries the address of errorCode, cast to the
    // callback's type. A receiver must check the status before reading it, and must read it during
    // the call, since launch resets the field.
    auto* code = st != TZOBLMSG_ST_SUCCESS ? reinterpret_cast<unsigned char*>(&errorCode) : nullptr;
    if (sendCB) sendCB(cbData, 0, st, code);
    if (readCB) readCB(cbData, 0, st, 0, reinterpret_cast<TzOblMsg_MsgStruct*>(code));
    if (direntCB) direntCB(cbData, 0, st, 0, nullptr);
  }
  Clear();
}

// A free record or one at the end of its table can be aborted. Otherwise the step itself decides
// when called with the CHECK phase, where only SUCCESS means yes; the cast is needed because steps
// take a non-const record.
int TzMsg_MsgOperation::IsAbortable() const {
  if (opID == 0 || !opFuncs || !opFuncs[opPos]) return 1;
  return opFuncs[opPos](const_cast<TzMsg_MsgOperation*>(this), TZPMSG_OP_CHECK) == TZOBLMSG_ST_SUCCESS;
}

// Runs the table's first step at once, so everything that step reads must be stored before the
// call. NEXTSTEP and CONTINUE both mean the operation is under way and are returned as SUCCESS;
// DoStep does the rest.
TzOblMsg_STATUS TzMsg_MsgOperation::launch(const TzOblMsg_StepFunc* table) {
  errorCode = 0;
  opPos = 0;
  opFuncs = table;
  if (!table || !table[0]) {
    opFuncs = nullptr;
    opID = 0;
    return TZOBLMSG_ST_SYSERR;
  }
  TzOblMsg_STATUS st = table[0](this, TZPMSG_OP_START);
  if (st == TZOBLMSG_ST_NEXTSTEP) {
    opPos = 1;
    return TZOBLMSG_ST_SUCCESS;
  }
  if (st == TZOBLMSG_ST_CONTINUE) return TZOBLMSG_ST_SUCCESS;
  // Any other status ends the operation here. Zeroing opID lets begin accept the record again, and
  // the caller gets the status as the return value.
  opFuncs = nullptr;
  opID = 0;
  return st;
}

// `sender` is in and out: it keeps the caller's name unless a list entry matches both the id and
// the handle number, and then points to msgSenderName. The receiver's name stays empty when the
// handle lookup fails.
void TzMsg_MsgOperation::fillNamesFor(const kvOblMessageHeader& h, const char** sender) {
  std::memset(msgReceiverName, 0, sizeof msgReceiverName);
  kvOblHandleName hn{};
  if (kvOrbilaneGetHandleNameInfo(h.ReceiverHandleNumber, &hn) >= 0 && hn.Primitive.bValid)
    copyName(msgReceiverName, hn.Primitive.Name);
  kvOblFriend f{};
  // Black list first, then friends: the last match wins, so a friend's name wins.
  for (int i = 0; i < 100; ++i)
    if (kvOrbilaneGetBlackInfo(i, &f) >= 0 && f.HandleNamePrimitive.bValid && f.OblId == h.SenderOblId &&
        f.HandleNamePrimitive.Num == h.SenderHandleNumber) {
      copyName(msgSenderName, f.HandleNamePrimitive.Name);
      *sender = msgSenderName;
    }
  for (int i = 0; i < 200; ++i)
    if (kvOrbilaneGetFriendInfo(i, &f) >= 0 && f.HandleNamePrimitive.bValid && f.OblId == h.SenderOblId &&
        f.HandleNamePrimitive.Num == h.SenderHandleNumber) {
      copyName(msgSenderName, f.HandleNamePrimitive.Name);
      *sender = msgSenderName;
    }
}

// Called by DoStep when a table has run to its null entry. A send callback gets SUCCESS, with the
// error text only if oblErrorCode was set; a read callback gets the parsed message. direntCB is
// not called here, so a scan ends for it with the TERMINATE from Clear.
void TzMsg_MsgOperation::reportCompletion() {
  if (sendCB) {
    sendCB(cbData, 0, TZOBLMSG_ST_SUCCESS,
           oblErrorCode ? reinterpret_cast<unsigned char*>(filePar.oblErrorMessageString) : nullptr);
    return;
  }
  if (!readCB || !pMsgHead) return;
  const kvOblMessageHeader& h = *pMsgHead;
  // One byte longer than the 16 copied from the header, so a name that fills its field still ends
  // in a zero.
  char sender[17] = {};
  std::memcpy(sender, h.SenderName, 16);
  const char* src = sender;
  fillNamesFor(h, &src);
  // The structure and the sender copy are local, and DoStep calls Clear right after this method,
  // which releases the message area. The callback must copy whatever it wants to keep.
  TzOblMsg_MsgStruct m{};
  m.msgId.Code = h.MessageId;
  m.srcHandleName = const_cast<char*>(src);
  m.dstHandleName = msgReceiverName;
  m.pHead = pMsgHead;
  kvOblMessageBodyInfo info{};
  // The length in the header is checked against the bytes held for the body before the body is
  // parsed. If either check fails, the callback still learns the type, with SYSERR and no message.
  if (h.Length >= 0 && h.Length <= msgBodySize && kvOrbilaneMessageGetBodyInfo(pMsgHead, pMsgBody, &info)) {
    m.msgTitle = info.Title;
    m.msgBody = const_cast<char*>(info.pArticle);
    readCB(cbData, static_cast<unsigned short>(h.Type), TZOBLMSG_ST_SUCCESS, 0, &m);
  } else {
    if (pController && pController->DbgLevel > 0)
      dbg(1, "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57" "Body" "Info\x8E\xE6\x93\xBE\x8E\xB8\x94\x73: Size:%d\n",
          h.Length);
    readCB(cbData, static_cast<unsigned short>(h.Type), TZOBLMSG_ST_SYSERR, 0, nullptr);
  }
}

// Drives the operation until a step must wait or the table ends. With abortIt set, the callbacks
// are dropped and the step keeps getting its CONT phase until it stops answering CONTINUE; the
// result is 1 once the record is cleared and 0 while the caller must call again. Without abortIt
// the result is always 0.
char TzMsg_MsgOperation::DoStep(char abortIt) {
  TzOblMsg_MsgOpSTEP phase = TZPMSG_OP_CONT;
  if (abortIt) {
    sendCB = nullptr;
    readCB = nullptr;
    direntCB = nullptr;
    cbData = nullptr;
  }
  while (opFuncs) {
    // The null entry marks the end. In _PMsg_ReadMessageTbl, for instance, it sits at index 3,
    // reached when the third step answers NEXTSTEP.
    if (!opFuncs[opPos]) {
      if (abortIt) {
        Clear();
        return 1;
      }
      reportCompletion();
      Clear();
      break;
    }
    TzOblMsg_STATUS st = opFuncs[opPos](this, phase);
    if (st == TZOBLMSG_ST_NEXTSTEP) {
      if (abortIt) {
        // The step has just finished, so the table is dropped to keep Clear from sending it an
        // ABORT.
        opFuncs = nullptr;
        Clear();
        return 1;
      }
      ++opPos;
      // The next step starts within the same call; only CONTINUE hands control back to the caller
      // in mid-table.
      phase = TZPMSG_OP_START;
      continue;
    }
    if (st == TZOBLMSG_ST_CONTINUE) break;
    if (abortIt) {
      opFuncs = nullptr;
      Clear();
      return 1;
    }
    if (errorCode < 0) gcZoneGetHooks().VmErrDispose(errorCode);
    // A step may also end the operation early with SUCCESS; the callback then gets that status and
    // a null data pointer instead of a message. Failures pass the address of errorCode, as in
    // AbortStep.
    auto* code = st != TZOBLMSG_ST_SUCCESS ? reinterpret_cast<unsigned char*>(&errorCode) : nullptr;
    opFuncs = nullptr;
    if (sendCB)
      sendCB(cbData, 0, st, code);
    else if (readCB)
      readCB(cbData, 0, st, 0, reinterpret_cast<TzOblMsg_MsgStruct*>(code));
    Clear();
    break;
  }
  if (!abortIt) return 0;
  // Reached when nothing was running, which counts as aborted, or when the step still answers
  // CONTINUE, which does not.
  if (!opFuncs || !opFuncs[opPos]) {
    Clear();
    return 1;
  }
  return 0;
}

// ---- message areas and shaping ------------------------------------------------------------------

char TzPMsg_Ctrl::msgTitleWork[51];
// 300 bytes of text and a zero, as the title buffer holds 50 and a zero. Both are shared by all
// records, so a returned pointer is good only until the next call.
char TzPMsg_Ctrl::msgBodyWork[301];

// Has two forms. A limit of 50 or more gives the title cut to 50 bytes and ended where its text
// ends. A smaller limit gives exactly that many bytes, filled up with spaces: "Hi" with limit 16
// becomes "Hi" and 14 spaces.
char* TzPMsg_Ctrl::GetMessageTitle(const char* title, int specialLimitLength) {
  int limit = 50;
  bool special = specialLimitLength < 50;
  if (special) {
    limit = specialLimitLength < 0 ? 0 : specialLimitLength;
    std::memset(msgTitleWork, ' ', static_cast<std::size_t>(limit));
    msgTitleWork[limit] = 0;
  }
  int n = 0;
  if (title) {
    while (title[n] && n < limit) {
      if (leadByte(static_cast<u8>(title[n]))) {
        // A two-byte character that does not fit is left out whole. With limit 16 and 15 bytes
        // written, only 1 is left, so the last place keeps its space.
        if (!title[n + 1] || limit - n < 2) break;
        msgTitleWork[n] = title[n];
        msgTitleWork[n + 1] = title[n + 1];
        n += 2;
      } else {
        msgTitleWork[n] = title[n];
        ++n;
      }
    }
  }
  // The padded form already has its zero at `limit`; one written here would cut the spaces off.
  if (!special) msgTitleWork[n] = 0;
  return msgTitleWork;
}

// Here the limit counts the closing zero, unlike in GetMessageTitle. A null body gives an empty
// string.
char* TzPMsg_Ctrl::GetMessageBody(const char* body) {
  const int limit = 301;
  int n = 0;
  if (body) {
    while (body[n]) {
      if (leadByte(static_cast<u8>(body[n]))) {
        // Needs room for two bytes and the zero: at n = 298 three are left and the character fits,
        // while at 299 only two are left and the text ends there.
        if (!body[n + 1] || limit - n < 3) break;
        msgBodyWork[n] = body[n];
        msgBodyWork[n + 1] = body[n + 1];
        n += 2;
      } else {
        if (limit - n < 2) break;
        msgBodyWork[n] = body[n];
        ++n;
      }
    }
  }
  msgBodyWork[n] = 0;
  return msgBodyWork;
}

// Makes a one-line preview: each run of spaces and control characters becomes one space, so "a",
// two line feeds and "b" give "a b". A null text gives an empty string, and a missing or
// zero-sized buffer is not touched.
char* GetMessageSummary(char* bufHead, int bufSize, const char* msgTop) {
  if (!bufHead || bufSize <= 0) return bufHead;
  int o = 0;
  bool inRun = false;
  if (msgTop) {
    for (int i = 0; msgTop[i] && o + 1 < bufSize;) {
      u8 c = static_cast<u8>(msgTop[i]);
      bool sep = c >= 1 && c <= 32;
      if (leadByte(c)) {
        // Both bytes and the closing zero must fit. With a buffer of 6 and 4 bytes of text
        // written, 4 + 2 is not below 6, so a space takes the fifth byte and the loop ends.
        if (msgTop[i + 1] && o + 2 < bufSize) {
          bufHead[o++] = msgTop[i];
          bufHead[o++] = msgTop[i + 1];
          i += 2;
          inRun = false;
          continue;
        }
        sep = true;
      }
      if (sep) {
        if (!inRun) bufHead[o++] = ' ';
        inRun = true;
        ++i;
        continue;
      }
      bufHead[o++] = msgTop[i++];
      inRun = false;
    }
  }
  bufHead[o] = 0;
  return bufHead;
}

// Builds an outgoing message in one block, a cleared header followed by the body. The size is
// worked out first as an upper bound and the body is then written into it. Both old areas are
// released first, so no argument may point into them. Null means no memory, and the record then
// holds no area.
void* TzMsg_MsgOperation::allocateMessageArea(const char* title, const char* msgBody, const void* imgPtr, int imgSize,
                                              int titleSizeLimit) {
  freeMessageAreas();
  int limit = titleSizeLimit < 50 ? titleSizeLimit : 50;
  if (limit < 0) limit = 0;
  msgAreaSize = 80;
  msgBodySize = 0;
  // A padded title always takes the full limit and a zero, whatever its text; an unpadded one
  // takes its own length, at most 50, and a zero.
  if (limit < 50) {
    msgBodySize += limit + 1;
  } else {
    int t = title ? static_cast<int>(std::strlen(title)) : 0;
    msgBodySize += (t > 50 ? 50 : t) + 1;
  }
  int a = msgBody ? static_cast<int>(std::strlen(msgBody)) : 0;
  // Matches what GetMessageBody can return: at most 300 bytes and a zero.
  msgBodySize += a >= 301 ? 301 : a + 1;
  const bool withData = imgPtr && imgSize > 0;
  if (withData) {
    msgBodySize += imgSize;
    imgType = 1;
  } else {
    imgType = 0;
  }
  // A 5-byte title with limit 50 and a 10-byte text without data need 6 + 11 = 17 bytes of body,
  // so the area is 80 + 17 + 8 = 105.
  msgAreaSize += static_cast<u32>(msgBodySize) + 8;
  void* area = QeGetMem(msgAreaSize, MEM_WORK, "PMsg area");
  if (!area) {
    msgAreaSize = 0;
    msgBodySize = 0;
    return nullptr;
  }
  msgArea = area;
  // Rounds up to a multiple of 8, for example 0x1005 to 0x1008; the 8 bytes added to the size
  // cover the shift. msgArea keeps the unrounded address, because that is the one to free.
  std::uintptr_t p = (reinterpret_cast<std::uintptr_t>(area) + 7) & ~static_cast<std::uintptr_t>(7);
  pMsgHead = reinterpret_cast<kvOblMessageHeader*>(p);
  std::memset(pMsgHead, 0, sizeof *pMsgHead);
  pMsgBody = reinterpret_cast<u8*>(p + sizeof(kvOblMessageHeader));
  // The estimate is replaced by the size the library returns for the finished body.
  msgBodySize = kvOrbilaneMessageCreateBody(TzPMsg_Ctrl::GetMessageTitle(title, limit),
                                            TzPMsg_Ctrl::GetMessageBody(msgBody), withData ? imgSize : 0,
                                            withData ? imgPtr : nullptr, pMsgBody);
  return area;
}

// Prepares room for a body that is yet to arrive: the header is copied in and the body bytes are
// left unset. A refused length leaves the old areas alone, but after a failed allocation they are
// already gone.
bool TzMsg_MsgOperation::allocateReceiveArea(const kvOblMessageHeader& head) {
  // A header is peer input: its length sizes the area, so it must lie within a body's form.
  if (head.Length < 0 || head.Length > kPMsgBodyMax) return false;
  // `head` is read again below, so it must not lie in one of the areas released here.
  freeMessageAreas();
  const u32 size = static_cast<u32>(head.Length) + 80;
  void* area = QeGetMem(size, MEM_WORK, "PMsg area");
  if (!area) return false;
  msgArea = area;
  msgAreaSize = size;
  std::uintptr_t p = (reinterpret_cast<std::uintptr_t>(area) + 7) & ~static_cast<std::uintptr_t>(7);
  pMsgHead = reinterpret_cast<kvOblMessageHeader*>(p);
  *pMsgHead = head;
  pMsgBody = reinterpret_cast<u8*>(p + sizeof(kvOblMessageHeader));
  msgBodySize = head.Length;
  return true;
}

// ---- starting operations ------------------------------------------------------------------------

TzOblMsg_STATUS TzMsg_MsgOperation::begin(TzPMsg_Ctrl* c, u16 id, TzOblMsg_SendCallBack s, TzOblMsg_ReadCallBack r,
                                          TzOblMsg_ReadCallBack e, void* pData) {
  // A busy record is left untouched, so every start calls this before it stores anything. The
  // starts return on any non-zero status, which relies on SUCCESS being zero. The id must not be
  // zero, or the record would still look free.
  if (opID) return TZOBLMSG_ST_BUSY;
  pController = c;
  opID = id;
  sendCB = s;
  readCB = r;
  direntCB = e;
  cbData = pData;
  msgFriendName[0] = 0;
  return TZOBLMSG_ST_SUCCESS;
}

namespace {
// Ends a start that could not build its area: the record is free again, nobody is called.
TzOblMsg_STATUS noArea(TzMsg_MsgOperation* op) {
  // Dropping the callbacks keeps a later Clear from sending TERMINATE for an operation that never
  // began; the caller learns of the failure from the return value.
  op->sendCB = nullptr;
  op->readCB = nullptr;
  op->direntCB = nullptr;
  op->cbData = nullptr;
  op->opID = 0;
  return TZOBLMSG_ST_SYSERR;
}
}  // namespace

TzOblMsg_STATUS TzMsg_MsgOperation::InitNormalSendOperation(TzPMsg_Ctrl* c, u16 id, u64 oblId, int hnNum, int type,
                                                            const char* title, const char* msgBody, const void* img,
                                                            int imgSize, TzOblMsg_SendCallBack func, void* pData) {
  if (TzOblMsg_STATUS st = begin(c, id, func, nullptr, nullptr, pData)) return st;
  std::memset(&dstMsgHandle, 0, sizeof dstMsgHandle);
  dstMsgHandle.idInfo.oblID = oblId;
  dstMsgHandle.handleNameNumber = hnNum;
  msgType = type;
  if (!allocateMessageArea(title, msgBody, img, imgSize, 50)) return noArea(this);
  return launch(_PMsg_SendNormalMessageToOblUserTbl);
}

TzOblMsg_STATUS TzMsg_MsgOperation::InitNormalSendOperation(TzPMsg_Ctrl* c, u16 id, u32 globalId, u32 localId,
                                                            const char* handleName, int type, const char* title,
                                                            const char* msgBody, const void* img, int imgSize,
                                                            TzOblMsg_SendCallBack func, void* pData) {
  if (TzOblMsg_STATUS st = begin(c, id, func, nullptr, nullptr, pData)) return st;
  std::memset(&dstMsgHandle, 0, sizeof dstMsgHandle);
  dstMsgHandle.idInfo.tzvmID.gid = globalId;
  dstMsgHandle.idInfo.tzvmID.lid = localId;
  // The caller gives no handle number for this kind of target, so -1 is stored in its place, where
  // the other overload stores a real one.
  dstMsgHandle.handleNameNumber = -1;
  copyName(dstMsgHandle.handleName, handleName);
  msgType = type;
  if (!allocateMessageArea(title, msgBody, img, imgSize, 50)) return noArea(this);
  return launch(_PMsg_SendNormalMessageToFriendTbl);
}

TzOblMsg_STATUS TzMsg_MsgOperation::InitFriendRequestOperation(TzPMsg_Ctrl* c, u16 id, u32 globalId, u32 localId,
                                                               const char* handleName, const char* title,
                                                               const char* msgBody, TzOblMsg_SendCallBack func,
                                                               void* pData) {
  if (TzOblMsg_STATUS st = begin(c, id, func, nullptr, nullptr, pData)) return st;
  std::memset(&dstMsgHandle, 0, sizeof dstMsgHandle);
  dstMsgHandle.idInfo.tzvmID.gid = globalId;
  dstMsgHandle.idInfo.tzvmID.lid = localId;
  dstMsgHandle.handleNameNumber = -1;
  copyName(dstMsgHandle.handleName, handleName);
  msgType = 1;
  // The limit of 16 selects the padded title form, so the title is always 16 bytes long.
  if (!allocateMessageArea(title, msgBody, nullptr, 0, 16)) return noArea(this);
  imgType = 0;
  return launch(_PMsg_SendFriendRequestTbl);
}

TzOblMsg_STATUS TzMsg_MsgOperation::InitFriendCheckOperation(TzPMsg_Ctrl* c, u16 id, u32 globalId, u32 localId,
                                                             int bTempIsFriend, TzOblMsg_SendCallBack func,
                                                             void* pData) {
  if (TzOblMsg_STATUS st = begin(c, id, func, nullptr, nullptr, pData)) return st;
  std::memset(&dstMsgHandle, 0, sizeof dstMsgHandle);
  dstMsgHandle.idInfo.tzvmID.gid = globalId;
  dstMsgHandle.idInfo.tzvmID.lid = localId;
  dstMsgHandle.handleNameNumber = -1;
  // The flag travels to the steps in the name field: the handle was just cleared, so the name is
  // either "x" or empty. No message area is built for this operation.
  if (bTempIsFriend) dstMsgHandle.handleName[0] = 'x';
  return launch(_PMsg_FriendCheckTbl);
}

// Takes no text and builds no area here; the table searches and reads the stored message before it
// creates the reply.
TzOblMsg_STATUS TzMsg_MsgOperation::InitFriendReplyOperation(TzPMsg_Ctrl* c, u16 id, TzOblMsg_ID msgId, u64 senderId,
                                                             int type, TzOblMsg_SendCallBack func, void* pData) {
  if (TzOblMsg_STATUS st = begin(c, id, func, nullptr, nullptr, pData)) return st;
  targetMsgId = msgId;
  targetOblId = senderId;
  msgType = type;
  imgType = 0;
  return launch(_PMsg_ReplyFriendMessageTbl);
}

TzOblMsg_STATUS TzMsg_MsgOperation::InitNormalReplyOperation(TzPMsg_Ctrl* c, u16 id, TzOblMsg_ID msgId, u64 senderId,
                                                             int type, const char* title, const char* msgBody,
                                                             const void* img, int imgSize,
                                                             TzOblMsg_SendCallBack func, void* pData) {
  if (TzOblMsg_STATUS st = begin(c, id, func, nullptr, nullptr, pData)) return st;
  targetMsgId = msgId;
  targetOblId = senderId;
  msgType = type;
  if (!allocateMessageArea(title, msgBody, img, imgSize, 50)) return noArea(this);
  return launch(_PMsg_ReplyNormalMessageTbl);
}

// Prepares two messages, the reply in the first area and an optional friend request in the second.
// The request is built first and moved over, because allocateMessageArea only fills the first
// area.
TzOblMsg_STATUS TzMsg_MsgOperation::InitReplyAndRequestOperation(TzPMsg_Ctrl* c, u16 id, TzOblMsg_ID msgId,
                                                                 u64 senderId, const char* friendName,
                                                                 const char* title, const char* msgBody,
                                                                 const char* title2, const char* msgBody2,
                                                                 TzOblMsg_SendCallBack func, void* pData) {
  if (TzOblMsg_STATUS st = begin(c, id, func, nullptr, nullptr, pData)) return st;
  targetMsgId = msgId;
  targetOblId = senderId;
  msgType = 9;
  imgType = 0;
  if (friendName && *friendName) copyName(msgFriendName, friendName);
  if (title2) {
    // Without a text of its own the request reuses the reply's text.
    if (!allocateMessageArea(title2, msgBody2 ? msgBody2 : msgBody, nullptr, 0, 16)) return noArea(this);
    msgArea2 = msgArea;
    msgAreaSize2 = msgAreaSize;
    pMsgHead2 = pMsgHead;
    pMsgBody2 = pMsgBody;
    msgBodySize2 = msgBodySize;
    // The second set of pointers now owns the block; left here as well, it would be released by
    // the next allocation or freed twice.
    msgArea = nullptr;
    pMsgHead = nullptr;
    pMsgBody = nullptr;
    msgAreaSize = 0;
  }
  // allocateMessageArea frees both areas first: keep the request aside while the reply is built.
  void* keep = msgArea2;
  // msgBodySize2 needs no such copy, because neither freeMessageAreas nor allocateMessageArea
  // changes it.
  u32 keepSize = msgAreaSize2;
  kvOblMessageHeader* keepHead = pMsgHead2;
  u8* keepBody = pMsgBody2;
  msgArea2 = nullptr;
  void* made = allocateMessageArea(title, msgBody, nullptr, 0, 16);
  msgArea2 = keep;
  msgAreaSize2 = keepSize;
  pMsgHead2 = keepHead;
  pMsgBody2 = keepBody;
  if (!made) {
    // The request's area was put back above, so it is released here along with the failed reply.
    freeMessageAreas();
    return noArea(this);
  }
  imgType = 0;
  return launch(_PMsg_ReplyAndRequestMessageTbl);
}

// The operations on one stored message: its id and sender, then the steps of `table`.
TzOblMsg_STATUS TzMsg_MsgOperation::targetStart(TzPMsg_Ctrl* c, u16 id, TzOblMsg_ID msgId, u64 senderId,
                                                TzOblMsg_ReadCallBack func, void* pData,
                                                const TzOblMsg_StepFunc* table) {
  if (TzOblMsg_STATUS st = begin(c, id, nullptr, func, nullptr, pData)) return st;
  targetMsgId = msgId;
  targetOblId = senderId;
  return launch(table);
}

TzOblMsg_STATUS TzMsg_MsgOperation::InitMessageReadOperation(TzPMsg_Ctrl* c, u16 id, TzOblMsg_ID msgId, u64 senderId,
                                                             TzOblMsg_ReadCallBack func, void* pData) {
  return targetStart(c, id, msgId, senderId, func, pData, _PMsg_ReadMessageTbl);
}

// Begins with the same search and read as the read operation; its table then goes on to the steps
// that save the message as read and remove the unread file.
TzOblMsg_STATUS TzMsg_MsgOperation::InitMessageMarkOperation(TzPMsg_Ctrl* c, u16 id, TzOblMsg_ID msgId, u64 senderId,
                                                             TzOblMsg_ReadCallBack func, void* pData) {
  return targetStart(c, id, msgId, senderId, func, pData, _PMsg_MarkMessageTbl);
}

namespace {
// Needs a record that has passed begin, because launch runs the first step at once. The three
// scans differ only in the table they hand over.
TzOblMsg_STATUS scanStart(TzMsg_MsgOperation* op, u64 oblId, int hnNum, const TzOblMsg_StepFunc* table) {
  op->srcMsgHandle.idInfo.oblID = oblId;
  op->srcMsgHandle.handleNameNumber = hnNum;
  return op->launch(table);
}
}  // namespace

TzOblMsg_STATUS TzMsg_MsgOperation::InitMessageScanOperation(TzPMsg_Ctrl* c, u16 id, u64 oblId, int hnNum,
                                                             TzOblMsg_ReadCallBack func, void* pData) {
  // The callback goes into direntCB, not readCB, so reportCompletion makes no call for a scan.
  if (TzOblMsg_STATUS st = begin(c, id, nullptr, nullptr, func, pData)) return st;
  return scanStart(this, oblId, hnNum, _PMsg_ScanMessageTbl);
}

TzOblMsg_STATUS TzMsg_MsgOperation::InitMessageScanReadMsgOperation(TzPMsg_Ctrl* c, u16 id, u64 oblId, int hnNum,
                                                                    TzOblMsg_ReadCallBack func, void* pData) {
  if (TzOblMsg_STATUS st = begin(c, id, nullptr, nullptr, func, pData)) return st;
  return scanStart(this, oblId, hnNum, _PMsg_ScanReadMessageTbl);
}

TzOblMsg_STATUS TzMsg_MsgOperation::InitMessageScanSendMsgOperation(TzPMsg_Ctrl* c, u16 id, u64 oblId, int hnNum,
                                                                    TzOblMsg_ReadCallBack func, void* pData) {
  if (TzOblMsg_STATUS st = begin(c, id, nullptr, nullptr, func, pData)) return st;
  return scanStart(this, oblId, hnNum, _PMsg_ScanSendMessageTbl);
}

// Has no callbacks and does not go through begin, so the record must already be free. opID is
// stored only after launch has succeeded; on failure the area is released here and the status
// returned.
TzOblMsg_STATUS TzMsg_MsgOperation::InitMessageRecvOperation(TzPMsg_Ctrl* c, u16 id, const kvOblMessageHeader* pHead) {
  if (!pHead) return TZOBLMSG_ST_SYSERR;
  pController = c;
  sendCB = nullptr;
  readCB = nullptr;
  direntCB = nullptr;
  cbData = nullptr;
  msgFriendName[0] = 0;
  if (!allocateReceiveArea(*pHead)) {
    dbg(1, "OBL MSG: header dropped (Length %d)\n", static_cast<int>(pHead->Length));
    return TZOBLMSG_ST_SYSERR;
  }
  incCount = 1;
  incSystem = 0;
  incRead = 1;
  TzOblMsg_STATUS st = launch(_PMsg_RecvMessageTbl);
  if (st == TZOBLMSG_ST_SUCCESS) {
    opID = id;
  } else {
    freeMessageAreas();
  }
  return st;
}

TzOblMsg_STATUS TzMsg_MsgOperation::InitCheckMessageOperation(TzPMsg_Ctrl* c, u16 id) {
  if (TzOblMsg_STATUS st = begin(c, id, nullptr, nullptr, nullptr, nullptr)) return st;
  return launch(_PMsg_CheckMessageTbl);
}

TzOblMsg_STATUS TzMsg_MsgOperation::InitCheckMessageLimitOperation(TzPMsg_Ctrl* c, u16 id, int type) {
  if (TzOblMsg_STATUS st = begin(c, id, nullptr, nullptr, nullptr, nullptr)) return st;
  // Type 0 checks the folder of read messages and any other value the folder of sent ones.
  return launch(type == 0 ? _PMsg_CheckReadMsgLimitTbl : _PMsg_CheckSendMsgLimitTbl);
}

TzOblMsg_STATUS TzMsg_MsgOperation::InitGetOblErrorMessageOperation(TzPMsg_Ctrl* c, u16 id, int errorCode,
                                                                    TzOblMsg_SendCallBack func, void* pData) {
  if (TzOblMsg_STATUS st = begin(c, id, func, nullptr, nullptr, pData)) return st;
  // The parameter hides the member of the same name, which launch resets to 0. A non-zero
  // oblErrorCode is what makes reportCompletion pass the text buffer, which is emptied here so
  // that no older text is shown.
  oblErrorCode = errorCode;
  filePar.oblErrorMessageString[0] = 0;
  return launch(_PMsg_GetOblErrorMessageTbl);
}

// ---- step tables --------------------------------------------------------------------------------

namespace pmsg {
// Each table is run by position: launch calls entry 0, DoStep the others, and the closing nullptr
// is what stops DoStep, so it must stay. A failing step ends the operation, so nothing listed
// after it runs.
const TzOblMsg_StepFunc _PMsg_SendNormalMessageToOblUserTbl[] = {
    _PMsg_NoOperation,         _PMsg_CheckFriendForOblFriend, _PMsg_GetMyHandle,          _PMsg_CreateMessage,
    _PMsg_SaveSendMessageFile, _PMsg_SendMessage,             _PMsg_RereadSendMessage,    _PMsg_MoveSendMessageFile,
    _PMsg_RemoveSendMessageFile, _PMsg_SetMessageLimitChecker, nullptr};
// The start knows only a gid and lid, so the target steps stand before _PMsg_CreateMessage.
const TzOblMsg_StepFunc _PMsg_SendNormalMessageToFriendTbl[] = {
    _PMsg_NoOperation,       _PMsg_GetMyHandle,         _PMsg_GetTargetOblID,        _PMsg_ReplaceFriendHandleName,
    _PMsg_CreateMessage,     _PMsg_SaveSendMessageFile, _PMsg_SendMessage,           _PMsg_RereadSendMessage,
    _PMsg_MoveSendMessageFile, _PMsg_RemoveSendMessageFile, _PMsg_SetMessageLimitChecker, nullptr};
// _PMsg_ReplaceFriendHandleName is listed twice, before and after the target's id is looked up.
// That works because progress is kept as a position, not as a function.
const TzOblMsg_StepFunc _PMsg_SendFriendRequestTbl[] = {
    _PMsg_NoOperation,       _PMsg_ReplaceFriendHandleName, _PMsg_GetMyHandle,          _PMsg_GetTargetOblID,
    _PMsg_ReplaceFriendHandleName, _PMsg_AddFriend,         _PMsg_CreateMessage,        _PMsg_SaveSendMessageFile,
    _PMsg_SendMessage,       _PMsg_RereadSendMessage,       _PMsg_MoveSendMessageFile,  _PMsg_RemoveSendMessageFile,
    _PMsg_SetMessageLimitChecker, nullptr};
const TzOblMsg_StepFunc _PMsg_FriendCheckTbl[] = {_PMsg_NoOperation, _PMsg_GetTargetOblID,
                                                  _PMsg_CheckAndReplaceFriendHandleName, nullptr};
// The stored message is searched and read twice, first to create the reply and again after the
// sending steps. From the second search on, the list equals that of _PMsg_MarkMessageTbl, so a
// reply that fails to go out never reaches the steps that mark the message.
const TzOblMsg_StepFunc _PMsg_ReplyFriendMessageTbl[] = {
    _PMsg_NoOperation,        _PMsg_SearchMessage,          _PMsg_ReadMessageFile,       _PMsg_CreateReplyMessage,
    _PMsg_SaveSendMessageFile, _PMsg_SendMessage,           _PMsg_RereadSendMessage,     _PMsg_MoveSendMessageFile,
    _PMsg_RemoveSendMessageFile, _PMsg_SearchMessage,       _PMsg_ReadMessageFile,       _PMsg_SaveReadMessageFile,
    _PMsg_RemoveUnreadMessageFile, _PMsg_DecUnreadMessage,  _PMsg_CheckFriendMessage,    _PMsg_SetMessageLimitChecker,
    nullptr};
// The start has already built the reply's area, so no message file is read before
// _PMsg_CreateReplyMessage, unlike in the friend reply.
const TzOblMsg_StepFunc _PMsg_ReplyNormalMessageTbl[] = {
    _PMsg_NoOperation,        _PMsg_SearchMessageHeader,    _PMsg_CreateReplyMessage,    _PMsg_SaveSendMessageFile,
    _PMsg_SendMessage,        _PMsg_RereadSendMessage,      _PMsg_MoveSendMessageFile,   _PMsg_RemoveSendMessageFile,
    _PMsg_SearchMessage,      _PMsg_ReadMessageFile,        _PMsg_SaveReadMessageFile,   _PMsg_RemoveUnreadMessageFile,
    _PMsg_DecUnreadMessage,   _PMsg_CheckFriendMessage,     _PMsg_SetMessageLimitChecker, nullptr};
// Two sendings in a row: the reply first, then, from _PMsg_SetRequestMessageType on, the request.
// The stored message is dealt with only after both.
const TzOblMsg_StepFunc _PMsg_ReplyAndRequestMessageTbl[] = {
    _PMsg_NoOperation,        _PMsg_SearchMessageHeader,    _PMsg_CreateReplyMessage,    _PMsg_ReplaceFriendHandleName,
    _PMsg_AddFriend,          _PMsg_SaveSendMessageFile,    _PMsg_SendMessage,           _PMsg_RereadSendMessage,
    _PMsg_MoveSendMessageFile, _PMsg_RemoveSendMessageFile, _PMsg_SetRequestMessageType, _PMsg_CreateMessage,
    _PMsg_SaveSendMessageFile, _PMsg_SendMessage,           _PMsg_RereadSendMessage,     _PMsg_MoveSendMessageFile,
    _PMsg_RemoveSendMessageFile, _PMsg_SearchMessage,       _PMsg_ReadMessageFile,       _PMsg_SaveReadMessageFile,
    _PMsg_RemoveUnreadMessageFile, _PMsg_DecUnreadMessage,  _PMsg_CheckFriendMessage,    _PMsg_SetMessageLimitChecker,
    nullptr};
// Ends right after the file is read, so that reportCompletion finds the header and body in place
// for readCB.
const TzOblMsg_StepFunc _PMsg_ReadMessageTbl[] = {_PMsg_NoOperation, _PMsg_SearchMessage, _PMsg_ReadMessageFile,
                                                  nullptr};
const TzOblMsg_StepFunc _PMsg_MarkMessageTbl[] = {
    _PMsg_NoOperation,       _PMsg_SearchMessage,    _PMsg_ReadMessageFile,    _PMsg_SaveReadMessageFile,
    _PMsg_RemoveUnreadMessageFile, _PMsg_DecUnreadMessage, _PMsg_CheckFriendMessage, _PMsg_SetMessageLimitChecker,
    nullptr};
const TzOblMsg_StepFunc _PMsg_ScanMessageTbl[] = {_PMsg_NoOperation, _PMsg_ScanRecvMessageFile, nullptr};
const TzOblMsg_StepFunc _PMsg_ScanReadMessageTbl[] = {_PMsg_NoOperation, _PMsg_ScanReadMessageFile, nullptr};
const TzOblMsg_StepFunc _PMsg_ScanSendMessageTbl[] = {_PMsg_NoOperation, _PMsg_ScanSendMessageFile, nullptr};
const TzOblMsg_StepFunc _PMsg_SetOblStatusTbl[] = {_PMsg_NoOperation, _PMsg_GetOblInfo, _PMsg_SetOblStatus, nullptr};
// The file is saved before _PMsg_DeleteMessage, so a failed save ends the operation before the
// delete step is reached.
const TzOblMsg_StepFunc _PMsg_RecvMessageTbl[] = {
    _PMsg_NoOperation,   _PMsg_RecvMessage,     _PMsg_SaveRecvMessageCheck,  _PMsg_SaveRecvMessageFile,
    _PMsg_DeleteMessage, _PMsg_IncRecvMessage,  _PMsg_CheckLimOnUnreadFolder, nullptr};
const TzOblMsg_StepFunc _PMsg_CheckMessageTbl[] = {_PMsg_NoOperation, _PMsg_CheckMessage, nullptr};
const TzOblMsg_StepFunc _PMsg_CheckReadMsgLimitTbl[] = {_PMsg_NoOperation, _PMsg_CheckLimOnReadFolder, nullptr};
const TzOblMsg_StepFunc _PMsg_CheckSendMsgLimitTbl[] = {_PMsg_NoOperation, _PMsg_CheckLimOnSendFolder, nullptr};
const TzOblMsg_StepFunc _PMsg_GetOblErrorMessageTbl[] = {_PMsg_NoOperation, nullptr};
}  // namespace pmsg
