// Client of the I/O processor's memory and module server (server 0x800): module loading,
// readiness flags, the battery clock and the IOP's status, over one 208-byte buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/platform/sys/kv_services.h"

namespace {

// The single client behind each request here. Its server pointer is null until the bind succeeds,
// and the check functions poll it to learn whether the last request has ended.
sceSifClientData __MemClient{};
kvLockObject_t iopmemLock{};
// Tested before iopmemLock is taken, because that lock is set up only in kvSysMemInit, just before
// this becomes 1.
int InitDone = 0;

enum : u32 {
  kGetFlag = 0,
  kLoadErx = 1,
  kGetClock = 2,
  kPop = 3,
  kIopStatus = 4,
  kPushErx = 5,
  kPushIrx = 6,
  kTransferLoadErx = 8,
  kTransferPushErx = 9,
  kSetFlag = 10,
};

// Requests and answers share these bytes, so an answer lasts only until the next request clears
// the buffer.
u8* buffer() { return ee::ptr<u8>(kvMemDmaBufAddr, 256); }

// Copies at most size - 1 characters and a terminating zero; a missing string is sent empty.
void putString(u8* dst, const char* s, std::size_t size) {
  std::memset(dst, 0, size);
  if (!s) return;
  std::size_t n = strnlen(s, size - 1);
  std::memcpy(dst, s, n);
}

// Holds the lock for the enclosing scope, so the early returns release it as well.
struct Held {
  Held() { kvLockObject(&iopmemLock); }
  ~Held() { kvUnLockObject(&iopmemLock); }
};

// One non-waiting request: word 1 and word 2 as given.
int startNoWait(u32 function, u32 w1, u32 w2) {
  if (!InitDone) return KV_SYSMEM_ERR_CALL;
  Held h;
  if (__MemClient.server == nullptr) return KV_SYSMEM_ERR_CALL;
  // Must come before the memset: a request still running owns the buffer and will write its answer
  // there.
  if (sceSifCheckStatRpc(&__MemClient) != 0) return KV_SYSMEM_ERR_BUSY;
  u8* b = buffer();
  std::memset(b, 0, kvSysMemBufferSize);
  le::store32(b + 4, w1);
  le::store32(b + 8, w2);
  // Returns without waiting, so 0 means only that the request was accepted. The answer is
  // collected later through the matching check function.
  int r = kvSceSifCallRpc(&__MemClient, function, SIF_RPCM_NOWAIT, b, kvSysMemBufferSize, b,
                          kvSysMemBufferSize, nullptr, nullptr);
  return r < 0 ? KV_SYSMEM_ERR_CALL : 0;
}

// 1 when the client's request has finished (or none ran), 0 while it runs.
bool finished() { return InitDone && sceSifCheckStatRpc(&__MemClient) == 0; }

// Sends a module request and waits for the answer, unlike startNoWait. Both a failed call and a
// negative first word in the reply come back as KV_SYSMEM_ERR_CALL.
int callModule(u32 function, const char* path, const char* args, u32 w196, u32 w200, u32 w204) {
  if (!InitDone) return KV_SYSMEM_ERR_CALL;
  Held h;
  if (__MemClient.server == nullptr) return KV_SYSMEM_ERR_CALL;
  u8* b = buffer();
  std::memset(b, 0, kvSysMemBufferSize);
  // The path fills bytes 4 to 67 (63 characters at most) and the arguments 68 to 195 (127 at
  // most). Three words at 196, 200 and 204 complete the 208 bytes. Word 0 goes out as zero and is
  // read back as the server's result.
  putString(b + 4, path, 64);
  putString(b + 68, args, 128);
  le::store32(b + 196, w196);
  le::store32(b + 200, w200);
  le::store32(b + 204, w204);
  int r = kvSceSifCallRpc(&__MemClient, function, 0, b, kvSysMemBufferSize, b,
                          kvSysMemBufferSize, nullptr, nullptr);
  if (r < 0) return KV_SYSMEM_ERR_CALL;
  // The server's own refusal (no such module, no room for the area) is a failure too.
  return le::loadS32(b) < 0 ? KV_SYSMEM_ERR_CALL : 0;
}

}  // namespace

void kvMemNopFunction(void*) {}

// Substitutes a function that does nothing for a null end function, so sceSifCallRpc is not handed
// a null one from here.
int kvSceSifCallRpc(sceSifClientData* client, u32 number, u32 mode, void* send, int sendSize,
                    void* receive, int receiveSize, sceSifEndFunc endFunction,
                    void* endArgument) {
  return sceSifCallRpc(client, number, mode, send, sendSize, receive, receiveSize,
                       endFunction ? endFunction : kvMemNopFunction, endArgument);
}

[[noreturn]] void kvMemStopEeProgram() {
  scePrintf("****************************************\n");
  // The printed address is the one this function would return to, which locates the caller.
  scePrintf("** CAN'T CALL OBL FUNCTION [ra = 0x%08x] **\n",
            static_cast<u32>(reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))));
  scePrintf("****************************************\n");
  console::ee::stopProgram();
}

