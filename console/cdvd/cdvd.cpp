// The CD/DVD library over the "cdrom0:" directory; see cdvd.h and docs/devices.md.
#include "console/cdvd/cdvd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/io/io.h"

namespace fs = std::filesystem;

namespace console::cdvd {
namespace {

// Plays a disc drive from a host directory: its files are laid out in a sector table, and reads by
// sector number are served from them. sceCdRead starts a host thread that runs readSectors. With a
// kernel, the thread then posts an interrupt that holds the end back until the drive's transfer
// time has passed; completeRead then clears the busy flag, wakes waiters and runs the callback.
// The drive is one shared State under a mutex, and one read runs at a time. Scripted discs, tray
// moves, held reads and injected errors act on that same state.
constexpr u32 kFirstFileSector = 24;   // sectors before it: the disc's system area
// The root is depth 0, so files up to eight directories below it are listed.
constexpr int kMaxDepth = 8;
constexpr std::size_t kMaxFiles = 65535;
constexpr u32 kMaxReadSectors = 0x10000;  // 128 MiB in one command

// One file of the disc. walk fills everything but lsn, which buildTableLocked assigns once the
// order is known.
struct Entry {
  std::string name;  // "\DATA\ROM.DAT"
  std::string host;
  u32 lsn = 0;
  u32 size = 0;
  u8 date[8] = {};
};

// Rounds up, in 64 bits so that a size near 4 GiB does not wrap. With 2048-byte sectors 2049 bytes
// take 2 sectors, and an empty file takes none.
u32 sectorsOf(u32 size) { return u32((u64(size) + kCdSectorSize - 1) / kCdSectorSize); }

// Changes ASCII letters only, whatever the host's locale; other bytes stay as they are.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

// The mutex guards the fields apart from the thread and the two atomics. Functions ending in
// Locked expect it to be held already; it is not recursive, so they must not take it again.
struct State {
  std::mutex mu;
  std::condition_variable cv;
  bool typeScripted = false;
  int scriptedType = SCECdNODISC;
  bool trayOpen = false;
  bool trayMoved = false;     // opened or closed since the last SCECdTrayCheck
  int mmode = 0;
  int error = SCECdErNO;
  bool busy = false;          // a read runs or its end has not been reported yet
  std::thread worker;
  // Atomic because the reading thread looks at it between runs without taking the mutex.
  std::atomic<bool> abort{false};
  std::atomic<int> abortError{SCECdErNO};
  int injectedError = SCECdErNO;
  int injectedTimes = 0;
  bool held = false;
  // Set when the disc or the tray changes, so the table is rebuilt at its next use and not at the
  // change.
  bool tableDirty = true;
  std::vector<Entry> table;
  u32 discSectors = 0;
  CdCallback readCallback = nullptr;
  CdPowerOffCallback powerCallback = nullptr;
  void* powerArg = nullptr;
  // The kernel in which sema was created. An id means nothing in another kernel, so both are used
  // together.
  ee::Kernel* semaKernel = nullptr;
  int sema = -1;
  u64 generation = 0;  // of the read under way: a reset forgets a read still timing
  // The last read's host thread is joined when the drive goes (the program's exit).
  ~State() {
    if (worker.joinable()) worker.join();
  }
};

State& S() {
  static State s;
  return s;
}

int discTypeLocked(State& s) {
  // An open tray hides any disc, a scripted type comes next, and only without one does the host
  // directory decide.
  if (s.trayOpen) return SCECdNODISC;
  if (s.typeScripted) return s.scriptedType;
  std::string dir = console::io::deviceDirectory("cdrom0");
  std::error_code ec;
  return !dir.empty() && fs::is_directory(dir, ec) ? SCECdPS2DVD : SCECdNODISC;
}

void publishReadable(State& s) {
  console::io::setDiscReadable(discTypeLocked(s) != SCECdNODISC);
}

// Fills seconds, minutes, hours, day, month and a little-endian year, in UTC; 2004 is stored as D4
// 07. The last byte is left alone, and all of them are when the file cannot be examined.
void stamp(const fs::path& p, u8 out[8]) {
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return;
  std::tm tm{};
  time_t t = st.st_mtim.tv_sec;
  if (!::gmtime_r(&t, &tm)) return;
  out[0] = u8(tm.tm_sec);
  out[1] = u8(tm.tm_min);
  out[2] = u8(tm.tm_hour);
  out[3] = u8(tm.tm_mday);
  out[4] = u8(tm.tm_mon + 1);
  unsigned year = unsigned(tm.tm_year + 1900);
  le::store16(out + 5, u16(year));
}

// Files in the order of the table: each directory's entries by upper-case name, a
// subdirectory's files where the subdirectory falls in that order.
void walk(const fs::path& dir, const std::string& prefix, int depth, std::vector<Entry>& out) {
  if (depth > kMaxDepth) return;
  std::vector<std::pair<std::string, fs::directory_entry>> items;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    items.emplace_back(upper(it->path().filename().string()), *it);
  // A directory iterator gives no fixed order, and the order decides the sector numbers. Names
  // that differ only in case are ordered by their exact spelling, so the layout is the same each
  // time.
  std::sort(items.begin(), items.end(), [](auto& a, auto& b) {
    return a.first != b.first ? a.first < b.first
                              : a.second.path().filename() < b.second.path().filename();
  });
  for (auto& [key, e] : items) {
    if (out.size() >= kMaxFiles) return;
    std::string name = prefix + "\\" + e.path().filename().string();
    // Must come before the directory test, which follows links.
    if (e.is_symlink(ec)) continue;  // links are not part of the disc
    if (e.is_directory(ec)) {
      walk(e.path(), name, depth + 1, out);
    } else if (e.is_regular_file(ec)) {
      u64 size = e.file_size(ec);
      // Sizes are kept in 32 bits, so a larger file is left out of the disc.
      if (ec || size > 0xFFFFFFFFull) continue;
      Entry x;
      x.name = name;
      x.host = e.path().string();
      x.size = u32(size);
      stamp(e.path(), x.date);
      out.push_back(std::move(x));
    }
  }
}

void buildTableLocked(State& s) {
  s.table.clear();
  s.discSectors = 0;
  s.tableDirty = false;
  if (discTypeLocked(s) == SCECdNODISC) {
    // Without a disc the table stays marked for rebuilding, so a later call tries again.
    s.tableDirty = true;
    return;
  }
  std::string dir = console::io::deviceDirectory("cdrom0");
  if (dir.empty()) return;
  walk(dir, "", 0, s.table);
  u64 lsn = kFirstFileSector;
  for (auto& e : s.table) {
    // Files lie back to back: one of 5000 bytes at sector 24 takes 3 sectors and the next starts
    // at 27. If the numbers would pass 32 bits, the whole table is dropped.
    if (lsn + sectorsOf(e.size) > 0xFFFFFFFFull) { s.table.clear(); lsn = kFirstFileSector; break; }
    e.lsn = u32(lsn);
    lsn += sectorsOf(e.size);
  }
  s.discSectors = u32(lsn);
}

void ensureTableLocked(State& s) {
  if (s.tableDirty) buildTableLocked(s);
}

// Disc path compared without regard to case, with "/" or "\" and without ";1".
std::string discKey(const char* name) {
  // For example, "data/rom.dat;1" becomes "\DATA\ROM.DAT". A semicolon is cut only in the last
  // path component.
  std::string n = name;
  std::string out;
  for (char c : n) out += c == '/' ? '\\' : c;
  if (out.empty() || out[0] != '\\') out = "\\" + out;
  auto semi = out.rfind(';');
  if (semi != std::string::npos && out.find('\\', semi) == std::string::npos) out.erase(semi);
  return upper(out);
}

void onPowerButton() {
  State& s = S();
  CdPowerOffCallback cb;
  void* arg;
  {
    // The callback is copied under the lock and called after it, because it may call library
    // functions that take the same mutex.
    std::lock_guard lk(s.mu);
    cb = s.powerCallback;
    arg = s.powerArg;
  }
  if (cb) {
    cb(arg);
  } else if (ee::Kernel* k = ee::Kernel::current()) {
    k->stop();
  }
}

void installPowerHandler() {
  // The handler belongs to a kernel, so sceCdInit and sceCdPOffCallback both install it in the
  // current one.
  if (ee::Kernel* k = ee::Kernel::current()) k->setPowerButtonHandler(onPowerButton);
}

// The end of a read, in interrupt context (or on the reading thread without a kernel).
void completeRead() {
  State& s = S();
  CdCallback cb;
  int sema = -1;
  {
    std::lock_guard lk(s.mu);
    // busy must be cleared before anyone is woken, since the waiters test it again. The callback
    // runs last and outside the lock.
    s.busy = false;
    cb = s.readCallback;
    if (s.semaKernel == ee::Kernel::current()) sema = s.sema;
  }
  s.cv.notify_all();
  if (sema >= 0) iSignalSema(sema);  // at its maximum already: nobody waits
  if (cb) cb(SCECdFuncRead);
}

// The drive's transfer rate, in sectors a second: a DVD read at 4x, a CD at 24x.
u32 sectorsPerSecond(int discType) {
  return discType == SCECdPS2CD || discType == SCECdPS2CDDA ? 1800 : 2705;
}

u64 transferHsyncs(u32 sectors, int discType) {
  const u64 rate = sectorsPerSecond(discType);
  // Rounds up, so a read is never shorter than the drive's rate allows. 2705 sectors of a DVD take
  // exactly one second of hsyncs.
  return (u64(sectors) * ee::kHsyncPerSecond + rate - 1) / rate;
}

// The end of a timed read, in interrupt context: once the drive's transfer time is over the
// read completes, with the error of an abort (the tray opened, a break) that came meanwhile.
struct TimedEnd {
  // Both values are fixed when the read starts: the hsync at which it may end, and the generation
  // that tells whether it is still the current read.
  u64 due;
  u64 generation;
};
void timedEnd(int, u16, void* arg);

void finishTimed(TimedEnd* t) {
  const u64 now = ee::hsyncNow();
  if (now < t->due) {
    const u64 left = t->due - now;
    // An alarm counts at most 65535 hsyncs, so a long wait is chained: 100000 becomes 65535 and
    // then 34465. An armed alarm takes over t, which is why it is deleted only below. If no alarm
    // can be set, the read ends at once.
    if (iSetAlarm(static_cast<u16>(left > 0xFFFF ? 0xFFFF : left), timedEnd, t) >= 0) return;
  }
  State& s = S();
  bool current;
  {
    std::lock_guard lk(s.mu);
    // After a reset the generation differs, and this end is dropped without touching the state.
    current = s.generation == t->generation && s.busy;
    // An error of the read itself is kept; the abort's error is used only when there was none.
    if (current && s.abort.load() && s.error == SCECdErNO) s.error = s.abortError.load();
  }
  delete t;
  if (current) completeRead();
}

void timedEnd(int, u16, void* arg) { finishTimed(static_cast<TimedEnd*>(arg)); }

// A drive without a readable disc answers a call that asks for it only after a while.
void answerWithoutDisc() {
  State& s = S();
  bool none;
  {
    std::lock_guard lk(s.mu);
    none = discTypeLocked(s) == SCECdNODISC;
  }
  // Waits after the lock is released, so that other threads can use the drive meanwhile.
  if (none) ee::waitHsyncs(kNoDiscAnswerHsyncs);
}

int readSectors(u32 lsn, u32 count, u8* buf) {
  State& s = S();
  std::vector<Entry> table;
  u32 end;
  {
    std::unique_lock lk(s.mu);
    // A held read stops here until it is released or aborted.
    s.cv.wait(lk, [&] { return !s.held || s.abort.load(); });
    if (s.injectedTimes > 0) {
      --s.injectedTimes;
      return s.injectedError;
    }
    // Works on a copy, so the table may be rebuilt while the files are read without the lock.
    table = s.table;
    end = s.discSectors;
  }
  // Added in 64 bits so that a high sector number cannot wrap. A range that passes the end of the
  // disc is refused before any byte is written.
  if (u64(lsn) + count > end) return SCECdErEOM;
  int fd = -1;
  const Entry* open = nullptr;
  int result = SCECdErNO;
  constexpr u32 kRun = 64;  // sectors of one file read at once (an abort is seen between runs)
  for (u32 i = 0; i < count;) {
    if (s.abort.load()) { result = s.abortError.load(); break; }
    u32 sector = lsn + i;
    u8* dst = buf + u64(i) * kCdSectorSize;
    // Finds the first file that starts after the sector; the one before it is the candidate. With
    // files at 24 and 27, sector 26 gives the file at 24. An empty file shares its start with the
    // next one, and stepping back one lands on the later of the two.
    auto it = std::upper_bound(table.begin(), table.end(), sector,
                               [](u32 v, const Entry& e) { return v < e.lsn; });
    if (it == table.begin() || sector >= (it - 1)->lsn + sectorsOf((it - 1)->size)) {
      std::memset(dst, 0, kCdSectorSize);  // no file here: zeros
      ++i;
      continue;
    }
    const Entry& e = *(it - 1);
    // A run stays within one file, so a request across several files is split at their borders.
    const u32 run = std::min({kRun, count - i, e.lsn + sectorsOf(e.size) - sector});
    if (open != &e) {
      if (fd >= 0) ::close(fd);
      fd = ::open(e.host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      open = &e;
    }
    u64 off = u64(sector - e.lsn) * kCdSectorSize;
    // A file of 5000 bytes fills 3 sectors of 6144 bytes: 5000 are read and the other 1144 are
    // zeroed.
    std::size_t want = std::min<u64>(u64(run) * kCdSectorSize, e.size - off);
    std::memset(dst + want, 0, std::size_t(run) * kCdSectorSize - want);  // past the file's end
    // Fewer bytes than the table promises is a read error, as when the file shrank after the table
    // was built.
    if (fd < 0 || ::pread(fd, dst, want, off_t(off)) != ssize_t(want)) { result = SCECdErREAD; break; }
    i += run;
  }
  if (fd >= 0) ::close(fd);
  return result;
}

void joinWorker(State& s) {
  // Call without the mutex: the thread takes it before it ends, and joining with it held would
  // never return.
  if (s.worker.joinable()) s.worker.join();
}

// Waits for the read under way: on the core with the drive's semaphore, else on the host.
void waitIdle() {
  State& s = S();
  ee::Kernel* k = ee::Kernel::current();
  if (k && !ee::inInterrupt()) {
    for (;;) {
      int sema;
      {
        std::lock_guard lk(s.mu);
        // Checked again after each wake, so a signal left over from an earlier read only costs one
        // more turn.
        if (!s.busy) return;
        if (s.semaKernel != k) {
          SemaParam p;
          p.init_count = 0;
          p.max_count = 1;
          s.sema = CreateSema(&p);
          s.semaKernel = k;
        }
        sema = s.sema;
      }
      if (sema < 0 || WaitSema(sema) < 0) break;
    }
  }
  std::unique_lock lk(s.mu);
  // Used without a kernel, in an interrupt, or when the semaphore fails; this blocks the host
  // thread.
  s.cv.wait(lk, [&] { return !s.busy; });
}

std::mutex g_clockMu;
std::function<s64()> g_clock;

// BCD of 0-99.
u8 bcd(s64 n) { return static_cast<u8>((n / 10 % 10) << 4 | n % 10); }

}  // namespace

void setClock(std::function<s64()> utcSeconds) {
  std::lock_guard lk(g_clockMu);
  // An empty function brings back the host's clock.
  g_clock = std::move(utcSeconds);
}

void reset() {
  State& s = S();
  {
    std::lock_guard lk(s.mu);
    // The read is aborted and released first, joined without the lock, and only then is the state
    // cleared. Clearing abort earlier could let the read run on or stay held.
    s.abort = true;
    s.abortError = SCECdErABRT;
    s.held = false;
  }
  s.cv.notify_all();
  joinWorker(s);
  std::lock_guard lk(s.mu);
  s.typeScripted = false;
  s.scriptedType = SCECdNODISC;
  s.trayOpen = false;
  s.trayMoved = false;
  s.mmode = 0;
  s.error = SCECdErNO;
  s.busy = false;
  s.abort = false;
  s.injectedError = SCECdErNO;
  s.injectedTimes = 0;
  s.held = false;
  s.tableDirty = true;
  s.table.clear();
  s.discSectors = 0;
  s.readCallback = nullptr;
  s.powerCallback = nullptr;
  s.powerArg = nullptr;
  s.semaKernel = nullptr;
  s.sema = -1;
  // Makes a timed end still queued from before recognise itself as stale.
  ++s.generation;
  console::io::setDiscReadable(true);
}

void insertDisc(int type) {
  State& s = S();
  std::lock_guard lk(s.mu);
  // From now on the scripted type counts instead of the host directory, until a reset. removeDisc
  // relies on this too.
  s.typeScripted = true;
  s.scriptedType = type;
  s.tableDirty = true;
  publishReadable(s);
}

void removeDisc() { insertDisc(SCECdNODISC); }

void setTrayOpen(bool open) {
  State& s = S();
  std::lock_guard lk(s.mu);
  // A request for the state the tray already has is not a move, so SCECdTrayCheck does not report
  // it.
  if (s.trayOpen == open) return;
  s.trayOpen = open;
  s.trayMoved = true;
  s.tableDirty = true;
  if (open && s.busy) {
    // The reason is stored before the flag, because the reading thread looks at the flag first and
    // then fetches the reason.
    s.abortError = SCECdErTRMOPN;
    s.abort = true;
    s.cv.notify_all();
  }
  publishReadable(s);
}

void holdReads(bool held) {
  State& s = S();
  {
    std::lock_guard lk(s.mu);
    s.held = held;
  }
  s.cv.notify_all();
}

void injectReadError(int error, int times) {
  State& s = S();
  std::lock_guard lk(s.mu);
  // Replaces what was set before. Each of the next reads to reach this point uses up one count and
  // ends with the error, reading nothing.
  s.injectedError = error;
  s.injectedTimes = times;
}

std::vector<TableEntry> sectorTable() {
  State& s = S();
  std::lock_guard lk(s.mu);
  ensureTableLocked(s);
  std::vector<TableEntry> out;
  for (auto& e : s.table) out.push_back({e.name, e.lsn, e.size});
  return out;
}

int mediaMode() {
  State& s = S();
  std::lock_guard lk(s.mu);
  return s.mmode;
}

}  // namespace console::cdvd

using namespace console::cdvd;

int sceCdInit(int mode) {
  State& s = S();
  if (mode == SCECdEXIT) {
    // Waits for the end of the read to be delivered, then joins its host thread.
    waitIdle();
    joinWorker(s);
    return 1;
  }
  {
    std::lock_guard lk(s.mu);
    s.error = SCECdErNO;
    if (mode == SCECdINIT) buildTableLocked(s);
    publishReadable(s);
  }
  installPowerHandler();
  return 1;
}

int sceCdGetDiskType() {
  answerWithoutDisc();
  State& s = S();
  std::lock_guard lk(s.mu);
  return discTypeLocked(s);
}

int sceCdMmode(int media) {
  State& s = S();
  std::lock_guard lk(s.mu);
  s.mmode = media;
  return 1;
}

int sceCdGetError() {
  State& s = S();
  std::lock_guard lk(s.mu);
  return s.error;
}

int sceCdSearchFile(CdFile* file, const char* name) {
  if (!file || !name) return 0;
  answerWithoutDisc();
  State& s = S();
  std::lock_guard lk(s.mu);
  if (discTypeLocked(s) == SCECdNODISC) {
    // Tells an open tray from an empty drive. A name that is merely not found returns 0 and leaves
    // the error unchanged.
    s.error = s.trayOpen ? SCECdErTRMOPN : SCECdErNODISC;
    return 0;
  }
  ensureTableLocked(s);
  std::string key = discKey(name);
  for (auto& e : s.table) {
    if (upper(e.name) != key) continue;
    *file = CdFile{};
    file->lsn = e.lsn;
    file->size = e.size;
    std::string base = e.name.substr(e.name.rfind('\\') + 1) + ";1";
    // A long name is cut to fit; the record was cleared just before, so it stays terminated.
    std::memcpy(file->name, base.c_str(), std::min(base.size(), sizeof file->name - 1));
    std::memcpy(file->date, e.date, sizeof file->date);
    return 1;
  }
  return 0;
}

int sceCdRead(u32 lsn, u32 sectors, void* buf, const CdReadMode* mode) {
  (void)mode;
  State& s = S();
  u32 a = ee::addr(buf);
  // The destination must have an EE address and lie wholly in memory, since the reading thread
  // writes to it directly.
  if (sectors > kMaxReadSectors || a == 0 || a == ee::kBadAddress ||
      !ee::resolve(a, std::size_t(sectors) * kCdSectorSize))
    return 0;
  answerWithoutDisc();
  u8* dst = static_cast<u8*>(buf);
  u64 generation;
  int type;
  {
    std::lock_guard lk(s.mu);
    // A second read is refused, not queued. busy is set under this same lock, so two callers
    // cannot both start one.
    if (s.busy) return 0;
    type = discTypeLocked(s);
    if (type == SCECdNODISC) {
      s.error = s.trayOpen ? SCECdErTRMOPN : SCECdErNODISC;
      return 0;
    }
    ensureTableLocked(s);
    s.busy = true;
    s.error = SCECdErNO;
    s.abort = false;
    s.abortError = SCECdErNO;
    generation = ++s.generation;
  }
  // The previous read has ended, but its thread object may still be joinable, and assigning over a
  // joinable std::thread ends the program.
  joinWorker(s);
  ee::Kernel* k = ee::Kernel::current();
  // The read ends after the drive's transfer time, whatever the host took.
  const u64 due = k ? ee::hsyncNow() + transferHsyncs(sectors, type) : 0;
  if (k) k->beginExternalWork();
  s.worker = std::thread([lsn, sectors, dst, k, due, generation] {
    int e = readSectors(lsn, sectors, dst);
    State& st = S();
    {
      std::lock_guard lk(st.mu);
      // Stored before the end is announced, so a caller that waited finds it in sceCdGetError.
      st.error = e;
    }
    // With the kernel still there, the end goes through an interrupt and the transfer time.
    // Otherwise the reading thread completes the read itself.
    if (k && ee::Kernel::current() == k) {
      auto* t = new TimedEnd{due, generation};
      k->postInterrupt([t] { finishTimed(t); });
      k->endExternalWork();
    } else {
      completeRead();
    }
  });
  // 1 means the read has started; sceCdSync or the callback tells when it is over.
  return 1;
}

int sceCdSync(int mode) {
  State& s = S();
  if (mode == 0) {
    waitIdle();
    return 0;
  }
  bool busy;
  {
    std::lock_guard lk(s.mu);
    busy = s.busy;
  }
  // A read takes the drive's time: a thread that polls it lets that time pass.
  if (busy) ee::waitHsyncs(1);
  // The answer is the state before the wait, so a read that ended during it is reported by the
  // next poll.
  return busy ? 1 : 0;
}

int sceCdDiskReady(int mode) {
  answerWithoutDisc();
  State& s = S();
  bool busy, open;
  {
    std::lock_guard lk(s.mu);
    busy = s.busy;
    open = s.trayOpen;
  }
  if (open) return SCECdNotReady;
  if (busy) {
    if (mode != 0) {
      // Polls once, so that a caller looping on this lets the drive's time pass.
      sceCdSync(1);
      return SCECdNotReady;
    }
    waitIdle();
  }
  return SCECdComplete;
}

int sceCdStatus() {
  answerWithoutDisc();
  State& s = S();
  std::lock_guard lk(s.mu);
  if (s.trayOpen) return SCECdStatShellOpen;
  if (s.busy) return SCECdStatRead;
  return discTypeLocked(s) == SCECdNODISC ? SCECdStatStop : SCECdStatSpin;
}

int sceCdTrayReq(int request, u32* traycheck) {
  State& s = S();
  switch (request) {
    // Called without the lock, as setTrayOpen takes it itself.
    case SCECdTrayOpen: setTrayOpen(true); return 1;
    case SCECdTrayClose: setTrayOpen(false); return 1;
    case SCECdTrayCheck: {
      std::lock_guard lk(s.mu);
      if (traycheck) *traycheck = s.trayMoved ? 1 : 0;
      // Reporting a move clears it, so a second check without a new move gives 0.
      s.trayMoved = false;
      return 1;
    }
    default: return 0;
  }
}

int sceCdBreak() {
  State& s = S();
  std::lock_guard lk(s.mu);
  if (!s.busy) return 0;
  // The read is not over when this returns: it stays busy until its end is delivered, and then
  // carries this error.
  s.abortError = SCECdErABRT;
  s.abort = true;
  s.cv.notify_all();
  return 1;
}

int sceCdInitEeCB(int priority, void* stack, int size) {
  (void)priority;
  return stack && size > 0 ? 1 : 0;
}

CdCallback sceCdCallback(CdCallback func) {
  State& s = S();
  std::lock_guard lk(s.mu);
  // The earlier callback is returned so the caller can restore it; a null func turns callbacks
  // off.
  CdCallback prev = s.readCallback;
  s.readCallback = func;
  return prev;
}

CdPowerOffCallback sceCdPOffCallback(CdPowerOffCallback func, void* arg) {
  State& s = S();
  CdPowerOffCallback prev;
  {
    std::lock_guard lk(s.mu);
    prev = s.powerCallback;
    s.powerCallback = func;
    s.powerArg = arg;
  }
  installPowerHandler();
  return prev;
}

int sceCdPowerOff(int* status) {
  if (status) *status = 0;
  State& s = S();
  {
    std::lock_guard lk(s.mu);
    if (s.busy) {
      // Aborts a read under way before the kernel is stopped, which also frees one that is held.
      s.abortError = SCECdErABRT;
      s.abort = true;
    }
  }
  s.cv.notify_all();
  if (ee::Kernel* k = ee::Kernel::current()) k->stop();
  return 1;
}

int sceCdReadClock(sceCdCLOCK* clock) {
  if (!clock) return 0;
  s64 utc;
  {
    std::lock_guard lk(console::cdvd::g_clockMu);
    utc = console::cdvd::g_clock ? console::cdvd::g_clock() : static_cast<s64>(std::time(nullptr));
  }
  // Japan standard time, broken down into the civil date (days since 1970-01-01).
  s64 t = utc + 32400;
  // Times before 1970 are raised to its start, so the divisions below work on non-negative
  // numbers.
  if (t < 0) t = 0;
  s64 days = t / 86400, secs = t % 86400;
  // Counts days from 1 March of year 0, in eras of 400 years or 146097 days, so that a leap day
  // falls at the end of a year. UTC 0 gives 09:00 on day 0: z is 719468, era 4 and doe 135080.
  s64 z = days + 719468, era = z / 146097, doe = z - era * 146097;
  s64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  s64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
  // Months count from March here. For the same day yoe is 369, doy 306 and mp 10, which gives day
  // 1 and month 1. January and February belong to the next civil year, so the year is 369 + 1600 +
  // 1 = 1970.
  s64 day = doy - (153 * mp + 2) / 5 + 1, month = mp < 10 ? mp + 3 : mp - 9;
  s64 year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  using console::cdvd::bcd;
  *clock = sceCdCLOCK{0, bcd(secs % 60), bcd(secs / 60 % 60), bcd(secs / 3600), 0, bcd(day),
                      bcd(month), bcd(year % 100)};
  return 1;
}
