// The mail library's set-up, settings, counters, private memory, locks and its one session
// descriptor.
#include <cstring>
#include <new>

#include "console/ee/ee.h"
#include "main/platform/inet/inet.h"
#include "main/platform/mail/mail_internal.h"
#include "main/platform/mail/mime/mime.h"
#include "main/platform/sys/kv_services.h"

// Holds the state the mail operations share, chiefly Mail, and guards it with two locks. Setters
// copy the caller's values into Mail, while a session lives in its single descriptor, claimed
// through __kvMailTakeDescriptor and looked up by number, which can only be 0. kvInitMail hands
// the layer below a one-block allocator, prepares the locks and starts the MIME library;
// kvUnInitMail waits for lock 0, takes the locks down and wipes the password. The counters live
// outside Mail and keep their values through a shut-down.
kvMailContext Mail{};
s32 kvmailfilenameindex = 0;
kvLockObject_t Lock[2]{};
s32 _initmailflag = 0;
u32 __kvMailInternalUseMemory = 0;
u32 kvMailInternalUseBuffer = 0;

namespace {

s32 __oblreceivedmailnumberonsvr = 0;
s32 __oblserverstorednewmailnumber = 0;
s32 mailstatusflag = 0;

using Locked = kvMailLocked;

// Copies a text into a field, cut to the field and always terminated.
void copyField(char* field, std::size_t size, const char* text) {
  // Clearing the whole field first leaves no tail of a longer old text, but it also means the text
  // must not point into the field itself. A null text leaves the field empty, and a field of 8
  // bytes keeps at most 7 characters.
  kvByteZero(field, static_cast<int>(size));
  kvStrNCopy(field, text, static_cast<int>(size) - 1);
}

void wipe(void* p, std::size_t n) { __kvMailWipe(p, n); }

// The one byte past the block is its in-use mark, which is why size + 1 bytes are mapped.
u8* block() { return ee::ptr<u8>(kvMailBlockAddress | kvMailUncached, kvMailBlockSize + 1); }

}  // namespace

// ---- private memory ------------------------------------------------------------------------------

void* kvMailInternalAlloc(std::size_t) {
  // The size asked for is not looked at: there is one block of kvMailBlockSize bytes, and a second
  // request gets null until the first is freed.
  u8* b = block();
  if (!b || b[kvMailBlockSize]) return nullptr;
  std::memset(b, 0, kvMailBlockSize);
  b[kvMailBlockSize] = 1;
  return b;
}

void kvMailInternalFree(void* p) {
  u8* b = block();
  // Null or a pointer that is not the block's start changes nothing.
  if (b && p == b) b[kvMailBlockSize] = 0;
}

void* kvMailInternalReAlloc(void*, std::size_t) { return nullptr; }

// ---- locks and the descriptor -----------------------------------------------------------------------

// The library may be used before its set-up and after its shut-down (the counters are the
// platform's notices', whatever the library's state): a lock is set up when it is first taken.
void __kvMailLock(int number) {
  // Only the lowest bit counts, so the index cannot leave the two locks.
  kvLockObject_t& l = Lock[number & 1];
  if (l.initialised != 1) kvInitLockObject(&l);
  kvLockObject(&l);
}

void __kvMailUnLock(int number) { kvUnLockObject(&Lock[number & 1]); }

int __getdesc() {
  kvMailDescriptor& d = Mail.descriptor;
  // Gives the descriptor's number, 0, or -1 while it is taken. The clearing comes before the mark
  // is set, since it would erase the mark.
  if (d.inUse) return -1;
  std::memset(&d, 0, sizeof d);
  d.inUse = 1;
  return 0;
}

void __releasedesc(int number) {
  // Only the mark is dropped: the reply line and message length stay readable until __getdesc
  // clears them for the next session.
  if (kvMailDescriptor* d = __kvMailDescriptor(number)) d->inUse = 0;
}

kvMailDescriptor* __kvMailDescriptor(int number) { return number == 0 ? &Mail.descriptor : nullptr; }

kvMailDescriptor* __kvMailSession(int number) {
  kvMailDescriptor* d = __kvMailDescriptor(number);
  // A descriptor that is claimed but not yet connected counts as no session, so one null test
  // covers every case.
  return d && d->inUse && d->connection ? d : nullptr;
}

void __kvMailWipe(void* p, std::size_t n) {
  // Writes through a volatile pointer must really happen, so the compiler cannot drop them even
  // when the memory is not read again.
  volatile u8* v = static_cast<volatile u8*>(p);
  for (std::size_t i = 0; i < n; ++i) v[i] = 0;
}

int __kvMailTakeDescriptor() {
  kvMailDescriptor& d = Mail.descriptor;
  if (d.inUse) {
    // The connection must be closed before __getdesc runs, because that clears the descriptor and
    // with it the only pointer kept here. After this branch the descriptor is free, so the claim
    // succeeds.
    if (d.connection) kvMailBaseClose(d.connection);
    d.connection = nullptr;
    __releasedesc(0);
    scePrintf("*********************** Warning!! Leak closing socket!! *********************\n");
  }
  return __getdesc();
}

