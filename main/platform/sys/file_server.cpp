// The platform file server: four request slots, each request run by a short-lived worker
// thread at the slot's priority; the caller polls the Check companion.
#include <cstdio>
#include <cstring>

#include "console/ee/ee.h"
#include "main/platform/sys/sys.h"

namespace {

// Lets a caller start file work and go on while a worker thread makes the blocking calls. A
// request writes its arguments into a slot under the slot lock and starts the worker; the worker
// copies them, runs the file wrappers without the slot lock, stores the result and sets the state
// byte back to 0, which the Check companion polls for. GiantLock guards the taking and giving back
// of slots. kvFileInit2 must succeed before any request, and a descriptor stays taken until it is
// closed, even after a failed open.
constexpr int kSlots = 4;
constexpr int kPathMax = 512;  // 511 characters and the zero
constexpr u32 kPollTicks = 600;

// kClose must stay last: the jobs table takes its width from it.
enum Kind : u8 { kOpen, kRead, kWrite, kSeek, kList, kSpace, kClose };

// lock guards the request and result fields; a worker holds busyLock for the length of its file
// call. The caller's buffer and entries are kept as plain pointers, so they must stay valid until
// the matching Check answers 1.
struct Slot {
  s32 fd = -1;
  kvLockObject_t lock{};
  kvLockObject_t busyLock{};
  // Request fields (one request of a slot runs at a time).
  char path[kPathMax] = {};
  int openFlags = 0;
  int openResult = 0;
  u8* buffer = nullptr;
  int size = 0;
  int count = 0;
  int offset = 0;
  int origin = 0;
  int seekResult = 0;
  kvFileStatus* entries = nullptr;
  int skip = 0;
  int max = 0;
  int listCount = 0;
  int spaceResult = 0;
  int spaceFiles = 0;
  u32 spaceBytes = 0;
  u32 spaceWord = 0;
  // 0 idle or finished, 1 started, 2 the worker runs.
  u8 rwState = 0, openState = 0, seekState = 0, listState = 0, spaceState = 0, closeState = 0;
  u8 inUse = 0;
  u8 closing = 0;  // a close was started: no further request is taken
  u8 priority = 0;
  alignas(16) u8 stack[4096] = {};
};

Slot DescriptorArray[kSlots];
kvLockObject_t GiantLock;
int InitDone = 0;
u64 viewerPartitionKey = 0;  // a setting; 0 until configured

bool validDescriptor(int d) { return d >= 0 && d < kSlots; }

bool anyRunning(const Slot& s) {
  return s.rwState | s.openState | s.seekState | s.listState | s.spaceState | s.closeState;
}

int mapFlags(int flags) {
  int f = flags & 3;
  if (flags & KV_FILE_CREATE) f |= SCE_CREAT;
  if (flags & KV_FILE_TRUNCATE) f |= SCE_TRUNC;
  return f;
}

bool copyPath(char* dst, const char* src) {
  if (!src) return false;
  std::size_t n = std::strlen(src);
  if (n >= kPathMax) return false;  // never act on a cut path
  std::memcpy(dst, src, n + 1);
  return true;
}

int allocateSlot() {
  // Finding and marking happen under one hold of GiantLock, so two openers cannot get the same
  // slot. The lowest free index becomes the descriptor; with all four taken the error code comes
  // back.
  kvLockObject(&GiantLock);
  int found = KV_FILE_ERR_NO_SLOT;
  for (int i = 0; i < kSlots; ++i) {
    if (!DescriptorArray[i].inUse) {
      DescriptorArray[i].inUse = 1;
      DescriptorArray[i].closing = 0;
      found = i;
      break;
    }
  }
  kvUnLockObject(&GiantLock);
  return found;
}

void freeSlot(Slot& s) {
  // The close worker calls this with the slot lock held, so the order is slot lock, then
  // GiantLock. Code that takes GiantLock first must not then wait for a slot whose worker is still
  // running.
  kvLockObject(&GiantLock);
  s.inUse = 0;
  s.closing = 0;
  kvUnLockObject(&GiantLock);
}

u8* stateOf(Slot& s, Kind k) {
  switch (k) {
    case kOpen: return &s.openState;
    case kRead:
    case kWrite: return &s.rwState;
    case kSeek: return &s.seekState;
    case kList: return &s.listState;
    case kSpace: return &s.spaceState;
    case kClose: return &s.closeState;
  }
  return &s.openState;
}

// ---- Workers ---------------------------------------------------------------------------

struct Job {
  Slot* slot;
  Kind kind;
};
Job jobs[kSlots][kClose + 1];  // one per slot and kind, so a later start never rewrites it

int doReadWrite(Kind kind, int fd, u8* buffer, int size) {
  int total = 0;
  int result = 0;
  while (total < size) {
    int n = kind == kRead ? kvSceReadReentrant(fd, buffer + total, size - total)
                          : kvSceWriteReentrant(fd, buffer + total, size - total);
    if (n < 0) {
      result = KV_FILE_ERR_CALL_FAILED;
      break;
    }
    // Zero ends the transfer early: a 1000-byte read that gets 600 and then 0 answers 600. An
    // error drops the partial total and answers only the code.
    if (n == 0) break;
    total += n;
  }
  return result < 0 ? result : total;
}

void fillStatus(kvFileStatus& out, const IoDirent& e) {
  // Clearing first and copying one byte less than the field keeps FileName terminated; a longer
  // name is cut. A readable and writable directory gets Attribute 1 + 2 + 4 = 7.
  std::memset(&out, 0, sizeof out);
  std::strncpy(out.FileName, e.name, sizeof out.FileName - 1);
  if (e.stat.mode & SCE_STM_RUSR) out.Attribute |= 1;
  if (e.stat.mode & SCE_STM_WUSR) out.Attribute |= 2;
  if (e.stat.mode & (SCE_STM_FDIR | SCE_STM_FLNK)) out.Attribute |= 4;
  out.Size = e.stat.size;
}

int doList(const char* path, kvFileStatus* entries, int skip, int max) {
  int d = kvSceDopenReentrant(path);
  if (d < 0) return KV_FILE_ERR_CALL_FAILED;
  IoDirent e;
  int seen = 0, count = 0;
  // The count is tested first, so nothing is read once the array is full. With skip 2, max 3 and
  // six entries, entries 0 and 1 are passed over, 2 to 4 are stored and 3 is returned.
  while (count < max && kvSceDreadReentrant(d, &e) > 0) {
    if (seen++ < skip) continue;
    fillStatus(entries[count++], e);
  }
  kvSceDcloseReentrant(d);
  return count;
}

void spaceWalk(const char* path, int depth, int& files, u32& bytes) {
  int d = kvSceDopenReentrant(path);
  if (d < 0) return;
  IoDirent e;
  char child[kPathMax];
  const std::size_t len = std::strlen(path);
  const bool slash = len > 0 && path[len - 1] == '/';
  while (kvSceDreadReentrant(d, &e) > 0) {
    // Leaves out "." and "..", which would lead the walk round in circles, along with every other
    // name that starts with a dot.
    if (e.name[0] == '.') continue;
    int n = std::snprintf(child, sizeof child, "%s%s%s", path, slash ? "" : "/", e.name);
    if (n < 0 || n >= kPathMax) continue;  // too long to name: not counted
    if (e.stat.mode & SCE_STM_FDIR) {
      // The worker starts with depth 2, so files in the directory and in two levels below it are
      // counted. The parent's handle stays open meanwhile, making three at the deepest.
      if (depth > 0) spaceWalk(child, depth - 1, files, bytes);
    } else {
      ++files;
      bytes += e.stat.size;
    }
  }
  kvSceDcloseReentrant(d);
}

void worker(void* arg) {
  Job job = *static_cast<Job*>(arg);
  Slot& s = *job.slot;
  u8* state = stateOf(s, job.kind);

  if (job.kind == kClose) {
    // Waits for the slot's running request without holding the slot lock, so that
    // request can finish; then closes.
    for (;;) {
      // The loop is left with the slot lock held, and it stays held to the end, so an opener that
      // gets the freed slot waits until this worker is through with it.
      kvLockObject(&s.lock);
      bool busy = s.rwState | s.openState | s.seekState | s.listState | s.spaceState;
      if (!busy) break;
      kvUnLockObject(&s.lock);
      kvDelayThread(kPollTicks);
    }
    *state = 2;
    kvLockObject(&s.busyLock);
    // fd is negative after a failed open and for directory requests; then only the slot is given
    // back.
    if (s.fd >= 0) kvSceCloseReentrant(s.fd);
    s.fd = -1;
    *state = 0;
    kvUnLockObject(&s.busyLock);
    freeSlot(s);
    kvUnLockObject(&s.lock);
    ExitDeleteThread();
  }

  // Take the request.
  kvLockObject(&s.lock);
  char path[kPathMax];
  std::memcpy(path, s.path, sizeof path);
  const int flags = s.openFlags, fd = s.fd, size = s.size, offset = s.offset,
            origin = s.origin, skip = s.skip, max = s.max;
  u8* buffer = s.buffer;
  kvFileStatus* entries = s.entries;
  *state = 2;
  kvLockObject(&s.busyLock);
  kvUnLockObject(&s.lock);

  // Run it without the slot lock.
  int result = 0, files = 0;
  u32 bytes = 0;
  switch (job.kind) {
    case kOpen:
      result = kvSceOpenReentrant(path, flags, 0777);
      if (result < 0) result = result == -SCE_ENOENT ? KV_FILE_ERR_NOT_FOUND : KV_FILE_ERR_CALL_FAILED;
      break;
    case kRead:
    case kWrite:
      result = doReadWrite(job.kind, fd, buffer, size);
      break;
    case kSeek:
      result = kvSceLseekReentrant(fd, offset, origin);
      if (result < 0) result = KV_FILE_ERR_CALL_FAILED;
      break;
    case kList:
      result = doList(path, entries, skip, max);
      break;
    case kSpace:
      spaceWalk(path, 2, files, bytes);
      result = 1;
      break;
    case kClose:
      break;
  }

  // Hand back the result.
  kvLockObject(&s.lock);
  kvUnLockObject(&s.busyLock);
  switch (job.kind) {
    case kOpen:
      s.openResult = result;
      // A failed open leaves fd at -1 and the slot in use, so the caller can still read openResult
      // and must close the descriptor.
      if (result >= 0) s.fd = result;
      break;
    case kRead:
    case kWrite:
      // A transfer that outlived the server stores nothing.
      if (InitDone) s.count = result;
      break;
    case kSeek: s.seekResult = result; break;
    case kList: s.listCount = result; break;
    case kSpace:
      s.spaceResult = result;
      s.spaceFiles = files;
      s.spaceBytes = bytes;
      break;
    case kClose: break;
  }
  *state = 0;
  // The state went to 0 under the same hold in which the result was stored, so a Check that sees 0
  // also finds the result.
  kvUnLockObject(&s.lock);
  ExitDeleteThread();
}

// Starts the slot's worker for `kind`, with the slot lock held; retries until the kernel
// gives a thread.
void startWorker(int descriptor, Kind kind) {
  Slot& s = DescriptorArray[descriptor];
  Job& job = jobs[descriptor][kind];
  job = {&s, kind};
  // Priority 0 is raised to 1. The state becomes 1 before the thread exists, so no Check can take
  // the request for finished before the worker has run.
  const int priority = s.priority ? s.priority : 1;
  *stateOf(s, kind) = 1;
  for (;;) {
    std::memset(s.stack, 0, sizeof s.stack);
    ThreadParam p;
    p.entry = worker;
    p.stack = s.stack;
    p.stackSize = sizeof s.stack;
    p.initPriority = priority;
    int id = CreateThread(&p);
    if (id >= 0 && StartThread(id, &job) >= 0) break;
    // A thread that was created but did not start is deleted before the next try, otherwise each
    // round would keep one more. Rotating the ready queue lets others of that priority run in
    // between.
    if (id >= 0) DeleteThread(id);
    RotateThreadReadyQueue(priority);
  }
  RotateThreadReadyQueue(priority);
}

// Common entry of the requests on an open slot: checks and takes the slot lock.
int beginRequest(int descriptor) {
  // On 0 the slot lock is held and the caller must release it; on an error it is not held. The
  // state bytes are not looked at, so the caller has to wait for one request's Check before
  // starting the next.
  if (!validDescriptor(descriptor)) return KV_FILE_ERR_BAD_DESCRIPTOR;
  if (!InitDone) return KV_FILE_ERR_NOT_INITIALISED;
  Slot& s = DescriptorArray[descriptor];
  kvLockObject(&s.lock);
  if (!s.inUse || s.closing) {
    kvUnLockObject(&s.lock);
    return KV_FILE_ERR_BAD_DESCRIPTOR;
  }
  return 0;
}

// Common entry of the companions: -10240/-10242, 0 while running, else 1 with the lock
// held (the caller reads the result and unlocks).
int beginCheck(int descriptor, u8 Slot::*state) {
  if (!validDescriptor(descriptor)) return KV_FILE_ERR_BAD_DESCRIPTOR;
  if (!InitDone) return KV_FILE_ERR_NOT_INITIALISED;
  Slot& s = DescriptorArray[descriptor];
  kvLockObject(&s.lock);
  if (!s.inUse) {
    kvUnLockObject(&s.lock);
    return KV_FILE_ERR_BAD_DESCRIPTOR;
  }
  if (s.*state != 0) {
    kvUnLockObject(&s.lock);
    return 0;
  }
  return 1;
}

int startTransfer(int descriptor, void* buffer, int size, Kind kind) {
  int r = beginRequest(descriptor);
  if (r < 0) return r;
  Slot& s = DescriptorArray[descriptor];
  s.buffer = static_cast<u8*>(buffer);
  // A negative size becomes 0; the worker then makes no file call and the count is 0.
  s.size = size < 0 ? 0 : size;
  s.count = 0;
  startWorker(descriptor, kind);
  kvUnLockObject(&s.lock);
  return 0;
}

int checkTransfer(int descriptor, int* count) {
  int r = beginCheck(descriptor, &Slot::rwState);
  if (r != 1) return r;
  Slot& s = DescriptorArray[descriptor];
  // The answer 1 means finished, not successful: a failed transfer shows as a negative count.
  if (count) *count = s.count;
  kvUnLockObject(&s.lock);
  return 1;
}

}  // namespace

