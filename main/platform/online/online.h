// The platform online library: the platform connection with its message service and idle
// timer; the profile service (the account's own handle names, characters, friends, black list
// and status, and requests to the profile server); platform messages; the profile database's
// files; and the file cipher. Its sockets, digests, big numbers and string helpers are the
// library's base (main/platform/inet), which the mail library shares; this header gives them
// too.
//
// Every request of the library follows one asynchronous convention: a start call returns at
// once (a session or ticket, 0 or more, or a negative code), its Check companion, polled once a
// frame, gives a negative code, 0 while it runs, or a positive result. The library never calls
// the host; it reaches the network through SIF and the IP stack (docs/platform-online.md).
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/platform/inet/inet.h"

// ---------------------------------------------------------------------------------------
// Records

struct kvOblHandleNamePrimitive {
  u64 bValid : 1;
  u64 Id : 44;   // the handle id
  u64 Num : 6;   // bits 45-50: the handle-name number
  u64 : 13;
  char Name[16];
};
static_assert(sizeof(kvOblHandleNamePrimitive) == 24);

struct kvOblCharacterIndex {
  u8 bValid : 1;
  u8 Num : 6;  // the character's index
  u8 : 1;
};

struct kvOblHandleName {
  kvOblHandleNamePrimitive Primitive;
  u16 FaceIcon;
  u8 OpenLevel : 2;
  u8 : 6;
  u8 Reserved;
  kvOblCharacterIndex CharacterIndexArray[8];
  u32 Reserved2;
};
static_assert(sizeof(kvOblHandleName) == 40);

struct kvOblCharacterPrimitive {
  u8 bValid : 1;
  u8 : 7;
  u8 Reserved;
  u16 ContentsClass;
  u32 ContentsUserSubId;  // world << 16 | character id
  u64 ContentsUserId;
  char Name[16];
};
static_assert(sizeof(kvOblCharacterPrimitive) == 32);

struct kvOblCharacter {
  kvOblCharacterPrimitive Primitive;
  u8 bAttached : 1;
  u8 HandleNumber : 6;
  u8 : 1;
  u8 PlaceIndex : 3;  // the place in its handle's character list
  u8 : 5;
  u16 Reserved;
  u32 Reserved2;
};
static_assert(sizeof(kvOblCharacter) == 40);

struct kvOblFriend {
  u64 OblId;
  u32 Level : 3;
  u32 Num : 8;
  u32 Status : 3;
  u32 bIsActiveCharacterExist : 1;
  u32 ActiveCharacterIndex : 6;
  u32 bTemporary : 1;
  u32 : 10;
  u16 ActiveContentsClass;
  u16 Reserved;
  kvOblCharacterPrimitive CharacterPrimitive[8];
  kvOblHandleNamePrimitive HandleNamePrimitive;
};
static_assert(sizeof(kvOblFriend) == 296);

struct kvOblMessageHeader {
  u64 SenderOblId;
  u64 ReceiverOblId;
  char SenderName[16];
  u64 MessageId;  // sequence number in the low 32 bits, calendar time in the high 32
  s32 Length;     // bytes of the body
  u8 SenderHandleNumber;
  u8 ReceiverHandleNumber;
  u16 DataType : 7;
  u16 Type : 5;  // bits 7-11
  u16 Code : 2;
  u16 bIsOnline : 1;
  u16 bValid : 1;
  char SummaryOfTitle[16];
  u16 ContentsId;
  u8 Language;
  u8 bTitleSummaryOverFlow : 1;
  u8 bDoNotReply : 1;
  u8 bNavigatorLock : 1;  // kept by the user: a box limit never retires it
  u8 : 5;
  u32 Reserved;
};
static_assert(sizeof(kvOblMessageHeader) == 72);

struct kvOblMessageBodyInfo {
  char Title[128];
  const char* pArticle;
  s32 DataSize;
  const void* pDataBuffer;
};

