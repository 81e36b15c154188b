// The mail library's signature checks: one RSA-2048 SHA-1 and one DSA-1024 SHA-1 verification
// of GnuPG's signatures (tests/main/platform/mail/pgp_fixtures.h), each beside OpenSSL's own
// verification of the same signature with the same key.
#include <benchmark/benchmark.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "main/platform/inet/inet.h"
#include "main/platform/mail/mail.h"
#include "main/platform/mail/pgp.h"
#include "tests/main/platform/mail/pgp_fixtures.h"
#include "tests/main/platform/mail/pgp_support.h"

namespace {

using pgptest::Bytes;

// A key and a signature read by the library, with the digest of the signed content.
struct Case {
  kvPGPContext key{}, signature{};
  kvPGPKeyBlock block{};
  Bytes digest;  // the hash alone
  // The allocators go in before either decode, so both decodes run with the C heap in place.
  Case(const char* keyArmour, const char* signatureArmour) {
    kvDECAASetAllocator(std::malloc, std::free, std::realloc);
    kvMPISetAllocator(std::malloc, std::free, std::realloc);
    // This points into the object itself, so a copied Case would still refer to the original's
    // block. The accessors below therefore hand out references to one static instance.
    key.keyBlock = &block;
    kvDECAADecodeAA(&key, keyArmour, static_cast<int>(std::strlen(keyArmour)));
    kvDECAADecodeAA(&signature, signatureArmour, static_cast<int>(std::strlen(signatureArmour)));
    const kvPGPSignatureArea& a = signature.firstPacket->area.signature;
    Bytes data = pgptest::bytesOf(pgpfixture::kSignedContent);
    // A version 4 signature hashes the content, then its own first six body bytes and the hashed
    // subpackets.
    data.insert(data.end(), a.body, a.body + 6 + a.hashedSubpacketLength);
    // The trailer ends in a four-byte big-endian length of which only the low byte is filled: 20
    // bytes of subpackets give 26, or 0x1A. The hashed area may therefore be at most 249 bytes
    // long.
    pgptest::append(data, {0x04, 0xFF, 0, 0, 0, static_cast<u8>(6 + a.hashedSubpacketLength)});
    digest = pgptest::sha1(data);
  }
  const kvPGPKey& k() const { return block.key[0]; }
  const kvPGPSignature& s() const { return *signature.signatures; }
};

// Built on the first call and kept, so repeated runs of a benchmark do not decode the armour
// again.
Case& rsa() {
  static Case c(pgpfixture::kRsaPublic, pgpfixture::kRsaSignature);
  return c;
}
Case& dsa() {
  static Case c(pgpfixture::kDsaPublic, pgpfixture::kDsaSignature);
  return c;
}

// Rounds the bit length up to whole bytes: 2048 bits give 256 bytes, 17 bits give 3, and zero
// gives an empty array.
Bytes big(const kvMPINumber& n) { return pgptest::bytesOfNumber(n, static_cast<int>(n.BitLength + 7) / 8); }

// The caller owns the returned BIGNUM and must free it.
BIGNUM* bn(const kvMPINumber& n) {
  const Bytes b = big(n);
  return BN_bin2bn(b.data(), static_cast<int>(b.size()), nullptr);
}

// An OpenSSL key from the library's numbers.
EVP_PKEY* opensslKey(const char* type, const std::vector<std::pair<const char*, const kvMPINumber*>>& numbers) {
  OSSL_PARAM_BLD* b = OSSL_PARAM_BLD_new();
  // The builder keeps only pointers to the pushed numbers until OSSL_PARAM_BLD_to_param runs, so
  // they are held here and freed at the end.
  std::vector<BIGNUM*> held;
  for (const auto& [name, n] : numbers) {
    held.push_back(bn(*n));
    OSSL_PARAM_BLD_push_BN(b, name, held.back());
  }
  OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(b);
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr);
  EVP_PKEY* key = nullptr;
  EVP_PKEY_fromdata_init(ctx);
  EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_PUBLIC_KEY, params);
  EVP_PKEY_CTX_free(ctx);
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(b);
  for (BIGNUM* x : held) BN_free(x);
  return key;
}

