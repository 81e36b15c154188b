// The platform message service: one controller (TzPMsg_Ctrl) that owns the operation records,
// steps one of them a frame, receives the platform's notices of new messages and keeps the
// counters the windows show; the operation records (TzMsg_MsgOperation), each walking a table
// of step functions; the four message boxes on the hard disk; the developers' console
// ("//oblmsg"). docs/messages.md describes the boxes, the removal and our rules for peer input.
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/platform/online/online.h"

// The result of every operation, step and entry point of the service.
enum TzOblMsg_STATUS : int {
  TZOBLMSG_ST_SUCCESS = 0,
  TZOBLMSG_ST_TERMINATE = 1,
  TZOBLMSG_ST_INACTIVE = 2,
  TZOBLMSG_ST_BUSY = 3,
  TZOBLMSG_ST_NOMSG = 4,
  TZOBLMSG_ST_NETERR = 5,
  TZOBLMSG_ST_ABORT = 6,
  TZOBLMSG_ST_NOACTHNDL = 7,
  TZOBLMSG_ST_NOHANDLE = 8,
  TZOBLMSG_ST_FRIEND = 9,
  TZOBLMSG_ST_NOTFRIEND = 10,
  TZOBLMSG_ST_NOHANDLENAME = 11,
  TZOBLMSG_ST_TOOMANYFRIENDS = 12,
  TZOBLMSG_ST_INVALIDMSGTYPE = 13,
  TZOBLMSG_ST_INVALIDMSGFMT = 14,
  TZOBLMSG_ST_NOMESSAGE = 15,
  TZOBLMSG_ST_SYSERR = 16,
  TZOBLMSG_ST_OBLERR = 17,
  TZOBLMSG_ST_FRDERR = 18,
  TZOBLMSG_ST_FWRERR = 19,
  TZOBLMSG_ST_FILERR = 20,
  TZOBLMSG_ST_UNKNOWN = 21,
  TZOBLMSG_ST_CONTINUE = 22,     // step result: call again next frame
  TZOBLMSG_ST_NEXTSTEP = 23,     // step result: go on with the next step now
  TZOBLMSG_ST_GETFILENAME = 24,  // a directory entry is available
};

// The phase a step function is called with.
enum TzOblMsg_MsgOpSTEP : int {
  TZPMSG_OP_START = 0,
  TZPMSG_OP_CONT = 1,
  TZPMSG_OP_ABORT = 2,
  TZPMSG_OP_CHECK = 3,
};

// The identity of one platform message; compared and copied as Code.
union TzOblMsg_ID {
  struct {
    u32 Seq;
    u32 Date;
  } Info;
  u64 Code;
};
static_assert(sizeof(TzOblMsg_ID) == 8);

// One end of a message: a character of this game (gid, lid = world << 16 | id) or a platform
// user; handleNameNumber -1 means any handle.
struct TzMsg_MsgTarget {
  union {
    struct {
      u32 gid;
      u32 lid;
    } tzvmID;
    u64 oblID;
  } idInfo;
  s32 handleNameNumber;
  char handleName[16];
};

// What a read or entry callback receives for one message; valid only during the call.
struct TzOblMsg_MsgStruct {
  TzOblMsg_ID msgId;
  char* srcHandleName;
  char* dstHandleName;
  char* msgTitle;  // null in box scans
  char* msgBody;
  kvOblMessageHeader* pHead;
};

// Send callback: (cbData, 0, status, result); with a failure status the result points to the
// operation's signed 32-bit error code.
using TzOblMsg_SendCallBack = int (*)(void* cbData, unsigned short, TzOblMsg_STATUS status, unsigned char* result);
// Read and entry callbacks: (cbData, message type, status, 0, message). An entry callback
// returns nonzero to go on with a scan, zero to stop it.
using TzOblMsg_ReadCallBack = int (*)(void* cbData, unsigned short type, TzOblMsg_STATUS status, unsigned short,
                                      TzOblMsg_MsgStruct* msg);

class TzPMsg_Ctrl;
class TzMsg_MsgOperation;
using TzOblMsg_StepFunc = TzOblMsg_STATUS (*)(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step);

struct PMsgTzFileParam {
  s32 fileSize;
  s32 dirSize;
  s32 dirOffset;
  u16 dirStep;
  char dirent[512];
};

union PMsgFileParam {
  kvOblMessageHeader msgHdr[16];
  char oblErrorMessageString[1024];
  PMsgTzFileParam tz;
};

