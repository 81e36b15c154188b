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

int __getdesc();
void __releasedesc(int number);
kvMailDescriptor* __kvMailDescriptor(int number);  // null for a number that is not one
// Takes the descriptor for a connect: one still in use is a session left open, whose
// connection is closed with a warning first.
int __kvMailTakeDescriptor();
void kvMailresetTimer(int number);
int kvMailcheckTimeout(int number);