// ---- Server ----------------------------------------------------------------------------

void kvFileGetPartitionPassword(char* out, u64 value) {
  // The low four bits give the length; the rest becomes eight base-94 digits in the characters 33
  // to 126, the lowest digit last. Value 0x603 has length 3 and 96 left: 96 % 94 = 2 gives '#' in
  // place 7, then 1 gives '"' in place 6 and the others are '!', so the text ended at 3 is "!!!".
  // out needs 9 bytes, as lengths above 8 count as 8.
  int length = static_cast<int>(value & 0xF);
  u64 n = value >> 4;
  for (int i = 7; i >= 0; --i) {
    out[i] = static_cast<char>(33 + n % 94);
    n /= 94;
  }
  out[length < 8 ? length : 8] = 0;
}

// Does nothing when already initialised. Mode 1 also starts the file system and mounts the viewer
// partition, for which kvFileSetViewerPartitionKey must have been called; other modes only prepare
// locks and slots. On an early failure InitDone stays 0 and requests answer
// KV_FILE_ERR_NOT_INITIALISED.
void kvFileInit2(int mode) {
  if (InitDone) return;
  kvFileClearOpenHandles();
  // Must come before the first wrapper below, which takes this lock.
  kvInitLockObject(&__kvFileSceiLock);
  if (mode == 1) {
    int r = kvSceFsInitReentrant();
    if (r < 0) {
      scePrintf("sceFsInit() failed %d\n", r);
      return;
    }
    scePrintf("kvSceFsInitReentrant() success\n");
    r = kvSceDevctlReentrant("hdd0:", SCE_HDD_STATUS, nullptr, 0, nullptr, 0);
    if (r < 0)
      scePrintf("kvSceDevctlReentrant() failed %d\n", r);
    else
      scePrintf("kvSceDevctlReentrant() success\n");
    // The viewer partition's password, built at run time from the configured key and
    // wiped after use.
    if (viewerPartitionKey == 0) {
      scePrintf("sceMount() failed %d\n", -SCE_EACCES);
      return;
    }
    char password[16] = {};
    char source[512] = {};
    kvFileGetPartitionPassword(password, viewerPartitionKey);
    std::snprintf(source, sizeof source, "hdd0:PP.QRST-40611.1000.OBLVIEWER,%s", password);
    // Writing through a volatile pointer keeps the compiler from dropping stores to a buffer that
    // is not read again.
    volatile char* wipe = password;
    for (std::size_t i = 0; i < sizeof password; ++i) wipe[i] = 0;
    r = kvSceMountReentrant("pfs2:", source, 2, nullptr, 0);
    wipe = source;
    for (std::size_t i = 0; i < sizeof source; ++i) wipe[i] = 0;
    if (r < 0) {
      scePrintf("sceMount() failed %d\n", r);
      return;
    }
    scePrintf("kvSceMountReentrant() success\n");
  }
  for (auto& s : DescriptorArray) {
    kvInitLockObject(&s.lock);
    kvInitLockObject(&s.busyLock);
    s.fd = -1;
    s.inUse = 0;
    s.closing = 0;
    s.rwState = s.openState = s.seekState = s.listState = s.spaceState = s.closeState = 0;
  }
  kvInitLockObject(&GiantLock);
  InitDone = 1;
}

