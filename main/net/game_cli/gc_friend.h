// The friend list: the platform's friend and ignore lists (table indexes 0-199 and 200-299)
// joined with each friend's character as the search server reports it, refreshed in batches
// of 20 characters; a sorted view for the friend window (docs/search.md, "Friend list").
#pragma once

#include "console/ee/types.h"
#include "main/net/game_prot/tz_wca.h"
#include "main/net/game_cli/game_cli.h"
#include "main/platform/online/online.h"

struct GcCacheCallbackDesc;

struct tagFriendInfo {
  kvOblFriend usr;
  TzWCaReplyInfo chr;
  char black_flg;
  s32 stts;  // 1: chr is current; 2: an unread platform message waits
};

inline constexpr int GC_FRIEND_MAX = 300;
inline constexpr int GC_FRIEND_BATCH = 20;

// The profile database's two description files for the friends' left messages.
enum tagDB_FILE_SEQ : s32 {
  DB_FILE_SEQ_NULL = 0,     // not loaded
  DB_FILE_SEQ_LOADING = 1,
  DB_FILE_SEQ_STANDBY = 2,  // loaded and idle
  DB_FILE_SEQ_USING = 3,    // a search uses it
};
using GcFriendLeftMessageCallBack = void (*)(char* from, char* body);

struct tagFriendSysType {
  s32 OblComPhase, OblComResult;
  u16 WorldNo;
  s16 nFriendNum;
  char bUpdateBussy;
  u32 ui32UpdateCycleSec;
  u32 ui32UpdateSec;
  s16 i16UpdateFriendNo;
  TzWCaQueryIdInfo* pcqidCacheBuf;
  s16 arri16CacheFriendNoTbl[GC_FRIEND_BATCH];
  char i16CacheCallTblNum;
  u16 arri16CacheIdTbl[GC_FRIEND_BATCH];
  u8 ui8SearchFlg;
  s16 i16SearchNum;
  s32 iSortDir;
  int (*fnFrndSortCmp)(tagFriendInfo*, tagFriendInfo*);
  s16 nRefNum;
  s16 arri16RefTbl[GC_FRIEND_MAX];
  tagFriendInfo arrFriendInfoTbl[GC_FRIEND_MAX];
  // Left messages (gc_friend_memo.cpp).
  tagDB_FILE_SEQ PibFileSeq;
  char PibFileName[512];
  tagOBL_FileReadArgType PibFileInfo;
  s32 PibReadSize;
  kvOblDatabaseTableInfo* pOblDbTable;
  s32 OblDbTableReleaseFlg;
  tagDB_FILE_SEQ PfbFileSeq;
  char PfbFileName[512];
  tagOBL_FileReadArgType PfbFileInfo;
  s32 PfbReadSize;
  kvOblbesApplicationDataForm* pOblDbForm;
  s32 OblDbFormReleaseFlg;
  kvOblDatabaseRecord_tag* pRecord;
  kvOblDatabaseSearchArg_tag SearchArg;
  GcFriendLeftMessageCallBack SearchConditionCallBack;
  s32 SearchFriendNo;
};
// The one record (larger than the main work's FriendSys bytes, so a global of its own).
tagFriendSysType* gcFriendSys();

void gcFriendInit(unsigned int CycleSec);
void gcFriendWorldNoSet(unsigned short world);
unsigned short gcFriendWorldNoGet();
void gcFriendProc();
int gcFriendUpdate(char bTimingCheck);
int gcFriendChrUpdateAll();
int gcFriendChrUpdateAllCheck();
void gcFriendUpdateCycleSet(int sec);
int gcFriendChrUpdateTimingCheck();
void gcFriendChrUpdateTimingNextSet();
int gcFriendChrUpdateBussyCheck();
void gcFriendChrOnly20UpdateCallBack(void* clientData, GcCacheCallbackDesc* desc);

