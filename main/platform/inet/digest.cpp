// Digests and big numbers, over the console's crypto library; the number values live in memory
// from the library's allocator (kvMPISetAllocator; until it is called, the platform
// connection's).
#include <cstring>

#include "console/crypto/crypto.h"
#include "main/platform/inet/inet.h"
#include "main/platform/inet/inet_internal.h"

namespace {

// Puts C-style functions over the crypto library's digests and big-number arithmetic. An
// arithmetic function copies its operands into temporary word lists, computes there and writes the
// result back through store(), which checks the capacity. A number therefore needs storage from
// kvMPIMakeNumber before it can take a value. The allocator tables are shared by all numbers, so
// the table in force when a number is destroyed must be able to release what it was given when
// made.
struct Allocators {
  kvOblAllocFunc allocate = nullptr;
  kvOblFreeFunc release = nullptr;
  kvOblReallocFunc reallocate = nullptr;
};
Allocators g_mpi, g_default;

// The table is chosen as a whole by its allocate entry: with a null allocate in g_mpi, release
// comes from g_default too.
const Allocators& mpiAllocators() { return g_mpi.allocate ? g_mpi : g_default; }

// Copies the full capacity, high zero words included; a number without storage gives an empty
// list.
console::crypto::Words words(const kvMPINumber* n) {
  console::crypto::Words w;
  if (!n || !n->pValue) return w;
  w.assign(n->pValue, n->pValue + n->ByteCapacity / 4);
  return w;
}

// Stores a value; -1 when it does not fit the number's capacity.
int store(kvMPINumber* n, const console::crypto::Words& w) {
  if (!n || !n->pValue) return -1;
  // High zero words do not count: 17 words with a zero on top still fit a 64-byte number. A
  // refused value leaves the old one untouched.
  std::size_t used = w.size();
  while (used && w[used - 1] == 0) --used;
  if (used * 4 > n->ByteCapacity) return -1;
  // words() reads the whole capacity, so stale high words would become part of the new value.
  std::memset(n->pValue, 0, n->ByteCapacity / 4 * 4);
  if (used) std::memcpy(n->pValue, w.data(), used * 4);
  n->BitLength = console::crypto::bitLength(w);
  return 0;
}

}  // namespace

void kvMd5Init(kvMd5Context* c) { console::crypto::md5Init(c->State); }
void kvMd5Update(kvMd5Context* c, const void* data, int length) {
  // A negative length would turn into a huge size in the cast.
  if (length > 0) console::crypto::md5Update(c->State, data, static_cast<std::size_t>(length));
}
void kvMd5Final(u8* digest, kvMd5Context* c) { console::crypto::md5Final(c->State, digest); }
void kvSHA1Init(kvSHA1Context* c) { console::crypto::sha1Init(c->State); }
void kvSHA1Update(kvSHA1Context* c, const void* data, int length) {
  if (length > 0) console::crypto::sha1Update(c->State, data, static_cast<std::size_t>(length));
}
void kvSHA1Final(u8* digest, kvSHA1Context* c) { console::crypto::sha1Final(c->State, digest); }

void kvMPISetAllocator(kvOblAllocFunc allocate, kvOblFreeFunc release, kvOblReallocFunc reallocate) {
  g_mpi = Allocators{allocate, release, reallocate};
}

int kvMPIMakeNumber(kvMPINumber* number, int bits) {
  if (!number || bits < 0) return -2000;
  // Rounds down to a multiple of 64 and takes half as many bytes: 1024 gives 512 bytes, 100 gives
  // 32. Below 64 the size is 0 and the call fails.
  const u32 bytes = static_cast<u32>(bits & ~63) / 2;
  const Allocators& a = mpiAllocators();
  void* p = bytes && a.allocate ? a.allocate(bytes) : nullptr;
  if (!p) return -2000;
  std::memset(p, 0, bytes);
  number->pValue = static_cast<u32*>(p);
  number->ByteCapacity = bytes;
  number->BitCapacity = bytes * 8;
  number->BitLength = 0;
  return 0;
}

int kvMPISetNumber(kvMPINumber* number, const u32* w, int count) {
  if (!number || count < 0 || (count > 0 && !w)) return -1;
  return store(number, console::crypto::Words(w, w + count));
}

int kvMPIDestoryNumber(kvMPINumber* number) {
  if (!number || !number->pValue) return -2001;
  const Allocators& a = mpiAllocators();
  if (a.release) a.release(number->pValue);
  // Clearing the pointer makes a second call return -2001 instead of releasing twice.
  number->pValue = nullptr;
  number->ByteCapacity = number->BitCapacity = number->BitLength = 0;
  return 0;
}

int kvMPIZeroClear(kvMPINumber* number) { return store(number, {}); }

int kvMPICopy(kvMPINumber* destination, const kvMPINumber* source) { return store(destination, words(source)); }

int kvMPIMult(kvMPINumber* a, const kvMPINumber* b) {
  if (!a || !b || !a->pValue || !b->pValue) return -1;
  // The product replaces a. Both operands are copied first, so a and b may be the same number.
  return store(a, console::crypto::multiply(words(a), words(b)));
}

int kvMPIDiv(const kvMPINumber* a, const kvMPINumber* m, kvMPINumber* quotient, kvMPINumber* remainder) {
  console::crypto::Words q, r;
  if (!a || !m || !console::crypto::divide(words(a), words(m), &q, &r)) return -1;
  // Either output may be null. The quotient is stored first, so it is already written if the
  // remainder does not fit.
  if (quotient && store(quotient, q) < 0) return -1;
  if (remainder && store(remainder, r) < 0) return -1;
  return 0;
}

int kvMPIIsBigger(const kvMPINumber* a, const kvMPINumber* b) { return console::crypto::compare(words(a), words(b)); }

int kvMPIExtendedEucleidesAlg(const kvMPINumber* a, const kvMPINumber* m, kvMPINumber* inverse) {
  console::crypto::Words r;
  if (!a || !m || !console::crypto::modInverse(words(a), words(m), &r)) return -1;
  return store(inverse, r);
}

int kvMPIlimitedmontgomeryexp(const kvMPINumber* base, const kvMPINumber* exponent, const kvMPINumber* modulus,
                              kvMPINumber* result) {
  console::crypto::Words r;
  if (!base || !exponent || !modulus || !console::crypto::modExp(words(base), words(exponent), words(modulus), &r))
    return -1;
  return store(result, r);
}

void kvinet::setDefaultAllocator(kvOblAllocFunc allocate, kvOblFreeFunc release, kvOblReallocFunc reallocate) {
  g_default = Allocators{allocate, release, reallocate};
}

void kvinet::resetDigests() {
  g_mpi = Allocators{};
  g_default = Allocators{};
}
