// The ASCII armour's allocator (three pointers the mail library's set-up binds to the MIME
// memory pool, and the count of the blocks still taken through them) and its CRC-24.
#include "console/ee/ee.h"
#include "main/platform/mail/mail.h"

s32 counter = 0;

namespace {
kvMailAllocFunc aamalloc = nullptr;
kvMailFreeFunc aafree = nullptr;
kvMailReallocFunc aarealloc = nullptr;
}  // namespace

void kvDECAASetAllocator(kvMailAllocFunc allocate, kvMailFreeFunc release, kvMailReallocFunc reallocate) {
  aamalloc = allocate;
  aafree = release;
  aarealloc = reallocate;
}

void* kvDECAAAllocMemory(std::size_t size) {
  void* p = aamalloc ? aamalloc(size) : nullptr;
  if (p) ++counter;
  return p;
}

void kvDECAAFreeMemory(void* p) {
  if (!p || !aafree) return;
  aafree(p);
  --counter;
}

void* kvDECAAReAllocMemory(void* p, std::size_t size) { return aarealloc ? aarealloc(p, size) : nullptr; }

void printaacounter() { scePrintf("aacounter %d\n", counter); }

int kvDECAABlocksTaken() { return counter; }

void kvDECAAForget() {
  aamalloc = nullptr;
  aafree = nullptr;
  aarealloc = nullptr;
  counter = 0;
}

u32 kvDECAACRC24CheckSum(const void* bytes, int length) {
  const u8* p = static_cast<const u8*>(bytes);
  u32 crc = 0xB704CEu;
  for (int i = 0; p && i < length; ++i) {
    crc ^= static_cast<u32>(p[i]) << 16;
    for (int b = 0; b < 8; ++b) {
      crc <<= 1;
      if (crc & 0x1000000u) crc ^= 0x1864CFBu;
    }
  }
  return crc & 0xFFFFFFu;
}