void kvMailresetTimer(int number) {
  if (kvMailDescriptor* d = __kvMailDescriptor(number)) d->timer = kvGetTickCount();
}

int kvMailcheckTimeout(int number) {
  const kvMailDescriptor* d = __kvMailDescriptor(number);
  if (!d) return 0;
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ticks. Exactly the limit is not yet a timeout.
  return static_cast<u32>(kvGetTickCount() - d->timer) > kvMailTimeoutMs ? 1 : 0;
}

// ---- set-up ------------------------------------------------------------------------------------------

int kvInitMail() {
  int result = 0;
  if (!_initmailflag) {
    // A failure returns before the flag is set, so the next call tries the whole set-up again.
    result = kvMailBaseGlobalInit(kvMailInternalAlloc, kvMailInternalFree, kvMailInternalReAlloc);
    if (result < 0) return result;  // set up before a shut-down: the layer stays as it is
    // Writes the data cache back before the memory is used through its uncached address; a dirty
    // line written back later would overwrite what was stored there.
    FlushCache(0);
    __kvMailInternalUseMemory = kvMailBlockAddress | kvMailUncached;
    kvMailInternalUseBuffer = kvMailBufferAddress | kvMailUncached;
    kvInitLockObject(&Lock[0]);
    kvInitLockObject(&Lock[1]);
    kvMimeMemoryInitLock();
    _initmailflag = 1;
  }
  // Runs on every call, also when the rest is already set up; the result is then 0.
  kvmimeinitMimeLib();
  ee::logStep("kvInitMail");
  return result;
}

int kvUnInitMail() {
  __kvMailLock(0);  // a running operation finishes first
  __kvMailUnLock(0);
  kvMimeMemoryUnInitLock();
  _initmailflag = 0;
  // The user name and addresses stay, so kvOrbilaneIsSetMailAccount gives the same answer after a
  // shut-down.
  wipe(Mail.password, sizeof Mail.password);  // the account's secret does not stay behind
  kvUnInitLockObject(&Lock[0]);
  kvUnInitLockObject(&Lock[1]);
  return 0;
}

int kvMailSetAllocator(void*, void*, void*) {
  // The three arguments are ignored: MIME, big numbers and armour are all bound to the same MIME
  // pool functions.
  Locked lock(0);
  R3MA_MIME_Allocator(kvMimeMalloc, kvMimeFree, kvMimeRealloc);
  kvMPISetAllocator(kvMimeMalloc, kvMimeFree, kvMimeRealloc);
  kvDECAASetAllocator(kvMimeMalloc, kvMimeFree, kvMimeRealloc);
  ee::logStep("kvMailSetAllocator");
  return 0;
}

int kvMailSetServer(const void* smtpAddress, const void* popAddress) {
  Locked lock(0);
  if (!smtpAddress || !popAddress) return KV_MAIL_ERR_ADDRESS_KIND;
  // The kind is the first two bytes of each address. It is copied out because a void pointer
  // promises no alignment for a 16-bit read.
  s16 smtpKind, popKind;
  std::memcpy(&smtpKind, smtpAddress, 2);
  std::memcpy(&popKind, popAddress, 2);
  // Both kinds are checked before either copy, so a refused call leaves the old pair of servers
  // whole.
  if (smtpKind != 1 || popKind != 1) return KV_MAIL_ERR_ADDRESS_KIND;
  std::memcpy(Mail.smtpServer, smtpAddress, sizeof Mail.smtpServer);
  std::memcpy(Mail.popServer, popAddress, sizeof Mail.popServer);
  return 0;
}

int kvMailSetUserPass(const char* user, const char* password) {
  Locked lock(0);
  copyField(Mail.user, sizeof Mail.user, user);
  copyField(Mail.password, sizeof Mail.password, password);
  return 0;
}

int kvMailSetMailAddress(const char* address, const char* domain) {
  Locked lock(0);
  copyField(Mail.mailAddress, sizeof Mail.mailAddress, address);
  copyField(Mail.domain, sizeof Mail.domain, domain);
  return 0;
}

int kvMailSetMailServerName(const char* name) {
  Locked lock(1);
  copyField(Mail.serverName, sizeof Mail.serverName, name);
  return 0;
}

int kvMailSetAuthMode(s32 mode) {
  Locked lock(0);
  Mail.popAuthMode = mode;
  return 0;
}

int kvMailSetDeleteMode(s32 mode) {
  Locked lock(0);
  Mail.deleteMode = mode;
  return 0;
}

int kvMailSetUIDLMode(s32 mode) {
  Locked lock(0);
  Mail.uidlMode = mode;
  return 0;
}

int kvMailSetSMTPAuthMode(s32 mode) {
  Locked lock(0);
  Mail.smtpAuthMode = mode;
  return 0;
}

int kvMailSetOBLFlag(s32 flag) {
  Locked lock(0);
  Mail.oblFlag = flag;
  return 0;
}

