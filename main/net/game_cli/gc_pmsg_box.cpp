// The message boxes on the hard disk: the message files, the append-only "TzVmDIR" list of a
// box, the walks over it (scans, limit checks) and the queued removal of a message file.
#include <cstdio>
#include <cstring>

#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_pmsg.h"
#include "main/net/game_cli/gc_pmsg_local.h"
#include "main/platform/sys/kv_platform.h"

// Compares path and prefix character by character, case-sensitively; a slash in the prefix matches
// either kind of separator. "host0:\image\obl\install\box\m1" gives "box\m1". The result points
// into the argument, so it lives only as long as that string; null comes back as null.
const char* TzMsgFilePathConv(const char* path) {
  static const char kPrefix[] = "host0:/image/obl/install";
  if (!path) return path;
  const char* p = path;
  for (const char* q = kPrefix; *q; ++q, ++p) {
    if (!*p) return path;
    if (*q == '/' ? (*p != '/' && *p != '\\') : *p != *q) return path;
  }
  while (*p == '/' || *p == '\\') ++p;
  return p;
}

namespace pmsg {

// On false, h may already be filled in, so callers must go by the result. The upper bound works
// out at 1052801 bytes.
bool decodeName(const char* name, kvOblMessageHeader* h) {
  if (kvOrbilaneGetMessageHeaderByFileName(h, name) != 0) return false;
  // A name is peer input: its Length sizes reads and allocations.
  return h->Length >= 0 && h->Length <= kPMsgBodyMax;
}

// fileWrite and getDirEntry append the list's name to dirName in place at START, so the box
// directory must be set afresh before each of them starts.
void boxDir(TzMsg_MsgOperation* op, int type) {
  std::memset(op->dirName, 0, sizeof op->dirName);
  kvOrbilaneGetDirectoryName(type, op->dirName, sizeof op->dirName);
}

}  // namespace pmsg

using namespace pmsg;

// Makes two queued writes in turn: the body to fileName, then, if asked, fileName itself as a
// record at the end of the box's list. CONT uses the file manager unchecked, so it may follow only
// a START that returned CONTINUE.
TzOblMsg_STATUS TzMsg_MsgOperation::fileWrite(TzOblMsg_MsgOpSTEP step, char bAddDirEntry, int*) {
  // filePar is a union: using tz overwrites the header array and the error text that share its
  // storage.
  PMsgTzFileParam& tz = filePar.tz;
  switch (step) {
    case TZPMSG_OP_START: {
      tz.fileSize = pMsgHead ? pMsgHead->Length : 0;
      tz.dirSize = 0;
      tz.dirOffset = 0;
      if (bAddDirEntry) {
        std::strncat(dirName, "TzVmDIR", sizeof dirName - std::strlen(dirName) - 1);
      } else {
        // CONT tests for this empty name as well and then finishes without a list record.
        dirName[0] = 0;
      }
      // A box that does not exist yet (a fresh disk) is made with its parents.
      if (g_vmFileManager) {
        char box[512];
        // The cut is made in a copy because fileName is still needed whole for the write, the
        // polling and the list record.
        std::snprintf(box, sizeof box, "%s", TzMsgFilePathConv(fileName));
        if (char* cut = std::strrchr(box, '/')) {
          *cut = 0;
          if (box[0]) g_vmFileManager->makeSysDirectory(box);
        }
      }
      if (!g_vmFileManager || !pMsgBody || tz.fileSize < 0 ||
          g_vmFileManager->writeSysFile(TzMsgFilePathConv(fileName), reinterpret_cast<char*>(pMsgBody), tz.fileSize,
                                        VM_WRITEMODE_TRUNCATE) < 0) {
        dbg(1, "\x83\x74\x83\x40\x83\x43\x83\x8B\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x83\x47\x83\x89\x81\x5B\n");
        return TZOBLMSG_ST_FWRERR;
      }
      return TZOBLMSG_ST_CONTINUE;
    }
    case TZPMSG_OP_CONT:
      // dirSize doubles as the phase: 0 while the body is being written, 512 once the list record
      // has been queued.
      if (tz.dirSize == 0) {
        if (g_vmFileManager->isWritingSysFile(TzMsgFilePathConv(fileName))) return TZOBLMSG_ST_CONTINUE;
        dbg(1, "\x83\x74\x83\x40\x83\x43\x83\x8B\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x8F\x49\x97\xB9(SIZE:%d)\n", tz.fileSize);
      }
      if (bAddDirEntry && dirName[0]) {
        if (tz.dirSize == 0) {
          tz.dirSize = 512;
          // The whole 512-byte fileName buffer is written whatever the name's length, so record n
          // starts at n * 512 and a reader can step by a fixed size.
          if (g_vmFileManager->writeSysFile(TzMsgFilePathConv(dirName), fileName, 512, VM_WRITEMODE_APPEND) < 0)
            return TZOBLMSG_ST_NEXTSTEP;  // the message stays stored, unlisted
          return TZOBLMSG_ST_CONTINUE;
        }
        return g_vmFileManager->isWritingSysFile(TzMsgFilePathConv(dirName)) ? TZOBLMSG_ST_CONTINUE
                                                                              : TZOBLMSG_ST_NEXTSTEP;
      }
      return TZOBLMSG_ST_NEXTSTEP;
    case TZPMSG_OP_ABORT:
      return TZOBLMSG_ST_ABORT;
    case TZPMSG_OP_CHECK:
      return TZOBLMSG_ST_SUCCESS;
  }
  return TZOBLMSG_ST_UNKNOWN;
}

