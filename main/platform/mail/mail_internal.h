// Inside the platform mail library: the library context `Mail` with its one session descriptor,
// the private memory of the connection layer, the two locks and the descriptor helpers.
#pragma once

#include "main/platform/mail/mail.h"
#include "main/platform/sys/sys.h"

// The session descriptor: one POP3 or SMTP session and the flows built on it (docs/mail.md).
struct kvMailDescriptor {
  kvMailConnection* connection;
  s32 phase;
  s32 step;
  void* out1;
  void* out2;
  s32 size;
  s32 delivered;
  s32 messageLength;
  s32 sent;
  u8 moreData;
  s32 inUse;
  char* workBuffer;
  s32 flowState;
  u32 timer;
  s32 messageCount;
  void* messageList;
  u8* receiveFlags;
  void* messageData;
  s32 messageNumber;
  s32 lineCount;
  char replyLine[512];
  s32 deletedCount;
  // Ours: the result a finished fetch keeps answering, the recipient in hand and whether the
  // next one is taken already, whether message data waits for the DATA reply, and how many
  // replies a QUIT finds unread before its own.
  s32 lastResult;
  char* recipient;
  s32 recipientTaken;
  s32 dataKept;
  s32 unreadReplies;
};

struct kvMailContext {
  u8 smtpServer[20];
  u8 popServer[20];
  s32 resolverTicket;
  u16 savedPort;
  char serverName[257];
  char user[64];
  char password[64];
  char mailAddress[257];
  char domain[257];
  kvMailDescriptor descriptor;
  s32 popAuthMode;
  s32 smtpAuthMode;
  s32 deleteMode;
  s32 uidlMode;
  char* uidlStore;
  char* uidlFilter;
  s32 uidlAllocated;
  s32 uidlLength;
  kvMailAllocFunc uidlAllocate;
  kvMailFreeFunc uidlFree;
  kvMailReallocFunc uidlReallocate;
  s32 oblFlag;
  char savedMailAddress[260];
  s32 changeDepth;
};

extern kvMailContext Mail;
extern kvLockObject_t Lock[2];
extern s32 _initmailflag;

// The private memory: a 2048-byte block for the connection context with a one-byte in-use mark
// behind it, and the 16384-byte work buffer, in the program image (EE main memory, since the
// socket layer moves data by DMA). Their addresses are kept in the uncached view.
constexpr u32 kvMailBlockAddress = 0x003A4000u;
constexpr u32 kvMailBlockSize = 2048;
constexpr u32 kvMailMarkAddress = kvMailBlockAddress + kvMailBlockSize;
constexpr u32 kvMailBufferAddress = 0x003A4840u;
constexpr u32 kvMailBufferSize = 16384;
constexpr u32 kvMailUncached = 0x20000000u;
extern u32 __kvMailInternalUseMemory;
extern u32 kvMailInternalUseBuffer;

void* kvMailInternalAlloc(std::size_t size);
void kvMailInternalFree(void* p);
void* kvMailInternalReAlloc(void* p, std::size_t size);

// The locks: lock 0 for sessions, settings and the MIME library, lock 1 for the counters, the
// status flag, the address change, the server name and the account test. The twins without
// the lock are the same operations.
void __kvMailLock(int number);
void __kvMailUnLock(int number);
struct kvMailLocked {
  int n;
  explicit kvMailLocked(int number) : n(number) { __kvMailLock(n); }
  ~kvMailLocked() { __kvMailUnLock(n); }
  kvMailLocked(const kvMailLocked&) = delete;
  kvMailLocked& operator=(const kvMailLocked&) = delete;
};

int __getdesc();
void __releasedesc(int number);
kvMailDescriptor* __kvMailDescriptor(int number);  // null for a number that is not one
// Takes the descriptor for a connect: one still in use is a session left open, whose
// connection is closed with a warning first.
int __kvMailTakeDescriptor();
void kvMailresetTimer(int number);
int kvMailcheckTimeout(int number);

// The descriptor of a number while it is in use with a connection; null otherwise.
kvMailDescriptor* __kvMailSession(int number);
// Wipes memory that held a secret so the compiler keeps the stores.
void __kvMailWipe(void* p, std::size_t n);
// Takes `deleted` off the received-mail counter (lock 1), never below 0.
void __kvMailTakeOffReceived(s32 deleted);
// The running number of stored-mail file names.
extern s32 kvmailfilenameindex;