// The largest body a header may announce: title, separator, article, terminator, data.
inline constexpr s32 kPMsgBodyMax = 128 + 1 + 4095 + 1 + 1048576;
// A box holds at most this many messages; one limit check retires at most 4.
inline constexpr int kPMsgBoxLimit = 200;
inline constexpr int kPMsgPoolMax = 30;

class TzMsg_MsgOperation {
 public:
  TzMsg_MsgOperation();
  ~TzMsg_MsgOperation();
  TzMsg_MsgOperation(const TzMsg_MsgOperation&) = delete;
  TzMsg_MsgOperation& operator=(const TzMsg_MsgOperation&) = delete;

  void Clear();
  void AbortStep();
  int IsAbortable() const;
  char DoStep(char abortIt);
  TzOblMsg_STATUS launch(const TzOblMsg_StepFunc* table);
  void* allocateMessageArea(const char* title, const char* msgBody, const void* imgPtr, int imgSize,
                            int titleSizeLimit);
  // A fresh area of Length + 80 bytes holding `head` (8-byte aligned) and room for its body;
  // false when the length is out of range or memory is short.
  bool allocateReceiveArea(const kvOblMessageHeader& head);
  void freeMessageAreas();

  // Starts: the controller and operation id first.
  TzOblMsg_STATUS InitNormalSendOperation(TzPMsg_Ctrl* c, u16 id, u64 oblId, int hnNum, int type, const char* title,
                                          const char* msgBody, const void* img, int imgSize,
                                          TzOblMsg_SendCallBack func, void* pData);
  TzOblMsg_STATUS InitNormalSendOperation(TzPMsg_Ctrl* c, u16 id, u32 globalId, u32 localId, const char* handleName,
                                          int type, const char* title, const char* msgBody, const void* img,
                                          int imgSize, TzOblMsg_SendCallBack func, void* pData);
  TzOblMsg_STATUS InitFriendRequestOperation(TzPMsg_Ctrl* c, u16 id, u32 globalId, u32 localId,
                                             const char* handleName, const char* title, const char* msgBody,
                                             TzOblMsg_SendCallBack func, void* pData);
  TzOblMsg_STATUS InitFriendCheckOperation(TzPMsg_Ctrl* c, u16 id, u32 globalId, u32 localId, int bTempIsFriend,
                                           TzOblMsg_SendCallBack func, void* pData);
  TzOblMsg_STATUS InitFriendReplyOperation(TzPMsg_Ctrl* c, u16 id, TzOblMsg_ID msgId, u64 senderId, int type,
                                           TzOblMsg_SendCallBack func, void* pData);
  TzOblMsg_STATUS InitNormalReplyOperation(TzPMsg_Ctrl* c, u16 id, TzOblMsg_ID msgId, u64 senderId, int type,
                                           const char* title, const char* msgBody, const void* img, int imgSize,
                                           TzOblMsg_SendCallBack func, void* pData);
  TzOblMsg_STATUS InitReplyAndRequestOperation(TzPMsg_Ctrl* c, u16 id, TzOblMsg_ID msgId, u64 senderId,
                                               const char* friendName, const char* title, const char* msgBody,
                                               const char* title2, const char* msgBody2,
                                               TzOblMsg_SendCallBack func, void* pData);
  TzOblMsg_STATUS InitMessageReadOperation(TzPMsg_Ctrl* c, u16 id, TzOblMsg_ID msgId, u64 senderId,
                                           TzOblMsg_ReadCallBack func, void* pData);
  TzOblMsg_STATUS InitMessageMarkOperation(TzPMsg_Ctrl* c, u16 id, TzOblMsg_ID msgId, u64 senderId,
                                           TzOblMsg_ReadCallBack func, void* pData);
  TzOblMsg_STATUS InitMessageScanOperation(TzPMsg_Ctrl* c, u16 id, u64 oblId, int hnNum, TzOblMsg_ReadCallBack func,
                                           void* pData);
  TzOblMsg_STATUS InitMessageScanReadMsgOperation(TzPMsg_Ctrl* c, u16 id, u64 oblId, int hnNum,
                                                  TzOblMsg_ReadCallBack func, void* pData);
  TzOblMsg_STATUS InitMessageScanSendMsgOperation(TzPMsg_Ctrl* c, u16 id, u64 oblId, int hnNum,
                                                  TzOblMsg_ReadCallBack func, void* pData);
  TzOblMsg_STATUS InitMessageRecvOperation(TzPMsg_Ctrl* c, u16 id, const kvOblMessageHeader* pHead);
  TzOblMsg_STATUS InitCheckMessageOperation(TzPMsg_Ctrl* c, u16 id);
  TzOblMsg_STATUS InitCheckMessageLimitOperation(TzPMsg_Ctrl* c, u16 id, int type);
  TzOblMsg_STATUS InitGetOblErrorMessageOperation(TzPMsg_Ctrl* c, u16 id, int errorCode, TzOblMsg_SendCallBack func,
                                                  void* pData);

