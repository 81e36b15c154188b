// The platform services library: lock objects and the thread delay, the lock-protected
// file-call wrappers with their I/O-error retries and partition flushes, the fatal
// file-error screen, and the asynchronous platform file server.
//
// Every file call of the program goes through the kvSce*Reentrant wrappers, which
// serialise the console's file functions with one lock. See docs/platform-files.md.
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "console/io/io.h"

// ---------------------------------------------------------------------------------------
// Locks and delay

// A first-come-first-served lock: a ring of the threads that hold (slot `head`) or wait
// for it. At most 31 threads are queued at once; a 32nd polls until a slot frees.
struct kvLockObject_t {
  u32 ring[32];
  u16 head;
  u16 tail;
  s32 initialised;
};

void kvInitLockObject(kvLockObject_t* lock);
void kvUnInitLockObject(kvLockObject_t* lock);
// Takes the lock, sleeping until it is handed over. Not recursive.
void kvLockObject(kvLockObject_t* lock);
// Releases it and wakes the next queued thread.
void kvUnLockObject(kvLockObject_t* lock);
// 1 when the calling thread holds or waits for the lock, else 0.
int kvTestLockState(kvLockObject_t* lock);

// Sleeps `ticks` (modulo 65536) horizontal-sync periods. 0, or the kernel's negative code
// when the semaphore cannot be made.
int kvDelayThread(u32 ticks);

// ---------------------------------------------------------------------------------------
// File-call wrappers

extern kvLockObject_t __kvFileSceiLock;

// Retrying on -5 always (at most six calls, then the I/O-error screen).
int kvSceReadReentrant(int fd, void* buf, int nbyte);
int kvSceWriteReentrant(int fd, const void* buf, int nbyte);
int kvSceLseekReentrant(int fd, int offset, int whence);
s64 kvSceLseek64Reentrant(int fd, s64 offset, int whence);
int kvSceIoctlReentrant(int fd, int req, void* arg);
int kvSceIoctl2Reentrant(int fd, int req, const void* arg, unsigned arglen, void* buf,
                         unsigned buflen);
int kvSceDcloseReentrant(int fd);
int kvSceDreadReentrant(int fd, IoDirent* entry);
int kvSceFsResetReentrant();
int kvSceFsInitReentrant();

// Retrying only when the (first) path begins with "p", a hard-disk partition.
int kvSceDopenReentrant(const char* name);
int kvSceGetstatReentrant(const char* name, IoStat* st);
int kvSceFormatReentrant(const char* device, const char* blockdev, const void* arg,
                         int arglen);
int kvSceChdirReentrant(const char* name);
int kvSceSyncReentrant(const char* device, int flag);
int kvSceUmountReentrant(const char* fsdev);
int kvSceDevctlReentrant(const char* device, int cmd, const void* arg, unsigned arglen,
                         void* buf, unsigned buflen);
// Retrying when the new name begins with "p".
int kvSceRenameReentrant2(const char* oldname, const char* newname);
// Never retrying.
int kvSceMountReentrant(const char* fsdev, const char* blockdev, int flag, const void* arg,
                        int arglen);

// Changing calls: retried on a partition (at most seven calls), then the partition is
// flushed.
int kvSceRemoveReentrant(const char* name);
int kvSceMkdirReentrant(const char* name, int mode);
int kvSceRmdirReentrant(const char* name);
int kvSceChstatReentrant(const char* name, const IoStat* st, unsigned cbit);

// Open (at most five calls on a partition); a partition file opened for writing or
// creating is recorded so that its close flushes its partition.
int kvSceOpenReentrant(const char* name, int flags, int mode = 0);
// Close (at most five calls), flushing the partition of a recorded file.
int kvSceCloseReentrant(int fd);
// Removes `newname` (result ignored), renames, flushes the partitions involved.
int kvSceRenameReentrant(const char* oldname, const char* newname);

// Consecutive -5 answers seen by the retrying calls (0 after any other answer).
int kvFileGetErrorCount();

// Files recorded for a flush at close: one entry per console descriptor, so none goes
// unrecorded.
constexpr int kvFileOpenHandleMax = 32;
struct kvFileOpenHandle_t {
  char unit;  // the partition's unit character ("1" for "pfs1:")
  s32 fd;     // -1 when free
};
extern kvFileOpenHandle_t OpenHandle[kvFileOpenHandleMax];
void kvFileClearOpenHandles();

// Test and diagnostics seam: called with the wrapper's name and its path argument before
// each console call made through a path-taking wrapper. nullptr to remove.
using kvFileCallObserver = void (*)(const char* call, const char* path);
void kvFileSetCallObserver(kvFileCallObserver observer);

// ---------------------------------------------------------------------------------------
// Fatal file-error screen

// Built-in pictures: a 16-word palette (R, G, B, alpha bytes) and a PEX picture.
extern const u32 KvFileTexture_IOErrorPalette[16];
extern const u8 KvFileTexture_IOError[];
extern const std::size_t KvFileTexture_IOErrorSize;
extern const u32 KvFileTexture_FatalErrorPalette[16];
extern const u8 KvFileTexture_FatalError[];
extern const std::size_t KvFileTexture_FatalErrorSize;
// Digit glyphs: a 16-word palette with alpha, then 10 glyphs of 48 rows of 8 bytes.
extern const u32 KvFileTexture_ErrorNumberPalette[16];
extern const u8 KvFileTexture_ErrorNumber[10 * 48 * 8];