s16 gcFriendRefSet();
s16 gcFriendRefReflesh();
tagFriendInfo* gcFriendRefGet(short idxRef);
void gcFrinedSearchClear();
tagFriendInfo* gcFriendGet(short idx);
s16 gcFrinedNumGet();
tagFriendInfo* gcFriendSearchOblIdHn(u64 OblId, int handleNameNum);
void gcFriendSortFunc(int (*cmp)(tagFriendInfo*, tagFriendInfo*), int dir);
int gcFriendCmpDefault(tagFriendInfo* a, tagFriendInfo* b);
int gcFriendCmpFriendName(tagFriendInfo* a, tagFriendInfo* b);

int gcFriendRegistPossibleCheck(char BlackFlg, u64 OblId, int HandleNameNum);
char gcFriendRegist(char BlackFlg, int FriendLevel, u64 OblId, int HandleNameNum, signed char* pFriendName);
char gcFriendReRegist(char BlackFlg, int FriendLevel, tagFriendInfo* pFrd);
int gcFriendAllListGet(int nNum, kvOblFriend* pOut);
int gcFriendAllListAdd(char BlackFlg, int Level, u64 OblId, int HandleNameNum, signed char* pFriendName);
int gcFriendServUpdateStart(char (*callback)(int Response, void*));
int gcFriendServUpdatePolling();

int gcFriendValidCheck(const tagFriendInfo* f);
int gcFriendBlackCheck(const tagFriendInfo* f);
u64 gcFriendHandleIdGet(const tagFriendInfo* f);
u8 gcFriendHandleNoGet(const tagFriendInfo* f);
const char* gcFriendHandleNameGet(const tagFriendInfo* f);
u64 gcFriendOblIdGet(const tagFriendInfo* f);
u8 gcFriendLevelGet(const tagFriendInfo* f);
u16 gcFriendOrderGet(const tagFriendInfo* f);
int gcFriendRealCheck(const tagFriendInfo* f);
u8 gcFriendStatusGet(const tagFriendInfo* f);
int gcFriendOnlineCheck(const tagFriendInfo* f);
int gcFriendAutoReplyCheck(const tagFriendInfo* f);
s16 gcFriendActiveContentsGet(const tagFriendInfo* f);
int gcFriendActiveCheck(const tagFriendInfo* f);
int gcFriendActiveCharContentsCheckTzvm(const tagFriendInfo* f);
u16 gcFriendTzvmWorldNoGet(const tagFriendInfo* f);
u16 gcFriendTzvmIdWorldGet(const tagFriendInfo* f);
int gcFriendTzvmCharValidCheck(const tagFriendInfo* f);
const char* gcFriendTzvmCharName(const tagFriendInfo* f);
int gcFriendTzvmCharPublicCheck(const tagFriendInfo* f);
void gcFriendSttsFlgMsgSet(tagFriendInfo* f);

// Left messages: the friend window loads both description files when it opens (0, or -1 when
// the file is not idle-unloaded), lets go of them when it closes, and asks for the message of
// the friend at a view position (the runner's hand-over result, or -1 when a file is not
// loaded or a search runs). The callback gets the sender line and the body.
int gcFriendOblDbTableUseStart();
int gcFriendOblDbFormUseStart();
void gcFriendOblDbTableUseEnd();
void gcFriendOblDbFormUseEnd();
int gcFriendConditionSearch(int RefNo, GcFriendLeftMessageCallBack callback);
void gcFriendOblDbTableRelease();
void gcFriendOblDbFormRelease();
char gcFriendPibFileOpenCallBack(int Response, void*);
char gcFriendPibFileReadCallBack(int Response, void*);
char gcFriendPfbFileOpenCallBack(int Response, void*);
char gcFriendPfbFileReadCallBack(int Response, void*);
int OBL_SEARCH_COND_ComRepeatSearchDataPre();
int OBL_SEARCH_COND_ComRepeatSearchDataStart(void*);
int OBL_SEARCH_COND_ComRepeatSearchDataEnd(int ProfId, void*);
char gcFriendConditionSearchCallBack(int Response, void*);
void gcFriendSttsFlgMsgClear(tagFriendInfo* f);
int gcFriendSttsFlgMsgGet(const tagFriendInfo* f);