  // The box files (docs/messages.md).
  TzOblMsg_STATUS fileWrite(TzOblMsg_MsgOpSTEP step, char bAddDirEntry, int* unused = nullptr);
  TzOblMsg_STATUS fileRead(TzOblMsg_MsgOpSTEP step, int* unused = nullptr);
  TzOblMsg_STATUS getDirEntry(TzOblMsg_MsgOpSTEP step, signed char** fpath, int* unused = nullptr);
  // The queued removal of fileName: CONTINUE at START, then CONTINUE until done, NEXTSTEP.
  TzOblMsg_STATUS fileRemove(TzOblMsg_MsgOpSTEP step);
  TzOblMsg_STATUS scanMessageFile(TzOblMsg_MsgOpSTEP step);
  TzOblMsg_STATUS checkMessageLimit(TzOblMsg_MsgOpSTEP step);

  // msgReceiverName = the own handle named by the header; *sender = the sender's name from the
  // black list, then the friend list (a friend wins), else left as it is.
  void fillNamesFor(const kvOblMessageHeader& h, const char** sender);
  // Logs through the console when the controller's level allows.
  void dbg(int level, const char* fmt, ...) const __attribute__((format(printf, 3, 4)));

  TzPMsg_Ctrl* pController = nullptr;
  TzMsg_MsgOperation* pNext = nullptr;
  s32 errorCode = 0;
  s32 sessionId = -1;
  u16 retryCount = 0;
  u8 waitCount = 0;
  u8 loopCount = 0;
  TzMsg_MsgTarget srcMsgHandle{};
  TzMsg_MsgTarget dstMsgHandle{};
  TzOblMsg_ID targetMsgId{};
  u64 targetOblId = 0;
  char msgReceiverName[16] = {};
  char msgSenderName[16] = {};
  char msgFriendName[16] = {};
  u32 msgAreaSize = 0;
  void* msgArea = nullptr;
  kvOblMessageHeader* pMsgHead = nullptr;
  u8* pMsgBody = nullptr;
  u32 msgAreaSize2 = 0;
  void* msgArea2 = nullptr;
  kvOblMessageHeader* pMsgHead2 = nullptr;
  u8* pMsgBody2 = nullptr;
  s32 msgType = 0;
  s32 msgBodySize = 0;
  s32 msgBodySize2 = 0;
  u8 imgType = 0;
  u8 incCount = 0;
  u8 incSystem = 0;
  u8 incRead = 0;
  u16 scanCount = 0;
  u16 scanSystem = 0;
  u8 scanAbort = 0;
  u8 skipFriendReg = 0;
  s32 oblErrorCode = 0;
  s32 handleNumber = 0, activeCharacter = 0, onlineMessage = 0, friendAuth = 0;
  u16 msgLimCnt = 0;
  u16 msgLimTblNum = 0;
  kvOblMessageHeader msgLimTbl[4] = {};
  PMsgFileParam filePar{};
  char dirName[512] = {};
  char fileName[512] = {};
  void* cbData = nullptr;
  TzOblMsg_SendCallBack sendCB = nullptr;
  TzOblMsg_ReadCallBack readCB = nullptr;
  TzOblMsg_ReadCallBack direntCB = nullptr;
  u16 opID = 0;
  u16 opPos = 0;
  const TzOblMsg_StepFunc* opFuncs = nullptr;

 private:
  void reportCompletion();
  TzOblMsg_STATUS begin(TzPMsg_Ctrl* c, u16 id, TzOblMsg_SendCallBack s, TzOblMsg_ReadCallBack r,
                        TzOblMsg_ReadCallBack e, void* pData);
  TzOblMsg_STATUS targetStart(TzPMsg_Ctrl* c, u16 id, TzOblMsg_ID msgId, u64 senderId, TzOblMsg_ReadCallBack func,
                              void* pData, const TzOblMsg_StepFunc* table);
};