constexpr int kvFileIOErrorRowBytes = 288;
constexpr int kvFileFatalErrorRowBytes = 256;
constexpr int kvFileErrorPictureRows = 128;

extern int KvFileErrorVideoMode;        // 0 NTSC, else PAL
extern int KvFileErrorNumberXOffset;    // x of the last digit

// The screens; they never return.
[[noreturn]] void kvFileIOError();
[[noreturn]] void kvFileFatalError(u32 code);
[[noreturn]] void kvDecodeTexture(const u8* data, std::size_t dataSize, const u32* palette,
                                  int rowBytes, int code);
// Replaces the I/O-error palette and the fatal picture and sets the video mode.
void __kvFileSetErrorTexture(const u32* palette, int paletteSize, const u8* picture,
                             int pictureSize, int videoMode);

// Streaming PEX decoder: hands out the decoded bytes row by row; past the decoded length
// (or the end of the data) it hands out nothing.
class KvPexDecoder {
 public:
  // False when the header is not a PEX header.
  bool begin(const u8* data, std::size_t size);
  // Writes up to n bytes; the number written.
  std::size_t read(u8* out, std::size_t n);
  u32 length() const { return length_; }

 private:
  int bit();
  u32 bits(int n);
  const u8* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t bitPos_ = 0;
  u32 length_ = 0;
  u32 produced_ = 0;
  u8 window_[4096] = {};
  u32 winPos_ = 0;
  u32 copyFrom_ = 0;
  u32 copyLeft_ = 0;
};

// Where the fatal screen's lines go. Stand-in for the graphics path: the lines land in a
// 32-bit frame kept here (R, G, B, A bytes per pixel) that tests and presenters read.
struct KvFileErrorFrame {
  static constexpr int kWidth = 640;
  static constexpr int kMaxHeight = 512;
  int height = 0;   // 448 NTSC, 512 PAL; 0 before any screen
  int swaps = 0;    // display swaps (1 once a screen is complete)
  int code = 0;     // the code the screen was drawn for
  u32 pixels[kMaxHeight * kWidth] = {};
};
const KvFileErrorFrame& kvFileErrorFrame();
void kvFileErrorScreenReset(int videoMode);
void kvFileErrorScreenPutLine(int y, const u32* line640);
void kvFileErrorScreenSwap();
// Clears the frame and restores the built-in pictures and defaults (for tests).
void kvFileErrorScreenClear();

// ---------------------------------------------------------------------------------------
// Platform file server

constexpr int KV_FILE_ERR_NO_SLOT = -896;
constexpr int KV_FILE_ERR_NO_THREAD = -897;
constexpr int KV_FILE_ERR_NOT_FOUND = -899;
constexpr int KV_FILE_ERR_BAD_DESCRIPTOR = -10240;
constexpr int KV_FILE_ERR_CALL_FAILED = -10241;
constexpr int KV_FILE_ERR_NOT_INITIALISED = -10242;

// Library open flags.
enum : int {
  KV_FILE_READ = 1,
  KV_FILE_WRITE = 2,
  KV_FILE_RDWR = 3,
  KV_FILE_CREATE = 4,
  KV_FILE_TRUNCATE = 8,
};

// One directory entry of a listing.
struct kvFileStatus {
  u32 Attribute;  // bit 0 readable, bit 1 writable, bit 2 directory or link
  u32 Size;
  char FileName[512];
};
static_assert(sizeof(kvFileStatus) == 520);

// Mode 0 starts the server; mode 1 first mounts the platform viewer's partition on
// "pfs2:" (not used by this game), with the password built from the key below.
void kvFileInit2(int mode);
// The viewer partition's key: a setting, never built in. Without it mode 1 fails.
void kvFileSetViewerPartitionKey(u64 key);
void kvFileInit();
void kvFileUnInit2();
void kvFileUnInit();
// Builds an 8-character partition password (plus a zero) into out[9].
void kvFileGetPartitionPassword(char* out, u64 value);
// Forgets every state of the server, the wrappers and the fatal screen, as on a fresh
// console (for tests, whose kernels come and go).
void kvFileResetAll();

int kvFileOpen2(const char* path, int flags, int priority);
int kvFileOpen(const char* path, int flags);
int kvFileOpenCheck(int descriptor);
int kvFileRead(int descriptor, void* buffer, int size);
int kvFileReadCheck(int descriptor, int* count);
int kvFileWrite(int descriptor, const void* buffer, int size);
int kvFileWriteCheck(int descriptor, int* count);
int kvFileLseek(int descriptor, int offset, int origin);
int kvFileLseekCheck(int descriptor, int* position);
int kvFileClose(int descriptor);
int kvFileGetFileList(const char* path, kvFileStatus* entries, int skip, int max);
int kvFileGetFileListCheck(int descriptor, int* count);
int kvFileReleaseDirectoryHandle(int descriptor);
int kvFileGetDirectoryUseSpace(const char* path, u32 word);
int kvFileGetDirectoryUseSpaceCheck(int descriptor, int* files, u32* bytes, u32* word);
