/*
 * Backs the fuzz targets with input slicing, a console run per input, heap checks and a scratch
 * directory for console files. A target cuts its bytes up with Input, then passes a callback to
 * runOnEe, which builds a kernel, sets up the heaps inside it, runs the callback and checks the
 * heaps again. The heap heads are globals that mean something only during such a run, so the heap
 * helpers belong inside the callback. The file helpers share one lazily made root, and a violated
 * check ends the process through fail.
 */
#include "tests/fuzz/fuzz.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "console/ee/ee.h"
#include "console/io/io.h"
#include "main/core/core.h"

namespace fuzz {

void fail(const char* format, ...) {
  std::fputs("fuzz check failed: ", stderr);
  va_list ap;
  va_start(ap, format);
  std::vfprintf(stderr, format, ap);
  va_end(ap);
  std::fputc('\n', stderr);
  // abort runs no atexit handlers, so after a failed check removeRoot is skipped and the temporary
  // directory stays on disk.
  std::abort();
}

// ---- Input -----------------------------------------------------------------------------

u8 Input::byte() {
  if (!n_) return 0;
  --n_;
  return *p_++;
}

u16 Input::u16le() {
  // Read in its own statement because the operands of | have no fixed evaluation order. Bytes 34
  // 12 give 0x1234; a lone last byte 34 gives 0x0034.
  const u16 lo = byte();
  return static_cast<u16>(lo | byte() << 8);
}

u32 Input::u32le() {
  const u32 lo = u16le();
  return lo | u32{u16le()} << 16;
}

std::span<const u8> Input::bytes(std::size_t n) {
  if (n > n_) n = n_;
  std::span<const u8> out(p_, n);
  p_ += n;
  n_ -= n;
  return out;
}

std::span<const u8> Input::until(u8 separator) {
  // An empty input skips memchr, since p_ may then be null.
  const void* hit = n_ ? std::memchr(p_, separator, n_) : nullptr;
  if (!hit) return rest();
  const std::size_t n = static_cast<std::size_t>(static_cast<const u8*>(hit) - p_);
  std::span<const u8> out = bytes(n);
  // Consumes the separator itself, so the next call starts behind it.
  byte();
  return out;
}

// Adjacent separators yield an empty piece: with separator 0, the bytes 'a' 0 0 'b' give "a", ""
// and "b". Empty data gives no pieces.
std::vector<std::span<const u8>> split(std::span<const u8> data, u8 separator) {
  std::vector<std::span<const u8>> out;
  Input in(data.data(), data.size());
  while (!in.empty()) out.push_back(in.until(separator));
  return out;
}

// ---- The console and its heaps ---------------------------------------------------------

namespace {

void quiet(const char*) {}

struct Body {
  const std::function<void()>* f;
  bool heaps;
  // Set only once entry has got through its last check, which lets runOnEe tell a finished run
  // from one the kernel stopped.
  bool done = false;
};

// Fresh main memory is zero, which hides reads of memory nobody wrote (a host pointer or a
// flag read from it stays null or false). The ends of each heap's free space, where blocks are
// carved first, start as 0xA5 instead, as leftovers of earlier use would.
void scribble(QeMcbHeader* head) {
  constexpr u32 kSpan = 256u << 10;
  if (!head || head->owner()) return;
  u8* body = static_cast<u8*>(head->body());
  const u32 size = head->GetSize();
  // Up to 512 KiB the two 256 KiB spans would meet or overlap, so the whole body is filled.
  if (size <= 2 * kSpan) {
    std::memset(body, 0xA5, size);
    return;
  }
  std::memset(body, 0xA5, kSpan);
  std::memset(body + size - kSpan, 0xA5, kSpan);
}

void entry(void* p) {
  auto* b = static_cast<Body*>(p);
  if (b->heaps) {
    QeInitHeaps();
    scribble(QeDataMcb::head);
    scribble(QeElemMcb::head);
    // Confirms that the fill stayed inside the block bodies, before the input can be blamed for
    // damage.
    checkHeaps("after setting up the heaps");
  }
  (*b->f)();
  if (b->heaps) checkHeaps("after the input");
  b->done = true;
}

void checkHeap(QeMcbHeader* head, const char* which, const char* where) {
  if (QeCheckHeap(head) <= 0) fail("the %s heap is damaged %s", which, where);
}

}  // namespace

void runOnEe(const std::function<void()>& body, bool heaps, u64 fields,
             const std::function<std::shared_ptr<void>()>& beside) {
  QeSetMessageHook(quiet);
  QeSetAlertHook(quiet);
  ee::KernelConfig cfg;
  cfg.fieldLimit = fields;
  cfg.mainPriority = 2;  // the game's main thread
  Body b{&body, heaps};
  ee::RunResult r;
  {
    ee::Kernel kernel(cfg);
    std::shared_ptr<void> companions = beside ? beside() : nullptr;
    r = kernel.run(entry, &b);
    // Must come before the closing brace, where the kernel is destroyed.
    companions.reset();
  }
  // The heaps lay in the main memory of the kernel that has just gone; cleared heads keep later
  // code from walking stale pointers.
  QeDataMcb::head = QeDataMcb::tail = nullptr;
  QeElemMcb::head = QeElemMcb::tail = nullptr;
  if (!b.done) fail("the input's run ended before it did (reason %d after %llu fields)", static_cast<int>(r.reason),
                    static_cast<unsigned long long>(r.fields));
}

void checkHeaps(const char* where) {
  checkHeap(QeDataMcb::head, "data", where);
  checkHeap(QeElemMcb::head, "element", where);
  if (QeElemMcb::LastFree() && !QeIsBlockOf(QeElemMcb::head, QeElemMcb::LastFree()))
    fail("the element heap's last-free hint names no block %s", where);
  if (QeElemMcb::BookMark() && !QeIsBlockOf(QeElemMcb::head, QeElemMcb::BookMark()))
    fail("the element heap's bookmark names no block %s", where);
}

QeResourceFile* openImage(std::span<const u8> image) {
  const u32 size = static_cast<u32>(image.size());
  void* buf = QeGetMem(size ? size : 16, MEM_UPPER);
  if (!buf) return nullptr;
  if (size) std::memcpy(buf, image.data(), size);
  QeResourceFile* root = OpenResource(buf, size, 0, nullptr, nullptr);
  QeFreeMem(buf);
  return root;
}

int usedBlocks() {
  int n = 0;
  for (QeMcbHeader* head : {QeDataMcb::head, QeElemMcb::head}) {
    // The block without a successor is the end marker, so the loop stops before counting it.
    for (QeMcbHeader* b = head; b && b->next(); b = b->next()) n += b->owner() ? 1 : 0;
  }
  return n;
}

bool insideBlock(const void* p, std::size_t n) {
  const u8* a = static_cast<const u8*>(p);
  for (QeMcbHeader* head : {QeDataMcb::head, QeElemMcb::head}) {
    for (QeMcbHeader* b = head; b && b->next(); b = b->next()) {
      const u8* body = static_cast<const u8*>(b->body());
      if (a < body || a >= body + b->GetSize()) continue;
      // The range must fit in what remains of this block: in a 64-byte body, offset 48 with n = 16
      // passes and n = 17 does not. A free block gives false.
      return b->owner() && n <= static_cast<std::size_t>(body + b->GetSize() - a);
    }
  }
  return false;
}

// ---- Console root ----------------------------------------------------------------------

namespace {

std::string g_base;  // the temporary directory; the console root is its "root"
std::string g_root;

void removeRoot() {
  std::error_code ec;
  if (!g_base.empty()) std::filesystem::remove_all(g_base, ec);
}

}  // namespace

const std::string& consoleRoot() {
  if (g_root.empty()) {
    // In memory when the host offers it: every input rewrites its files, and a disk-backed
    // directory spends most of the run waiting for the disk.
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = dir + "/tzvm-fuzz-XXXXXX";
    // mkdtemp replaces the X characters in place, so tmpl holds the real path afterwards.
    if (!::mkdtemp(tmpl.data())) fail("cannot make a temporary directory");
    g_base = tmpl;
    g_root = g_base + "/root";
    std::atexit(removeRoot);
    // g_root must already be set here, because freshConsoleRoot calls back into consoleRoot and
    // would otherwise recurse without end.
    freshConsoleRoot();
  }
  return g_root;
}

void freshConsoleRoot() {
  const std::string& root = consoleRoot();
  std::error_code ec;
  std::filesystem::create_directory(root, ec);
  // Removes only the entries, so the root directory itself and its path stay the same between
  // inputs.
  for (const auto& e : std::filesystem::directory_iterator(root, ec)) std::filesystem::remove_all(e.path(), ec);
  for (const char* d : {"cdrom0", "host0", "mc0", "hdd0"}) std::filesystem::create_directory(root + "/" + d, ec);
  console::io::reset();
  console::io::setRoot(root);
}

void writeFile(const std::string& relative, std::span<const u8> bytes) {
  std::filesystem::path p = consoleRoot() + "/" + relative;
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("cannot write %s", p.c_str());
}

void writeFile(const std::string& relative, std::string_view text) {
  writeFile(relative, std::span<const u8>(reinterpret_cast<const u8*>(text.data()), text.size()));
}

}  // namespace fuzz
