// The console's file devices over host directories.
//
// Every device is a directory below the console root (see docs/devices.md):
//   cdrom0:  <root>/cdrom0   the disc: read-only, "\" separators, ";1" ignored, names
//                            matched without regard to letter case
//   host0:   <root>/host0    the development host
//   mc0:     <root>/mc0      the memory card
//   hdd0:    <root>/hdd0     the hard disk: one directory per partition, with metadata
//   pfs0..2: mount points of hard-disk partitions (sceMount / sceUmount)
// Paths are normalised and confined to their device: ".." stops at the device's root and
// symbolic links inside a device are never followed.
//
// The calls carry the console's names and live in the global namespace; they return the
// console's negative error codes and never throw. Blocking host I/O inside them is the I/O
// processor's work: the calling EE thread holds the core meanwhile. A file opened with
// SCE_NOWAIT runs each request on its own host thread; the caller polls with sceIoctl.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/ee/types.h"

// ---------------------------------------------------------------------------------------
// Flags, codes and records

enum : int {
  SCE_RDONLY = 0x0001,
  SCE_WRONLY = 0x0002,
  SCE_RDWR = 0x0003,
  SCE_APPEND = 0x0100,
  SCE_CREAT = 0x0200,
  SCE_TRUNC = 0x0400,
  SCE_EXCL = 0x0800,
  SCE_NOWAIT = 0x8000,
};

enum : int { SCE_SEEK_SET = 0, SCE_SEEK_CUR = 1, SCE_SEEK_END = 2 };

// Error numbers; calls return them negated.
enum : int {
  SCE_ENOENT = 2,
  SCE_EIO = 5,
  SCE_EBADF = 9,
  SCE_EACCES = 13,
  SCE_EBUSY = 16,
  SCE_EEXIST = 17,
  SCE_EXDEV = 18,
  SCE_ENODEV = 19,
  SCE_ENOTDIR = 20,
  SCE_EISDIR = 21,
  SCE_EINVAL = 22,
  SCE_EMFILE = 24,
  SCE_ENOSPC = 28,
  SCE_ENAMETOOLONG = 63,
  SCE_ENOTEMPTY = 66,
};

// Mode word of a status record: type bits and owner/group/other permission bits.
enum : u32 {
  SCE_STM_FDIR = 0x1000,
  SCE_STM_FREG = 0x2000,
  SCE_STM_FLNK = 0x4000,
  SCE_STM_RUSR = 0x0100,
  SCE_STM_WUSR = 0x0080,
  SCE_STM_XUSR = 0x0040,
};

// Which fields sceChstat changes.
enum : unsigned {
  SCE_CST_MODE = 0x01,
  SCE_CST_ATTR = 0x02,
  SCE_CST_SIZE = 0x04,
  SCE_CST_CT = 0x08,
  SCE_CST_AT = 0x10,
  SCE_CST_MT = 0x20,
};

// sceIoctl request: 1 while a no-wait request runs, 0 when done (its result stored).
constexpr int SCE_FS_EXECUTING = 0x0001;
// sceIoctl2 request on an open hard-disk partition: add a sub-partition of the given size.
constexpr int SCE_HDD_ADD_SUB = 0x6801;

// sceDevctl codes.
enum : int {
  SCE_HDD_TOTAL_SECTORS = 0x4802,  // "hdd0:": sectors of the drive (the result)
  SCE_HDD_POWER_DOWN = 0x4806,     // "hdd0:": unit to standby
  SCE_HDD_STATUS = 0x4807,         // "hdd0:": 0 usable, 1 not formatted, 3 no drive
  SCE_PFS_ZONE_SIZE = 0x5001,      // "pfsN:": bytes of a zone (the result)
  SCE_PFS_ZONE_FREE = 0x5002,      // "pfsN:": free zones (the result)
  SCE_PFS_CLOSE_ALL = 0x5003,      // "pfsN:": closes every file open on the partition
};

// How long the disc drive takes to answer that it has no disc to read (the tray is open or
// no disc is in): a call on "cdrom0:" then, and a call of the CD/DVD library that asks for
// the disc, waits this many horizontal syncs (about a millisecond) on the calling thread.
constexpr u32 kNoDiscAnswerHsyncs = 16;

// sceMount flag: read-only.
constexpr int SCE_MT_RDONLY = 0x01;