void kvFileInit() { kvFileInit2(0); }

void kvFileSetViewerPartitionKey(u64 key) { viewerPartitionKey = key; }

void kvFileResetCalls();  // file_calls.cpp

void kvFileResetAll() {
  InitDone = 0;
  viewerPartitionKey = 0;
  // Closes no file and waits for no worker; that is the work of kvFileUnInit2.
  for (auto& s : DescriptorArray) s = Slot();
  GiantLock = {};
  kvFileResetCalls();
  kvFileErrorScreenClear();
}

void kvFileUnInit2() {
  if (!InitDone) return;
  // Cleared first, so that new requests are turned away while the running ones are waited for.
  InitDone = 0;
  // Workers still running need the locks to finish: wait for them first, without the
  // giant lock (a close worker takes it).
  for (auto& s : DescriptorArray) {
    for (;;) {
      kvLockObject(&s.lock);
      bool running = anyRunning(s);
      kvUnLockObject(&s.lock);
      if (!running) break;
      kvDelayThread(kPollTicks);
    }
  }
  kvLockObject(&GiantLock);
  for (auto& s : DescriptorArray) {
    kvLockObject(&s.lock);
    if (s.fd >= 0) {
      kvSceCloseReentrant(s.fd);
      s.fd = -1;
    }
    s.inUse = 0;
    s.closing = 0;
    kvUnLockObject(&s.lock);
  }
  kvUnLockObject(&GiantLock);
  for (auto& s : DescriptorArray) {
    kvUnInitLockObject(&s.lock);
    kvUnInitLockObject(&s.busyLock);
  }
  kvUnInitLockObject(&GiantLock);
}