// ---- what the POP3 and SMTP clients share (mail_session.cpp) ----------------------------------
// Takes the descriptor and connects to `server` (its 20-byte address) with the session's first
// step, the work buffer and the timer set; the descriptor number, or the connect's error (the
// descriptor then released).
int __kvMailOpenSession(const u8* server, s32 step);
// A command line from a word and an argument (either may be null) in the command area, sent;
// -433 when the line with its CR LF would not fit the area.
int __kvMailSendCommand(kvMailConnection* c, const char* word, const char* argument);
int __kvMailSendRaw(kvMailConnection* c, const char* text, int length);
// The transfers' checks, noting a transfer that moved bytes (the session's time-out follows).
int __kvMailSendCheck(kvMailConnection* c);
int __kvMailRecvCheck(kvMailConnection* c);
// The single-line reader: the start (result buffer may be null), then its progress: 1 when the
// bytes received end in CR LF (the line copied out, `count` its length with CR LF), 0 while it
// runs, -410, an error, or `malformed` when a further receive cannot start or the line is
// longer than the receive area.
int __kvMailLineStart(kvMailConnection* c, char* result, int size);
int __kvMailLineProgress(kvMailConnection* c, int malformed);
// True when the socket's status record says the server closed and nothing waits unread.
bool __kvMailServerClosed(kvMailConnection* c);
// The three phases of a single-line command: the send, the reader's start into the reply line,
// its `check`. 1 positive, 2 negative, 0 busy, -410 when the command went with no bytes (the
// caller sends it again), errors. A secret's line (PASS, APOP, the CRAM-MD5 answer) is wiped
// from the command area once it went.
int __kvMailSingleLine(int d, kvMailDescriptor& s, int (*check)(kvMailConnection*, int*));
// A start's result as the session starts answer it: 0 sent (or the socket busy), or the error.
inline int __kvMailStarted(int r) { return r < 0 ? r : 0; }
// A command sent again after a send of no bytes: -432 once the time-out has passed.
inline int __kvMailAgain(int d, int sent) {
  if (kvMailcheckTimeout(d)) return KV_MAIL_ERR_RESEND_TIMEOUT;
  return sent < 0 ? sent : 0;
}
// Phase 0 of a step: the command's send. 1 once it went (the timer reset, phase 1), 0 while it
// runs, `timeout` when it ran past the time-out, -410 when it went with no bytes, errors.
int __kvMailSendPhase(int d, kvMailDescriptor& s, int timeout);
// After a reader's check: the timer follows the bytes; a read of no bytes restarts the reader
// (phase `restart`) unless the server closed (-434) or the time ran out (-431), and so does a
// read that has waited past the time-out.
int __kvMailAfterRead(int d, kvMailDescriptor& s, int result, int restart);

// The session twins without the lock (the flows call them under the pass's lock).
int __kvMailPOPConnect();
int __kvMailPOPConnectCheck(int d);
int __kvMailPOPAuth(int d);
int __kvMailPOPAuthCheck(int d);
int __kvMailPOPMailNumberInBox(int d, s32* count, s32* size);
int __kvMailPOPMailNumberInBoxCheck(int d);
int __kvMailPOPGetList(int d, kvMailListRecord* records, int capacity);
int __kvMailPOPGetListCheck(int d, s32* count);
int __kvMailPOPGetUIDL(int d, kvMailUidlRecord* records, int capacity);
int __kvMailPOPGetUIDLCheck(int d, s32* count);
int __kvMailPOPReceiveMail(int d, int number);
int __kvMailPOPReceiveMailCheck(int d, s32* length);
int __kvMailPOPReceiveMailDATA(int d, void* buffer, int size);
int __kvMailPOPDeleteMail(int d, int number);
int __kvMailPOPDeleteMailCheck(int d);
int __kvMailPOPClose(int d);
int __kvMailPOPCloseCheck(int d);
int __kvMailPOPAbort(int d);
int __kvMailSMTPConnect();
int __kvMailSMTPConnectCheck(int d);
int __kvMailSMTPSendMail(int d, char* recipients);
int __kvMailSMTPSendMailCheck(int d);
int __kvMailSMTPSendMailData(int d, const void* data, int length, int more);
int __kvMailSMTPSendMailTerm(int d);
int __kvMailSMTPSendMailTermCheck(int d);
int __kvMailSMTPClose(int d);
int __kvMailSMTPCloseCheck(int d);
int __kvMailSMTPAbort(int d);
// Closes a session's connection (if any) and releases its descriptor; the close's result.
int __kvMailDrop(int d);