// The console's time record: byte 0 reserved, second, minute, hour, day, month, then
// the year (16-bit, little-endian on this host).
struct IoTime {
  u8 reserved = 0;
  u8 second = 0;
  u8 minute = 0;
  u8 hour = 0;
  u8 day = 0;
  u8 month = 0;
  u16 year = 0;
};
static_assert(sizeof(IoTime) == 8);

// Status of a file, a directory or (on "hdd0:") a partition.
struct IoStat {
  u32 mode = 0;   // SCE_STM_*; for a partition its type (0x0100, the PFS file system)
  u32 attr = 0;
  u32 size = 0;   // low 32 bits of the size; a partition's size in 512-byte sectors
  IoTime ctime;
  IoTime atime;
  IoTime mtime;
  u32 hisize = 0; // high 32 bits of the size
};

// One entry of a directory listing.
struct IoDirent {
  IoStat stat;
  char name[256] = {};
};

// ---------------------------------------------------------------------------------------
// The calls

int sceFsInit();
int sceFsReset();  // closes every descriptor (after a reboot of the I/O processor)

int sceOpen(const char* name, int flags, int mode = 0666);
int sceClose(int fd);
int sceRead(int fd, void* buf, int nbyte);
int sceWrite(int fd, const void* buf, int nbyte);
int sceLseek(int fd, int offset, int whence);
s64 sceLseek64(int fd, s64 offset, int whence);
int sceIoctl(int fd, int req, void* arg);
int sceIoctl2(int fd, int req, const void* arg, unsigned arglen, void* buf, unsigned buflen);

int sceRemove(const char* name);
int sceRename(const char* oldname, const char* newname);
int sceMkdir(const char* name, int mode);
int sceRmdir(const char* name);
int sceDopen(const char* name);
int sceDread(int fd, IoDirent* entry);  // name length (> 0), 0 at the end, or an error
int sceDclose(int fd);
int sceGetstat(const char* name, IoStat* st);
int sceChstat(const char* name, const IoStat* st, unsigned cbit);
int sceChdir(const char* name);
int sceSync(const char* device, int flag);

int sceFormat(const char* device, const char* blockdev, const void* arg, int arglen);
int sceMount(const char* fsdev, const char* blockdev, int flag, const void* arg, int arglen);
int sceUmount(const char* fsdev);
int sceDevctl(const char* device, int cmd, const void* arg, unsigned arglen, void* buf,
              unsigned buflen);

// ---------------------------------------------------------------------------------------
// The console layer's own controls.

namespace console::io {

// The console root. Until set, the launcher's options().root is used.
void setRoot(const std::string& root);
std::string root();

// Closes every descriptor, unmounts every partition, clears faults, working directories
// and counters, and forgets the root (for tests).
void reset();

// Whether "cdrom0:" can be read (the CD/DVD library clears it while the tray is open or
// no disc is in the drive).
void setDiscReadable(bool readable);

// Host directory of a device's root ("cdrom0", "pfs1", ...); empty when it has none
// (an unmounted mount point, an unknown device).
std::string deviceDirectory(const std::string& device);

// Case-insensitive look-up of a disc path ("\DATA\ROM.DAT;1") relative to the disc's
// root; the host path, or empty when there is none.
std::string discHostPath(const std::string& name);

// ---- Fault injection --------------------------------------------------------------

enum class Call {
  any, open, close, read, write, lseek, ioctl, remove, rename, mkdir, rmdir, dopen, dread,
  dclose, getstat, chstat, chdir, sync, format, mount, umount, devctl,
};

// Calls of `call` (any call when Call::any) on `device` (any device when empty; the
// device of a descriptor is the one it was opened on) answer `code` instead of running,
// from the (skip + 1)-th matching call on, `times` times in a row.
struct Fault {
  Call call = Call::any;
  std::string device;
  int skip = 0;
  int times = 1;
  int code = -SCE_EIO;
};
void injectFault(const Fault& fault);
// "CALL,DEVICE,SKIP[,TIMES[,CODE]]" (the call by its name: open, read, write, ...; an empty
// device for any; code a negative error, -5 by default): false with the reason otherwise.
bool parseFault(const std::string& text, Fault* out, std::string* error);
void clearFaults();

// Times sceSync (or a flush inside another call) reached a device ("pfs1").
int syncCount(const std::string& device);

}  // namespace console::io