void kvFileUnInit() { kvFileUnInit2(); }

// ---- Requests --------------------------------------------------------------------------

int kvFileOpen2(const char* path, int flags, int priority) {
  // An open needs at least one of the two access bits. The returned descriptor only says that the
  // open was started; kvFileOpenCheck tells how it went.
  if ((flags & 3) == 0) return KV_FILE_ERR_BAD_DESCRIPTOR;
  if (!InitDone) return KV_FILE_ERR_NOT_INITIALISED;
  if (!path || std::strlen(path) >= kPathMax) return KV_FILE_ERR_BAD_DESCRIPTOR;
  int d = allocateSlot();
  if (d < 0) return d;
  Slot& s = DescriptorArray[d];
  kvLockObject(&s.lock);
  s.priority = static_cast<u8>(priority);
  s.rwState = s.openState = s.seekState = s.listState = s.spaceState = s.closeState = 0;
  s.openFlags = mapFlags(flags);
  copyPath(s.path, path);
  startWorker(d, kOpen);
  kvUnLockObject(&s.lock);
  return d;
}

int kvFileOpen(const char* path, int flags) { return kvFileOpen2(path, flags, 1); }

int kvFileOpenCheck(int descriptor) {
  int r = beginCheck(descriptor, &Slot::openState);
  if (r != 1) return r;
  Slot& s = DescriptorArray[descriptor];
  int result = s.openResult < 0 ? s.openResult : 1;
  kvUnLockObject(&s.lock);
  return result;
}