// The connection data of the record (docs/platform-online.md).
struct kvOblConData {
  char Account[64];
  char Password[16];
  s32 User;
  char ServerName[256];
  char DhcpSwitch[8];
  char NameServer[64];
};

// The profile database: a mapped table file (".pib"); the record buffer is RecordSize bytes.
struct kvOblDatabaseTableInfo {
  u32 Magic;
  u32 Size;
  u32 RecordSize;
  u32 ColumnCount;
  char Name[32];
};
static_assert(sizeof(kvOblDatabaseTableInfo) == 48);

struct kvOblbesApplicationDataForm {
  u32 Magic;
  u32 Size;
  char Table[32];
  char BodyColumn[32];
  char FromColumn[32];
  char FromFormat[64];
  u32 Reserved;
};
static_assert(sizeof(kvOblbesApplicationDataForm) == 172);

struct kvOblDatabaseColumnElement_tag {
  char Name[32];
  u32 Type;    // 1 integer, 2 text, 3 bytes
  u32 Size;    // bytes of the value
  u32 Count;
  u8 Value[256];
};

struct kvOblDatabaseSearchArg_tag {
  kvOblDatabaseColumnElement_tag Column;
  s32 Op;     // 1: equal
  s32 Flags;
  kvOblDatabaseSearchArg_tag* pNext;
};

struct kvOblDatabaseRecord_tag;  // RecordSize bytes of the table

// ---------------------------------------------------------------------------------------
// Error codes of ours (the library's own codes are in docs/platform-online.md)

constexpr int KV_OBL_ERR_INTERFACE = -5310;   // the interface did not come up
constexpr int KV_OBL_ERR_RESOLVE = -5311;     // the platform server's name is not known
constexpr int KV_OBL_ERR_CONNECT = -5312;     // the platform server refused the connection
constexpr int KV_OBL_ERR_REFUSED = -5313;     // the sign-in was refused
constexpr int KV_OBL_ERR_TIMEOUT = -5314;     // no answer within 30 s of virtual time
constexpr int KV_OBL_ERR_LINK_LOST = -5315;   // the connection to the platform server is gone
constexpr int KV_OBL_ERR_BAD_ANSWER = -5316;  // an answer whose fields do not fit
constexpr int KV_OBL_ERR_NO_SESSION = -5317;  // no request slot free, or not a session
constexpr int KV_OBL_ERR_NOT_ONLINE = -5318;  // a request before the console is on line
constexpr int KV_OBL_ERR_STATE = -5319;       // an open while one runs, no record
constexpr int KV_OBL_ERR_FILE_NAME = -5320;   // a message file name that does not decode

// ---------------------------------------------------------------------------------------
// The platform connection

int __kvOblconDebugInit(const char* account, const char* password, int user, kvOblAllocFunc allocate,
                        kvOblFreeFunc release, kvOblReallocFunc reallocate, const char* serverName,
                        const char* dhcpSwitch, const char* nameServer, int, int, int, int, int);
int kvInitOblcon();
void kvUnInitOblcon();
kvOblConData* kvOblconGetConnectionData();
void kvOblconReleaseConnectionData();
int kvOblconOpen(int mode, kvOblConData* data);
int kvOblconOpenCheck();
int kvOblconCheckMessageService();
int kvOblconGetMessageServiceStat();
int kvOblconGetUserIndex();
void kvOblSetOnlineAvailableFlag(int flag);
using kvOblEventHandler = void (*)(int code, void* argument);
void kvOrbilaneSetEventHandler(kvOblEventHandler handler);
void kvOblconSetNonOperationFunc(void (*warn)(void*), void (*expire)(void*));
void kvOblconSetNonOperationTimeEnable(int on);
void kvOblconSetDisconnectionTimeForNonOperation(int milliseconds);
void kvOblconCloseNowForNonOperation();

// ---------------------------------------------------------------------------------------
// The profile service

int kvOrbilaneGetLoginAuthenticationCode(void* destination);  // 52 bytes
int kvOrbilaneGetOblproRandomValue(void* destination);       // 16 bytes
u64 kvOrbilaneGetMyOblId();