TzOblMsg_STATUS TzMsg_MsgOperation::fileRead(TzOblMsg_MsgOpSTEP step, int*) {
  PMsgTzFileParam& tz = filePar.tz;
  switch (step) {
    case TZPMSG_OP_START:
      // With no header, -1 fails the test below, and because negatives are refused first, the
      // unsigned sum never starts from one.
      tz.fileSize = pMsgHead ? pMsgHead->Length : -1;
      // The body must fit the area the header was given.
      if (!g_vmFileManager || !pMsgBody || tz.fileSize < 0 ||
          static_cast<u32>(tz.fileSize) + sizeof(kvOblMessageHeader) > msgAreaSize ||
          g_vmFileManager->readSysFile(TzMsgFilePathConv(fileName), reinterpret_cast<char*>(pMsgBody), tz.fileSize,
                                       0) < 0) {
        dbg(1, "\x83\x74\x83\x40\x83\x43\x83\x8B\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83\x47\x83\x89\x81\x5B\n");
        return TZOBLMSG_ST_FRDERR;
      }
      return TZOBLMSG_ST_CONTINUE;
    case TZPMSG_OP_CONT:
      if (g_vmFileManager->isReadingSysFile(TzMsgFilePathConv(fileName))) return TZOBLMSG_ST_CONTINUE;
      dbg(1, "\x83\x74\x83\x40\x83\x43\x83\x8B\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8F\x49\x97\xB9(SIZE:%d)\n", tz.fileSize);
      return TZOBLMSG_ST_NEXTSTEP;
    case TZPMSG_OP_ABORT:
      return TZOBLMSG_ST_ABORT;
    case TZPMSG_OP_CHECK:
      return TZOBLMSG_ST_SUCCESS;
  }
  return TZOBLMSG_ST_UNKNOWN;
}

