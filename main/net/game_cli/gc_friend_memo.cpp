// Friends' left messages: the profile database's table and form files loaded in the
// background while the friend window is open, one search of a friend's handle id, and the
// record turned into a sender line and a body for the window.
#include <cstring>

#include "main/core/mcb.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_friend.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_services.h"
#include "main/platform/sys/sys.h"

namespace {

tagFriendSysType& sys() { return *gcFriendSys(); }

int fileSize(const char* path) {
  int fd = kvSceOpenReentrant(path, 1);
  if (fd < 0) return fd;
  int size = kvSceLseekReentrant(fd, 0, 2);
  int closed = kvSceCloseReentrant(fd);
  if (size < 0) return size;
  return closed < 0 ? closed : size;
}

// One of the two files and what it is called.
struct DbFile {
  // The members are references into the friend system's global block, so a DbFile passed by value
  // still changes the shared state, and addresses taken through it outlive the local copy.
  tagDB_FILE_SEQ& seq;
  char* name;
  tagOBL_FileReadArgType& info;
  s32& readSize;
  s32& releaseFlg;
  const char* pattern;
  OblComCallBack openCB;
  OblComCallBack readCB;
};
DbFile table() {
  auto& s = sys();
  return {s.PibFileSeq, s.PibFileName, s.PibFileInfo, s.PibReadSize, s.OblDbTableReleaseFlg, "%sprof_obl.pib",
          gcFriendPibFileOpenCallBack, gcFriendPibFileReadCallBack};
}
DbFile form() {
  auto& s = sys();
  return {s.PfbFileSeq, s.PfbFileName, s.PfbFileInfo, s.PfbReadSize, s.OblDbFormReleaseFlg, "%sprof_obl.pfb",
          gcFriendPfbFileOpenCallBack, gcFriendPfbFileReadCallBack};
}

void freeBuffer(DbFile f) {
  if (f.info.pBuffer) QeFreeMem(f.info.pBuffer);
  f.info.pBuffer = nullptr;
}

// A load that cannot go on: the descriptor closed, the buffer freed, the file unloaded, so
// that a later window starts afresh.
void giveUp(DbFile f, bool isTable) {
  // read() has already closed the descriptor and set it to -1 when it gives up, so this test keeps
  // the file from being closed twice.
  if (f.info.Fd >= 0) kvFileClose(f.info.Fd);
  f.info.Fd = -1;
  if (isTable)
    gcFriendOblDbTableRelease();
  else
    gcFriendOblDbFormRelease();
}

// Returns -1 when the file is already loading, ready or in use. The release flag is cleared before
// that test, so a window reopened during a load cancels the release its predecessor asked for. A
// result of 0 does not prove that a load began: a file that cannot be sized also ends in 0, with
// the state back at DB_FILE_SEQ_NULL.
int useStart(DbFile f) {
  f.releaseFlg = 0;
  if (f.seq != DB_FILE_SEQ_NULL) return -1;
  f.seq = DB_FILE_SEQ_LOADING;
  char dir[512] = {};
  kvOrbilaneGetDirectoryName(20, dir, sizeof dir, 0);
  kvSprintf(f.name, 512, f.pattern, dir);
  f.info.Fd = -1;
  f.info.pBuffer = nullptr;
  f.info.Size = fileSize(f.name);
  tagOblComWorkType* com =
      OBL_ComCreateFunc(10, nullptr, OBL_FILE_ComRepeatFileOpenReadStart, OBL_FILE_ComRepeatFileOpenEnd);
  // A missing file gives a negative size and an empty one gives 0; both stop here. The command
  // block was not handed to OBL_ComRepeatAuto, so it has to be cleared by hand.
  if (!com || f.info.Size <= 0) {
    if (com) OBL_ComClear(com);
    f.seq = DB_FILE_SEQ_NULL;
    return 0;
  }
  OBL_ComRepeatAuto(com, f.name, &f.info.Fd, f.openCB);
  return 0;
}

// Second step of the load, run from the open callback. A release asked for while the open was
// pending is honoured here, before a buffer is taken. The buffer is as large as the size measured
// in useStart.
void opened(DbFile f, bool isTable, int response) {
  if (response < 0 || f.releaseFlg) {
    giveUp(f, isTable);
    return;
  }
  f.info.pBuffer = QeGetMem(static_cast<u32>(f.info.Size), MEM_WORK, "profile db");
  tagOblComWorkType* com =
      f.info.pBuffer ? OBL_ComCreateFunc(10, nullptr, OBL_FILE_ComRepeatFileReadStart, OBL_FILE_ComRepeatFileReadEnd)
                     : nullptr;
  if (!com) {
    giveUp(f, isTable);
    return;
  }
  f.readSize = 0;
  OBL_ComRepeatAuto(com, &f.info, &f.readSize, f.readCB);
}

// Last step of the load. The descriptor is no longer needed whatever the outcome, so it goes
// first. A short read counts as a failure: with Size 4096 and readSize 4000 the file is given up
// and not mapped.
void read(DbFile f, bool isTable, int response) {
  kvFileClose(f.info.Fd);
  f.info.Fd = -1;
  if (response < 0 || f.releaseFlg || f.readSize != f.info.Size) {
    giveUp(f, isTable);
    return;
  }
  auto& s = sys();
  if (isTable) {
    s.pOblDbTable = kvOblbesMapTableInfoSized(f.info.pBuffer, f.info.Size);
    if (!s.pOblDbTable) {
      gcZoneGetHooks().VmErrDispose(2003);
      giveUp(f, true);
      return;
    }
    // The search writes the record it finds into this buffer, whose size is known only once the
    // table is mapped. It therefore belongs to the table file and is freed with it.
    s.pRecord = static_cast<kvOblDatabaseRecord_tag*>(QeGetMem(s.pOblDbTable->RecordSize, MEM_WORK, "profile record"));
    if (!s.pRecord) {
      giveUp(f, true);
      return;
    }
  } else {
    s.pOblDbForm = kvOblbesMapApplicationDataFormSized(f.info.pBuffer, f.info.Size);
    if (!s.pOblDbForm) {
      gcZoneGetHooks().VmErrDispose(2003);
      giveUp(f, false);
      return;
    }
  }
  // STANDBY is set only after the mapping succeeded. The search's Pre step waits for this state in
  // both files.
  f.seq = DB_FILE_SEQ_STANDBY;
}

}  // namespace