int kvFileRead(int descriptor, void* buffer, int size) {
  return startTransfer(descriptor, buffer, size, kRead);
}
int kvFileWrite(int descriptor, const void* buffer, int size) {
  return startTransfer(descriptor, const_cast<void*>(buffer), size, kWrite);
}
int kvFileReadCheck(int descriptor, int* count) { return checkTransfer(descriptor, count); }
int kvFileWriteCheck(int descriptor, int* count) { return checkTransfer(descriptor, count); }

int kvFileLseek(int descriptor, int offset, int origin) {
  int r = beginRequest(descriptor);
  if (r < 0) return r;
  Slot& s = DescriptorArray[descriptor];
  s.offset = offset;
  s.origin = origin;
  startWorker(descriptor, kSeek);
  kvUnLockObject(&s.lock);
  return 1;
}

int kvFileLseekCheck(int descriptor, int* position) {
  int r = beginCheck(descriptor, &Slot::seekState);
  if (r != 1) return r;
  Slot& s = DescriptorArray[descriptor];
  // As with transfers, a failed seek still answers 1 and shows as a negative position.
  if (position) *position = s.seekResult;
  kvUnLockObject(&s.lock);
  return 1;
}

int kvFileClose(int descriptor) {
  if (!validDescriptor(descriptor) || !InitDone) return 0;
  Slot& s = DescriptorArray[descriptor];
  kvLockObject(&s.lock);
  // closing makes a second close do nothing and turns new requests away. The call returns at once;
  // the slot is free again only after the worker has closed the file.
  if (s.inUse && !s.closing) {
    s.closing = 1;
    startWorker(descriptor, kClose);
  }
  kvUnLockObject(&s.lock);
  return 0;
}

