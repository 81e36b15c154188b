// The platform's option file and environment file, the text form of a user id, and the icon
// file names (docs/platform.md, "Option and environment files").
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/platform/sys/kv_data_internal.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_platform_data.h"
#include "main/platform/sys/sys.h"

namespace {

// Loads, checks, edits and stores the option file, and loads the environment file into name and
// value lists. File work runs in steps: a call starts a job, and its matching check function is
// called repeatedly, returning 0 while the job runs, 1 on success and a negative code on failure.
// Loaded contents replace the old ones only after deciphering and checking succeed. Options live
// in one byte image that is searched and changed in place, so record pointers given out point into
// it. The last functions convert user ids and build icon file names without using that state.
constexpr std::size_t kHeaderSize = 8;  // count, version, two spare bytes
// Records are copied between the file image and this struct byte for byte, so its size and layout
// are part of the file format.
constexpr std::size_t kRecordSize = sizeof(kvOblOption_tag);
constexpr int kUserHome = 17, kDefaultHome = 27, kDataUtf = 15, kIcons = 21;

// Holds the platform's lock while it lives; nothing before the lock is set up.
class Held {
 public:
  // Readiness is sampled once, at construction, so the destructor releases exactly what was taken.
  Held(kvLockObject_t& lock, bool ready) : lock_(ready ? &lock : nullptr) {
    if (lock_) kvLockObject(lock_);
  }
  ~Held() {
    if (lock_) kvUnLockObject(lock_);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  kvLockObject_t* lock_;
};

// The path of a file in a platform directory; empty when the directory is not known.
std::string platformPath(int type, const char* name) {
  char dir[kvOblDirNameMax];
  if (kvOrbilaneGetDirectoryName(type, dir, sizeof dir) <= 0) return {};
  // The name is appended without a separator, so the directory text has to bring its own.
  return std::string(dir) + name;
}

// Deciphers a whole enciphered image under one key: 1 and the plain bytes, -1 for a size that
// is not a multiple of 8, -10243 when it does not decipher.
int decipher(int key, std::vector<u8>& bytes) {
  if (bytes.size() % 8 != 0) return -1;
  // Deciphers in place; the result may be shorter, and the buffer is cut to it.
  const int n = kvOrbilaneDecipherData(key, bytes.data(), bytes.data(), static_cast<int>(bytes.size()));
  if (n < 0 || static_cast<std::size_t>(n) > bytes.size()) return KV_OBL_ERR_OPTION_DECIPHER;
  bytes.resize(static_cast<std::size_t>(n));
  return 1;
}

bool terminatedAt(const std::vector<u8>& d, s64 offset, std::size_t room) {
  if (offset < 0 || static_cast<u64>(offset) >= d.size()) return false;
  // The search never leaves the file: at offset 90 of a 100-byte file, a room of 32 shrinks to 10
  // bytes.
  room = std::min<std::size_t>(room, d.size() - static_cast<std::size_t>(offset));
  return std::memchr(d.data() + offset, 0, room) != nullptr;
}

// ---- Options -------------------------------------------------------------------------------

struct Options {
  kvLockObject_t lock{};
  bool lockReady = false;
  // While have is true, this image has passed validOptions and been sorted; the lookups rely on
  // both.
  std::vector<u8> data;  // the plain file, its records sorted by key
  bool have = false;
  std::string fileName;  // the caller's file instead of the user's
  std::string storePath;
  KvFileJob job;
  // Loading and storing share one job. This tells them apart, so that each check function steps
  // only its own kind.
  enum class Job { none, load, store } running = Job::none;
};
Options g_opt;

u64 keyOf(const void* name) {
  u8 k[8] = {};
  const char* n = static_cast<const char*>(name);
  // The key is the first eight characters, zero-padded, so longer names that agree in those eight
  // are the same option. As a little-endian number it does not sort alphabetically: "b" (0x62)
  // comes before "ab" (0x6261).
  for (int i = 0; i < 8 && n[i]; ++i) k[i] = static_cast<u8>(n[i]);
  return le::load64(k);
}

u32 recordCount(const std::vector<u8>& d) { return d.size() >= kHeaderSize ? le::load32(d.data()) : 0; }
std::size_t recordsEnd(const std::vector<u8>& d) { return kHeaderSize + kRecordSize * recordCount(d); }

// A string option's storage: its offset, or -1 when it does not lie whole behind the records.
s64 storageOf(const std::vector<u8>& d, const kvOblOption_tag& r) {
  // Range[1] is the longest text, and one more byte holds its end: a limit of 15 needs 16 bytes.
  // The sums are 64-bit so that large file values cannot wrap.
  const s64 at = r.Data, room = static_cast<s64>(r.Range[1]) + 1;
  if (r.Range[1] < 0 || at < static_cast<s64>(recordsEnd(d)) || at + room > static_cast<s64>(d.size())) return -1;
  return at;
}

// Every record of the plain file: a known type, strings stored behind the records and ended
// in their storage, every text offset inside the file and ended there (0: none).
bool validOptions(const std::vector<u8>& d) {
  if (d.size() < kHeaderSize) return false;
  const u64 count = recordCount(d);
  // Dividing instead of multiplying avoids overflow with a huge count. Once this holds, recordsEnd
  // lies inside the file, which the later record accesses depend on.
  if (count > (d.size() - kHeaderSize) / kRecordSize) return false;
  for (u64 i = 0; i < count; ++i) {
    kvOblOption_tag r;
    std::memcpy(&r, d.data() + kHeaderSize + kRecordSize * i, kRecordSize);
    if (r.Type != 0 && r.Type != 1) return false;
    if (r.pHelpMessage != 0 && !terminatedAt(d, r.pHelpMessage, d.size())) return false;
    // Numeric options end here: their Data and Default are values, not offsets into the file.
    if (r.Type == 0) continue;
    const s64 at = storageOf(d, r);
    if (at < 0 || !terminatedAt(d, at, static_cast<std::size_t>(r.Range[1]) + 1)) return false;
    if (r.Default != 0 && !terminatedAt(d, r.Default, d.size())) return false;
  }
  return true;
}

void sortOptions(std::vector<u8>& d) {
  const u32 count = recordCount(d);
  std::vector<std::array<u8, kRecordSize>> records(count);
  for (u32 i = 0; i < count; ++i) std::memcpy(records[i].data(), d.data() + kHeaderSize + kRecordSize * i, kRecordSize);
  // Sorts by the first eight bytes of a record, the same key that kvOrbilaneGetOption searches
  // for, so the two must change together. Moving records leaves the texts valid, because their
  // offsets count from the start of the file.
  std::stable_sort(records.begin(), records.end(),
                   [](const auto& a, const auto& b) { return le::load64(a.data()) < le::load64(b.data()); });
  for (u32 i = 0; i < count; ++i) std::memcpy(d.data() + kHeaderSize + kRecordSize * i, records[i].data(), kRecordSize);
}

kvOblOption_tag* recordAt(u32 i) { return reinterpret_cast<kvOblOption_tag*>(g_opt.data.data() + kHeaderSize + kRecordSize * i); }

// Whether `option` is one of the records held.
bool ours(const kvOblOption_tag* option) {
  if (!g_opt.have || !option) return false;
  const u8* p = reinterpret_cast<const u8*>(option);
  const u8* first = g_opt.data.data() + kHeaderSize;
  const u8* end = g_opt.data.data() + recordsEnd(g_opt.data);
  // The remainder test refuses pointers into the middle of a record.
  return p >= first && p < end && (p - first) % static_cast<std::ptrdiff_t>(kRecordSize) == 0;
}

int startLoad(const std::string& path) {
  Held h(g_opt.lock, g_opt.lockReady);
  if (g_opt.job.busy()) return -1;
  if (path.empty()) return KV_FILE_ERR_NOT_FOUND;
  scePrintf("option file [%s]\n", path.c_str());
  const int r = g_opt.job.startRead(path);
  // Only starts the read. The options already held stay usable until kvOrbilaneLoadOptionCheck
  // replaces them.
  if (r == 0) g_opt.running = Options::Job::load;
  return r;
}

std::string userOptionPath() {
  return g_opt.fileName.empty() ? platformPath(kUserHome, "option.bin") : g_opt.fileName;
}

// ---- Environment ---------------------------------------------------------------------------

constexpr int kEnvBuckets = 16;

struct Environment {
  kvLockObject_t lock{};
  bool lockReady = false;
  // Each name goes to the list chosen by the sum of its bytes. Names with the same letters, such
  // as "AB" and "BA", share a list (131 % 16 = 3), so a lookup still compares the full name.
  std::vector<std::pair<std::string, std::string>> buckets[kEnvBuckets];
  bool have = false;
  KvFileJob job;
};
Environment g_env;

void envLock() {
  // Environment calls set up their lock on first use, so no separate call has to come first.
  if (g_env.lockReady) return;
  kvInitLockObject(&g_env.lock);
  g_env.lockReady = true;
}

int bucketOf(const char* name) {
  u32 sum = 0;
  for (const char* p = name; *p; ++p) sum += static_cast<u8>(*p);
  return static_cast<int>(sum % kEnvBuckets);
}

bool isDigit(u8 c) { return c >= '0' && c <= '9'; }
bool isAlnum(u8 c) { return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The version line ("1", "1.0"; refused: a major number of 2 or more, a minor one other than
// 0), then name,value lines. False for a refused file.
bool parseEnvironment(const std::vector<u8>& d, std::vector<std::pair<std::string, std::string>>* buckets) {
  std::size_t p = 0;
  const std::size_t n = d.size();
  if (p >= n || !isDigit(d[p])) return false;
  u32 major = 0;
  for (; p < n && isDigit(d[p]); ++p) {
    major = major * 10 + (d[p] - '0');
    // Stopping at 2 also keeps a long run of digits from overflowing.
    if (major >= 2) return false;
  }
  if (p < n && d[p] != '\n' && d[p] != '\r') {
    ++p;  // the separator
    for (; p < n && isDigit(d[p]); ++p)
      if (d[p] != '0') return false;
  }
  while (p < n && d[p] != '\n') ++p;
  while (p < n) {
    while (p < n && d[p] < 0x20) ++p;  // line ends and other control characters
    const std::size_t name = p;
    while (p < n && isAlnum(d[p])) ++p;
    // A pair needs at least one letter or digit followed directly by a comma. Other lines are
    // skipped without failing the file.
    const bool pair = p > name && p < n && d[p] == ',';
    const std::size_t nameEnd = p;
    std::size_t value = pair ? ++p : p;
    while (p < n && d[p] != '\n') ++p;
    std::size_t valueEnd = p;
    // Drops the carriage return of a CR LF line end: "lang,ja" followed by CR LF gives the value
    // "ja".
    if (valueEnd > value && d[valueEnd - 1] == '\r') --valueEnd;
    if (!pair) continue;
    std::string key(d.begin() + static_cast<std::ptrdiff_t>(name), d.begin() + static_cast<std::ptrdiff_t>(nameEnd));
    // Repeated names are kept in file order, and a lookup finds the first.
    buckets[bucketOf(key.c_str())].emplace_back(
        std::move(key), std::string(d.begin() + static_cast<std::ptrdiff_t>(value), d.begin() + static_cast<std::ptrdiff_t>(valueEnd)));
  }
  return true;
}

int takeEnvironment(std::vector<u8>& bytes) {
  const int r = decipher(KV_DATA_KEY_ENVIRONMENT, bytes);
  if (r != 1) return r;
  // Parsed into local lists first, so a refused file leaves the current environment untouched.
  std::vector<std::pair<std::string, std::string>> buckets[kEnvBuckets];
  if (!parseEnvironment(bytes, buckets)) return KV_OBL_ERR_OPTION_DECIPHER;
  for (int i = 0; i < kEnvBuckets; ++i) g_env.buckets[i] = std::move(buckets[i]);
  g_env.have = true;
  return 1;
}

void dropEnvironment() {
  for (auto& b : g_env.buckets) b.clear();
  g_env.have = false;
}

}  // namespace

// ---- Options -------------------------------------------------------------------------------

void kvOrbilaneInitOption() {
  if (g_opt.lockReady) return;
  kvInitLockObject(&g_opt.lock);
  g_opt.lockReady = true;
}

void kvOrbilaneUnInitOption() {
  if (!g_opt.lockReady) return;
  // Only the lock goes away. Loaded options stay, and later calls run without locking until
  // kvOrbilaneInitOption is called again.
  kvUnInitLockObject(&g_opt.lock);
  g_opt.lockReady = false;
}

// Null or an empty path returns to the user's own file. The name applies to both loading and
// storing.
void kvOrbilaneSetOptionFileName(const char* path) { g_opt.fileName = path ? path : ""; }

int kvOrbilaneLoadOption() { return startLoad(userOptionPath()); }
// Only the load uses the default directory; a store afterwards still writes to the path from
// userOptionPath.
int kvOrbilaneLoadOptionDefault() { return startLoad(platformPath(kDefaultHome, "option.bin")); }

int kvOrbilaneLoadOptionCheck() {
  Held h(g_opt.lock, g_opt.lockReady);
  if (g_opt.running != Options::Job::load) return -1;
  const int r = g_opt.job.step();
  if (r == 0) return 0;
  // The job is over on success and on failure alike, so it is marked finished before the result is
  // looked at.
  g_opt.running = Options::Job::none;
  if (r < 0) return r;
  std::vector<u8> bytes = std::move(g_opt.job.bytes());
  const int d = decipher(KV_DATA_KEY_OPTION, bytes);
  if (d != 1) return d;
  if (!validOptions(bytes)) return KV_OBL_ERR_OPTION_DECIPHER;
  sortOptions(bytes);
  // From here on, record and text pointers obtained before the load are no longer valid.
  g_opt.data = std::move(bytes);
  g_opt.have = true;
  return 1;
}

int kvOrbilaneStoreOption() {
  Held h(g_opt.lock, g_opt.lockReady);
  if (g_opt.job.busy() || !g_opt.have) return -1;
  const std::string path = userOptionPath();
  if (path.empty()) return KV_FILE_ERR_NOT_FOUND;
  // Rounded up to whole 8-byte blocks plus one spare block: 20 bytes of options get a buffer of
  // 32.
  std::vector<u8> out((g_opt.data.size() + 7) / 8 * 8 + 8);
  const int n = kvOrbilaneEncipherData(KV_DATA_KEY_OPTION, g_opt.data.data(), out.data(), static_cast<int>(g_opt.data.size()));
  if (n < 0 || static_cast<std::size_t>(n) > out.size()) return KV_OBL_ERR_OPTION_DECIPHER;
  out.resize(static_cast<std::size_t>(n));
  scePrintf("write %d bytes \n", n);
  const int r = g_opt.job.startWrite(path, std::move(out));
  if (r == 0) g_opt.running = Options::Job::store;
  return r;
}

int kvOrbilaneStoreOptionCheck() {
  Held h(g_opt.lock, g_opt.lockReady);
  if (g_opt.running != Options::Job::store) return -1;
  const int r = g_opt.job.step();
  // Any result but 0 ends the store, so one more call returns -1 until a new store is started.
  if (r != 0) g_opt.running = Options::Job::none;
  return r;
}

void kvOrbilaneFinalizeOption() {}

// Binary search over the sorted records. The pointer leads into the held image, can be passed to
// kvOrbilaneSetOption, and lasts until the next successful load.
kvOblOption_tag* kvOrbilaneGetOption(const char* name) {
  Held h(g_opt.lock, g_opt.lockReady);
  if (!g_opt.have || !name) return nullptr;
  const u64 key = keyOf(name);
  u32 low = 0, high = recordCount(g_opt.data);
  while (low < high) {
    const u32 mid = low + (high - low) / 2;
    const u64 k = le::load64(recordAt(mid)->Name);
    if (k == key) return recordAt(mid);
    if (k < key) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return nullptr;
}

// Changes the image in memory only; kvOrbilaneStoreOption writes it out. A numeric value is read
// as four bytes, a string as zero-terminated text.
int kvOrbilaneSetOption(kvOblOption_tag* option, const void* value) {
  Held h(g_opt.lock, g_opt.lockReady);
  if (!ours(option) || !value) return 0;
  if (option->Type == 0) {
    s32 v;
    std::memcpy(&v, value, sizeof v);
    const s32 lo = option->Range[0], hi = option->Range[1];
    // A range of 0 to 0 means no limit. A value outside the range is refused, not clamped.
    if (!(lo == 0 && hi == 0) && (v < lo || v > hi)) return 0;
    option->Data = v;
    return 1;
  }
  if (option->Type != 1) return 0;
  // The offset is checked again here because the caller holds a writable pointer to the record.
  const s64 at = storageOf(g_opt.data, *option);
  if (at < 0) return 0;
  const char* text = static_cast<const char*>(value);
  const std::size_t most = static_cast<std::size_t>(option->Range[1]);
  const std::size_t length = strnlen(text, most + 1);
  const std::size_t kept = std::min(length, most);
  std::memcpy(g_opt.data.data() + at, text, kept);
  g_opt.data[static_cast<std::size_t>(at) + kept] = 0;
  // A text that is too long is stored shortened and still returns 0: with a limit of 4, "hello"
  // leaves "hell" behind.
  return length <= most ? 1 : 0;
}

int kvOrbilaneGetOptionVersion() { return g_opt.have ? le::load16(g_opt.data.data() + 4) : -1; }

const char* kvOrbilaneGetOptionText(const kvOblOption_tag* option, int which) {
  if (!ours(option)) return nullptr;
  s64 at = 0;
  // Help text exists for both option types; the other two texts are offered for string options
  // only.
  if (which == KV_OPTION_TEXT_HELP) {
    at = option->pHelpMessage;
  } else if (option->Type != 1) {
    return nullptr;
  } else if (which == KV_OPTION_TEXT_DATA) {
    at = storageOf(g_opt.data, *option);
    if (at < 0 || !terminatedAt(g_opt.data, at, static_cast<std::size_t>(option->Range[1]) + 1)) return nullptr;
  } else if (which == KV_OPTION_TEXT_DEFAULT) {
    at = option->Default;
  } else {
    return nullptr;
  }
  // Offset 0 stands for no text; it would point at the header.
  if (at == 0 || !terminatedAt(g_opt.data, at, g_opt.data.size())) return nullptr;
  return reinterpret_cast<const char*>(g_opt.data.data() + at);
}

// ---- Environment ---------------------------------------------------------------------------

int kvOrbilaneEnvVariableInit() {
  envLock();
  Held h(g_env.lock, true);
  if (g_env.job.busy()) return -1;
  const std::string path = platformPath(kDataUtf, "env.dat");
  if (path.empty()) return KV_FILE_ERR_NOT_FOUND;
  return g_env.job.startRead(path);
}

int kvOrbilaneEnvVariableInitChk() {
  envLock();
  Held h(g_env.lock, true);
  // Without a read in progress there is nothing to step, so a repeated call after the end returns
  // -1.
  if (!g_env.job.busy()) return -1;
  const int r = g_env.job.step();
  if (r <= 0) return r;
  std::vector<u8> bytes = std::move(g_env.job.bytes());
  return takeEnvironment(bytes);
}

int kvOrbilaneEnvVariableInitEx(const void* image, int size) {
  envLock();
  Held h(g_env.lock, true);
  if (!image || size < 0) return -1;
  // Works on a copy because deciphering overwrites its input.
  std::vector<u8> bytes(static_cast<const u8*>(image), static_cast<const u8*>(image) + size);
  return takeEnvironment(bytes);
}

void kvOrbilaneEnvVariableUnInit() {
  envLock();
  Held h(g_env.lock, true);
  // The running read is stopped first, so it cannot deliver an environment after the lists are
  // emptied.
  g_env.job.abort();
  dropEnvironment();
}

void kvOrbilaneEnvVariableUnInitEx() { kvOrbilaneEnvVariableUnInit(); }

int kvOrbilaneGetEnvVariableChk(const char* name, kvOblEnvWork*, char* value, int size) {
  if (!name || !g_env.have) return -1;
  Held h(g_env.lock, g_env.lockReady);
  for (const auto& [key, text] : g_env.buckets[bucketOf(name)]) {
    if (key != name) continue;
    // With a null buffer or no room the call only tells whether the name exists. Longer text is
    // cut to fit: size 4 turns "hello" into "hel".
    if (value && size > 0) {
      const std::size_t n = std::min(strnlen(text.c_str(), text.size()), static_cast<std::size_t>(size - 1));
      std::memcpy(value, text.data(), n);
      value[n] = 0;
    }
    return 1;
  }
  return -1;
}

int kvOrbilaneGetEnvVariable(kvOblEnvWork* work) {
  // Does no lookup; kvOrbilaneGetEnvVariableChk does that directly and ignores its work argument.
  if (work) std::memset(work, 0, sizeof *work);
  return 0;
}

// ---- User ids and icons --------------------------------------------------------------------

void kvOrbilaneGetFriendId2Ascii(char* text, u64 id) {
  if (!text) return;
  text[0] = 0;
  if (id > kvOblFriendIdMax) return;
  char digits[15];
  for (int i = 13; i >= 0; --i, id /= 10) digits[i] = static_cast<char>('0' + id % 10);
  char* o = text;
  for (int i = digits[0] == '0' ? 1 : 0; i < 3; ++i) *o++ = digits[i];
  *o++ = '-';
  int rest = 3;
  while (rest < 13 && digits[rest] == '0') ++rest;
  for (; rest < 14; ++rest) *o++ = digits[rest];
  *o = 0;
}

// The digits before the "-" are the id's first three, those after it the other eleven (the
// text drops their leading zeros, so reading every digit as one number would turn "01-5",
// the id 100000000005, into 15). A text without "-" is one number.
u64 kvOrbilaneGetAscii2FriendId(const char* text) {
  u64 high = 0, v = 0;
  bool split = false;
  for (const char* p = text; p && *p; ++p) {
    if (*p == '-' && !split) {
      split = true;
      high = v;
      v = 0;
    } else if (*p >= '0' && *p <= '9') {
      // Characters other than digits are skipped, further dashes included. "12-34" gives 12 *
      // 100000000000 + 34, and a null text gives 0.
      v = v * 10 + static_cast<u64>(*p - '0');
    }
  }
  return split ? high * 100000000000ull + v : v;
}

// Icons are packed into sheets, eight per file for kind 0 and four for kinds 1 and 2. The result
// is the place within the sheet: icon 19 of kind 0 is place 3 in "hnf002.png", and of kind 2 place
// 3 in "cicn_s004.png".
int kvOrbilaneGetIconFileName(char* buffer, int size, int kind, int icon) {
  switch (kind) {
    case 0:
      kvSprintf(buffer, size, "hnf%03d.png", icon / 8);
      return icon % 8;
    case 1:
    case 2:
      kvSprintf(buffer, size, kind == 1 ? "cicn_l%03d.png" : "cicn_s%03d.png", icon / 4);
      return icon % 4;
    default:
      return -1;
  }
}

int kvOrbilaneGetIconFileNameEx(char* buffer, int size, int kind, int icon) {
  // Emptied first, so that a failure leaves an empty name in the buffer.
  if (buffer && size > 0) buffer[0] = 0;
  char name[32];
  const int index = kind >= 0 && kind < 3 ? kvOrbilaneGetIconFileName(name, sizeof name, kind, icon) : -1;
  const std::string dir = platformPath(kIcons, "");
  if (index < 0 || dir.empty()) return -1;
  kvSprintf(buffer, size, "%s%s%s", dir.c_str(), kind == 0 ? "download/" : "", name);
  return index;
}

void kvOrbilaneOptionReset() {
  // Forgets without closing anything: the files belonged to a console that is gone.
  g_opt = Options{};
  g_env.job = KvFileJob{};
  for (auto& b : g_env.buckets) b.clear();
  g_env.have = false;
  g_env.lockReady = false;
  g_env.lock = kvLockObject_t{};
}