// Yields one list record at a time over several calls. *fpath points into tz.dirent, which the
// next record overwrites, so the name must be used before the next CONT.
TzOblMsg_STATUS TzMsg_MsgOperation::getDirEntry(TzOblMsg_MsgOpSTEP step, signed char** fpath, int*) {
  PMsgTzFileParam& tz = filePar.tz;
  switch (step) {
    case TZPMSG_OP_START: {
      dbg(1, "\x83\x66\x83\x42\x83\x8C\x83\x4E\x83\x67\x83\x8A\x93\xC7\x82\xDD\x8D\x9E\x82\xDD<%s>\n", dirName);
      std::strncat(dirName, "TzVmDIR", sizeof dirName - std::strlen(dirName) - 1);
      dbg(1, "FILE: <%s>\n", dirName);
      const char* d = TzMsgFilePathConv(dirName);
      // The size is taken once, so records appended during the walk are not visited. A missing
      // list or file manager gives 0, which ends the walk at the first CONT, before the file
      // manager is used.
      tz.dirSize = g_vmFileManager && g_vmFileManager->sysFileExists(d) ? g_vmFileManager->getSysFileSize(d) : 0;
      tz.dirOffset = 0;
      tz.dirStep = 0;
      return TZOBLMSG_ST_CONTINUE;
    }
    case TZPMSG_OP_CONT: {
      if (tz.dirSize <= 0) {
        dbg(5, "\x83\x66\x83\x42\x83\x8C\x83\x4E\x83\x67\x83\x8A\x82\xCD\x8B\xF3\x82\xC5\x82\xB7\n");
        return TZOBLMSG_ST_NEXTSTEP;
      }
      // Only whole records are read: with 1300 bytes, those at 0 and 512 are taken, and the last
      // 276 bytes are ignored.
      if (tz.dirOffset + 512 > tz.dirSize) {
        dbg(1, "\x83\x66\x83\x42\x83\x8C\x83\x4E\x83\x67\x83\x8A\x83\x60\x83\x46\x83\x62\x83\x4E\x82\xCD\x8F\x49\x97\xB9\n");
        return TZOBLMSG_ST_NEXTSTEP;
      }
      const char* d = TzMsgFilePathConv(dirName);
      // dirStep 0 means the next read has yet to be queued, 1 that it is in flight.
      if (tz.dirStep == 0) {
        if (g_vmFileManager->readSysFile(d, tz.dirent, 512, tz.dirOffset) < 0) {
          dbg(1, "\x83\x66\x83\x42\x83\x8C\x83\x4E\x83\x67\x83\x8A\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83\x47\x83\x89\x81\x5B\n");
          return TZOBLMSG_ST_FILERR;
        }
        tz.dirStep = 1;
        return TZOBLMSG_ST_CONTINUE;
      }
      if (g_vmFileManager->isReadingSysFile(d)) return TZOBLMSG_ST_CONTINUE;
      tz.dirStep = 0;
      // Advancing before the record is examined lets the rejections below move on to the next one
      // instead of reading the same one again.
      tz.dirOffset += 512;
      // A record counts only when its terminator lies within it.
      if (!std::memchr(tz.dirent, 0, sizeof tz.dirent)) return TZOBLMSG_ST_CONTINUE;
      dbg(7, "DIR-FILE: <%s>\n", tz.dirent);
      // The list is only appended to, so it still names messages whose files are gone; this test
      // drops them.
      if (!g_vmFileManager->sysFileExists(TzMsgFilePathConv(tz.dirent))) return TZOBLMSG_ST_CONTINUE;
      dbg(8, "DIR-FILE: <%s> - EXISTS\n", tz.dirent);
      char* name = tz.dirent;
      for (char* p = tz.dirent; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
      if (fpath) *fpath = reinterpret_cast<signed char*>(name);
      return TZOBLMSG_ST_GETFILENAME;
    }
    case TZPMSG_OP_ABORT:
      return TZOBLMSG_ST_ABORT;
    case TZPMSG_OP_CHECK:
      return TZOBLMSG_ST_SUCCESS;
  }
  return TZOBLMSG_ST_UNKNOWN;
}

// Only the message file goes; its list record stays, and getDirEntry passes over it once the file
// no longer exists.
TzOblMsg_STATUS TzMsg_MsgOperation::fileRemove(TzOblMsg_MsgOpSTEP step) {
  switch (step) {
    case TZPMSG_OP_START:
      // A removal that cannot be queued leaves the file; readers then still find it.
      if (g_vmFileManager) g_vmFileManager->removeSysFile(TzMsgFilePathConv(fileName));
      return TZOBLMSG_ST_CONTINUE;
    case TZPMSG_OP_CONT:
      return g_vmFileManager && g_vmFileManager->isRemovingSysFile(TzMsgFilePathConv(fileName))
                 ? TZOBLMSG_ST_CONTINUE
                 : TZOBLMSG_ST_NEXTSTEP;
    case TZPMSG_OP_ABORT:
      return TZOBLMSG_ST_ABORT;
    case TZPMSG_OP_CHECK:
      return TZOBLMSG_ST_SUCCESS;
  }
  return TZOBLMSG_ST_UNKNOWN;
}

namespace {
// Walks the box's entries from `step` on, handing each name that decodes to `visit`; a false
// answer aborts the walk (NEXTSTEP). Returns what the directory read returns otherwise.
template <typename Visit>
TzOblMsg_STATUS walkMessageFiles(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step, Visit visit) {
  for (;;) {
    signed char* name = nullptr;
    TzOblMsg_STATUS st = op->getDirEntry(step, &name);
    if (st != TZOBLMSG_ST_GETFILENAME) return st;
    // A second START would append the list's name to dirName again and go back to the first
    // record.
    step = TZPMSG_OP_CONT;
    kvOblMessageHeader h{};
    if (!decodeName(reinterpret_cast<char*>(name), &h)) continue;
    if (!visit(h)) {
      op->getDirEntry(TZPMSG_OP_ABORT, nullptr);
      return TZOBLMSG_ST_NEXTSTEP;
    }
  }
}
}  // namespace

// Both counters include messages the sender filter rejects, and neither is reset here. Without an
// entry callback the walk only counts.
TzOblMsg_STATUS TzMsg_MsgOperation::scanMessageFile(TzOblMsg_MsgOpSTEP step) {
  return walkMessageFiles(this, step, [this](kvOblMessageHeader& h) {
    ++scanCount;
    if (h.Type == 30) ++scanSystem;
    if (!direntCB) return true;
    // A sender id of 0 accepts everyone; otherwise the handle number must match too, unless it is
    // negative.
    if (srcMsgHandle.idInfo.oblID != 0) {
      if (h.SenderOblId != srcMsgHandle.idInfo.oblID) return true;
      if (srcMsgHandle.handleNameNumber >= 0 && h.SenderHandleNumber != srcMsgHandle.handleNameNumber) return true;
    }
    // The 17th byte guarantees a terminator even when the name fills all 16.
    char sender[17] = {};
    std::memcpy(sender, h.SenderName, 16);
    const char* src = sender;
    fillNamesFor(h, &src);
    // The message refers to locals of this visit and to msgReceiverName, so the callback must copy
    // what it wants to keep.
    TzOblMsg_MsgStruct m{};
    m.msgId.Code = h.MessageId;
    m.srcHandleName = const_cast<char*>(src);
    m.dstHandleName = msgReceiverName;
    m.pHead = &h;
    if (direntCB(cbData, static_cast<unsigned short>(h.Type), TZOBLMSG_ST_SUCCESS, 0, &m)) return true;
    // A stopped scan returns NEXTSTEP just like a finished one; scanAbort tells them apart.
    ++scanAbort;
    return false;
  });
}

// Counts the box and gathers up to four of its oldest unlocked messages in msgLimTbl, oldest
// first, by the upper half of MessageId. msgLimCnt and msgLimTblNum must be zero before START.
TzOblMsg_STATUS TzMsg_MsgOperation::checkMessageLimit(TzOblMsg_MsgOpSTEP step) {
  return walkMessageFiles(this, step, [this](const kvOblMessageHeader& h) {
    ++msgLimCnt;
    if (h.bNavigatorLock) return true;  // counted, never retired
    const u32 d = static_cast<u32>(h.MessageId >> 32);
    int n = msgLimTblNum;
    // Goes in only if older than the last entry. With 10, 20, 30, 40 in the table, 25 gets pos 2,
    // 30 moves up, 40 drops out, leaving 10, 20, 25, 30. Equal dates keep their list order.
    if (n > 0 && d < static_cast<u32>(msgLimTbl[n - 1].MessageId >> 32)) {
      int pos = 0;
      while (pos < n && static_cast<u32>(msgLimTbl[pos].MessageId >> 32) <= d) ++pos;
      // The highest slot to fill: the first free one, or slot 3 when the table is full, whose
      // entry is then overwritten.
      int last = n < 4 ? n : 3;
      for (int k = last; k > pos; --k) msgLimTbl[k] = msgLimTbl[k - 1];
      msgLimTbl[pos] = h;
      if (n < 4) ++msgLimTblNum;
    } else if (n < 4) {
      msgLimTbl[msgLimTblNum++] = h;
    }
    // The walk never stops early: the count needs every entry, and a later record may be older.
    return true;
  });
}
