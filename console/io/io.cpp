// File devices over host directories; see io.h and docs/devices.md.
#include "console/io/io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/io/partition.h"
#include "console/launcher/launcher.h"

namespace console::io {
namespace {

// Descriptors run from 1 to 32; files, directories and partitions share the one table.
constexpr int kMaxHandles = 32;
// Limits for a normalised path: 64 names of at most 255 bytes each; more gives SCE_ENAMETOOLONG.
constexpr int kMaxComponents = 64;
constexpr std::size_t kMaxComponent = 255;
// 16 MiB, the furthest byte sceWrite() lets a partition handle reach.
constexpr u64 kMaxAttributeArea = 16u << 20;
// Inside a partition's directory: this subdirectory holds its files, and the attribute file lies
// beside it.
constexpr const char* kFsDir = "pfs";
constexpr const char* kAttrFile = "attr.bin";
constexpr int kMaxTreeDepth = 128;  // directory levels a partition walk descends

// The SCE codes are used as positive numbers and returned negated, so 0 or more means success in
// the calls.
int err(int e) { return -e; }

// Turns a host errno into the negative code the calls return. Codes without a case of their own
// become SCE_EIO.
int fromErrno(int e) {
  switch (e) {
    case ENOENT: case ELOOP: return -SCE_ENOENT;  // a refused link reads as missing
    case ENOTDIR: return -SCE_ENOTDIR;
    case EISDIR: return -SCE_EISDIR;
    case EEXIST: return -SCE_EEXIST;
    case EACCES: case EPERM: case EROFS: return -SCE_EACCES;
    case ENOSPC: case EDQUOT: return -SCE_ENOSPC;
    case ENOTEMPTY: return -SCE_ENOTEMPTY;
    case EBADF: return -SCE_EBADF;
    case EINVAL: return -SCE_EINVAL;
    case ENAMETOOLONG: return -SCE_ENAMETOOLONG;
    case EXDEV: return -SCE_EXDEV;
    case EBUSY: return -SCE_EBUSY;
    case EMFILE: case ENFILE: return -SCE_EMFILE;
    default: return -SCE_EIO;
  }
}

// A host descriptor closed on scope exit.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  Fd& operator=(Fd&& o) noexcept {
    // The self-test matters: without it a self-move would close the descriptor and lose it.
    if (this != &o) { reset(); fd_ = o.release(); }
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  int release() { int f = fd_; fd_ = -1; return f; }
  void reset() { if (fd_ >= 0) ::close(fd_); fd_ = -1; }
 private:
  int fd_ = -1;
};

// ---- Device paths ------------------------------------------------------------------

enum class DevKind { none, cdrom, host, mc, hdd, pfs };

struct DevPath {
  std::string device;              // "cdrom0", "pfs1", "hdd0", ...
  DevKind kind = DevKind::none;
  std::string rest;                // text after the colon, unchanged
};

// Splits "dev0:rest"; a device named without a unit gets unit 0 ("hdd:" is "hdd0:").
bool splitDevice(const char* name, DevPath& out) {
  if (!name) return false;
  const char* colon = std::strchr(name, ':');
  // Refuses a missing colon, an empty device name and one longer than 16 characters.
  if (!colon || colon == name || colon - name > 16) return false;
  std::string dev;
  for (const char* p = name; p < colon; ++p) {
    char c = *p;
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    dev += c;
  }
  std::size_t digits = dev.find_first_of("0123456789");
  // "PFS1:/a" has been lowered to "pfs1" and splits into base "pfs" and unit "1"; "mc" has no
  // digit and gets unit "0".
  std::string base = dev.substr(0, digits);
  std::string unit = digits == std::string::npos ? "0" : dev.substr(digits);
  // Digits may stand only at the end, so "a1b:" is refused.
  if (unit.find_first_not_of("0123456789") != std::string::npos) return false;
  out.device = base + unit;
  out.rest = colon + 1;
  out.kind = DevKind::none;
  if (out.device == "cdrom0") out.kind = DevKind::cdrom;
  else if (out.device == "host0") out.kind = DevKind::host;
  else if (out.device == "mc0") out.kind = DevKind::mc;
  else if (out.device == "hdd0") out.kind = DevKind::hdd;
  else if (out.device == "pfs0" || out.device == "pfs1" || out.device == "pfs2") out.kind = DevKind::pfs;
  // A well-formed name of an unknown device, such as "pfs3:", fails here too; `out` is already
  // filled in by then.
  return out.kind != DevKind::none;
}

// Folds ASCII letters only, so the result does not depend on the host's locale.
bool iequal(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Drops a disc name's ";N" version (";" and digits at its end).
void dropVersion(std::string& name) {
  // "FILE.ELF;1" becomes "FILE.ELF" and "A;1;2" becomes "A;1"; "FILE;" has no digits and stays as
  // it is.
  auto semi = name.rfind(';');
  if (semi != std::string::npos && semi + 1 < name.size() &&
      name.find_first_not_of("0123456789", semi + 1) == std::string::npos)
    name.erase(semi);
}

// Splits on "/" and "\", drops "." and empty parts, lets ".." climb no higher than the
// device's root; relative paths start from `cwd`. On the disc each name's ";N" version is
// dropped before the name is looked at, so "..;1" climbs like ".." and is never a name; a
// name that is nothing but a version is refused.
int normalise(const std::string& rest, const std::vector<std::string>& cwd, bool disc,
              std::vector<std::string>& out) {
  out.clear();
  bool absolute = !rest.empty() && (rest[0] == '/' || rest[0] == '\\');
  // With cwd {a, b}, "../c" gives {a, c} and "/c" gives {c}.
  if (!absolute) out = cwd;
  std::string part;
  auto flush = [&]() -> int {
    if (disc && !part.empty()) {
      dropVersion(part);
      if (part.empty()) return err(SCE_ENOENT);
    }
    if (part.empty() || part == ".") {
    } else if (part == "..") {
      // At the root ".." does nothing and is no error.
      if (!out.empty()) out.pop_back();
    } else {
      if (part.size() > kMaxComponent) return err(SCE_ENAMETOOLONG);
      out.push_back(part);
      if (out.size() > kMaxComponents) return err(SCE_ENAMETOOLONG);
    }
    part.clear();
    return 0;
  };
  for (char c : rest) {
    if (c == '/' || c == '\\') {
      if (int e = flush()) return e;
    } else {
      part += c;
    }
  }
  // The last name has no separator after it, so it is taken here; after a trailing "/" the part is
  // empty and adds nothing.
  return flush();
}

// A name that may be handed to the host inside a directory: never empty, "." or "..", and
// without a separator.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The entry of directory `dirfd` matching `name`: itself when it exists, else (disc) the
// first entry equal to it without regard to letter case.
std::string findEntry(int dirfd, const std::string& name, bool caseless) {
  if (!caseless) return name;
  struct stat st;
  // An exact match wins over one that differs in case, and saves reading the directory.
  if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  int dfd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return name;
  DIR* d = ::fdopendir(dfd);
  if (!d) { ::close(dfd); return name; }
  std::vector<std::string> hits;
  while (dirent* e = ::readdir(d))
    if (iequal(e->d_name, name) && plainName(e->d_name)) hits.emplace_back(e->d_name);
  ::closedir(d);
  // With no match the name goes back unchanged, so the caller's next host call reports it missing.
  if (hits.empty()) return name;
  // Sorted so that the choice between several matches does not hang on the order readdir() gives.
  std::sort(hits.begin(), hits.end());
  return hits.front();
}

// Opens a subdirectory without following a link; a link reads as missing.
int openSubdir(int parent, const char* name) {
  int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) return fd;
  // Saved at once, because fstatat() below may overwrite errno.
  int e = errno;
  struct stat st;
  if (e == ENOTDIR && ::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    e = ENOENT;
  return fromErrno(e);
}

// A path resolved to its parent directory (opened without following links) and leaf.
struct Resolved {
  Fd parent;
  std::string leaf;  // empty: the device's root itself
  std::string hostPath;
};

// Walks `parts` from the device's root directory `root` (host path `rootPath`). Every name
// reaches the host as a plain name of the directory opened before it.
int resolveIn(Fd root, const std::string& rootPath, const std::vector<std::string>& parts,
              bool caseless, Resolved& out) {
  // All names are checked before the first directory is opened. normalise() has removed "." and
  // "..", but this function does not rely on it.
  for (const std::string& part : parts)
    if (!plainName(part)) return err(SCE_ENOENT);
  Fd dir = std::move(root);
  std::string host = rootPath;
  // Opens every part but the last. Assigning `dir` closes the directory before it, so one
  // descriptor is held at a time.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string name = findEntry(dir.get(), parts[i], caseless);
    int nfd = openSubdir(dir.get(), name.c_str());
    if (nfd < 0) return nfd;
    dir = Fd(nfd);
    host += "/" + name;
  }
  // The leaf is not opened and need not exist, which lets the same walk serve opening, making and
  // removing.
  out.leaf = parts.empty() ? std::string() : findEntry(dir.get(), parts.back(), caseless);
  if (!out.leaf.empty()) host += "/" + out.leaf;
  out.parent = std::move(dir);
  out.hostPath = host;
  return 0;
}

// "." lets the *at() calls work on the device's root, where the leaf is empty.
const char* leafOrDot(const Resolved& r) { return r.leaf.empty() ? "." : r.leaf.c_str(); }

// Times are in UTC and lose their fraction of a second. The tm struct counts months from 0 and
// years from 1900, hence the + 1 and + 1900.
IoTime toIoTime(const timespec& ts) {
  IoTime t;
  std::tm tm{};
  time_t s = ts.tv_sec;
  if (!::gmtime_r(&s, &tm)) return t;
  t.second = u8(tm.tm_sec);
  t.minute = u8(tm.tm_min);
  t.hour = u8(tm.tm_hour);
  t.day = u8(tm.tm_mday);
  t.month = u8(tm.tm_mon + 1);
  t.year = u16(tm.tm_year + 1900);
  return t;
}

// The reverse of toIoTime(), with timegm() so that the host's time zone plays no part.
timespec fromIoTime(const IoTime& t) {
  std::tm tm{};
  tm.tm_sec = t.second;
  tm.tm_min = t.minute;
  tm.tm_hour = t.hour;
  tm.tm_mday = t.day;
  tm.tm_mon = t.month - 1;
  tm.tm_year = t.year - 1900;
  timespec ts{};
  ts.tv_sec = ::timegm(&tm);
  return ts;
}

IoStat toIoStat(const struct stat& st) {
  IoStat s;
  u32 type = S_ISDIR(st.st_mode) ? SCE_STM_FDIR : S_ISLNK(st.st_mode) ? SCE_STM_FLNK : SCE_STM_FREG;
  s.mode = type | (u32(st.st_mode) & 0777);
  // Only plain files report a size. It is split in two words: 5368709120 bytes gives hisize 1 and
  // size 1073741824.
  u64 size = S_ISREG(st.st_mode) ? u64(st.st_size) : 0;
  s.size = u32(size);
  s.hisize = u32(size >> 32);
  s.ctime = toIoTime(st.st_ctim);
  s.atime = toIoTime(st.st_atim);
  s.mtime = toIoTime(st.st_mtim);
  return s;
}

// ---- Handles -------------------------------------------------------------------------

struct Handle {
  // One slot of the descriptor table. The worker holds a raw pointer to its handle, so a handle
  // must go through settle() before its last owner lets go; destroying a std::thread that is still
  // joinable ends the program.
  enum Kind { file, dir, partition } kind = file;
  std::string device;
  std::string partitionName;  // partition handles
  // Stays -1 in directory handles, and in a no-wait handle until its open has succeeded.
  Fd host;
  bool readable = false;
  bool writable = false;
  bool fullAccess = false;    // partition handles opened with the full password
  std::vector<IoDirent> entries;
  // Index of the entry sceDread() hands out next.
  std::size_t next = 0;

