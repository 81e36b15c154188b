#include "main/net/engine_net/blowfish.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "main/net/engine_net/blowfish_core.h"
#include "tests/main/net/engine_net/bytes.h"

namespace {

using en_test::le32;

using u32 = std::uint32_t;
using u64 = std::uint64_t;

// ---- pi's hexadecimal digits by the Bailey-Borwein-Plouffe series --------------------------
// pi = sum over k of 16^-k (4/(8k+1) - 2/(8k+4) - 1/(8k+5) - 1/(8k+6)), summed in fixed point:
// word 0 the integer part, then kFracWords words of fraction, the most significant first.

constexpr int kFracWords = 1050;  // 33,600 bits: the 33,344 the tables need and a margin
constexpr int kWords = 1 + kFracWords;

// acc += sign * floor(c * 2^-shift / d) in fixed point.
void addTerm(std::vector<u32>& acc, u32 c, u32 d, int shift, int sign) {
  const int b = 32 * kFracWords - shift;  // numerator c * 2^b in units of the last bit
  const u64 shifted = static_cast<u64>(c) << (b % 32);
  const int low = kWords - 1 - b / 32;  // index of the word holding the low part
  std::vector<u32> q(kWords, 0);
  u64 r = 0;
  for (int i = low - 1; i < kWords; ++i) {
    if (i < 0) continue;
    u64 word = i == low ? (shifted & 0xFFFFFFFFu) : i == low - 1 ? (shifted >> 32) : 0;
    u64 cur = r << 32 | word;
    q[i] = static_cast<u32>(cur / d);
    r = cur % d;
  }
  std::int64_t carry = 0;
  for (int i = kWords - 1; i >= 0; --i) {
    std::int64_t v =
        static_cast<std::int64_t>(acc[i]) + sign * static_cast<std::int64_t>(q[i]) + carry;
    carry = v >> 32;  // arithmetic: -1 for a borrow
    acc[i] = static_cast<u32>(v);
  }
}

std::vector<u32> piWords() {
  std::vector<u32> acc(kWords, 0);
  for (int k = 0; 4 * k < 32 * kFracWords; ++k) {
    addTerm(acc, 4, 8 * k + 1, 4 * k, +1);
    addTerm(acc, 2, 8 * k + 4, 4 * k, -1);
    addTerm(acc, 1, 8 * k + 5, 4 * k, -1);
    addTerm(acc, 1, 8 * k + 6, 4 * k, -1);
  }
  return acc;
}

TEST(Blowfish, InitialTablesAreThePiDigitsThePArrayFirst) {
  const std::vector<u32> pi = piWords();
  ASSERT_EQ(pi[0], 3u);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(P_orig[i], pi[1 + i]) << "P " << i;
  for (int b = 0; b < 4; ++b)
    for (int j = 0; j < 256; ++j)
      EXPECT_EQ(S_orig[b][j], pi[1 + 18 + 256 * b + j]) << b << " " << j;
}

// ---- Published Blowfish, built from the same network ---------------------------------------

TEST(Blowfish, PublishedBuildGivesThePublishedVectors) {
  struct Case {
    unsigned char key[8];
    u32 L, R;            // the block, its bytes read big-endian as published
    u32 outL, outR;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0x4EF99745, 0x6198DD78},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       0xFFFFFFFF, 0xFFFFFFFF, 0x51866FD5, 0xB85ECB8A},
      {{0x30, 0, 0, 0, 0, 0, 0, 0}, 0x10000000, 0x00000001, 0x7D856F9A, 0x613063F2},
  };
  for (const Case& c : cases) {
    BlowfishKey k;
    en_blowfish::schedule<en_blowfish::PublishedRound, en_blowfish::UnsignedKeyBytes>(
        &k, reinterpret_cast<const char*>(c.key), 8);
    u32 L = c.L, R = c.R;
    en_blowfish::encipher<en_blowfish::PublishedRound>(k, L, R);
    EXPECT_EQ(L, c.outL);
    EXPECT_EQ(R, c.outR);
    en_blowfish::decipher<en_blowfish::PublishedRound>(k, L, R);
    EXPECT_EQ(L, c.L);
    EXPECT_EQ(R, c.R);
  }
}

TEST(Blowfish, SignWideningChangesTheScheduleOnlyForHighBytesAfterAWordsFirst) {
  using namespace en_blowfish;
  auto schedules = [](const std::vector<unsigned char>& key) {
    BlowfishKey a, b;
    const char* k = reinterpret_cast<const char*>(key.data());
    schedule<PublishedRound, SignedKeyBytes>(&a, k, static_cast<int>(key.size()));
    schedule<PublishedRound, UnsignedKeyBytes>(&b, k, static_cast<int>(key.size()));
    return std::memcmp(&a, &b, sizeof a) != 0;
  };
  EXPECT_FALSE(schedules({0x01, 0x7F, 0x02, 0x03}));
  // Bytes of 0x80 and more only where each word begins: the ones they spread shift out.
  EXPECT_FALSE(schedules({0x80, 0x01, 0x02, 0x03}));
  EXPECT_TRUE(schedules({0x01, 0x80, 0x02, 0x03}));
}

// ---- The zone variant against a plain reference written from its description ---------------

struct RefKey {
  u32 P[18];
  u32 S[4][256];
};

u32 refG(u32 v) { return (v & 1) ^ 0x20; }