int kvSysMemInit() {
  if (InitDone) return 0;
  FlushCache(0);
  // Clearing the client first means the null test on server below reflects this bind and not an
  // earlier one.
  __MemClient = sceSifClientData{};
  if (sceSifBindRpc(&__MemClient, kvSysMemServer, 0) < 0 || __MemClient.server == nullptr)
    return KV_SYSMEM_ERR_CALL;
  kvInitLockObject(&iopmemLock);
  InitDone = 1;
  return 0;
}

// Clears the binding as well as the flag and makes no call on the lock, whereas kvSysMemUnInit
// releases the lock and leaves the client as it is.
void kvSysMemForget() {
  InitDone = 0;
  __MemClient = sceSifClientData{};
}

void kvSysMemUnInit() {
  if (!InitDone) return;
  kvUnInitLockObject(&iopmemLock);
  InitDone = 0;
}

int kvSysMemGetFlag(int flag) { return startNoWait(kGetFlag, static_cast<u32>(flag), 0); }
int kvSysMemSetFlag(int flag, int value) {
  return startNoWait(kSetFlag, static_cast<u32>(flag), static_cast<u32>(value));
}
int __kvSysMemGetClock() { return startNoWait(kGetClock, 0, 0); }
int kvSysMemGetIopStatus() { return startNoWait(kIopStatus, 0, 0); }

// Returns 0 both while the request runs and when the client is not initialized. The value is word
// 0 of whichever request finished last, so call this before starting another.
int kvSysMemGetFlagCheck(int* value) {
  if (!InitDone) return 0;
  Held h;
  if (!finished()) return 0;
  if (value) *value = le::loadS32(buffer());
  return 1;
}

int kvSysMemSetFlagCheck() {
  if (!InitDone) return 0;
  Held h;
  return finished() ? 1 : 0;
}

int kvSysMemGetIopCommandCheck(void* out) {
  if (!InitDone) return 0;
  Held h;
  if (!finished()) return 0;
  // Copies the whole buffer, so out needs room for kvSysMemBufferSize bytes.
  if (out) std::memcpy(out, buffer(), kvSysMemBufferSize);
  return 1;
}

int kvSysMemGetIopStatusCheck(u32* out) {
  if (!InitDone) return 0;
  Held h;
  if (!finished()) return 0;
  // Takes words 1 to 8, bytes 4 to 35, and skips word 0.
  if (out)
    for (int i = 0; i < 8; ++i) out[i] = le::load32(buffer() + 4 * (1 + i));
  return 1;
}

// Requires kvSysMemInit beforehand: a refused start is retried after a delay whatever the reason,
// so the loop ends only once a request is accepted and finishes.
int kvSysMemGetFlagBlock(int flag) {
  for (;;) {
    if (kvSysMemGetFlag(flag) != 0) {
      kvDelayThread(600);
      continue;
    }
    int value = 0;
    while (kvSysMemGetFlagCheck(&value) == 0) kvDelayThread(600);
    return value;
  }
}

// One nonzero transfer word is enough to select the transfer requests. The area size then travels
// in the last word, but in the first for a plain push. irx matters only for a plain push.
int kvSysMemLoadModuleErxBase(const char* path, const char* args, int push, u32 area, int irx,
                              u32 transfer1, u32 transfer2) {
  bool transfer = transfer1 != 0 || transfer2 != 0;
  if (transfer) {
    if (push) return callModule(kTransferPushErx, path, args, transfer1, transfer2, area);
    return callModule(kTransferLoadErx, path, args, transfer1, transfer2, 0);
  }
  if (push) return callModule(irx ? kPushIrx : kPushErx, path, args, area, 0, 0);
  return callModule(kLoadErx, path, args, 0, 0, 0);
}

int kvSysMemLoadModuleErx(const char* path, const char* args) {
  return callModule(kLoadErx, path, args, 0, 0, 0);
}
int kvSysMemPushModuleIrx(const char* path, const char* args, u32 areaSize) {
  return callModule(kPushIrx, path, args, areaSize, 0, 0);
}
int kvSysMemTransferLoadModuleErx(const char* path, const char* args, u32 t1, u32 t2) {
  return callModule(kTransferLoadErx, path, args, t1, t2, 0);
}
int kvSysMemTransferPushModuleErx(const char* path, const char* args, u32 areaSize, u32 t1,
                                  u32 t2) {
  return callModule(kTransferPushErx, path, args, t1, t2, areaSize);
}
// Both pop calls send the same request with an empty path and empty arguments, so neither names a
// module.
int kvSysMemPopModuleErx() { return callModule(kPop, nullptr, nullptr, 0, 0, 0); }
int kvSysMemPopModuleIrx() { return callModule(kPop, nullptr, nullptr, 0, 0, 0); }

[[noreturn]] void kvSysMemPushModuleErx(const char*, const char*, u32) {
  scePrintf("*** ERROR : kvSysMemPushModuleErx() -> kvSysMemPushModuleIrx()\n");
  console::ee::stopProgram();
}
