// The lock-protected file-call wrappers: one lock around every console file call, -5
// retries on hard-disk partitions, and partition flushes after changes.
#include "console/ee/ee.h"
#include "main/platform/sys/sys.h"

// Puts the console's file calls behind one lock and decides which answers of -5 deserve another
// try. Reads, seeks and queries go through retrying, calls that change a directory through
// withSync, which also flushes the partition, and open and close through counted. Opens that may
// write are noted in OpenHandle with their partition unit, so that the later close, which sees
// only a descriptor, knows what to flush. The lock and that table must be initialised before the
// first wrapper is used.
kvLockObject_t __kvFileSceiLock;
kvFileOpenHandle_t OpenHandle[kvFileOpenHandleMax];

namespace {

constexpr int kIoError = -SCE_EIO;
constexpr u32 kRetryTicks = 5000;
constexpr int kRetryCalls = 6;      // always-retrying and path-testing calls
constexpr int kSyncRetryCalls = 7;  // changing calls
constexpr int kOpenRetryCalls = 5;  // open and close

// Counts the repeats of the call now in retrying, 0 to 5, and is back at 0 when that call returns.
// counted keeps its own count and leaves this one alone.
int ErrorCount = 0;
kvFileCallObserver observer = nullptr;

bool onPartition(const char* path) { return path && path[0] == 'p'; }

void observe(const char* call, const char* path) {
  if (observer) observer(call, path ? path : "");
}

// The unit character of a partition path ("pfs1:..." -> '1'); '0' when it has none.
char unitOf(const char* path) {
  // The tests stop at the first zero, so a short path is not read past its end. "pfs:" has ':' in
  // the fourth place and gives '0'.
  if (path && path[0] && path[1] && path[2] && path[3] >= '0' && path[3] <= '9')
    return path[3];
  return '0';
}

// Calls sceSync directly, because the callers already hold the lock that kvSceSyncReentrant would
// take.
void flushUnit(char unit) {
  char device[] = "pfs0:";
  device[3] = unit;
  sceSync(device, 0);
}

struct Held {
  Held() { kvLockObject(&__kvFileSceiLock); }
  ~Held() { kvUnLockObject(&__kvFileSceiLock); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

// Calls f under the lock; when `retry`, repeats a -5 answer after a sleep, at most
// kRetryCalls calls in all, the I/O-error screen following the last.
template <class F>
auto retrying(bool retry, F f) -> decltype(f()) {
  // The lock stays held through the sleeps, so other file calls wait for the final answer, with at
  // most 5 * 5000 = 25000 ticks of sleep.
  Held held;
  if (!retry) return f();
  for (;;) {
    auto r = f();
    // Any answer but -5 goes straight back, other errors included. With -5 each time, ErrorCount
    // climbs from 0 to 5 and the sixth call brings the screen.
    if (r == kIoError) {
      if (ErrorCount < kRetryCalls - 1) {
        ++ErrorCount;
        kvDelayThread(kRetryTicks);
        continue;
      }
      kvFileIOError();
    }
    ErrorCount = 0;
    return r;
  }
}

// Repeats f on -5 at most `calls` times, the screen following the last; the lock is held.
template <class F>
int counted(int calls, F f) {
  for (int n = 1;; ++n) {
    int r = f();
    if (r != kIoError) return r;
    if (n >= calls) kvFileIOError();
    kvDelayThread(kRetryTicks);
  }
}

// A changing call on `path`: retried and flushed on a partition.
template <class F>
int withSync(const char* call, const char* path, F f) {
  Held held;
  observe(call, path);
  if (!onPartition(path)) return f();
  int r = counted(kSyncRetryCalls, f);
  // Flushed whether the call succeeded or not, still under the lock; the caller gets the answer of
  // the call, not of the flush.
  flushUnit(unitOf(path));
  return r;
}

}  // namespace

int kvFileGetErrorCount() { return ErrorCount; }
void kvFileSetCallObserver(kvFileCallObserver o) { observer = o; }

void kvFileResetCalls() {
  ErrorCount = 0;
  observer = nullptr;
  kvFileClearOpenHandles();
  kvInitLockObject(&__kvFileSceiLock);
}

void kvFileClearOpenHandles() {
  // A negative fd marks a free entry. Descriptor 0 counts as taken, so a table of zeroes would
  // look full to kvSceOpenReentrant.
  for (auto& h : OpenHandle) h = {'0', -1};
}

// ---- Always retrying -----------------------------------------------------------------

int kvSceReadReentrant(int fd, void* buf, int nbyte) {
  // A descriptor does not tell which device it belongs to, so the descriptor calls of this group
  // retry whatever the file. A short read is returned as it is.
  return retrying(true, [&] { return sceRead(fd, buf, nbyte); });
}
int kvSceWriteReentrant(int fd, const void* buf, int nbyte) {
  return retrying(true, [&] { return sceWrite(fd, buf, nbyte); });
}
int kvSceLseekReentrant(int fd, int offset, int whence) {
  return retrying(true, [&] { return sceLseek(fd, offset, whence); });
}
s64 kvSceLseek64Reentrant(int fd, s64 offset, int whence) {
  return retrying(true, [&] { return sceLseek64(fd, offset, whence); });
}
int kvSceIoctlReentrant(int fd, int req, void* arg) {
  return retrying(true, [&] { return sceIoctl(fd, req, arg); });
}
int kvSceIoctl2Reentrant(int fd, int req, const void* arg, unsigned arglen, void* buf,
                         unsigned buflen) {
  return retrying(true, [&] { return sceIoctl2(fd, req, arg, arglen, buf, buflen); });
}
int kvSceDcloseReentrant(int fd) {
  return retrying(true, [&] { return sceDclose(fd); });
}
int kvSceDreadReentrant(int fd, IoDirent* entry) {
  return retrying(true, [&] { return sceDread(fd, entry); });
}
int kvSceFsResetReentrant() {
  return retrying(true, [&] { return sceFsReset(); });
}
int kvSceFsInitReentrant() {
  return retrying(true, [&] { return sceFsInit(); });
}

// ---- Retrying on a partition path ----------------------------------------------------

int kvSceDopenReentrant(const char* name) {
  observe("dopen", name);
  return retrying(onPartition(name), [&] { return sceDopen(name); });
}
int kvSceGetstatReentrant(const char* name, IoStat* st) {
  observe("getstat", name);
  return retrying(onPartition(name), [&] { return sceGetstat(name, st); });
}
int kvSceFormatReentrant(const char* device, const char* blockdev, const void* arg,
                         int arglen) {
  observe("format", device);
  return retrying(onPartition(device), [&] { return sceFormat(device, blockdev, arg, arglen); });
}
int kvSceChdirReentrant(const char* name) {
  observe("chdir", name);
  return retrying(onPartition(name), [&] { return sceChdir(name); });
}
int kvSceSyncReentrant(const char* device, int flag) {
  observe("sync", device);
  return retrying(onPartition(device), [&] { return sceSync(device, flag); });
}
int kvSceUmountReentrant(const char* fsdev) {
  observe("umount", fsdev);
  return retrying(onPartition(fsdev), [&] { return sceUmount(fsdev); });
}
int kvSceDevctlReentrant(const char* device, int cmd, const void* arg, unsigned arglen,
                         void* buf, unsigned buflen) {
  observe("devctl", device);
  return retrying(onPartition(device),
                  [&] { return sceDevctl(device, cmd, arg, arglen, buf, buflen); });
}
int kvSceRenameReentrant2(const char* oldname, const char* newname) {
  observe("rename", oldname);
  // The new name decides about the retry, while the observer is told the old one. Unlike
  // kvSceRenameReentrant, nothing is removed or flushed.
  return retrying(onPartition(newname), [&] { return sceRename(oldname, newname); });
}
int kvSceMountReentrant(const char* fsdev, const char* blockdev, int flag, const void* arg,
                        int arglen) {
  observe("mount", fsdev);
  return retrying(false, [&] { return sceMount(fsdev, blockdev, flag, arg, arglen); });
}

// ---- Changing calls ------------------------------------------------------------------

int kvSceRemoveReentrant(const char* name) {
  return withSync("remove", name, [&] { return sceRemove(name); });
}
int kvSceMkdirReentrant(const char* name, int mode) {
  return withSync("mkdir", name, [&] { return sceMkdir(name, mode); });
}
int kvSceRmdirReentrant(const char* name) {
  return withSync("rmdir", name, [&] { return sceRmdir(name); });
}
int kvSceChstatReentrant(const char* name, const IoStat* st, unsigned cbit) {
  return withSync("chstat", name, [&] { return sceChstat(name, st, cbit); });
}

// ---- Open, close, rename with flush --------------------------------------------------

int kvSceOpenReentrant(const char* name, int flags, int mode) {
  Held held;
  observe("open", name);
  int fd;
  if (onPartition(name))
    fd = counted(kOpenRetryCalls, [&] { return sceOpen(name, flags, mode & 0xFFFF); });
  else
    fd = sceOpen(name, flags, mode & 0xFFFF);
  // Only opens that may write or create are recorded, as the others leave nothing to flush at
  // close.
  if (fd >= 0 && (flags & (SCE_WRONLY | SCE_CREAT)) && onPartition(name)) {
    bool recorded = false;
    for (auto& h : OpenHandle) {
      if (h.fd < 0) {
        h = {unitOf(name), fd};
        recorded = true;
        break;
      }
    }
    // With a full table the open still succeeds, but closing that descriptor flushes nothing.
    if (!recorded)
      scePrintf("***** Open count exceeds max (=%d)! ***\n", kvFileOpenHandleMax);
  }
  return fd;
}

int kvSceCloseReentrant(int fd) {
  Held held;
  int r = counted(kOpenRetryCalls, [&] { return sceClose(fd); });
  if (fd >= 0) {
    for (auto& h : OpenHandle) {
      if (h.fd == fd) {
        // The entry is freed and its unit flushed after the close, whatever the close answered.
        h.fd = -1;
        flushUnit(h.unit);
        break;
      }
    }
  }
  return r;
}

int kvSceRenameReentrant(const char* oldname, const char* newname) {
  Held held;
  observe("rename", oldname);
  // The target is removed first and the answer ignored, so a target that does not exist is no
  // error. Its unit is flushed before the rename starts.
  sceRemove(newname);
  if (onPartition(newname)) flushUnit(unitOf(newname));
  int r = sceRename(oldname, newname);
  // From pfs0: to pfs1: the flushes are unit 1, then after the rename 0 and 1; within pfs0: they
  // are 0 before and 0 after.
  if (onPartition(oldname) && onPartition(newname)) {
    flushUnit(unitOf(oldname));
    if (unitOf(newname) != unitOf(oldname)) flushUnit(unitOf(newname));
  }
  return r;
}