// The step functions and their tables.
namespace pmsg {
#define TZ_PMSG_STEP(name) TzOblMsg_STATUS name(TzMsg_MsgOperation* op, TzOblMsg_MsgOpSTEP step)
TZ_PMSG_STEP(_PMsg_NoOperation);
TZ_PMSG_STEP(_PMsg_CheckFriendForOblFriend);
TZ_PMSG_STEP(_PMsg_ReplaceFriendHandleName);
TZ_PMSG_STEP(_PMsg_CheckAndReplaceFriendHandleName);
TZ_PMSG_STEP(_PMsg_GetMyHandle);
TZ_PMSG_STEP(_PMsg_GetTargetOblID);
TZ_PMSG_STEP(_PMsg_AddFriend);
TZ_PMSG_STEP(_PMsg_CreateMessage);
TZ_PMSG_STEP(_PMsg_SetRequestMessageType);
TZ_PMSG_STEP(_PMsg_SaveSendMessageFile);
TZ_PMSG_STEP(_PMsg_SendMessage);
TZ_PMSG_STEP(_PMsg_RereadSendMessage);
TZ_PMSG_STEP(_PMsg_MoveSendMessageFile);
TZ_PMSG_STEP(_PMsg_RemoveSendMessageFile);
TZ_PMSG_STEP(_PMsg_GetOblInfo);
TZ_PMSG_STEP(_PMsg_SetOblStatus);
TZ_PMSG_STEP(_PMsg_ScanRecvMessageFile);
TZ_PMSG_STEP(_PMsg_ScanReadMessageFile);
TZ_PMSG_STEP(_PMsg_ScanSendMessageFile);
TZ_PMSG_STEP(_PMsg_CheckLimOnUnreadFolder);
TZ_PMSG_STEP(_PMsg_CheckLimOnReadFolder);
TZ_PMSG_STEP(_PMsg_CheckLimOnSendFolder);
TZ_PMSG_STEP(_PMsg_SetMessageLimitChecker);
TZ_PMSG_STEP(_PMsg_CheckMessage);
TZ_PMSG_STEP(_PMsg_RecvMessage);
TZ_PMSG_STEP(_PMsg_SaveRecvMessageCheck);
TZ_PMSG_STEP(_PMsg_SaveRecvMessageFile);
TZ_PMSG_STEP(_PMsg_DeleteMessage);
TZ_PMSG_STEP(_PMsg_IncRecvMessage);
TZ_PMSG_STEP(_PMsg_DecUnreadMessage);
TZ_PMSG_STEP(_PMsg_SearchMessage);
TZ_PMSG_STEP(_PMsg_SearchMessageHeader);
TZ_PMSG_STEP(_PMsg_ReadMessageFile);
TZ_PMSG_STEP(_PMsg_SaveReadMessageFile);
TZ_PMSG_STEP(_PMsg_RemoveUnreadMessageFile);
TZ_PMSG_STEP(_PMsg_CheckFriendMessage);
TZ_PMSG_STEP(_PMsg_CreateReplyMessage);
#undef TZ_PMSG_STEP

extern const TzOblMsg_StepFunc _PMsg_SendNormalMessageToOblUserTbl[];
extern const TzOblMsg_StepFunc _PMsg_SendNormalMessageToFriendTbl[];
extern const TzOblMsg_StepFunc _PMsg_SendFriendRequestTbl[];
extern const TzOblMsg_StepFunc _PMsg_FriendCheckTbl[];
extern const TzOblMsg_StepFunc _PMsg_ReplyFriendMessageTbl[];
extern const TzOblMsg_StepFunc _PMsg_ReplyNormalMessageTbl[];
extern const TzOblMsg_StepFunc _PMsg_ReplyAndRequestMessageTbl[];
extern const TzOblMsg_StepFunc _PMsg_ReadMessageTbl[];
extern const TzOblMsg_StepFunc _PMsg_MarkMessageTbl[];
extern const TzOblMsg_StepFunc _PMsg_ScanMessageTbl[];
extern const TzOblMsg_StepFunc _PMsg_ScanReadMessageTbl[];
extern const TzOblMsg_StepFunc _PMsg_ScanSendMessageTbl[];
extern const TzOblMsg_StepFunc _PMsg_SetOblStatusTbl[];
extern const TzOblMsg_StepFunc _PMsg_RecvMessageTbl[];
extern const TzOblMsg_StepFunc _PMsg_CheckMessageTbl[];
extern const TzOblMsg_StepFunc _PMsg_CheckReadMsgLimitTbl[];
extern const TzOblMsg_StepFunc _PMsg_CheckSendMsgLimitTbl[];
extern const TzOblMsg_StepFunc _PMsg_GetOblErrorMessageTbl[];

// Frees the message areas whose file request the file manager has finished (each frame);
// with `wait`, first lets the file manager finish every queued request (termination).
void reapAreas(bool wait);
// Areas kept alive for a still-queued file request.
int pendingAreas();
}  // namespace pmsg

