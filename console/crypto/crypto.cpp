// The low-level digest interfaces keep their whole state in a plain record that is copied in
// and out of the caller's bytes, which is what the console's contexts need.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "console/crypto/crypto.h"

#include <openssl/bn.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <cstring>
#include <memory>

namespace console::crypto {

// Wraps libcrypto's MD5, SHA-1 and big-number functions behind plain bytes and word vectors. A
// digest call copies the context out of the caller's bytes, runs one step and copies it back, so
// init must come before update and final. An arithmetic call converts its inputs with toBn,
// computes, and returns through toWords. These asserts stop the build if a context outgrows the
// state bytes.
static_assert(sizeof(MD5_CTX) <= kDigestStateSize);
static_assert(sizeof(SHA_CTX) <= kDigestStateSize);

namespace {

// Works on a local copy because the caller's bytes need not be aligned for Ctx.
template <class Ctx, class F>
void withState(u8* state, F f) {
  Ctx c;
  std::memcpy(&c, state, sizeof c);
  f(c);
  std::memcpy(state, &c, sizeof c);
}

struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
struct CtxFree {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};

// Splits words low byte first whatever the host's byte order: 0x04030201 becomes 01 02 03 04.
Bn toBn(const Words& w) {
  std::vector<u8> le(w.size() * 4);
  for (std::size_t i = 0; i < w.size(); ++i)
    for (int b = 0; b < 4; ++b) le[4 * i + b] = static_cast<u8>(w[i] >> (8 * b));
  return Bn(BN_lebin2bn(le.data(), static_cast<int>(le.size()), nullptr));
}

Words toWords(const BIGNUM* b) {
  int n = BN_num_bytes(b);
  // Rounds up to whole words: 5 bytes take 8, so two words. Zero gives an empty vector, and
  // leading zero words of an input do not come back.
  std::vector<u8> le(static_cast<std::size_t>((n + 3) / 4 * 4), 0);
  if (n) BN_bn2lebinpad(b, le.data(), static_cast<int>(le.size()));
  Words w(le.size() / 4);
  for (std::size_t i = 0; i < w.size(); ++i)
    w[i] = static_cast<u32>(le[4 * i]) | static_cast<u32>(le[4 * i + 1]) << 8 |
           static_cast<u32>(le[4 * i + 2]) << 16 | static_cast<u32>(le[4 * i + 3]) << 24;
  return w;
}

}  // namespace

void md5Init(u8* state) {
  std::memset(state, 0, kDigestStateSize);
  withState<MD5_CTX>(state, [](MD5_CTX& c) { MD5_Init(&c); });
}
void md5Update(u8* state, const void* data, std::size_t size) {
  withState<MD5_CTX>(state, [&](MD5_CTX& c) { MD5_Update(&c, data, size); });
}
void md5Final(u8* state, u8 digest[16]) {
  withState<MD5_CTX>(state, [&](MD5_CTX& c) { MD5_Final(digest, &c); });
}
void sha1Init(u8* state) {
  std::memset(state, 0, kDigestStateSize);
  withState<SHA_CTX>(state, [](SHA_CTX& c) { SHA1_Init(&c); });
}
void sha1Update(u8* state, const void* data, std::size_t size) {
  withState<SHA_CTX>(state, [&](SHA_CTX& c) { SHA1_Update(&c, data, size); });
}
void sha1Final(u8* state, u8 digest[20]) {
  withState<SHA_CTX>(state, [&](SHA_CTX& c) { SHA1_Final(digest, &c); });
}

int compare(const Words& a, const Words& b) {
  Bn x = toBn(a), y = toBn(b);
  int r = BN_cmp(x.get(), y.get());
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

Words multiply(const Words& a, const Words& b) {
  Bn x = toBn(a), y = toBn(b), r(BN_new());
  std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
  BN_mul(r.get(), x.get(), y.get(), ctx.get());
  return toWords(r.get());
}

// 7 by 2 gives 3 and remainder 1. Inputs are converted before outputs are written, so an output
// may be the same vector as a or m. Either output may be null.
bool divide(const Words& a, const Words& m, Words* quotient, Words* remainder) {
  Bn x = toBn(a), y = toBn(m), q(BN_new()), r(BN_new());
  if (BN_is_zero(y.get())) return false;
  std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
  if (!BN_div(q.get(), r.get(), x.get(), y.get(), ctx.get())) return false;
  if (quotient) *quotient = toWords(q.get());
  if (remainder) *remainder = toWords(r.get());
  return true;
}

// Fails when a and m share a factor. 3 modulo 7 gives 5, since 15 = 2 * 7 + 1.
bool modInverse(const Words& a, const Words& m, Words* inverse) {
  Bn x = toBn(a), y = toBn(m), r(BN_new());
  if (BN_is_zero(y.get())) return false;
  std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
  if (!BN_mod_inverse(r.get(), x.get(), y.get(), ctx.get())) return false;
  *inverse = toWords(r.get());
  return true;
}

bool modExp(const Words& base, const Words& exponent, const Words& modulus, Words* result) {
  Bn b = toBn(base), e = toBn(exponent), m = toBn(modulus), r(BN_new());
  // Montgomery reduction needs an odd modulus, so others are refused before the call. The nullptr
  // below lets libcrypto build its own Montgomery data.
  if (BN_is_zero(m.get()) || !BN_is_odd(m.get())) return false;
  std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
  if (!BN_mod_exp_mont(r.get(), b.get(), e.get(), m.get(), ctx.get(), nullptr)) return false;
  *result = toWords(r.get());
  return true;
}

u32 bitLength(const Words& a) {
  // Finds the highest non-zero word: for {0, 1} that is i = 1, so 32 bits lie below it and the 1
  // makes 33. With no such word the result is 0.
  for (std::size_t i = a.size(); i-- > 0;)
    if (a[i]) {
      u32 bits = static_cast<u32>(i) * 32;
      u32 w = a[i];
      while (w) {
        ++bits;
        w >>= 1;
      }
      return bits;
    }
  return 0;
}

}  // namespace console::crypto
