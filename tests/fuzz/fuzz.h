// What every fuzz target shares: a reader that turns the fuzzer's bytes into the pieces a
// target feeds its parser, runs on a fresh stepped console (kernel, main memory, the game's
// heaps), the heaps' consistency check after each input, and a console root of host
// directories for the targets that read files. See docs/fuzzing.md.
//
// A failed check calls fuzz::fail, which prints the reason and aborts: libFuzzer then saves
// the input as a crash, and the replay program fails its test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/ee/types.h"

class QeResourceFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fuzz {

[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Takes the input apart front to back; past the end every read gives zeros or nothing.
class Input {
 public:
  Input(const u8* data, std::size_t size) : p_(data), n_(size) {}
  bool empty() const { return n_ == 0; }
  std::size_t left() const { return n_; }
  u8 byte();
  u16 u16le();
  u32 u32le();
  // The next n bytes (fewer at the end).
  std::span<const u8> bytes(std::size_t n);
  // Bytes up to the next separator (which is dropped), or the rest.
  std::span<const u8> until(u8 separator);
  std::span<const u8> rest() { return bytes(n_); }
  std::string text(std::span<const u8> b) const { return std::string(b.begin(), b.end()); }
  // The rest as a C text in a host buffer of its exact size and a terminator, so that the
  // sanitizer sees every read past it (the text ends at its first zero byte).
  std::vector<char> restText() {
    const auto r = rest();
    std::vector<char> t(r.begin(), r.end());
    t.push_back(0);
    return t;
  }

 private:
  const u8* p_;
  std::size_t n_;
};

// Splits bytes at every separator (a trailing separator ends the last piece).
std::vector<std::span<const u8>> split(std::span<const u8> data, u8 separator);

// Runs body as the main EE thread of a new stepped console; with heaps, the game's heaps are
// set up first at the console's layout and checked when body returns. The core's messages
// are dropped. Fails when the run ends any other way than body returning (a thread left
// waiting for good, or more than `fields` video fields). `beside` makes what must live with
// the kernel (an I/O processor): called once the kernel exists, released before it goes.
void runOnEe(const std::function<void()>& body, bool heaps = true, u64 fields = 3000,
             const std::function<std::shared_ptr<void>()>& beside = {});

// Walks both heaps from head to end marker (links both ways, alignment, no two free blocks
// side by side, the end marker) and the element heap's hints; fails naming `where`.
void checkHeaps(const char* where);
// Blocks in use in both heaps (to see that an input's memory all came back).
int usedBlocks();
// Writes `bytes` into a unit's data memory from quadword `qw` on, wrapping at its end as the
// unit's addresses do.
inline void placeWrapped(std::span<u8> mem, u32 qw, std::span<const u8> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) mem[(std::size_t{qw} * 16 + i) % mem.size()] = bytes[i];
}

// Opens `image` as a loader does, from a copy in the data heap that is freed once the file is
// open; null when the image is refused or the heap has no room for the copy.
QeResourceFile* openImage(std::span<const u8> image);
// Whether [p, p + n) lies in the body of one taken block of either heap (for what a parser
// hands out from main memory, where the host's sanitizer sees nothing).
bool insideBlock(const void* p, std::size_t n);

// A console root: "root" in a temporary directory made on first use and removed at exit
// (so that the directory above the root is ours too); the console's file devices are set
// to it. freshConsoleRoot() empties it and makes the device directories again (cdrom0,
// host0, mc0, hdd0).
const std::string& consoleRoot();
void freshConsoleRoot();
// Writes a host file below the root, making its directories.
void writeFile(const std::string& relative, std::span<const u8> bytes);
void writeFile(const std::string& relative, std::string_view text);

}  // namespace fuzz