// The path as the file manager's system-file functions take it: the development host's
// install prefix and the separators after it taken off; any other path unchanged.
const char* TzMsgFilePathConv(const char* path);
// A one-line summary of msgTop into bufHead (bufSize bytes with the terminator).
char* GetMessageSummary(char* bufHead, int bufSize, const char* msgTop);

class TzPMsg_Ctrl {
 public:
  static TzPMsg_Ctrl gOblMessageCtrl;
  static TzPMsg_Ctrl* pOblMessageCtrl;
  static char msgTitleWork[51];
  static char msgBodyWork[301];

  static char* GetMessageTitle(const char* title, int specialLimitLength);
  static char* GetMessageBody(const char* body);
  static void _OblMsgRecvHandler(int Code, void* pArg);
  static int _CountUnreadMessageCB(void* cbData, unsigned short type, TzOblMsg_STATUS status, unsigned short,
                                   TzOblMsg_MsgStruct* msg);

  int DoInit();
  int DoTerm(char force);
  int DoProc();
  int DoPause();
  int DoRestart(char startStoreMsgCount);
  TzMsg_MsgOperation* allocRecvOperation();
  void StartRecvProc(const kvOblMessageHeader* pHead);
  int SetMessageLimitChecker();
  u16 nextOpID();

  TzOblMsg_STATUS SendReplyMessage(TzOblMsg_ID msgId, u64 senderId, int type, TzOblMsg_SendCallBack func,
                                   void* pData);
  TzOblMsg_STATUS ReadMessage(TzOblMsg_ID msgId, u64 senderId, TzOblMsg_ReadCallBack func, void* pData);
  TzOblMsg_STATUS MarkMessage(TzOblMsg_ID msgId, u64 senderId, TzOblMsg_ReadCallBack func, void* pData);
  TzOblMsg_STATUS ScanMessage(u64 oblId, int hnNum, TzOblMsg_ReadCallBack func, void* pData);
  TzOblMsg_STATUS GetOblErrorMessage(int errorCode, TzOblMsg_SendCallBack func, void* pData);
  TzOblMsg_STATUS ScanReadMessage_BG(u64 oblId, int hnNum, TzOblMsg_ReadCallBack func, void* pData);
  TzOblMsg_STATUS ScanSendMessage_BG(u64 oblId, int hnNum, TzOblMsg_ReadCallBack func, void* pData);

  kvOblFriend* FindFriend(const char* name, int bTempFriendIsFriend, kvOblFriend& frInfo);
  kvOblFriend* FindFriend(u64 oblId, int hnNum, int bTempFriendIsFriend, kvOblFriend& frInfo);

  // Logs `text` through the console when DbgLevel >= level.
  void dbg(int level, const char* fmt, ...) const __attribute__((format(printf, 3, 4)));

  u32 termTimeout = 0;
  u16 eventHandlerStat = 0;
  u8 skipMessageCount = 0;
  u8 runProcProcess = 0;
  u16 curOpID = 0;
  u16 unreadMsgCount = 0;
  u16 recvMsgCount = 0;
  u16 recvMailCount = 0;
  u16 systemMsgCount = 0;
  u16 recvSysMsgCount = 0;
  u16 readMsgCount = 0;
  u16 sendMsgCount = 0;
  u16 recvOperationCount = 0;
  TzMsg_MsgOperation* recvOperationList = nullptr;
  TzMsg_MsgOperation* sendOperation = nullptr;
  TzMsg_MsgOperation* msgOperation = nullptr;
  TzMsg_MsgOperation* activeOperation = nullptr;
  u16 DbgAuto = 0;
  u16 DbgLevel = 0;
  u16 DbgMsgCnt = 0;
  TzOblMsg_ID DbgMsgIds[16] = {};
  char DbgHandleName[16] = {};
  u16 DbgSearchLoopCount = 0, DbgSearchLoopStep = 0, DbgSearchLoopLimit = 0, DbgSearchLoopBusy = 0,
      DbgSearchLoopUser = 0;
  u16 DbgSendLoopCount = 0, DbgSendLoopStep = 0, DbgSendLoopLimit = 0, DbgSendLoopBusy = 0;

