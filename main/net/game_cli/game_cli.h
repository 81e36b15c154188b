// The game's glue to the platform services: the platform message service's entry points
// (gc_pmsg.h), the command runner, the online status and the friend list.
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_cli/gc_modules.h"

#include "main/net/game_cli/gc_pmsg.h"
// The platform command runner: 64 command slots stepped once a frame, one command of a type
// at a time, soft start failures retried, hard ones disposed (docs/search.md, "Platform
// commands").
using OblComPreFunc = int (*)();
using OblComStartFunc = int (*)(void* pArg);
using OblComEndFunc = int (*)(int SessionId, void* pResult);
using OblComCallBack = char (*)(int Response, void* pResult);
struct tagOblComWorkType {
  char UseFlg;
  char AutoFlg;
  OblComCallBack CallBack;
  s32 Type;
  OblComPreFunc OblRepeatPreFunc;
  OblComStartFunc OblRepeatStartFunc;
  OblComEndFunc OblRepeatEndFunc;
  void* pArg;
  void* pResult;
  s32 SessionId;
  s32 Phase;
  s32 RetryCounter;
};
struct tagOblSysType {
  u32 OblComBusyFlg;
  tagOblComWorkType OblComWork_Tbl[64];
};
extern tagOblSysType OblSys;
extern tagOblSysType* pOblSys;
struct tagOBL_STATUS_AllStoreArgType {
  s32 nActiveHandleNameNum, nActiveCharacterIndex, ReceiveOnlineMessage, Stat, FriendAuthMode, ContentsClass;
};
struct tagOBL_FileReadArgType {
  s32 Fd;
  void* pBuffer;
  s32 Size;
};

tagOblComWorkType* OBL_ComCreateFunc(int type, OblComPreFunc pre, OblComStartFunc start, OblComEndFunc end);
tagOblComWorkType* OBL_ComIdleCreateFunc(int type, OblComStartFunc start, OblComEndFunc end);
tagOblComWorkType* OBL_ComIdlePreCreateFunc(int type, OblComPreFunc pre, OblComStartFunc start, OblComEndFunc end);
tagOblComWorkType* OBL_ComIdleCreateType(int type);
// 0, or -1 when the command is null or not taken.
int OBL_ComRepeatAuto(tagOblComWorkType* com, void* pArg, void* pResult, OblComCallBack CallBack);
void OBL_ComClear(tagOblComWorkType* com);
// One pass: the automatic commands visited, 0 when none.
int OblSysComAllRepeat();
int OBL_ComRepeat(tagOblComWorkType* com);
int OblComBusyCheck(int type);
void OblComBusySet(int type);
void OblComBusyClear(int type);
char OBL_PossibleCheck(int type);

int OBL_ComRepeatHandleStoreStart(void*);
int OBL_ComRepeatHandleStoreEnd(int SessionId, void*);
int OBL_ComRepeatFriendStoreStart(void*);
int OBL_ComRepeatFriendStoreEnd(int SessionId, void*);
// The status command's start with the active character only (pArg the index, -1 none), with
// all six values (pArg a tagOBL_STATUS_AllStoreArgType), and its check.
int OBL_STATUS_ActiveCharacterStoreComRepeatStart(void* pArg);
int OBL_STATUS_AllStoreComRepeatStart(void* pArg);
int OBL_STATUS_AllStoreComRepeatEnd(int SessionId, void* = nullptr);
int OBL_FILE_ComRepeatFileOpenReadStart(void* pArg);
int OBL_FILE_ComRepeatFileOpenEnd(int Fd, void* pResult);
int OBL_FILE_ComRepeatFileReadStart(void* pArg);
int OBL_FILE_ComRepeatFileReadEnd(int Fd, void* pResult);

int OBL_STATUS_ActiveCharIndexGet();
int OBL_STATUS_ActiveHandleIndexGet();
int OBL_STATUS_OnlineStatusGet();
int OBL_STATUS_OnlineMessageModeGet();
int OBL_STATUS_ActiveContentsGet();
int OBL_HANDLE_OpenLevelGet();
int OBL_HANDLE_OpenLevelSet(unsigned int OpenLevel);
struct kvOblFriend;
int OBL_FRIEND_AddNormal(int nNum, int FriendLevel, u64 HisOblId, int HisHandleNameNum, signed char* pFriendName);
int OBL_FRIEND_AddBlack(int nNum, int FriendLevel, u64 HisOblId, int HisHandleNameNum, signed char* pFriendName);
int OBL_FRIEND_GetNormal(int nNum, kvOblFriend* out);
int OBL_FRIEND_GetBlack(int nNum, kvOblFriend* out);
u64 OBL_MyOblIdGet();
// The active handle's name (15 characters and a NUL) and its id text; the buffer is untouched
// on failure (negative).
int OBL_ActiveHandleNameStrGet(char* out);
int OBL_ActiveHandleNameIdStrGet(char* out);

// Online status and open level, each change sent in the background (a change made while one
// is being sent is held and sent after it).
struct tagOblstatSysType {
  tagOBL_STATUS_AllStoreArgType Stat;
  tagOBL_STATUS_AllStoreArgType StatCache;
  tagOblComWorkType* StatCom;
  char StatCacheFlg;
  u32 OpenLevelCache;
  tagOblComWorkType* HandleCom;
  char HandleCacheFlg;
};
extern tagOblstatSysType OblstatSys;
extern tagOblstatSysType* pOblstatSys;
u32 OBLSTAT_OpenLevelGet();
void OBLSTAT_OpenLevelSet(unsigned int OpenLevel);
char OBLSTAT_StoreAutoCallBack(int Response, void* pResult);
char OBLSTAT_HandleStoreAutoCallBack(int Response, void* pResult);

#include "main/net/game_cli/gc_friend.h"




// Set once the zone session's start-up data is complete; minimal until the zone session is
// built (the stand-in and the tests set it).
extern std::uint8_t RecvKingCounterFlag;
// How many sub-map changes were asked for (gcZoneSubMapChangeSet), and when the pointers are
// not null the latest kind and number.
int gcZoneSubMapChangeQueued(int* kind, std::uint16_t* no);


// Sends one formatted line, cut to 149 characters, back to the GM who last sent a GM command
// (the GM module, gc_gm.h). 1 when queued; 0, silently, while the zone send queue has fewer
// than 10 free entries (or there is no zone connection), and 0 without a slot (reported).
char gcGmPrintSend(const char* format, ...) __attribute__((format(printf, 1, 2)));