namespace {

int startDirectoryJob(const char* path, Kind kind, kvFileStatus* entries, int skip, int max,
                      u32 word) {
  if (!InitDone) return KV_FILE_ERR_NOT_INITIALISED;
  if (!path || std::strlen(path) >= kPathMax) return KV_FILE_ERR_BAD_DESCRIPTOR;
  // A null array is accepted only when no entry will be stored.
  if (kind == kList && max > 0 && !entries) return KV_FILE_ERR_BAD_DESCRIPTOR;
  int d = allocateSlot();
  if (d < 0) return d;
  Slot& s = DescriptorArray[d];
  kvLockObject(&s.lock);
  s.rwState = s.openState = s.seekState = s.listState = s.spaceState = s.closeState = 0;
  copyPath(s.path, path);
  s.entries = entries;
  s.skip = skip;
  s.max = max < 0 ? 0 : max;
  s.listCount = 0;
  s.spaceWord = word;
  s.spaceFiles = 0;
  s.spaceBytes = 0;
  startWorker(d, kind);
  kvUnLockObject(&s.lock);
  return d;
}

}  // namespace

int kvFileGetFileList(const char* path, kvFileStatus* entries, int skip, int max) {
  return startDirectoryJob(path, kList, entries, skip, max, 0);
}

int kvFileGetFileListCheck(int descriptor, int* count) {
  int r = beginCheck(descriptor, &Slot::listState);
  if (r != 1) return r;
  Slot& s = DescriptorArray[descriptor];
  if (count) *count = s.listCount;
  kvUnLockObject(&s.lock);
  return 1;
}

// A finished directory request keeps its slot, one of four, until this is called.
int kvFileReleaseDirectoryHandle(int descriptor) { return kvFileClose(descriptor); }

int kvFileGetDirectoryUseSpace(const char* path, u32 word) {
  return startDirectoryJob(path, kSpace, nullptr, 0, 0, word);
}

int kvFileGetDirectoryUseSpaceCheck(int descriptor, int* files, u32* bytes, u32* word) {
  int r = beginCheck(descriptor, &Slot::spaceState);
  if (r != 1) return r;
  Slot& s = DescriptorArray[descriptor];
  if (files) *files = s.spaceFiles;
  if (bytes) *bytes = s.spaceBytes;
  if (word) *word = s.spaceWord;
  int result = s.spaceResult;
  kvUnLockObject(&s.lock);
  return result;
}