  // No-wait requests: one at a time, each on its own host thread.
  bool nowait = false;
  // Guards busy and result. The worker clears busy under it, so whoever then sees busy false also
  // sees what the worker wrote to the other fields.
  std::mutex m;
  std::condition_variable cv;
  bool busy = false;
  // What the last no-wait request returned: a descriptor, a byte count or a negative error.
  // sceIoctl() hands it out.
  int result = 0;
  std::thread worker;

  void join() {
    if (worker.joinable()) worker.join();
  }
};

struct Mount {
  std::string partition;
  bool readOnly = false;
};

// A fault with the number of matching calls it has seen, which skip and times are measured
// against.
struct FaultState {
  Fault f;
  int seen = 0;
};

struct State {
  // Guards the rest of State. It is not recursive, so a function that takes it must not be called
  // with it held; rootLocked(), hddDir(), partitionMounted() and partitionOpen() expect the caller
  // to hold it.
  std::mutex mu;
  std::string root;
  bool rootSet = false;
  bool discReadable = true;
  std::array<std::shared_ptr<Handle>, kMaxHandles> handles;
  // From mount point, such as "pfs0", to the partition there. A partition has at most one mount
  // point.
  std::map<std::string, Mount> mounts;
  // A current directory for each device, as normalised names; no entry means the device's root.
  std::map<std::string, std::vector<std::string>> cwd;
  std::vector<FaultState> faults;
  std::map<std::string, int> syncs;
};

State& S() {
  static State s;
  return s;
}

// A root given to setRoot() wins, even an empty one, which leaves the devices without a directory.
std::string rootLocked(State& s) {
  if (s.rootSet) return s.root;
  return console::launcher::options().root;
}

int checkFault(Call call, const std::string& device) {
  State& s = S();
  std::lock_guard lk(s.mu);
  for (auto& fs : s.faults) {
    if (fs.f.call != Call::any && fs.f.call != call) continue;
    if (!fs.f.device.empty() && fs.f.device != device) continue;
    // Counts matching calls, fired or not. With skip 2 and times 1 the first two calls pass, the
    // third fails and later ones pass again.
    int n = fs.seen++;
    // The first fault that fires ends the search, so faults listed after it do not count this
    // call.
    if (n >= fs.f.skip && n < fs.f.skip + fs.f.times) return fs.f.code;
  }
  return 0;
}

// Descriptor 1 is slot 0, so 0 is never a valid descriptor.
int fdIndex(int fd) { return fd - 1; }

std::shared_ptr<Handle> handleOf(int fd) {
  State& s = S();
  std::lock_guard lk(s.mu);
  int i = fdIndex(fd);
  if (i < 0 || i >= kMaxHandles) return nullptr;
  // The copy keeps the handle alive for the caller even if another thread closes the descriptor
  // meanwhile.
  return s.handles[i];
}

int addHandle(std::shared_ptr<Handle> h) {
  State& s = S();
  std::lock_guard lk(s.mu);
  // The lowest free slot is used, so a closed descriptor's number comes back soon.
  for (int i = 0; i < kMaxHandles; ++i) {
    if (!s.handles[i]) {
      s.handles[i] = std::move(h);
      return i + 1;
    }
  }
  return err(SCE_EMFILE);
}

std::shared_ptr<Handle> takeHandle(int fd) {
  State& s = S();
  std::lock_guard lk(s.mu);
  int i = fdIndex(fd);
  if (i < 0 || i >= kMaxHandles) return nullptr;
  // Moving out empties the slot: the number is free at once, while the handle lives on with the
  // caller.
  return std::move(s.handles[i]);
}

// Runs `op` for a no-wait handle on a host thread; the stepped clock waits for it.
int startAsync(const std::shared_ptr<Handle>& h, std::function<int()> op) {
  {
    std::lock_guard lk(h->m);
    if (h->busy) return err(SCE_EBUSY);
    // Set before the thread exists, so a second request is refused from this moment on.
    h->busy = true;
  }
  // The previous worker has cleared busy but may not have ended yet; assigning over a joinable
  // std::thread would end the program.
  h->join();
  ee::Kernel* k = ee::Kernel::current();
  // Announced before the thread starts, so the end of the work cannot be reported before its
  // beginning.
  if (k) k->beginExternalWork();
  h->worker = std::thread([h = h.get(), op = std::move(op), k] {
    int r = op();
    {
      std::lock_guard lk(h->m);
      h->result = r;
      h->busy = false;
    }
    h->cv.notify_all();
    // Only the kernel that was told of the start is told of the end, and only while it is still
    // the current one.
    if (k && ee::Kernel::current() == k) k->endExternalWork();
  });
  return 0;
}

// Waits for a no-wait handle's request (host wait: the I/O processor finishing its work).
void settle(const std::shared_ptr<Handle>& h) {
  // Must not be called with State's mutex held: a worker doing a no-wait open needs that mutex in
  // resolvePath(), and the two would wait for each other for good.
  std::unique_lock lk(h->m);
  h->cv.wait(lk, [&] { return !h->busy; });
  lk.unlock();
  h->join();
}

// ---- Device directories --------------------------------------------------------------

std::string hddDir(State& s) { return rootLocked(s) + "/hdd0"; }

// Where a device's root lies.
struct DeviceRoot {
  std::string path;       // host path of the root
  std::string drive;      // mount points: host path of the drive's directory
  std::string partition;  // mount points: the partition mounted
  bool readOnly = false;
};

// Finds a device's root; 0, or the error when it has none.
int deviceRootLocked(const DevPath& p, DeviceRoot& out, bool evenWithoutDisc, bool* noDisc) {
  State& s = S();
  // Takes the lock itself, unlike rootLocked(). A missing disc is only flagged here, so that
  // deviceRoot() can wait after the lock is released.
  std::lock_guard lk(s.mu);
  out = DeviceRoot{};
  std::string r = rootLocked(s);
  if (r.empty()) return err(SCE_ENODEV);
  switch (p.kind) {
    case DevKind::cdrom:
      if (!s.discReadable && !evenWithoutDisc) {
        *noDisc = true;
        return err(SCE_ENODEV);
      }
      out.readOnly = true;
      out.path = r + "/cdrom0";
      return 0;
    case DevKind::host: out.path = r + "/host0"; return 0;
    case DevKind::mc: out.path = r + "/mc0"; return 0;
    case DevKind::pfs: {
      auto it = s.mounts.find(p.device);
      if (it == s.mounts.end()) return err(SCE_ENODEV);
      out.readOnly = it->second.readOnly;
      out.drive = hddDir(s);
      out.partition = it->second.partition;
      out.path = out.drive + "/" + out.partition + "/" + kFsDir;
      return 0;
    }
    default:
      return err(SCE_ENODEV);
  }
}

// With evenWithoutDisc the disc's directory is found even while setDiscReadable(false) is in
// force; the host-side lookups use this.
int deviceRoot(const DevPath& p, DeviceRoot& out, bool evenWithoutDisc = false) {
  bool noDisc = false;
  int r = deviceRootLocked(p, out, evenWithoutDisc, &noDisc);
  // A drive without a readable disc is slow to say so: the calling thread waits its answer.
  if (noDisc) ee::waitHsyncs(kNoDiscAnswerHsyncs);
  return r;
}

// The drive's directory, opened. Like every device's own directory it may be a link (a
// choice of the host's set-up); below it nothing is followed.
int openDrive(const std::string& drive, Fd& out) {
  out = Fd(::open(drive.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return out.get() < 0 ? err(SCE_ENODEV) : 0;
}

int openDrive(Fd& out) {
  std::string hdd;
  {
    State& s = S();
    std::lock_guard lk(s.mu);
    // Takes State's mutex, so callers that need both open the drive first and lock afterwards.
    if (rootLocked(s).empty()) return err(SCE_ENODEV);
    hdd = hddDir(s);
  }
  return openDrive(hdd, out);
}

// A partition's directory on the drive `drive`; a link there reads as missing.
int openPartitionDir(int drive, const std::string& name, Fd& out) {
  // The name becomes a path component on the host, so it is validated before it is used.
  if (!validPartitionName(name)) return err(SCE_EINVAL);
  int fd = openSubdir(drive, name.c_str());
  if (fd < 0) return fd;
  out = Fd(fd);
  return 0;
}

// The file system directory of partition directory `dir`; a link there reads as missing.
int openFileSystem(int dir, Fd& out) {
  int fd = openSubdir(dir, kFsDir);
  if (fd < 0) return fd;
  out = Fd(fd);
  return 0;
}

int openDeviceRoot(const DeviceRoot& d, Fd& out) {
  // A plain device is one open(). A mount point is opened step by step, drive, partition, file
  // system, so that links below the drive are refused.
  if (d.partition.empty()) {
    out = Fd(::open(d.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return out.get() < 0 ? err(SCE_ENODEV) : 0;
  }
  Fd drive, part;
  if (int e = openDrive(d.drive, drive)) return e;
  if (int e = openPartitionDir(drive.get(), d.partition, part)) return e;
  return openFileSystem(part.get(), out);
}

// Resolves a file path of a directory-backed device; `parts` receives the normalised path.
int resolvePath(const char* name, DevPath& p, Resolved& r, bool* readOnly = nullptr,
                std::vector<std::string>* partsOut = nullptr) {
  if (!splitDevice(name, p)) return err(SCE_ENODEV);
  // The drive itself has no files, only partitions, which have their own calls.
  if (p.kind == DevKind::hdd) return err(SCE_EINVAL);
  DeviceRoot dr;
  if (int e = deviceRoot(p, dr)) return e;
  if (readOnly) *readOnly = dr.readOnly;
  // Copied out, so the lock is not held during the walk over the host's directories.
  std::vector<std::string> cwd;
  {
    State& s = S();
    std::lock_guard lk(s.mu);
    auto it = s.cwd.find(p.device);
    if (it != s.cwd.end()) cwd = it->second;
  }
  std::vector<std::string> parts;
  if (int ne = normalise(p.rest, cwd, p.kind == DevKind::cdrom, parts)) return ne;
  Fd root;
  if (int e = openDeviceRoot(dr, root)) return e;
  if (int e = resolveIn(std::move(root), dr.path, parts, p.kind == DevKind::cdrom, r)) return e;
  if (partsOut) *partsOut = std::move(parts);
  return 0;
}

// ---- Hard-disk partitions ------------------------------------------------------------

// "NAME,password[,password][,size[,PFS]]" after "hdd0:".
struct PartitionSpec {
  std::string name;
  std::vector<std::string> fields;  // after the name
  // The fields can hold passwords, so their text is wiped when the spec goes, on error paths too.
  ~PartitionSpec() { for (auto& f : fields) wipe(f); }
};

// "/NAME,a,b" gives the name "NAME" and the fields {a, b}. Two commas in a row leave an empty
// field, so later fields keep their positions.
bool parseSpec(const std::string& rest, PartitionSpec& spec) {
  std::string r = rest;
  while (!r.empty() && (r[0] == '/' || r[0] == '\\')) r.erase(0, 1);
  std::size_t start = 0;
  bool first = true;
  for (;;) {
    std::size_t comma = r.find(',', start);
    std::string field = r.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (first) spec.name = field; else spec.fields.push_back(field);
    // The field has been copied into the spec; this clears the local copy, as the wipe of `r` does
    // below.
    wipe(field);
    first = false;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  wipe(r);
  return validPartitionName(spec.name);
}

std::string password(const PartitionSpec& spec, std::size_t i) {
  // A field that was not given counts as an empty password.
  return i < spec.fields.size() ? spec.fields[i] : std::string();
}

bool partitionMounted(State& s, const std::string& name) {
  for (auto& [dev, m] : s.mounts)
    if (m.partition == name) return true;
  return false;
}

bool partitionOpen(State& s, const std::string& name) {
  for (auto& h : s.handles)
    if (h && h->kind == Handle::partition && h->partitionName == name) return true;
  return false;
}

// Reads the optional "drive.inf": "sectors=1000" and "formatted=0" on lines of their own give 1000
// and false. Without the file the drive has the default size and counts as formatted; a sector
// count of 0 is ignored.
u64 driveSectors(int drive, bool* formatted = nullptr) {
  u64 sectors = kDefaultDriveSectors;
  if (formatted) *formatted = true;
  std::string text;
  if (!readSmallFile(drive, "drive.inf", text)) return sectors;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() : end + 1;
    unsigned long long v = 0;
    if (std::sscanf(line.c_str(), "sectors=%llu", &v) == 1 && v > 0) sectors = v;
    if (formatted && std::sscanf(line.c_str(), "formatted=%llu", &v) == 1) *formatted = v != 0;
  }
  return sectors;
}

// The names in directory `dir` other than "." and "..".
bool listNames(int dir, std::vector<std::string>& names) {
  int dfd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  DIR* d = ::fdopendir(dfd);
  if (!d) { ::close(dfd); return false; }
  while (dirent* e = ::readdir(d))
    if (plainName(e->d_name)) names.emplace_back(e->d_name);
  ::closedir(d);
  return true;
}

// Every partition of the drive, by name: directories (never links) with good metadata.
std::map<std::string, PartitionInfo> listPartitions(int drive) {
  std::map<std::string, PartitionInfo> out;
  std::vector<std::string> names;
  listNames(drive, names);
  for (const std::string& name : names) {
    Fd dir;
    PartitionInfo info;
    // Entries that are no partition, "drive.inf" among them, are passed over without an error.
    if (openPartitionDir(drive, name, dir) == 0 && loadPartition(dir.get(), info)) out[name] = info;
  }
  return out;
}

// Removes `name` from directory `parent` with everything below it. Links are removed, never
// followed, so nothing outside `parent` can be reached. True when it is gone.
bool removeTree(int parent, const char* name, int depth = 0) {
  int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // ENOENT counts as success, since the name is already gone. ENOTDIR and ELOOP mean a file or a
  // link, which is unlinked itself.
  if (fd < 0) {
    if (errno == ENOENT) return true;
    if (errno != ENOTDIR && errno != ELOOP) return false;
    return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT;
  }
  Fd dir(fd);
  std::vector<std::string> names;
  // A tree deeper than the limit is not removed whole, and the answer is false.
  if (depth >= kMaxTreeDepth || !listNames(dir.get(), names)) return false;
  bool ok = true;
  // The recursive call stands before `&& ok`, so the remaining names are still tried after one has
  // failed.
  for (const std::string& n : names) ok = removeTree(dir.get(), n.c_str(), depth + 1) && ok;
  return ok && (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

// Opens (or with SCE_CREAT makes) a partition; reads and writes reach its attribute area.
int openPartition(const DevPath& p, int flags) {
  PartitionSpec spec;
  if (!parseSpec(p.rest, spec)) return err(SCE_EINVAL);
  Fd drive, dir;
  if (int e = openDrive(drive)) return e;
  int access = flags & 3;
  bool write = access == SCE_WRONLY || access == SCE_RDWR;
  PartitionInfo info;
  bool exists = openPartitionDir(drive.get(), spec.name, dir) == 0 && loadPartition(dir.get(), info);
  // Making needs at least the two passwords and the size; with fewer fields SCE_CREAT opens an
  // existing partition only.
  bool makes = (flags & SCE_CREAT) && spec.fields.size() >= 3;
  if (makes) {
    // NAME,full,read,SIZE[,PFS]: a new main partition.
    struct stat st;
    // Any entry of that name blocks the making, even a file or link that is no partition.
    if (exists || ::fstatat(drive.get(), spec.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
      return err(SCE_EEXIST);
    if (spec.fields.size() >= 4 && spec.fields[3] != "PFS") return err(SCE_EINVAL);
    u64 size = parsePartitionSize(spec.fields[2]);
    if (!size) return err(SCE_EINVAL);
    u64 used = 0;
    // The sum runs over all the pieces of the listed partitions, so sub-partitions count towards
    // the drive's size as well.
    for (auto& [n, i] : listPartitions(drive.get())) used += i.sectors();
    if (used + size > driveSectors(drive.get())) return err(SCE_ENOSPC);
    PartitionInfo made;
    made.pieces.push_back(size);
    // Without a full password no digest is stored, and a read password given alone is ignored.
    if (!password(spec, 0).empty()) {
      made.salt = newSalt();
      std::string full = password(spec, 0), read = password(spec, 1);
      made.fullDigest = passwordDigest(made.salt, full);
      if (!read.empty()) made.readDigest = passwordDigest(made.salt, read);
      wipe(full);
      wipe(read);
    }
    if (::mkdirat(drive.get(), spec.name.c_str(), 0755) != 0) return fromErrno(errno);
    if (openPartitionDir(drive.get(), spec.name, dir) != 0 || !savePartition(dir.get(), made)) {
      // Takes the half-made directory away, so that a later attempt does not meet SCE_EEXIST.
      removeTree(drive.get(), spec.name.c_str());
      return err(SCE_EIO);
    }
    info = made;
    exists = true;
  }
  if (!exists) return err(SCE_ENOENT);
  std::string pw = password(spec, 0);
  // A new partition passes the same check as an old one. The read password is enough only when no
  // write access is asked for, and `full` is kept for addSubPartition().
  bool full = passwordMatches(info, pw, false);
  bool ok = full || (!write && passwordMatches(info, pw, true));
  wipe(pw);
  if (!ok) return err(SCE_EACCES);
  int hflags = (write ? (access == SCE_RDWR ? O_RDWR : O_WRONLY) | O_CREAT : O_RDONLY) | O_CLOEXEC |
               O_NOFOLLOW | O_NONBLOCK;
  Fd attr(::openat(dir.get(), kAttrFile, hflags, 0644));
  if (attr.get() >= 0) {
    // Only a plain file (opened without waiting, so a pipe there cannot hold the call).
    struct stat st;
    if (::fstat(attr.get(), &st) != 0) return fromErrno(errno);
    if (!S_ISREG(st.st_mode)) return err(SCE_EACCES);
    ::fcntl(attr.get(), F_SETFL, ::fcntl(attr.get(), F_GETFL) & ~O_NONBLOCK);
  } else if (errno == ENOENT && !write) {
    attr = Fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));  // no attribute area yet: empty
    if (attr.get() < 0) return fromErrno(errno);
  } else {
    return fromErrno(errno);
  }
  auto h = std::make_shared<Handle>();
  h->kind = Handle::partition;
  h->device = "hdd0";
  h->partitionName = spec.name;
  h->host = std::move(attr);
  h->readable = access != SCE_WRONLY;
  h->writable = write;
  h->fullAccess = full;
  return addHandle(std::move(h));
}

int addSubPartition(Handle& h, const void* arg, unsigned arglen) {
  // Growing a partition takes write access and the full password.
  if (!h.writable || !h.fullAccess) return err(SCE_EACCES);
  if (!arg || arglen == 0 || arglen > 16) return err(SCE_EINVAL);
  std::string text(static_cast<const char*>(arg), arglen);
  // The size text may come with or without a closing zero byte: it is cut at the first zero, or
  // used whole.
  text = text.substr(0, text.find('\0'));
  u64 size = parsePartitionSize(text);
  if (!size) return err(SCE_EINVAL);
  Fd drive, dir;
  if (int e = openDrive(drive)) return e;
  State& s = S();
  // Held from loading to saving, so two additions cannot overwrite each other's piece or together
  // exceed the drive. The drive was opened before, because openDrive() takes this lock too.
  std::lock_guard lk(s.mu);
  PartitionInfo info;
  if (openPartitionDir(drive.get(), h.partitionName, dir) != 0 || !loadPartition(dir.get(), info))
    return err(SCE_ENOENT);
  if (int(info.pieces.size()) >= kMaxPartitionPieces) return err(SCE_ENOSPC);
  u64 used = 0;
  for (auto& [n, i] : listPartitions(drive.get())) used += i.sectors();
  if (used + size > driveSectors(drive.get())) return err(SCE_ENOSPC);
  info.pieces.push_back(size);
  return savePartition(dir.get(), info) ? 0 : err(SCE_EIO);
}

// A partition checked for a whole-partition operation (remove, format, mount).
struct PartitionAccess {
  std::string name;
  Fd drive, dir;  // the drive's directory and the partition's, opened
  PartitionInfo info;
};

// Checks "hdd0:NAME,password": the partition exists (a directory, not a link, with good
// metadata) and the password opens it.
int partitionFor(const char* blockdev, bool readOnly, PartitionAccess& out) {
  // Fills `out` step by step, ending with the name. It locks State's mutex inside openDrive(), so
  // sceRemove(), sceFormat() and sceMount() call it before they lock.
  DevPath p;
  if (!splitDevice(blockdev, p) || p.kind != DevKind::hdd) return err(SCE_ENODEV);
  PartitionSpec spec;
  if (!parseSpec(p.rest, spec)) return err(SCE_EINVAL);
  if (int e = openDrive(out.drive)) return e;
  if (int e = openPartitionDir(out.drive.get(), spec.name, out.dir)) return e;
  if (!loadPartition(out.dir.get(), out.info)) return err(SCE_ENOENT);
  std::string pw = password(spec, 0);
  bool ok = passwordMatches(out.info, pw, readOnly);
  wipe(pw);
  if (!ok) return err(SCE_EACCES);
  out.name = spec.name;
  return 0;
}

bool pfsDevice(const char* dev, std::string& out) {
  DevPath p;
  if (!splitDevice(dev, p) || p.kind != DevKind::pfs) return false;
  out = p.device;
  return true;
}

// Zones the files below directory `dir` take: every file rounded up to whole zones, a zone a
// directory or link. Links are counted, never followed.
u64 usedZones(int dir, u32 zone, int depth = 0) {
  std::vector<std::string> names;
  // A directory that cannot be listed or lies too deep adds nothing beyond its own zone.
  if (depth >= kMaxTreeDepth || !listNames(dir, names)) return 0;
  u64 zones = 0;
  for (const std::string& n : names) {
    struct stat st;
    if (::fstatat(dir, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      // With zones of 8192 bytes a file of 8193 bytes takes 2, and an empty one still takes 1.
      zones += std::max<u64>(1, (u64(st.st_size) + zone - 1) / zone);
    } else if (S_ISDIR(st.st_mode)) {
      ++zones;
      int sub = openSubdir(dir, n.c_str());
      if (sub >= 0) {
        Fd f(sub);
        zones += usedZones(f.get(), zone, depth + 1);
      }
    } else if (S_ISLNK(st.st_mode)) {
      ++zones;
    }
  }
  return zones;
}

int dirEntries(const Resolved& r, std::vector<IoDirent>& out) {
  int dfd = openSubdir(r.parent.get(), leafOrDot(r));
  if (dfd < 0) return dfd;
  DIR* d = ::fdopendir(dfd);
  // errno is saved before close() can change it. Once fdopendir() has succeeded, closedir() closes
  // the descriptor.
  if (!d) { int e = errno; ::close(dfd); return fromErrno(e); }
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    // Names that would not fit the entry with their closing zero are left out rather than cut
    // short.
    if (n != "." && n != ".." && n.size() < sizeof(IoDirent::name)) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  // Added after the sort, so that "." and ".." come first whatever the other names are.
  names.insert(names.begin(), {".", ".."});
  for (auto& n : names) {
    IoDirent e;
    struct stat st;
    // An entry that vanished since it was listed is skipped, and the listing goes on.
    if (::fstatat(::dirfd(d), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    e.stat = toIoStat(st);
    std::memcpy(e.name, n.c_str(), n.size() + 1);
    out.push_back(e);
  }
  ::closedir(d);
  return 0;
}

// Full read or write, retrying partial transfers; the bytes moved or an error.
int transfer(int fd, void* buf, int n, bool write) {
  int done = 0;
  while (done < n) {
    ssize_t r = write ? ::write(fd, static_cast<const char*>(buf) + done, std::size_t(n - done))
                      : ::read(fd, static_cast<char*>(buf) + done, std::size_t(n - done));
    if (r < 0) {
      if (errno == EINTR) continue;
      // An error after some bytes have moved is not reported; the caller gets the count so far.
      return done > 0 ? done : fromErrno(errno);
    }
    // At the end of the file a read returns what it has, so a count below n is no error.
    if (r == 0) break;
    done += int(r);
  }
  return done;
}

int openFile(const char* name, int flags, int mode, std::shared_ptr<Handle>& out) {
  DevPath p;
  Resolved r;
  bool ro = false;
  if (int e = resolvePath(name, p, r, &ro)) return e;
  int access = flags & 3;
  // Creating, truncating and appending count as writing even with read-only access, so a read-only
  // device refuses them.
  bool write = access != SCE_RDONLY || (flags & (SCE_CREAT | SCE_TRUNC | SCE_APPEND));
  if (write && ro) return err(SCE_EACCES);
  if (r.leaf.empty()) return err(SCE_EISDIR);
  // Without waiting, so that a pipe or device in the directory cannot hold the call.
  int hflags = (access == SCE_RDONLY ? O_RDONLY : access == SCE_WRONLY ? O_WRONLY : O_RDWR) |
               O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  if (flags & SCE_APPEND) hflags |= O_APPEND;
  if (flags & SCE_CREAT) hflags |= O_CREAT;
  if (flags & SCE_TRUNC) hflags |= O_TRUNC;
  if (flags & SCE_EXCL) hflags |= O_EXCL;
  // With O_NOFOLLOW a link as the last name fails with ELOOP, which the caller sees as a missing
  // file.
  int hfd = ::openat(r.parent.get(), r.leaf.c_str(), hflags, mode_t(mode & 0777));
  if (hfd < 0) return fromErrno(errno);
  Fd f(hfd);
  struct stat st;
  if (::fstat(hfd, &st) != 0) return fromErrno(errno);
  if (S_ISDIR(st.st_mode)) return err(SCE_EISDIR);
  if (!S_ISREG(st.st_mode)) return err(SCE_EACCES);
  ::fcntl(hfd, F_SETFL, ::fcntl(hfd, F_GETFL) & ~O_NONBLOCK);
  out->device = p.device;
  out->host = std::move(f);
  out->readable = access != SCE_WRONLY;
  // Follows the access mode alone: a read-only open that creates a file still gives a handle that
  // cannot write.
  out->writable = access != SCE_RDONLY;
  return 0;
}

int doLseek(Handle& h, s64 offset, int whence, s64& pos) {
  // A directory handle has no host descriptor to move in.
  if (h.kind == Handle::dir) return err(SCE_EBADF);
  int w = whence == SCE_SEEK_SET ? SEEK_SET : whence == SCE_SEEK_CUR ? SEEK_CUR
        : whence == SCE_SEEK_END ? SEEK_END : -1;
  if (w < 0) return err(SCE_EINVAL);
  off_t r = ::lseek(h.host.get(), off_t(offset), w);
  if (r < 0) return fromErrno(errno);
  pos = s64(r);
  return 0;
}

}  // namespace

// ---- Controls ------------------------------------------------------------------------

void setRoot(const std::string& r) {
  State& s = S();
  std::lock_guard lk(s.mu);
  s.root = r;
  s.rootSet = true;
}

std::string root() {
  State& s = S();
  std::lock_guard lk(s.mu);
  return rootLocked(s);
}

void reset() {
  State& s = S();
  std::array<std::shared_ptr<Handle>, kMaxHandles> hs;
  {
    std::lock_guard lk(s.mu);
    // The handles are swapped out under the lock and settled after it, because a no-wait open may
    // still need the mutex to finish.
    hs.swap(s.handles);
    s.mounts.clear();
    s.cwd.clear();
    s.faults.clear();
    s.syncs.clear();
    s.root.clear();
    s.rootSet = false;
    s.discReadable = true;
  }
  for (auto& h : hs)
    if (h) settle(h);
}

void setDiscReadable(bool readable) {
  State& s = S();
  std::lock_guard lk(s.mu);
  s.discReadable = readable;
}

std::string deviceDirectory(const std::string& device) {
  DevPath p;
  // The colon is added because splitDevice() demands one; "mc" and "mc0" therefore give the same
  // directory.
  if (!splitDevice((device + ":").c_str(), p)) return {};
  if (p.kind == DevKind::hdd) {
    State& s = S();
    std::lock_guard lk(s.mu);
    return rootLocked(s).empty() ? std::string() : hddDir(s);
  }
  DeviceRoot d;
  return deviceRoot(p, d, true) ? std::string() : d.path;
}

// Takes a disc name without a device and finds it without regard to case or ";N". An empty string
// means no such entry, or the disc's root itself.
std::string discHostPath(const std::string& name) {
  DevPath p;
  DeviceRoot d;
  Fd root;
  // The tests run left to right and each needs the one before it; a nonzero error code counts as
  // true and ends in the empty result.
  if (!splitDevice("cdrom0:", p) || deviceRoot(p, d, true) || openDeviceRoot(d, root)) return {};
  std::vector<std::string> parts;
  if (normalise(name, {}, true, parts) != 0 || parts.empty()) return {};
  Resolved r;
  if (resolveIn(std::move(root), d.path, parts, true, r) != 0) return {};
  struct stat st;
  if (::fstatat(r.parent.get(), r.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  return r.hostPath;
}

void injectFault(const Fault& fault) {
  State& s = S();
  std::lock_guard lk(s.mu);
  // Faults add up. checkFault() goes through them in the order they were added.
  s.faults.push_back({fault, 0});
}

bool parseFault(const std::string& text, Fault* out, std::string* error) {
  // The index into this table is cast to Call, so its order must match the enumeration's.
  static const char* const kCalls[] = {"any",    "open",  "close",  "read",   "write", "lseek",   "ioctl", "remove",
                                       "rename", "mkdir", "rmdir",  "dopen",  "dread", "dclose",  "getstat",
                                       "chstat", "chdir", "sync",   "format", "mount", "umount",  "devctl"};
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  auto fail = [&](const std::string& why) {
    if (error) *error = why + ": " + text;
    return false;
  };
  // "read,cdrom0,2,1,-5" lets two reads of the disc pass and makes the third return -5. An empty
  // device, as in "read,,0", matches every device.
  if (parts.size() < 3 || parts.size() > 5) return fail("a fault is CALL,DEVICE,SKIP[,TIMES[,CODE]]");
  Fault f;
  bool known = false;
  for (std::size_t i = 0; i < sizeof kCalls / sizeof kCalls[0]; ++i)
    if (parts[0] == kCalls[i]) {
      f.call = static_cast<Call>(i);
      known = true;
    }
  if (!known) return fail("unknown call " + parts[0]);
  f.device = parts[1];
  auto number = [](const std::string& t, int* v) {
    if (t.empty()) return false;
    char* end = nullptr;
    long n = std::strtol(t.c_str(), &end, 10);
    // Rejects text after the number and keeps it in a range where the cast to int loses nothing.
    if (*end || n < -1000000 || n > 1000000) return false;
    *v = static_cast<int>(n);
    return true;
  };
  if (!number(parts[2], &f.skip) || f.skip < 0) return fail("bad skip");
  if (parts.size() > 3 && (!number(parts[3], &f.times) || f.times < 1)) return fail("bad times");
  if (parts.size() > 4 && (!number(parts[4], &f.code) || f.code >= 0)) return fail("bad code (a negative error)");
  // `out` is written only when the whole text was good.
  if (out) *out = f;
  return true;
}

void clearFaults() {
  State& s = S();
  std::lock_guard lk(s.mu);
  s.faults.clear();
}

int syncCount(const std::string& device) {
  State& s = S();
  std::lock_guard lk(s.mu);
  auto it = s.syncs.find(device);
  return it == s.syncs.end() ? 0 : it->second;
}

}  // namespace console::io

// ---- The calls ---------------------------------------------------------------------------

using namespace console::io;

namespace {

std::string deviceOf(const char* name) {
  DevPath p;
  // An empty answer for a bad name means that only faults set for no particular device match the
  // call.
  return splitDevice(name, p) ? p.device : std::string();
}

std::string deviceOf(int fd) {
  auto h = handleOf(fd);
  return h ? h->device : std::string();
}

// The checks every call on an open file makes, in this order: an injected fault, a file (not a
// directory) behind fd, the call's own arguments, no no-wait request still running, a host
// file still open. 0 with h set, or the error to return.
int openFile(int fd, Call call, bool argumentsValid, std::shared_ptr<Handle>& h) {
  // The fault comes first, so it fires even for a descriptor that is not open.
  if (int f = checkFault(call, deviceOf(fd))) return f;
  h = handleOf(fd);
  if (!h || h->kind == Handle::dir) return err(SCE_EBADF);
  if (!argumentsValid) return err(SCE_EINVAL);
  // Only no-wait handles can be busy. Taking the lock also makes the fields the worker set visible
  // to this thread.
  if (h->nowait) {
    std::lock_guard lk(h->m);
    if (h->busy) return err(SCE_EBUSY);
  }
  // This is where a no-wait open that failed shows up: the descriptor exists until it is closed,
  // but has no file behind it.
  if (h->host.get() < 0) return err(SCE_EBADF);
  return 0;
}

}  // namespace

int sceFsInit() { return 0; }

// Closes all descriptors but, unlike reset(), keeps mounts, current directories, faults and the
// root.
int sceFsReset() {
  State& s = S();
  std::array<std::shared_ptr<Handle>, kMaxHandles> hs;
  {
    std::lock_guard lk(s.mu);
    hs.swap(s.handles);
  }
  for (auto& h : hs)
    if (h) settle(h);
  return 0;
}

int sceOpen(const char* name, int flags, int mode) {
  if (int f = checkFault(Call::open, deviceOf(name))) return f;
  DevPath p;
  if (!splitDevice(name, p)) return err(SCE_ENODEV);
  // The low two bits carry the access mode, and one with neither bit set is refused.
  if ((flags & 3) == 0) return err(SCE_EINVAL);
  // Decided before SCE_NOWAIT is looked at, so a partition is opened within the call and its
  // handle is never no-wait.
  if (p.kind == DevKind::hdd) return openPartition(p, flags);
  auto h = std::make_shared<Handle>();
  h->device = p.device;
  if (flags & SCE_NOWAIT) {
    // The open itself runs on the I/O side; the descriptor is valid at once and polled.
    h->nowait = true;
    // The slot is taken before the open starts, so a full table is reported at once. Other
    // failures of the open come later, through sceIoctl().
    int fd = addHandle(h);
    if (fd < 0) return fd;
    // A copy, because the caller may reuse its name buffer while the worker still runs.
    std::string path = name;
    startAsync(h, [h = h.get(), path, flags, mode, fd] {
      // Opened into a scratch handle, so that the real one stays untouched if the open fails.
      auto tmp = std::make_shared<Handle>();
      int e = openFile(path.c_str(), flags, mode, tmp);
      if (e) return e;
      h->host = std::move(tmp->host);
      h->readable = tmp->readable;
      h->writable = tmp->writable;
      return fd;
    });
    return fd;
  }
  if (int e = openFile(name, flags, mode, h)) return e;
  return addHandle(std::move(h));
}

int sceClose(int fd) {
  if (int f = checkFault(Call::close, deviceOf(fd))) return f;
  auto h = handleOf(fd);
  // Checked before the slot is emptied, so a directory descriptor passed here stays open.
  if (!h || h->kind == Handle::dir) return err(SCE_EBADF);
  h = takeHandle(fd);
  // Waits for a running transfer; the host file closes when the last reference to the handle goes.
  settle(h);
  return 0;
}

int sceRead(int fd, void* buf, int nbyte) {
  std::shared_ptr<Handle> h;
  // A null buffer is accepted only for a length of 0.
  if (int e = openFile(fd, Call::read, nbyte >= 0 && (buf || nbyte == 0), h)) return e;
  if (!h->readable) return err(SCE_EBADF);
  // Returns 0 as soon as the worker has started. The byte count comes from sceIoctl(), and the
  // buffer must stay valid until then.
  if (h->nowait)
    return startAsync(h, [h = h.get(), buf, nbyte] { return transfer(h->host.get(), buf, nbyte, false); });
  return transfer(h->host.get(), buf, nbyte, false);
}

int sceWrite(int fd, const void* buf, int nbyte) {
  std::shared_ptr<Handle> h;
  if (int e = openFile(fd, Call::write, nbyte >= 0 && (buf || nbyte == 0), h)) return e;
  if (!h->writable) return err(SCE_EBADF);
  // Only there to fit transfer(), which treats the buffer as const again when it writes.
  void* data = const_cast<void*>(buf);
  if (h->kind == Handle::partition) {
    off_t pos = ::lseek(h->host.get(), 0, SEEK_CUR);
    // A write that would pass the limit is refused whole: at position 16777200, 16 bytes are
    // accepted and 17 are not.
    if (pos < 0 || u64(pos) + u64(nbyte) > kMaxAttributeArea) return err(SCE_ENOSPC);
  }
  if (h->nowait)
    return startAsync(h, [h = h.get(), data, nbyte] { return transfer(h->host.get(), data, nbyte, true); });
  return transfer(h->host.get(), data, nbyte, true);
}

s64 sceLseek64(int fd, s64 offset, int whence) {
  std::shared_ptr<Handle> h;
  if (int e = openFile(fd, Call::lseek, true, h)) return e;
  s64 pos = 0;
  if (int e = doLseek(*h, offset, whence, pos)) return e;
  return pos;
}

int sceLseek(int fd, int offset, int whence) {
  s64 r = sceLseek64(fd, offset, whence);
  if (r > INT_MAX) {
    // The 32-bit call cannot report this position.
    return err(SCE_EINVAL);
  }
  // Negative error codes pass through unchanged.
  return int(r);
}

// Polls a no-wait request: 1 while it runs, then 0 with its outcome in *arg. An outcome that is
// itself an error is still reported this way, with 0 as the return value.
int sceIoctl(int fd, int req, void* arg) {
  if (int f = checkFault(Call::ioctl, deviceOf(fd))) return f;
  auto h = handleOf(fd);
  if (!h) return err(SCE_EBADF);
  if (req != SCE_FS_EXECUTING) return err(SCE_EINVAL);
  bool busy;
  int result;
  {
    std::lock_guard lk(h->m);
    busy = h->busy;
    result = h->result;
  }
  if (busy) {
    ee::switchPoint();  // a game thread polling in a loop takes posted interrupts
    return 1;
  }
  // The worker is done with the request but may still be ending; joining here leaves the handle
  // ready for the next one.
  h->join();
  if (arg) *static_cast<int*>(arg) = result;
  return 0;
}

int sceIoctl2(int fd, int req, const void* arg, unsigned arglen, void* buf, unsigned buflen) {
  (void)buf;
  (void)buflen;
  if (int f = checkFault(Call::ioctl, deviceOf(fd))) return f;
  auto h = handleOf(fd);
  if (!h) return err(SCE_EBADF);
  // The one request known here adds a piece to an open partition.
  if (h->kind == Handle::partition && req == SCE_HDD_ADD_SUB) return addSubPartition(*h, arg, arglen);
  return err(SCE_EINVAL);
}

int sceRemove(const char* name) {
  if (int f = checkFault(Call::remove, deviceOf(name))) return f;
  DevPath p;
  if (!splitDevice(name, p)) return err(SCE_ENODEV);
  if (p.kind == DevKind::hdd) {
    PartitionAccess pa;
    // Asks for full access, not the read password.
    if (int e = partitionFor(name, false, pa)) return e;
    State& s = S();
    // Held through the removal, so the partition cannot be mounted between the check and the end.
    std::lock_guard lk(s.mu);
    if (partitionMounted(s, pa.name) || partitionOpen(s, pa.name)) return err(SCE_EBUSY);
    return removeTree(pa.drive.get(), pa.name.c_str()) ? 0 : err(SCE_EIO);
  }
  Resolved r;
  bool ro = false;
  if (int e = resolvePath(name, p, r, &ro)) return e;
  if (ro) return err(SCE_EACCES);
  if (r.leaf.empty()) return err(SCE_EINVAL);
  // Without AT_REMOVEDIR a directory is refused, and a link is removed itself, not its target.
  if (::unlinkat(r.parent.get(), r.leaf.c_str(), 0) != 0) return fromErrno(errno);
  return 0;
}

int sceRename(const char* oldname, const char* newname) {
  if (int f = checkFault(Call::rename, deviceOf(oldname))) return f;
  DevPath po, pn;
  Resolved ro, rn;
  bool roOld = false, roNew = false;
  if (!splitDevice(oldname, po) || !splitDevice(newname, pn)) return err(SCE_ENODEV);
  // Compares the device names as split, so "PFS0:" and "pfs0:" are the same device while "pfs0:"
  // and "pfs1:" are not.
  if (po.device != pn.device) return err(SCE_EXDEV);
  if (int e = resolvePath(oldname, po, ro, &roOld)) return e;
  if (int e = resolvePath(newname, pn, rn, &roNew)) return e;
  if (roOld || roNew) return err(SCE_EACCES);
  // A device's root can be neither the source nor the target.
  if (ro.leaf.empty() || rn.leaf.empty()) return err(SCE_EINVAL);
  if (::renameat(ro.parent.get(), ro.leaf.c_str(), rn.parent.get(), rn.leaf.c_str()) != 0)
    return fromErrno(errno);
  return 0;
}

int sceMkdir(const char* name, int mode) {
  if (int f = checkFault(Call::mkdir, deviceOf(name))) return f;
  DevPath p;
  Resolved r;
  bool ro = false;
  if (int e = resolvePath(name, p, r, &ro)) return e;
  if (ro) return err(SCE_EACCES);
  // An empty leaf is the device's root, which is already there.
  if (r.leaf.empty()) return err(SCE_EEXIST);
  if (::mkdirat(r.parent.get(), r.leaf.c_str(), mode_t(mode & 0777)) != 0) return fromErrno(errno);
  return 0;
}

int sceRmdir(const char* name) {
  if (int f = checkFault(Call::rmdir, deviceOf(name))) return f;
  DevPath p;
  Resolved r;
  bool ro = false;
  if (int e = resolvePath(name, p, r, &ro)) return e;
  if (ro) return err(SCE_EACCES);
  if (r.leaf.empty()) return err(SCE_EBUSY);
  if (::unlinkat(r.parent.get(), r.leaf.c_str(), AT_REMOVEDIR) != 0) return fromErrno(errno);
  return 0;
}

// Reads the whole listing now. sceDread() hands out this snapshot, so files added or removed later
// do not change it.
int sceDopen(const char* name) {
  if (int f = checkFault(Call::dopen, deviceOf(name))) return f;
  DevPath p;
  if (!splitDevice(name, p)) return err(SCE_ENODEV);
  auto h = std::make_shared<Handle>();
  h->kind = Handle::dir;
  h->device = p.device;
  if (p.kind == DevKind::hdd) {
    // The drive lists its partitions: type in the mode word, size in sectors.
    Fd drive;
    if (int e = openDrive(drive)) return e;
    for (auto& [pname, info] : listPartitions(drive.get())) {
      IoDirent e;
      e.stat.mode = kPartitionTypePfs;
      // Counts the sectors of all the partition's pieces.
      u64 sectors = info.sectors();
      e.stat.size = u32(sectors);
      e.stat.hisize = u32(sectors >> 32);
      std::memcpy(e.name, pname.c_str(), pname.size() + 1);
      h->entries.push_back(e);
    }
  } else {
    Resolved r;
    if (int e = resolvePath(name, p, r)) return e;
    if (int e = dirEntries(r, h->entries)) return e;
  }
  return addHandle(std::move(h));
}

// Returns the length of the name, or 0 at the end of the listing, where *entry is left as it was.
int sceDread(int fd, IoDirent* entry) {
  if (int f = checkFault(Call::dread, deviceOf(fd))) return f;
  auto h = handleOf(fd);
  if (!h || h->kind != Handle::dir) return err(SCE_EBADF);
  if (!entry) return err(SCE_EINVAL);
  if (h->next >= h->entries.size()) return 0;
  *entry = h->entries[h->next++];
  return int(std::strlen(entry->name));
}

int sceDclose(int fd) {
  if (int f = checkFault(Call::dclose, deviceOf(fd))) return f;
  auto h = handleOf(fd);
  if (!h || h->kind != Handle::dir) return err(SCE_EBADF);
  // No settle() is needed, because a directory handle never has a worker.
  takeHandle(fd);
  return 0;
}

int sceGetstat(const char* name, IoStat* st) {
  if (int f = checkFault(Call::getstat, deviceOf(name))) return f;
  if (!st) return err(SCE_EINVAL);
  DevPath p;
  Resolved r;
  if (int e = resolvePath(name, p, r)) return e;
  struct stat hs;
  // A link is described as a link, not as what it points to.
  if (::fstatat(r.parent.get(), leafOrDot(r), &hs, AT_SYMLINK_NOFOLLOW) != 0) return fromErrno(errno);
  *st = toIoStat(hs);
  return 0;
}

int sceChstat(const char* name, const IoStat* st, unsigned cbit) {
  if (int f = checkFault(Call::chstat, deviceOf(name))) return f;
  if (!st) return err(SCE_EINVAL);
  DevPath p;
  Resolved r;
  bool ro = false;
  if (int e = resolvePath(name, p, r, &ro)) return e;
  if (ro) return err(SCE_EACCES);
  struct stat hs;
  if (::fstatat(r.parent.get(), leafOrDot(r), &hs, AT_SYMLINK_NOFOLLOW) != 0) return fromErrno(errno);
  // fchmodat() below would follow a link, so links are turned away first and read as missing.
  if (S_ISLNK(hs.st_mode)) return err(SCE_ENOENT);
  if (cbit & SCE_CST_MODE) {
    if (::fchmodat(r.parent.get(), leafOrDot(r), mode_t(st->mode & 0777), 0) != 0) return fromErrno(errno);
  }
  if (cbit & (SCE_CST_AT | SCE_CST_MT)) {
    timespec ts[2];
    // UTIME_OMIT leaves a time as it is when its bit is not set. Only the mode and these two times
    // can be changed; other bits are ignored.
    ts[0] = (cbit & SCE_CST_AT) ? fromIoTime(st->atime) : timespec{0, UTIME_OMIT};
    ts[1] = (cbit & SCE_CST_MT) ? fromIoTime(st->mtime) : timespec{0, UTIME_OMIT};
    if (::utimensat(r.parent.get(), leafOrDot(r), ts, AT_SYMLINK_NOFOLLOW) != 0) return fromErrno(errno);
  }
  return 0;
}

int sceChdir(const char* name) {
  if (int f = checkFault(Call::chdir, deviceOf(name))) return f;
  DevPath p;
  Resolved r;
  std::vector<std::string> cwd;
  // The current directory changes only after the target has been found and is known to be a
  // directory.
  if (int e = resolvePath(name, p, r, nullptr, &cwd)) return e;
  struct stat hs;
  if (::fstatat(r.parent.get(), leafOrDot(r), &hs, AT_SYMLINK_NOFOLLOW) != 0) return fromErrno(errno);
  if (!S_ISDIR(hs.st_mode)) return err(SCE_ENOTDIR);
  State& s = S();
  std::lock_guard lk(s.mu);
  s.cwd[p.device] = std::move(cwd);  // the directory just checked, as normalised
  return 0;
}

int sceSync(const char* device, int flag) {
  (void)flag;
  if (int f = checkFault(Call::sync, deviceOf(device))) return f;
  DevPath p;
  if (!splitDevice(device, p)) return err(SCE_ENODEV);
  State& s = S();
  std::lock_guard lk(s.mu);
  if (p.kind == DevKind::pfs && !s.mounts.count(p.device)) return err(SCE_ENODEV);
  // Only counts the call, for syncCount(): sceWrite() keeps no buffer of its own that would need
  // flushing.
  ++s.syncs[p.device];
  return 0;
}

int sceFormat(const char* device, const char* blockdev, const void* arg, int arglen) {
  if (int f = checkFault(Call::format, deviceOf(device))) return f;
  std::string pfs;
  if (!pfsDevice(device, pfs)) return err(SCE_ENODEV);
  u32 zone = kDefaultZoneSize;
  // Without an argument of at least four bytes the default zone size is used.
  if (arg && arglen >= 4) {
    zone = le::load32(arg);
    // The zone must be a power of two from 512 to 1048576. A power of two shares no bit with
    // itself less one: 8192 passes, 12288 leaves 8192 and is refused.
    if (zone < 512 || zone > (1u << 20) || (zone & (zone - 1))) return err(SCE_EINVAL);
  }
  PartitionAccess pa;
  if (int e = partitionFor(blockdev, false, pa)) return e;
  State& s = S();
  std::lock_guard lk(s.mu);
  // A mounted partition may have open files, so it is not emptied under them.
  if (partitionMounted(s, pa.name)) return err(SCE_EBUSY);
  // Emptied inside the partition's own directory: a link in its place is removed, never
  // followed.
  if (!removeTree(pa.dir.get(), kFsDir) || ::mkdirat(pa.dir.get(), kFsDir, 0755) != 0)
    return err(SCE_EIO);
  // The metadata is saved last, once the new empty directory exists.
  pa.info.formatted = true;
  pa.info.zoneSize = zone;
  return savePartition(pa.dir.get(), pa.info) ? 0 : err(SCE_EIO);
}

int sceMount(const char* fsdev, const char* blockdev, int flag, const void* arg, int arglen) {
  (void)arg;
  (void)arglen;
  if (int f = checkFault(Call::mount, deviceOf(fsdev))) return f;
  std::string pfs;
  if (!pfsDevice(fsdev, pfs)) return err(SCE_ENODEV);
  bool readOnly = (flag & SCE_MT_RDONLY) != 0;
  PartitionAccess pa;
  if (int e = partitionFor(blockdev, readOnly, pa)) return e;
  Fd fsDir;
  // An unformatted partition, or one without its file system directory, cannot be mounted.
  if (!pa.info.formatted || openFileSystem(pa.dir.get(), fsDir) != 0) return err(SCE_EINVAL);
  State& s = S();
  std::lock_guard lk(s.mu);
  // Both sides must be free: the mount point holds no partition, and the partition is mounted
  // nowhere else.
  if (s.mounts.count(pfs) || partitionMounted(s, pa.name)) return err(SCE_EBUSY);
  s.mounts[pfs] = Mount{pa.name, readOnly};
  // A new mount starts at its root, not in a directory of whatever was mounted there before.
  s.cwd.erase(pfs);
  return 0;
}

int sceUmount(const char* fsdev) {
  if (int f = checkFault(Call::umount, deviceOf(fsdev))) return f;
  std::string pfs;
  if (!pfsDevice(fsdev, pfs)) return err(SCE_ENODEV);
  State& s = S();
  std::lock_guard lk(s.mu);
  if (!s.mounts.count(pfs)) return err(SCE_ENODEV);
  // Any open file or directory on the mount point keeps it mounted; SCE_PFS_CLOSE_ALL can clear
  // them first.
  for (auto& h : s.handles)
    if (h && h->device == pfs) return err(SCE_EBUSY);
  s.mounts.erase(pfs);
  s.cwd.erase(pfs);
  return 0;
}

int sceDevctl(const char* device, int cmd, const void* arg, unsigned arglen, void* buf,
              unsigned buflen) {
  (void)arg;
  (void)arglen;
  if (int f = checkFault(Call::devctl, deviceOf(device))) return f;
  DevPath p;
  if (!splitDevice(device, p)) return err(SCE_ENODEV);
  auto answer = [&](u64 v) {
    // Values above INT_MAX are clamped, so that a large count cannot look like a negative error.
    // The same number is returned and, if the buffer has room for four bytes, stored there.
    int r = v > u64(INT_MAX) ? INT_MAX : int(v);
    if (buf && buflen >= 4) {
      le::store32(buf, u32(r));
    }
    return r;
  };
  State& s = S();
  if (p.kind == DevKind::hdd) {
    std::string hdd;
    {
      std::lock_guard lk(s.mu);
      if (rootLocked(s).empty()) return err(SCE_ENODEV);
      hdd = hddDir(s);
    }
    Fd drive;
    // A missing drive directory is no error yet, because SCE_HDD_STATUS must be able to report it.
    bool present = openDrive(hdd, drive) == 0;
    bool formatted = true;
    u64 sectors = present ? driveSectors(drive.get(), &formatted) : 0;
    switch (cmd) {
      case SCE_HDD_STATUS: return answer(!present ? 3 : formatted ? 0 : 1);
      case SCE_HDD_TOTAL_SECTORS: return present ? answer(sectors) : err(SCE_ENODEV);
      case SCE_HDD_POWER_DOWN: return present ? 0 : err(SCE_ENODEV);
      default: return err(SCE_EINVAL);
    }
  }
  if (p.kind == DevKind::pfs) {
    std::string hdd, name;
    // Handles are moved out of the table under the lock and settled after it, for the reason given
    // at settle().
    std::vector<std::shared_ptr<Handle>> closing;
    PartitionInfo info;
    {
      std::lock_guard lk(s.mu);
      auto it = s.mounts.find(p.device);
      if (it == s.mounts.end()) return err(SCE_ENODEV);
      hdd = hddDir(s);
      name = it->second.partition;
      if (cmd == SCE_PFS_CLOSE_ALL) {
        for (auto& h : s.handles)
          if (h && h->device == p.device) closing.push_back(std::move(h));
      }
    }
    if (cmd == SCE_PFS_CLOSE_ALL) {
      for (auto& h : closing) settle(h);
      return 0;
    }
    Fd drive, dir, fsDir;
    if (openDrive(hdd, drive) || openPartitionDir(drive.get(), name, dir) ||
        !loadPartition(dir.get(), info))
      return err(SCE_EIO);
    // Sectors are 512 bytes: 262144 of them with zones of 8192 bytes make 16384 zones.
    u64 total = info.sectors() * 512 / info.zoneSize;
    switch (cmd) {
      case SCE_PFS_ZONE_SIZE: return answer(info.zoneSize);
      case SCE_PFS_ZONE_FREE: {
        if (openFileSystem(dir.get(), fsDir)) return err(SCE_EIO);
        u64 used = 1 + usedZones(fsDir.get(), info.zoneSize);  // the root takes a zone
        // Host files may take more than the partition's nominal size, so the free count stops at 0
        // instead of wrapping round.
        return answer(used >= total ? 0 : total - used);
      }
      default: return err(SCE_EINVAL);
    }
  }
  return err(SCE_EINVAL);
}
