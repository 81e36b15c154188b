// Main memory and the scratchpad, and the translation between EE addresses and host
// pointers. Main memory is one anonymous mapping (zero on first touch), owned by the kernel.
#include "console/ee/memory.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace console::ee {

namespace {
Memory* g_memory = nullptr;

// Segment bases under which the same physical main memory is seen: cached (kuseg and
// kseg0), uncached (kseg1 and the 0x20000000 view) and uncached-accelerated.
u32 physical(u32 a) {
  switch (a >> 28) {
    case 0x0: case 0x1:
      return a;
    case 0x2: case 0x3:  // uncached, uncached-accelerated
    case 0x8: case 0x9:  // kseg0
    case 0xA: case 0xB:  // kseg1
      return a & 0x0FFFFFFFu;
    default:
      return kBadAddress;
  }
}
}  // namespace

Memory::Memory(u32 size) : size_(size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    std::fprintf(stderr, "ee: cannot map %u bytes of main memory\n", size);
    std::abort();
  }
  base_ = static_cast<u8*>(p);
  std::memset(scratch_, 0, sizeof scratch_);
  previous_ = g_memory;
  g_memory = this;
}

Memory::~Memory() {
  g_memory = previous_;
  munmap(base_, size_);
}

Memory* Memory::current() { return g_memory; }

u8* resolve(u32 a, std::size_t bytes) {
  Memory* m = g_memory;
  if (!m || a == 0) return nullptr;
  if ((a & 0xF0000000u) == kScratchpadBase) {
    u32 off = a - kScratchpadBase;
    if (off >= kScratchpadSize || bytes > kScratchpadSize - off) return nullptr;
    return m->scratch() + off;
  }
  u32 phys = physical(a);
  if (phys == kBadAddress || phys >= m->size() || bytes > m->size() - phys) return nullptr;
  return m->base() + phys;
}

u32 addr(const void* p) {
  if (!p) return 0;
  Memory* m = g_memory;
  if (!m) return kBadAddress;
  auto* b = static_cast<const u8*>(p);
  if (b >= m->base() && b < m->base() + m->size()) return static_cast<u32>(b - m->base());
  if (b >= m->scratch() && b < m->scratch() + kScratchpadSize)
    return kScratchpadBase + static_cast<u32>(b - m->scratch());
  return kBadAddress;
}

u8* mainMemory() { return g_memory ? g_memory->base() : nullptr; }
u32 mainMemorySize() { return g_memory ? g_memory->size() : 0; }
u8* scratchpad() { return g_memory ? g_memory->scratch() : nullptr; }

}  // namespace console::ee