// DER of a DSA signature: SEQUENCE { INTEGER r, INTEGER s }.
Bytes derSignature(const kvMPINumber& r, const kvMPINumber& s) {
  auto integer = [](Bytes v) {
    // DER integers are signed, so a set top bit needs a zero byte in front: a 20-byte value
    // starting with 0x9C is written as 02 15 00 9C and so on. An empty value becomes a single zero
    // byte.
    if (v.empty() || v[0] & 0x80) v.insert(v.begin(), 0);
    Bytes out{0x02, static_cast<u8>(v.size())};
    pgptest::append(out, v);
    return out;
  };
  Bytes body = integer(big(r));
  pgptest::append(body, integer(big(s)));
  // The one-byte length form holds up to 127. Two 160-bit numbers need at most 2 * (2 + 21) = 46.
  Bytes out{0x30, static_cast<u8>(body.size())};
  pgptest::append(out, body);
  return out;
}

// Returns 1 only on a match. The context is made and freed on each call, so its setup counts in
// the measured time.
int opensslVerify(EVP_PKEY* key, const Bytes& signature, const Bytes& digest, bool pkcs1) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  EVP_PKEY_verify_init(ctx);
  if (pkcs1) EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
  // The input is already hashed; this only names the digest, which PKCS #1 padding encodes beside
  // the hash.
  EVP_PKEY_CTX_set_signature_md(ctx, EVP_sha1());
  const int r = EVP_PKEY_verify(ctx, signature.data(), signature.size(), digest.data(), digest.size());
  EVP_PKEY_CTX_free(ctx);
  return r;
}

void BM_PgpVerifyRsa2048Sha1(benchmark::State& state) {
  Case& c = rsa();
  // 0x0118 is 280, the bit count of the 35 bytes that follow: a 15-byte prefix and the 20-byte
  // hash.
  Bytes area{0x01, 0x18};
  pgptest::append(area, pgptest::kSha1Prefix);
  pgptest::append(area, c.digest);
  for (auto _ : state)
    if (kvPGPVerifyRSAsignature2(area.data(), &c.k(), &c.s().number[0]) != 0) state.SkipWithError("no match");
}
BENCHMARK(BM_PgpVerifyRsa2048Sha1)->Unit(benchmark::kMicrosecond);

void BM_OpensslVerifyRsa2048Sha1(benchmark::State& state) {
  Case& c = rsa();
  EVP_PKEY* key = opensslKey("RSA", {{OSSL_PKEY_PARAM_RSA_N, &c.k().number[0]}, {OSSL_PKEY_PARAM_RSA_E, &c.k().number[1]}});
  // OpenSSL wants an RSA signature exactly as long as the modulus, so the length is fixed at 256;
  // big() would come out shorter for a value with leading zero bytes.
  const Bytes signature = pgptest::bytesOfNumber(c.s().number[0], 256);
  for (auto _ : state)
    if (opensslVerify(key, signature, c.digest, true) != 1) state.SkipWithError("no match");
  EVP_PKEY_free(key);
}
BENCHMARK(BM_OpensslVerifyRsa2048Sha1)->Unit(benchmark::kMicrosecond);

void BM_PgpVerifyDsa1024Sha1(benchmark::State& state) {
  Case& c = dsa();
  // DSA signs the bare hash with no prefix, so the count is 0x00A0, or 160 bits.
  Bytes area{0x00, 0xA0};
  pgptest::append(area, c.digest);
  for (auto _ : state)
    if (kvPGPVerifyDSAsignature2(area.data(), &c.k(), &c.s()) != 0) state.SkipWithError("no match");
}
BENCHMARK(BM_PgpVerifyDsa1024Sha1)->Unit(benchmark::kMicrosecond);

void BM_OpensslVerifyDsa1024Sha1(benchmark::State& state) {
  Case& c = dsa();
  EVP_PKEY* key = opensslKey("DSA", {{OSSL_PKEY_PARAM_FFC_P, &c.k().number[0]},
                                     {OSSL_PKEY_PARAM_FFC_Q, &c.k().number[1]},
                                     {OSSL_PKEY_PARAM_FFC_G, &c.k().number[2]},
                                     {OSSL_PKEY_PARAM_PUB_KEY, &c.k().number[3]}});
  // OpenSSL takes r and s as one DER sequence, encoded here before the loop to keep that work out
  // of the timing.
  const Bytes signature = derSignature(c.s().number[0], c.s().number[1]);
  for (auto _ : state)
    if (opensslVerify(key, signature, c.digest, false) != 1) state.SkipWithError("no match");
  EVP_PKEY_free(key);
}
BENCHMARK(BM_OpensslVerifyDsa1024Sha1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