int kvMailLibVersion() { return kvMailVersion; }

int kvMailGetLastErrorString(int descriptor, char* buffer, int size) {
  Locked lock(0);
  if (!buffer || size < 1) return 0;
  const kvMailDescriptor* d = __kvMailDescriptor(descriptor);
  const char* line = d ? d->replyLine : "";
  // An unknown descriptor reads as an empty line. The search stops one short of the field's size,
  // so a reply line without a terminator is not overrun.
  const std::size_t n = strnlen(line, sizeof d->replyLine - 1);
  // The shorter of the line and the room wins: "-ERR x" into 4 bytes gives "-ER" and the
  // terminator.
  const std::size_t k = n < static_cast<std::size_t>(size - 1) ? n : static_cast<std::size_t>(size - 1);
  std::memcpy(buffer, line, k);
  buffer[k] = 0;
  return 0;
}

int kvMailPOPReceivedMailLength(int descriptor) {
  Locked lock(0);
  const kvMailDescriptor* d = __kvMailDescriptor(descriptor);
  return d ? d->messageLength : 0;
}

int kvOrbilaneIsSetMailAccount() {
  Locked lock(1);
  return Mail.user[0] && Mail.mailAddress[0] ? 1 : 0;
}

// ---- counters --------------------------------------------------------------------------------------------

int kvOrbilaneMailGetOBLReceivedNumber(s32* out) {
  if (out) *out = __oblreceivedmailnumberonsvr;
  return 0;
}

int kvMailSetOBLReceivedNumber(const s32* value) {
  Locked lock(1);
  if (value) __oblreceivedmailnumberonsvr = *value;
  return 0;
}

void __kvMailTakeOffReceived(s32 deleted) {
  Locked lock(1);
  // Stops at zero: 5 less 3 leaves 2, while 5 less 7 leaves 0 rather than a negative count.
  __oblreceivedmailnumberonsvr = deleted < __oblreceivedmailnumberonsvr ? __oblreceivedmailnumberonsvr - deleted : 0;
}

int kvMailAddOBLReceivedNumber() {
  Locked lock(1);
  // Counts only while bit 0 of the status flag is set; otherwise the call still returns 0.
  if (mailstatusflag & 1) ++__oblreceivedmailnumberonsvr;
  return 0;
}

int kvMailGetMailStatusFlag() {
  Locked lock(1);
  return mailstatusflag;
}

int kvMailSetMailStatusFlag(s32 value) {
  Locked lock(1);
  mailstatusflag = value;
  return 0;
}

int kvMailSetOBLServerNewMailNumber(const s32* value) {
  Locked lock(1);
  if (value) __oblserverstorednewmailnumber = *value;
  return 0;
}

int kvMailGetOBLServerNewMailNumber(s32* out) {
  Locked lock(1);
  if (out) *out = __oblserverstorednewmailnumber;
  return 0;
}

// ---- the sender's address -------------------------------------------------------------------------------

int kvOrbilaneChangeMailAddress(const char* address) {
  Locked lock(1);
  // The current address must be saved before the next line overwrites it. There is one save slot,
  // holding the address from before the latest change.
  copyField(Mail.savedMailAddress, sizeof Mail.savedMailAddress, Mail.mailAddress);
  copyField(Mail.mailAddress, sizeof Mail.mailAddress, address);
  ++Mail.changeDepth;
  return 0;
}

int kvOrbilaneRecoverMailAddress() {
  Locked lock(1);
  copyField(Mail.mailAddress, sizeof Mail.mailAddress, Mail.savedMailAddress);
  --Mail.changeDepth;
  return 0;
}

int kvOrbilaneValidateMailAddress(const char* address, int length) {
  // Turns the check's 1 or 0 into 0 or -1. A length of 0 makes the check measure the text itself.
  return __kvOrbilaneIsValidMailAddress(address, length) ? 0 : -1;
}

// ---- tests ---------------------------------------------------------------------------------------------------

void kvMailResetCounters() {
  __oblreceivedmailnumberonsvr = 0;
  __oblserverstorednewmailnumber = 0;
  mailstatusflag = 0;
}

void kvMailBaseForget();
void kvDECAAForget();

void kvMailReset() {
  // Takes no lock and replaces the lock objects themselves, so no other mail operation may be
  // running.
  kvMailResetCounters();
  kvmailfilenameindex = 0;
  wipe(&Mail, sizeof Mail);
  // Wiping leaves only zero bytes; constructing the object again brings back whatever default
  // values its fields declare.
  new (&Mail) kvMailContext{};
  Lock[0] = kvLockObject_t{};
  Lock[1] = kvLockObject_t{};
  _initmailflag = 0;
  __kvMailInternalUseMemory = 0;
  kvMailInternalUseBuffer = 0;
  kvMailBaseForget();
  kvDECAAForget();
  R3MA_MIME_Allocator(nullptr, nullptr, nullptr);  // what kvMailSetAllocator set
}
