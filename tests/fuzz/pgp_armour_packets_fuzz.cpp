// The mail library's OpenPGP reader (main/platform/mail/pgp_*.cpp) on arbitrary bytes: as an
// armour (first byte 0 mod 4) or as raw packets (1 mod 4), read with a key block, every
// signature read then checked with every key read, and everything destroyed: both allocators,
// the armour's and the numbers', must be back to no block taken. Bit 1 of the first byte: the
// rest is a key id and a deciphered key list, looked up (an entry found lies inside the list
// and carries the id).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "main/platform/inet/inet.h"
#include "main/platform/mail/mail.h"
#include "main/platform/mail/pgp.h"
#include "tests/fuzz/fuzz.h"

namespace {

int numbersTaken = 0;
void* numberAlloc(std::size_t n) {
  ++numbersTaken;
  return std::malloc(n);
}
void numberFree(void* p) {
  --numbersTaken;
  std::free(p);
}
void* numberRealloc(void* p, std::size_t n) { return std::realloc(p, n); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  if (data[0] & 2) {
    if (size < 9) return 0;
    std::vector<u8> list(data + 9, data + size);  // exactly the list
    const int n = static_cast<int>(list.size());
    const u8* e = kvPGPFindKeyListEntry(list.data(), n, data + 1);
    if (e && (e < list.data() || e + kvPGPKeyListEntry > list.data() + n)) fuzz::fail("an entry outside the list");
    if (e && std::memcmp(e, data + 1, 8) != 0) fuzz::fail("an entry of another key id");
    return 0;
  }
  kvDECAASetAllocator(std::malloc, std::free, std::realloc);
  kvMPISetAllocator(numberAlloc, numberFree, numberRealloc);
  kvPGPContext context{};
  kvPGPKeyBlock keys{};
  context.keyBlock = &keys;
  if (data[0] & 1) {
    context.data = static_cast<u8*>(kvDECAAAllocMemory(size - 1 ? size - 1 : 1));
    std::memcpy(context.data, data + 1, size - 1);
    context.dataLength = static_cast<s32>(size - 1);
    kvPGPExtractPacket(&context);
    kvPGPDecodePacket(&context);
  } else {
    // Exactly the text: the sanitizer sees a read past it.
    std::vector<char> text(data + 1, data + size);
    const int r = kvDECAADecodeAA(&context, text.data(), static_cast<int>(text.size()));
    if (r != 0 && (context.data || kvDECAABlocksTaken() != 0))
      fuzz::fail("a refused armour kept %d blocks", kvDECAABlocksTaken());
  }
  // Packets lie inside the data, in order.
  const u8* at = context.data;
  for (const kvPGPPacket* p = context.firstPacket; p; p = p->next) {
    if (p->start != at || p->body != at + p->headerLength) fuzz::fail("a packet out of place");
    at += p->headerLength + p->bodyLength;
    if (at > context.data + context.dataLength) fuzz::fail("a packet past the data");
  }
  u8 digest[48] = {0x01, 0x18};
  for (int i = 2; i < 48; ++i) digest[i] = static_cast<u8>(i * 7);
  for (const kvPGPSignature* s = context.signatures; s; s = s->next) {
    for (const kvPGPKey& k : keys.key) {
      kvPGPVerifyRSAsignature2(digest, &k, &s->number[0]);
      digest[0] = 0;
      digest[1] = 0xA0;
      kvPGPVerifyDSAsignature2(digest, &k, s);
      kvPGPVerifyDSAsignature(s, &k, data, static_cast<int>(size));
      digest[0] = 0x01;
      digest[1] = 0x18;
    }
  }
  kvPGPDestroyPGPContext(&context);
  if (kvDECAABlocksTaken() != 0) fuzz::fail("%d armour blocks left", kvDECAABlocksTaken());
  if (numbersTaken != 0) fuzz::fail("%d numbers left", numbersTaken);
  kvMPISetAllocator(nullptr, nullptr, nullptr);
  kvDECAASetAllocator(nullptr, nullptr, nullptr);
  return 0;
}
