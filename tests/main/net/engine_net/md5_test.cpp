/*
 * Checks two MD5 interfaces against known digests: one writes the result to the caller's array,
 * the other leaves it in its own context. Both contexts go through init, zero or more updates and
 * then final, in that order. The two block transforms beneath are run directly on the same block
 * and must agree. The password helpers, which hash a text and a 32-bit key in one call, are held
 * to fixed digests.
 */
#include "main/net/engine_net/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/main/net/engine_net/bytes.h"

namespace {

using en_test::hex;


const unsigned char* bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

struct Vector {
  const char* message;
  const char* digest;
};

// RFC 1321, appendix A.5.
const Vector kSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// Each message in pieces of these sizes, so that the partial block fills across calls.
const unsigned int kPieces[] = {1000, 1, 7, 55, 56, 63, 64, 65};

TEST(Md5, Rfc1321SuiteThroughBothInterfacesInAnyPieces) {
  for (const Vector& v : kSuite) {
    const std::string m = v.message;
    for (unsigned int piece : kPieces) {
      SCOPED_TRACE(m + " in pieces of " + std::to_string(piece));
      MD5_CTX lobby;
      nu::MD5_CTX codec;
      MD5Init(&lobby);
      nu_MD5Init(&codec);
      for (std::size_t at = 0; at < m.size(); at += piece) {
        // The last piece is cut to what remains: 80 bytes in pieces of 63 go in as 63 and 17, the
        // second crossing the 64-byte block. The empty message skips this loop, so final directly
        // follows init.
        unsigned int n = static_cast<unsigned int>(std::min<std::size_t>(piece, m.size() - at));
        MD5Update(&lobby, bytes(m) + at, n);
        nu_MD5Update(&codec, bytes(m) + at, n);
      }
      unsigned char d[16];
      MD5Final(d, &lobby);
      nu_MD5Final(&codec);
      EXPECT_EQ(hex(d), v.digest);
      EXPECT_EQ(hex(codec.digest), v.digest);
    }
  }
}

TEST(Md5, LobbyFinalClearsItsContextWhileTheCodecsKeepsTheDigest) {
  MD5_CTX lobby;
  MD5Init(&lobby);
  MD5Update(&lobby, bytes("abc"), 3);
  unsigned char d[16];
  MD5Final(d, &lobby);
  MD5_CTX zero;
  // memset also clears any padding, so the memcmp below can compare the whole object.
  std::memset(&zero, 0, sizeof zero);
  EXPECT_EQ(std::memcmp(&lobby, &zero, sizeof zero), 0);

  nu::MD5_CTX codec;
  nu_MD5Init(&codec);
  nu_MD5Update(&codec, bytes("abc"), 3);
  nu_MD5Final(&codec);
  EXPECT_EQ(hex(codec.digest), "900150983cd24fb0d6963f7d28e17f72");
  // The chaining values are the digest's words.
  EXPECT_EQ(codec.buf[0], 0x98500190u);
}

TEST(Md5, TransformsOfWordsAndOfBytesAgree) {
  unsigned char block[64];
  unsigned int words[16];
  for (int i = 0; i < 64; ++i) block[i] = static_cast<unsigned char>(i * 37 + 5);
  for (int i = 0; i < 16; ++i)
    words[i] = block[4 * i] | block[4 * i + 1] << 8 | block[4 * i + 2] << 16 |
               static_cast<unsigned int>(block[4 * i + 3]) << 24;
  unsigned int a[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  unsigned int b[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  MD5Transform(a, block);
  Transform(b, words);
  EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
  // Two transforms that left the state untouched would also agree, so one word must have moved
  // from its starting value.
  EXPECT_NE(a[0], 0x67452301u);
}

TEST(Md5, PasswordDigestsAppendTheKeyLittleEndian) {
  // Worked independently: MD5 of the text followed by the key's bytes, lowest first.
  char d[16];
  makeMD5(0x04030201, "hello", d);  // 9 bytes
  EXPECT_EQ(hex(reinterpret_cast<unsigned char*>(d)), "b4c7bee2a4f938b512fe8fb8f721a8e8");
  // The length of 16 ends the text before "IGNORED"; the key then adds 78 56 34 12.
  makeMD5len(0x12345678, "0123456789abcdefIGNORED", d, 16);  // 20 bytes
  EXPECT_EQ(hex(reinterpret_cast<unsigned char*>(d)), "7a3798fea67417cfd47dbcdca8ba3419");
  // Beyond the 17 characters a fixed work buffer would hold.
  const std::string forty(40, 'a');
  // A key of -1 appends four 0xFF bytes, making 44 bytes hashed.
  makeMD5(-1, forty.c_str(), d);
  EXPECT_EQ(hex(reinterpret_cast<unsigned char*>(d)), "1cc568517e6cdb23c4e6d1e41bdc3e06");

  // The next key is one higher modulo 2^32, so the largest wraps to 0.
  EXPECT_EQ(GetMD5NextKey(0xFFFFFFFFu), 0u);
  EXPECT_EQ(GetMD5NextKey(41), 42u);
}

}  // namespace