int gcFriendOblDbTableUseStart() { return useStart(table()); }
int gcFriendOblDbFormUseStart() { return useStart(form()); }

char gcFriendPibFileOpenCallBack(int Response, void*) {
  opened(table(), true, Response);
  return 0;
}
char gcFriendPfbFileOpenCallBack(int Response, void*) {
  opened(form(), false, Response);
  return 0;
}
char gcFriendPibFileReadCallBack(int Response, void*) {
  read(table(), true, Response);
  return 0;
}
char gcFriendPfbFileReadCallBack(int Response, void*) {
  read(form(), false, Response);
  return 0;
}

void gcFriendOblDbTableRelease() {
  auto& s = sys();
  freeBuffer(table());  // the mapped description lies in the file's bytes
  s.pOblDbTable = nullptr;
  if (s.pRecord) QeFreeMem(s.pRecord);
  s.pRecord = nullptr;
  s.PibFileSeq = DB_FILE_SEQ_NULL;
}

void gcFriendOblDbFormRelease() {
  auto& s = sys();
  freeBuffer(form());
  s.pOblDbForm = nullptr;
  s.PfbFileSeq = DB_FILE_SEQ_NULL;
}

// Frees at once only in STANDBY. While the file is loading or a search is using it, the flag alone
// is set, and the load's callbacks or the search callback do the release when they have finished
// with the buffer.
void gcFriendOblDbTableUseEnd() {
  auto& s = sys();
  s.OblDbTableReleaseFlg = 1;
  if (s.PibFileSeq == DB_FILE_SEQ_STANDBY) gcFriendOblDbTableRelease();
}

void gcFriendOblDbFormUseEnd() {
  auto& s = sys();
  s.OblDbFormReleaseFlg = 1;
  if (s.PfbFileSeq == DB_FILE_SEQ_STANDBY) gcFriendOblDbFormRelease();
}