int kvOrbilaneLoadHandleNameList();
int kvOrbilaneLoadHandleNameListCheck(int session);
int kvOrbilaneLoadMyStatus();
int kvOrbilaneLoadMyStatusCheck(int session);
int kvOrbilaneLoadCharacterList();
int kvOrbilaneLoadCharacterListCheck(int session);
int kvOrbilaneLoadFriendList();
int kvOrbilaneLoadFriendListCheck(int session);
int kvOrbilaneStoreHandleNameList();
int kvOrbilaneStoreHandleNameListCheck(int session);
int kvOrbilaneStoreCharacterList();
int kvOrbilaneStoreCharacterListCheck(int session);
int kvOrbilaneStoreFriendList();
int kvOrbilaneStoreFriendListCheck(int session);
int kvOrbilaneChangeMyStatus(int handleNumber, int characterIndex, int onlineMessage, int openStatus,
                             int friendMode, int contentsClass);
int kvOrbilaneChangeMyStatusCheck(int session);
int kvOrbilaneSearchOblId(int contentsClass, u64 contentsUserId, u32 contentsUserSubId);
int kvOrbilaneSearchOblIdCheck(int session, u64* oblId, s32* handleNumber);
int kvOrbilaneAbortSession(int session);

int kvOrbilaneGetHandleNameInfo(int slot, kvOblHandleName* out);
int kvOrbilaneSetHandleNameInfo(int slot, const kvOblHandleName* in);
int kvOrbilaneGetCharacterInfo(int index, kvOblCharacter* out);
int kvOrbilaneGetFriendInfo(int number, kvOblFriend* out);
int kvOrbilaneGetBlackInfo(int number, kvOblFriend* out);
int kvOrbilaneGetActiveHandleNameNumber();
int kvOrbilaneGetActiveCharacterIndex();
int kvOrbilaneGetCurrentOpenStatus();
int kvOrbilaneGetCurrentOnlineMessageMode();
u16 kvOrbilaneGetCurrentContentsClass();
int kvOrbilaneAddHandleNameList(int slot, int openLevel, const char* name);
int kvOrbilaneDeleteHandleNameList(int slot);
int kvOrbilaneAttachCharacter(int character, int slot);
int kvOrbilaneDetachCharacter(int character, int slot);
int kvOrbilaneAddFriendList(int number, int level, u64 oblId, int handleNameNumber, const signed char* name);
int kvOrbilaneAddBlackList(int number, int level, u64 oblId, int handleNameNumber, const signed char* name);

// Fixed-form texts (Shift-JIS, our wording). Kinds 1-3 insert the handle name of the
// kvOblFriend `user` points at; kinds 0 and 4 ignore it; 5 and above give the empty text.
int kvOrbilaneGetFixedFormResourceString(int kind, char* out, int size, const void* user);
// The title text of a message code (1, 9, 10, 11, 12); other codes give the empty text.
int kvOrbilaneMessageGetMessageFixedFormString(int code, char* buffer, int size);

// ---------------------------------------------------------------------------------------
// Messages

void kvOrbilaneMessageCreateHeader(kvOblMessageHeader* header, int type, u64 senderId, u64 receiverId,
                                   const char* senderName, const char* titleSummary, int senderHandleNumber,
                                   int receiverHandleNumber, u16 contentsId, u8 dataType, u32 length);
void kvOrbilaneSwapSenderAndReceiver(kvOblMessageHeader* header);
int kvOrbilaneMessageCreateBody(const char* title, const char* article, int dataSize, const void* data,
                                void* buffer);