u32 refF(const RefKey& k, u32 x) {
  u32 x0 = x & 0xFF, x1 = x >> 8 & 0xFF, x2 = x >> 16 & 0xFF, x3 = x >> 24;
  return k.S[0][x0] + refG(k.S[1][x1]) + k.S[2][x2] + refG(k.S[3][x3]);
}

void refEncipher(const RefKey& k, u32& L, u32& R) {
  for (int i = 0; i < 16; ++i) {
    L ^= k.P[i];
    R ^= refF(k, L);
    std::swap(L, R);
  }
  std::swap(L, R);
  R ^= k.P[16];
  L ^= k.P[17];
}

void refDecipher(const RefKey& k, u32& L, u32& R) {
  for (int i = 17; i > 1; --i) {
    L ^= k.P[i];
    R ^= refF(k, L);
    std::swap(L, R);
  }
  std::swap(L, R);
  R ^= k.P[1];
  L ^= k.P[0];
}

// Four key bytes, each taken as signed and widened, shifted in from the right.
u32 refKeyWord(const unsigned char* key, int len, int& j) {
  u32 d = 0;
  for (int n = 0; n < 4; ++n) {
    d = d << 8 | static_cast<u32>(static_cast<std::int32_t>(static_cast<signed char>(key[j])));
    j = (j + 1) % len;
  }
  return d;
}

void refSchedule(RefKey& k, const unsigned char* key, int len) {
  std::memcpy(k.S, S_orig, sizeof k.S);
  int j = 0;
  for (int i = 0; i < 18; ++i) k.P[i] = P_orig[i] ^ refKeyWord(key, len, j);
  u32 L = 0, R = 0;
  for (int i = 0; i < 18; i += 2) {
    refEncipher(k, L, R);
    k.P[i] = L;
    k.P[i + 1] = R;
  }
  for (int b = 0; b < 4; ++b) {
    for (int i = 0; i < 256; i += 2) {
      refEncipher(k, L, R);
      k.S[b][i] = L;
      k.S[b][i + 1] = R;
    }
  }
}


TEST(Blowfish, ReferenceWidensKeyBytesAsWorkedByHand) {
  // 0x80 sets every bit above its own byte in the word so far; the shifts carry them up.
  const unsigned char key[] = {0x01, 0x80, 0x02, 0x03};
  int j = 0;
  EXPECT_EQ(refKeyWord(key, 4, j), 0xFF800203u);
  EXPECT_EQ(j, 0);
}

TEST(Blowfish, ZoneCipherMatchesTheReferenceOnRandomKeysAndBlocks) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 24; ++round) {
    const int len = round < 4 ? 16 : 1 + static_cast<int>(rng() % 56);
    std::vector<unsigned char> key(len);
    for (auto& b : key) b = static_cast<unsigned char>(rng());
    SCOPED_TRACE(len);

    BlowfishKey k;
    EXPECT_EQ(newBlowfishKey(&k, sizeof k, reinterpret_cast<const char*>(key.data()), len), 0);
    RefKey ref;
    refSchedule(ref, key.data(), len);
    ASSERT_EQ(std::memcmp(k.P, ref.P, sizeof ref.P), 0);
    ASSERT_EQ(std::memcmp(k.S, ref.S, sizeof ref.S), 0);

    // Groups of four blocks, single blocks and a tail of fewer than eight bytes.
    const unsigned int length = 8 * (1 + rng() % 12) + rng() % 8;
    unsigned char block[104];
    for (auto& b : block) b = static_cast<unsigned char>(rng());
    unsigned char plain[104];
    std::memcpy(plain, block, sizeof block);
    const unsigned int whole = length / 8 * 8;
    blowfishEncryptString(&k, reinterpret_cast<char*>(block), length);
    EXPECT_EQ(std::memcmp(block + whole, plain + whole, sizeof block - whole), 0);
    for (unsigned int i = 0; i < whole; i += 8) {
      u32 L = le32(plain + i), R = le32(plain + i + 4);
      refEncipher(ref, L, R);
      EXPECT_EQ(le32(block + i), L);
      EXPECT_EQ(le32(block + i + 4), R);
      refDecipher(ref, L, R);
      EXPECT_EQ(L, le32(plain + i));
    }
    blowfishDecryptString(&k, reinterpret_cast<char*>(block), length);
    EXPECT_EQ(std::memcmp(block, plain, sizeof block), 0);
  }
}

TEST(Blowfish, OnlyWholeBlocksAreTouched) {
  BlowfishKey k;
  const char key[16] = {'z', 'o', 'n', 'e', 0x7F, static_cast<char>(0x80), static_cast<char>(0xFF)};
  newBlowfishKey(&k, sizeof k, key, 16);
  for (unsigned int length : {0u, 7u, 8u, 21u, 24u}) {
    SCOPED_TRACE(length);
    char buf[32], orig[32];
    for (int i = 0; i < 32; ++i) orig[i] = buf[i] = static_cast<char>(0x11 * i);
    blowfishEncryptString(&k, buf, length);
    const unsigned int whole = length / 8 * 8;
    for (unsigned int b = 0; b < whole; b += 8) EXPECT_NE(std::memcmp(buf + b, orig + b, 8), 0);
    EXPECT_EQ(std::memcmp(buf + whole, orig + whole, sizeof buf - whole), 0);
    blowfishDecryptString(&k, buf, length);
    EXPECT_EQ(std::memcmp(buf, orig, sizeof buf), 0);
  }
}

}  // namespace