 private:
  TzMsg_MsgOperation* takePoolRecord(bool* reused);
  bool isPoolRecord(const TzMsg_MsgOperation* op) const;
};

// ---- entry points ------------------------------------------------------------------------------
void gcOblMessageInit();
int gcOblMessageTerm(int force);
int gcOblMessageProc();
int gcOblMessagePause();
int gcOblMessageRestart();

TzOblMsg_STATUS gcPMsgSendFriendRequest(u32 globalId, u32 localId, const char* handleName, const char* title,
                                        const char* msgBody, TzOblMsg_SendCallBack cbFunc, void* cbData);
TzOblMsg_STATUS gcPMsgSendMessageToOblUser2(u64 oblId, int hnNum, const char* title, const char* msgBody,
                                            TzOblMsg_SendCallBack cbFunc, void* cbData);
TzOblMsg_STATUS gcPMsgSendMessageToFriend(u32 globalId, u32 localId, const char* handleName, const char* title,
                                          const char* msgBody, TzOblMsg_SendCallBack cbFunc, void* cbData);
TzOblMsg_STATUS gcPMsgSendKnockMessage(u32 globalId, u32 localId, const char* handleName, const char* title,
                                       const char* msgBody, const void* img, int imgSize,
                                       TzOblMsg_SendCallBack cbFunc, void* cbData);
TzOblMsg_STATUS gcPMsgSendKnockMessage2(u64 oblId, int hnNum, const char* title, const char* msgBody,
                                        const void* img, int imgSize, TzOblMsg_SendCallBack cbFunc, void* cbData);
TzOblMsg_STATUS gcPMsgReplyMessage2(TzOblMsg_ID msgid, u64 senderId, const char* title, const char* msgBody,
                                    TzOblMsg_SendCallBack cbFunc, void* cbData);
TzOblMsg_STATUS gcPMsgReplyFriendAccept3(TzOblMsg_ID msgid, u64 senderId, const char* title, const char* msgBody,
                                         TzOblMsg_SendCallBack cbFunc, void* cbData);
TzOblMsg_STATUS gcPMsgReplyFriendReject3(TzOblMsg_ID msgid, u64 unused, const char* title, const char* msgBody,
                                         TzOblMsg_SendCallBack cbFunc, void* cbData);
TzOblMsg_STATUS gcPMsgReplyFriendAcceptAndRequest4(TzOblMsg_ID msgid, u64 senderId, const char* friendName,
                                                   const char* title, const char* title2,
                                                   TzOblMsg_SendCallBack cbFunc, void* cbData);
TzOblMsg_STATUS gcPMsgListAllMessage(TzOblMsg_ReadCallBack cbFunc, void* cbData);
TzOblMsg_STATUS gcPMsgListMessage2(u64 oblId, int hnNum, TzOblMsg_ReadCallBack cbFunc, void* cbData);
TzOblMsg_STATUS gcPMsgMarkMessage2(TzOblMsg_ID msgid, u64 senderId, TzOblMsg_ReadCallBack cbFunc, void* cbData);
TzOblMsg_STATUS gcPMsgReadMessage2(TzOblMsg_ID msgid, u64 senderId, TzOblMsg_ReadCallBack cbFunc, void* cbData);
// The error text of a platform code: the send callback gets an empty text (null for code 0)
// on the second frame, then TZOBLMSG_ST_TERMINATE.
TzOblMsg_STATUS gcPMsgGetErrorMessage(int errCode, TzOblMsg_SendCallBack cbFunc, void* cbData);
TzOblMsg_STATUS gcPMsgFriendCheck2(u32 globalId, u32 localId, int bTempIsFriend, TzOblMsg_SendCallBack cbFunc,
                                   void* cbData);

u16 gcPMsgNumberOfReceivedMessage();
void gcPMsgResetReceivedMessageCounter();
u16 gcPMsgNumberOfReceivedMail();
u16 gcPMsgNumberOfUnreadMessage();
u16 gcPMsgNumberOfSystemMessage();

// The developers' console ("//oblmsg") and its per-frame loops.
void gcPMsgDebug(int argc, char** argv);
void gcPMsgDbg_Step();