int kvOrbilaneMessageGetBodyInfo(const kvOblMessageHeader* header, const void* body, kvOblMessageBodyInfo* info);
int kvOrbilaneMessageIsValid(const kvOblMessageHeader* header);
int kvOrbilaneMessageSend(kvOblMessageHeader* header, const void* body);
int kvOrbilaneMessageSendCheck(int session);
int kvOrbilaneMessageRecv(const kvOblMessageHeader* header, void* body);
int kvOrbilaneMessageRecvCheck(int session);
int kvOrbilaneMessageDelete(const kvOblMessageHeader* header);
int kvOrbilaneMessageDeleteCheck(int session);
int kvOrbilaneMessageList(kvOblMessageHeader* headers, int count);
int kvOrbilaneMessageListCheck(int session);
int kvOrbilaneMessageAbort(int session);
// The full path of the message's file in box 5, 6, 7 or 8 (512 bytes): its length, 0 when it
// does not fit.
int kvOrbilaneGetMessageFileNameBeforeSend(const kvOblMessageHeader* header, char* buffer);
int kvOrbilaneGetMessageFileNameAfterSend(const kvOblMessageHeader* header, char* buffer);
int kvOrbilaneGetMessageFileNameBeforeRead(const kvOblMessageHeader* header, char* buffer);
int kvOrbilaneGetMessageFileNameAfterRead(const kvOblMessageHeader* header, char* buffer);
int kvOrbilaneGetMessageHeaderByFileName(kvOblMessageHeader* header, const char* fileName);

// ---------------------------------------------------------------------------------------
// The profile database

// The mappings interpret the file's bytes in place and return them as the record (null when the
// file is not one): the table file's own size field bounds every read, so the whole file must
// be handed over. The forms with a size are ours: they also refuse a file shorter than it says.
kvOblDatabaseTableInfo* kvOblbesMapTableInfo(void* fileBytes);
kvOblbesApplicationDataForm* kvOblbesMapApplicationDataForm(void* fileBytes);
kvOblDatabaseTableInfo* kvOblbesMapTableInfoSized(void* fileBytes, int size);
kvOblbesApplicationDataForm* kvOblbesMapApplicationDataFormSized(void* fileBytes, int size);
constexpr int KV_OBL_ERR_NO_COLUMN = -5322;  // the table has no column of that name
int kvOblbesCreateColumnElement(const kvOblDatabaseTableInfo* table, kvOblDatabaseColumnElement_tag* column,
                                const char* name, const void* value, int count);
int kvOblbesSetSearchCondition(kvOblDatabaseSearchArg_tag* arg, int op, int flags);
int kvOblbesLinkSearchArg(int count, kvOblDatabaseSearchArg_tag* arg);
int kvOblbesSearchData(const kvOblDatabaseTableInfo* table, const kvOblDatabaseSearchArg_tag* arg,
                       kvOblDatabaseRecord_tag* record);
int kvOblbesSearchDataCheck(int session);
int kvOblbesGetLeftMessage(const kvOblDatabaseTableInfo* table, const kvOblbesApplicationDataForm* form,
                           const kvOblDatabaseRecord_tag* record, int friendNum, signed char* body, int bodySize,
                           signed char* from, int fromSize);

// ---------------------------------------------------------------------------------------
// The file cipher

// XTEA, 32 cycles, under the 8 key bytes twice, CBC from a zero vector; a closing block holds the
// plain length and its CRC-32 (docs/platform-cipher.md). Encrypt: the enciphered length (the
// plain length rounded up to 8, plus 8), negative for a bad argument. Decrypt: the plain length,
// -1 for a size below 8 or not a multiple of 8, KV_OBL_ERR_CIPHER_CHECK when the closing block
// does not match.
constexpr int KV_OBL_ERR_CIPHER_CHECK = -5321;
int kvEncryptFile(const void* key, const void* in, void* out, int length);
int kvDecryptFile(const void* key, const void* in, void* out, int length);
u32 kvCrc32(const void* data, std::size_t length);

// Forgets everything the library holds (tests; consoles come and go).
void kvOblOnlineReset();
// The idle timer as its callers set it (tests): switched on, its time, and its two calls.
struct KvOblconIdleTimer {
  bool on;
  int milliseconds;
  void (*warn)(void*);
  void (*expire)(void*);
};
KvOblconIdleTimer kvOblconIdleTimerState();