// Starts one search at a time: -1 for a reference number out of range, or when a file is unloaded
// or already in use. A file that is still loading is accepted, because the Pre step holds the
// search back until both are ready.
int gcFriendConditionSearch(int RefNo, GcFriendLeftMessageCallBack callback) {
  auto& s = sys();
  if (RefNo < 0 || RefNo >= s.nRefNum || RefNo >= GC_FRIEND_MAX) return -1;
  s.SearchFriendNo = s.arri16RefTbl[RefNo];
  s.SearchConditionCallBack = callback;
  for (tagDB_FILE_SEQ seq : {s.PibFileSeq, s.PfbFileSeq})
    if (seq == DB_FILE_SEQ_NULL || seq == DB_FILE_SEQ_USING) return -1;
  tagOblComWorkType* com = OBL_ComCreateFunc(11, OBL_SEARCH_COND_ComRepeatSearchDataPre,
                                             OBL_SEARCH_COND_ComRepeatSearchDataStart,
                                             OBL_SEARCH_COND_ComRepeatSearchDataEnd);
  if (!com) return -1;
  return OBL_ComRepeatAuto(com, nullptr, nullptr, gcFriendConditionSearchCallBack);
}

int OBL_SEARCH_COND_ComRepeatSearchDataPre() {
  auto& s = sys();
  if (s.PibFileSeq != DB_FILE_SEQ_STANDBY || s.PfbFileSeq != DB_FILE_SEQ_STANDBY) return 0;
  // Marking both files USING keeps the UseEnd functions from freeing the buffers under the search,
  // and makes gcFriendConditionSearch refuse a second one.
  s.PibFileSeq = DB_FILE_SEQ_USING;
  s.PfbFileSeq = DB_FILE_SEQ_USING;
  const tagFriendInfo* f = gcFriendGet(static_cast<short>(s.SearchFriendNo));
  u64 id = f ? gcFriendHandleIdGet(f) : 0;
  std::memset(&s.SearchArg, 0, sizeof s.SearchArg);
  kvOblbesCreateColumnElement(s.pOblDbTable, &s.SearchArg.Column, "z_hid", &id, 1);
  kvOblbesSetSearchCondition(&s.SearchArg, 1, 0);
  kvOblbesLinkSearchArg(1, &s.SearchArg);
  return 1;
}

int OBL_SEARCH_COND_ComRepeatSearchDataStart(void*) {
  auto& s = sys();
  return kvOblbesSearchData(s.pOblDbTable, &s.SearchArg, s.pRecord);
}

int OBL_SEARCH_COND_ComRepeatSearchDataEnd(int ProfId, void*) { return kvOblbesSearchDataCheck(ProfId); }

// Turns the search result into one call of the window's callback. Response -5324 gives an empty
// sender line and a fixed resource text; other negative responses call nobody. The strings are
// local arrays, so the window must copy what it wants to keep.
char gcFriendConditionSearchCallBack(int Response, void*) {
  auto& s = sys();
  tagFriendInfo* f = gcFriendGet(static_cast<short>(s.SearchFriendNo));
  if (Response == -5324) {
    char text[256] = {};
    kvOrbilaneGetFixedFormResourceString(3, text, 255, f ? &f->usr : nullptr);
    char from[1] = {0};
    if (s.SearchConditionCallBack) s.SearchConditionCallBack(from, text);
  } else if (Response >= 0) {
    signed char body[512] = {}, from[512] = {};
    int r = kvOblbesGetLeftMessage(s.pOblDbTable, s.pOblDbForm, s.pRecord, s.SearchFriendNo, body, 512, from, 512);
    if (r < 0)
      gcZoneGetHooks().VmErrDispose(r);
    else if (s.SearchConditionCallBack)
      s.SearchConditionCallBack(reinterpret_cast<char*>(from), reinterpret_cast<char*>(body));
  }
  // This comes after the message was extracted, since that reads the table, the form and the
  // record. A release postponed during the search is carried out now; otherwise the file returns
  // to STANDBY for the next search.
  if (s.OblDbTableReleaseFlg)
    gcFriendOblDbTableRelease();
  else
    s.PibFileSeq = DB_FILE_SEQ_STANDBY;
  if (s.OblDbFormReleaseFlg)
    gcFriendOblDbFormRelease();
  else
    s.PfbFileSeq = DB_FILE_SEQ_STANDBY;
  return 0;
}
