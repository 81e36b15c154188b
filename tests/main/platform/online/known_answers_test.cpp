// The library's pure functions against answers worked out elsewhere: the digests' published
// suites, numbers worked by hand, the file cipher's vectors from an outside XTEA, the
// formatter, the message body and header forms and the message file names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "main/platform/online/online.h"
#include "main/platform/sys/kv_platform.h"
#include "tests/console/ee/ee_fixture.h"

namespace {

// High half of the byte first, in lower case, to match the expected strings: 0x5A gives "5a".
std::string hexOf(const u8* p, std::size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

// Takes digits in pairs, so "0f10" gives 0x0F and 0x10. The text needs an even number of digits,
// or the last one becomes a byte of its own.
std::vector<u8> bytesOf(const std::string& hex) {
  std::vector<u8> v;
  for (std::size_t i = 0; i < hex.size(); i += 2) v.push_back(static_cast<u8>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return v;
}

TEST(Digests, PublishedSuites) {
  struct {
    std::string text;
    // How many times the text is fed in. Ten digits eight times make 80 bytes, which crosses the
    // 64-byte block, and 1,000 letters a thousand times make the million-letter case.
    int repeat;
    // A null digest skips that algorithm for the row.
    const char* md5;
    const char* sha1;
  } cases[] = {
      {"", 1, "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"a", 1, "0cc175b9c0f1b6a831c399e269772661", nullptr},
      {"abc", 1, "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"message digest", 1, "f96b697d7cb7938d525a2f31aaf161d0", nullptr},
      {"abcdefghijklmnopqrstuvwxyz", 1, "c3fcd3d76192e4007dfb496cca67e13b", nullptr},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 1, "d174ab98d277d9f5a5611c2c9f419d9f", nullptr},
      {"1234567890", 8, "57edf4a22be3c955ac49da2e2107b67a", nullptr},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1, nullptr,
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000, 'a'), 1000, nullptr, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (auto& c : cases) {
    if (c.md5) {
      kvMd5Context m;
      kvMd5Init(&m);
      for (int i = 0; i < c.repeat; ++i) kvMd5Update(&m, c.text.data(), static_cast<int>(c.text.size()));
      u8 d[16];
      kvMd5Final(d, &m);
      EXPECT_EQ(hexOf(d, 16), c.md5) << c.text.substr(0, 20);
    }
    if (c.sha1) {
      kvSHA1Context s;
      kvSHA1Init(&s);
      for (int i = 0; i < c.repeat; ++i) kvSHA1Update(&s, c.text.data(), static_cast<int>(c.text.size()));
      u8 d[20];
      kvSHA1Final(d, &s);
      EXPECT_EQ(hexOf(d, 20), c.sha1) << c.text.substr(0, 20);
    }
  }
  // A context is plain bytes: a copy taken halfway finishes on its own.
  kvMd5Context m, copy;
  kvMd5Init(&m);
  kvMd5Update(&m, "ab", 2);
  std::memcpy(&copy, &m, sizeof m);
  // Only the copy receives the "c"; its digest must equal that of "abc" hashed in one go.
  kvMd5Update(&copy, "c", 1);
  u8 d[16];
  kvMd5Final(d, &copy);
  EXPECT_EQ(hexOf(d, 16), "900150983cd24fb0d6963f7d28e17f72");
}

struct Numbers : ::testing::Test {
  // The allocator has to be in place before the first kvMPIMakeNumber, which takes its memory from
  // it.
  void SetUp() override { kvMPISetAllocator(std::malloc, std::free, std::realloc); }
  void TearDown() override { kvOblOnlineReset(); }
  // Words go lowest first, so {5, 1} is 2^32 + 5. With no words the number stays as
  // kvMPIMakeNumber left it, which the tests use for results and for zero.
  kvMPINumber make(std::vector<u32> words, int bits = 256) {
    kvMPINumber n{};
    EXPECT_EQ(kvMPIMakeNumber(&n, bits), 0);
    if (!words.empty()) {
      EXPECT_EQ(kvMPISetNumber(&n, words.data(), static_cast<int>(words.size())), 0);
    }
    // The test releases its numbers through this list in one loop, so it must not also destroy the
    // ones it was handed.
    made.push_back(n);
    return n;
  }
  // Gives the whole value only while the number fits in 32 bits.
  u32 low(const kvMPINumber& n) { return n.pValue[0]; }
  std::vector<kvMPINumber> made;
};

TEST_F(Numbers, WorkedByHand) {
  // 4^13 = 67,108,864 = 135,028 x 497 + 445.
  kvMPINumber base = make({4}), exponent = make({13}), modulus = make({497}), result = make({});
  ASSERT_EQ(kvMPIlimitedmontgomeryexp(&base, &exponent, &modulus, &result), 0);
  EXPECT_EQ(low(result), 445u);
  // 445 lies between 256 and 511, so it takes 9 bits.
  EXPECT_EQ(result.BitLength, 9u);
  // 17 x 2753 = 46,801 = 15 x 3120 + 1: 2753 is the inverse of 17 modulo 3120.
  kvMPINumber a = make({17}), m = make({3120}), inverse = make({});
  ASSERT_EQ(kvMPIExtendedEucleidesAlg(&a, &m, &inverse), 0);
  EXPECT_EQ(low(inverse), 2753u);
  kvMPINumber even = make({6});
  // 3120 = 6 x 520, so the two share a factor and no product of 6 can leave a remainder of 1.
  EXPECT_EQ(kvMPIExtendedEucleidesAlg(&even, &m, &inverse), -1) << "6 has no inverse modulo 3120";
  EXPECT_EQ(kvMPIlimitedmontgomeryexp(&base, &exponent, &m, &result), -1) << "Montgomery needs an odd modulus";
  // (2^32 + 5) x 3 = 3 x 2^32 + 15, across the word boundary; then back by division.
  kvMPINumber big = make({5, 1}), three = make({3}), q = make({}), r = make({});
  // The product replaces the first operand, so big holds 3 x 2^32 + 15 from here on.
  ASSERT_EQ(kvMPIMult(&big, &three), 0);
  EXPECT_EQ(big.pValue[0], 15u);
  EXPECT_EQ(big.pValue[1], 3u);
  // The upper word is 3, two bits, on top of the 32 bits below it.
  EXPECT_EQ(big.BitLength, 34u);
  kvMPINumber seven = make({7});
  ASSERT_EQ(kvMPIDiv(&big, &seven, &q, &r), 0);
  // 12,884,901,903 = 1,840,700,271 x 7 + 6.
  EXPECT_EQ(q.pValue[0], 1840700271u);
  EXPECT_EQ(r.pValue[0], 6u);
  kvMPINumber zero = make({});
  // A number made without words is zero, and dividing by it is refused with -1.
  EXPECT_EQ(kvMPIDiv(&big, &zero, &q, &r), -1);
  EXPECT_EQ(kvMPIIsBigger(&big, &seven), 1);
  EXPECT_EQ(kvMPIIsBigger(&seven, &big), -1);
  // Same value with two zero words on top: the comparison must go by value and not by the count of
  // words supplied.
  kvMPINumber seven2 = make({7, 0, 0});
  EXPECT_EQ(kvMPIIsBigger(&seven, &seven2), 0);
  for (auto& n : made) kvMPIDestoryNumber(&n);
}

TEST_F(Numbers, CapacityAndLifetime) {
  kvMPINumber small{};
  ASSERT_EQ(kvMPIMakeNumber(&small, 127), 0);  // rounded down to 64 bits, halved: 32 bytes
  EXPECT_EQ(small.ByteCapacity, 32u);
  EXPECT_EQ(small.BitCapacity, 256u);
  std::vector<u32> nine(9, 1);
  EXPECT_EQ(kvMPISetNumber(&small, nine.data(), 9), -1) << "nine words do not fit eight";
  // Eight words of 32 bits are exactly the 256 bits of capacity.
  EXPECT_EQ(kvMPISetNumber(&small, nine.data(), 8), 0);
  kvMPINumber n{};
  ASSERT_EQ(kvMPIMakeNumber(&n, 256), 0);
  // By the same rounding rule 256 bits give 128 bytes, or 32 words, so nine fit here.
  EXPECT_EQ(kvMPISetNumber(&n, nine.data(), 9), 0);
  // The first argument is the destination: nine words cannot go into the eight of small.
  EXPECT_EQ(kvMPICopy(&small, &n), -1);
  // The top word of small is 1, so the value is above 2^224 and its square above 2^448, well past
  // 256 bits.
  EXPECT_EQ(kvMPIMult(&small, &small), -1) << "the product does not fit";
  ASSERT_EQ(kvMPIZeroClear(&n), 0);
  EXPECT_EQ(n.BitLength, 0u);
  // Clearing sets the value to zero but keeps the storage, so there is still something to release.
  // The second call then finds it gone and answers -2001.
  EXPECT_EQ(kvMPIDestoryNumber(&n), 0);
  EXPECT_EQ(kvMPIDestoryNumber(&n), -2001);
  // An allocator that has no memory to give: making a number must report -2000. The working one
  // comes back before small is released.
  kvMPISetAllocator([](std::size_t) -> void* { return nullptr; }, std::free, std::realloc);
  EXPECT_EQ(kvMPIMakeNumber(&n, 128), -2000);
  kvMPISetAllocator(std::malloc, std::free, std::realloc);
  kvMPIDestoryNumber(&small);
}

// Vectors from an XTEA written outside the project (its block function checked against the
// published vector 000102030405060708090a0b0c0d0e0f / 4142434445464748 -> 497df3d072612cb5).
void messageForms();

TEST(FileCipher, VectorsSizesAndACorruptedBlock) {
  const u8 key[8] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
  struct {
    std::string plain;
    const char* cipher;
  } cases[] = {
      {"", "4c696d35f83ebdec"},
      {"1234567", "11ccf04646ce50b6c59b88c261f46db7"},
      {"Hello, world", "33262b74b3e1da5f99ea5aef8f0fcba26bce59422a31912d"},
  };
  for (auto& c : cases) {
    // Encryption rounds the size up to a multiple of 8 and adds 8 more, at most 15 bytes of
    // growth, so 16 spare bytes are enough.
    std::vector<u8> out(c.plain.size() + 16, 0xEE);
    int n = kvEncryptFile(key, c.plain.data(), out.data(), static_cast<int>(c.plain.size()));
    // Half the hex digits is the size in bytes: 0 becomes 8, 7 becomes 16 and 12 becomes 24.
    ASSERT_EQ(n, static_cast<int>(std::strlen(c.cipher) / 2)) << c.plain;
    EXPECT_EQ(hexOf(out.data(), static_cast<std::size_t>(n)), c.cipher) << c.plain;
    std::vector<u8> back(out.size(), 0);
    // Decryption returns the original length and not the padded one, so 16 bytes come back as 7.
    EXPECT_EQ(kvDecryptFile(key, out.data(), back.data(), n), static_cast<int>(c.plain.size()));
    EXPECT_EQ(std::string(back.begin(), back.begin() + static_cast<long>(c.plain.size())), c.plain);
    // In place, as the save data uses it.
    EXPECT_EQ(kvDecryptFile(key, out.data(), out.data(), n), static_cast<int>(c.plain.size()));
  }
  std::vector<u8> good = bytesOf("33262b74b3e1da5f99ea5aef8f0fcba26bce59422a31912d");
  std::vector<u8> sink(32);
  // One position in each of the three 8-byte blocks: the first byte, one in the middle block and
  // the very last. A single changed bit must be noticed in any of them.
  for (std::size_t at : {0u, 9u, 23u}) {
    std::vector<u8> bad = good;
    bad[at] ^= 0x40;
    EXPECT_EQ(kvDecryptFile(key, bad.data(), sink.data(), 24), KV_OBL_ERR_CIPHER_CHECK) << at;
  }
  const u8 otherKey[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // A wrong key gives the same code as damaged data, so a caller cannot tell the two apart.
  EXPECT_EQ(kvDecryptFile(otherKey, good.data(), sink.data(), 24), KV_OBL_ERR_CIPHER_CHECK);
  // Sizes that cannot be a cipher text give -1, apart from the check code: nothing at all, less
  // than a block, and a block and a half.
  EXPECT_EQ(kvDecryptFile(key, good.data(), sink.data(), 0), -1);
  EXPECT_EQ(kvDecryptFile(key, good.data(), sink.data(), 7), -1);
  EXPECT_EQ(kvDecryptFile(key, good.data(), sink.data(), 12), -1);
  EXPECT_EQ(kvCrc32("123456789", 9), 0xCBF43926u);
}

TEST(Formatter, Table) {
  struct {
    // Counts the terminator: size 4 leaves room for "abc".
    int size;
    std::string expected;
    // Characters actually stored, without the terminator. A cut text gives the shorter count, 3
    // for "abcdef" in 4 bytes, where the standard snprintf would give 6.
    int written;
    std::function<int(char*, int)> f;
  } cases[] = {
      {32, "007", 3, [](char* b, int n) { return kvSprintf(b, n, "%03d", 7); }},
      {32, "-05", 3, [](char* b, int n) { return kvSprintf(b, n, "%03d", -5); }},
      {32, "  42", 4, [](char* b, int n) { return kvSprintf(b, n, "%4d", 42); }},
      {32, "FF/0000beef", 11, [](char* b, int n) { return kvSprintf(b, n, "%X/%08x", 255u, 0xBEEFu); }},
      {32, "-2147483648", 11, [](char* b, int n) { return kvSprintf(b, n, "%d", -2147483647 - 1); }},
      {32, "[]", 2, [](char* b, int n) { return kvSprintf(b, n, "[%s]", static_cast<const char*>(nullptr)); }},
      {32, "a%b z", 5, [](char* b, int n) { return kvSprintf(b, n, "a%%b %c", 'z'); }},
      {32, "%q", 2, [](char* b, int n) { return kvSprintf(b, n, "%q"); }},
      {1, "", 0, [](char* b, int n) { return kvSprintf(b, n, "%s", "full"); }},
      {4, "abc", 3, [](char* b, int n) { return kvSprintf(b, n, "%s", "abcdef"); }},
  };
  for (auto& c : cases) {
    char buf[40];
    // The filler shows any write past the size. The buffer has 40 bytes, so buf[c.size] is still
    // inside it at the largest size, 32.
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(c.f(buf, c.size), c.written) << c.expected;
    EXPECT_EQ(std::string(buf), c.expected);
    EXPECT_EQ(buf[c.size], 'X') << "nothing written past the size";
  }
  char untouched = 'X';
  // With size 0 not even a terminator is written.
  EXPECT_EQ(kvSprintf(&untouched, 0, "x"), 0);
  EXPECT_EQ(untouched, 'X');
  char dst[8];
  std::memset(dst, 'X', sizeof dst);
  // Returns the position just after the copied characters. The terminator goes there as well, so a
  // count of 4 needs 5 bytes, unlike strncpy.
  EXPECT_EQ(kvStrNCopy(dst, "abcdef", 4), dst + 4);
  EXPECT_STREQ(dst, "abcd");
  EXPECT_EQ(kvStrLength("abc"), 3);
}

TEST(FixedForms, KindsAndSizes) {
  kvOblFriend f{};
  // The friend was zeroed, which supplies the terminator these four bytes lack.
  std::memcpy(f.HandleNamePrimitive.Name, "Bass", 4);
  char out[256];
  EXPECT_GT(kvOrbilaneGetFixedFormResourceString(3, out, 255, &f), 4);
  EXPECT_EQ(std::string(out).substr(0, 4), "Bass") << "kind 3 names the friend";
  EXPECT_GT(kvOrbilaneGetFixedFormResourceString(4, out, 255, nullptr), 0) << "kind 4 takes no user";
  EXPECT_EQ(std::string(out).find("Bass"), std::string::npos);
  out[0] = 'X';
  // An unknown kind returns 0 but still empties the buffer, provided the size leaves room for a
  // terminator.
  EXPECT_EQ(kvOrbilaneGetFixedFormResourceString(5, out, 255, &f), 0);
  EXPECT_STREQ(out, "");
  out[0] = 'X';
  EXPECT_EQ(kvOrbilaneGetFixedFormResourceString(0, out, 0, nullptr), 0);
  EXPECT_EQ(out[0], 'X');
  // Size 6 includes the terminator, so 5 characters remain.
  EXPECT_EQ(kvOrbilaneGetFixedFormResourceString(3, out, 6, &f), 5);  // cut, terminated
  for (int code : {1, 9, 10, 11, 12}) EXPECT_GT(kvOrbilaneMessageGetMessageFixedFormString(code, out, 64), 0) << code;
  EXPECT_EQ(kvOrbilaneMessageGetMessageFixedFormString(2, out, 64), 0);
}

TEST(MessageForms, BodyHeaderAndFileNames) {
  eetest::Scenario console;  // the header reads the platform's calendar
  // A failed ASSERT inside messageForms returns from that function alone, so the reset below still
  // runs.
  console.run([] { messageForms(); });
  kvOblPlatformReset();
}

void messageForms() {
  // Body: title, 0x07, article, 0x00, data; and split back.
  u8 body[64];
  const u8 data[3] = {9, 8, 7};
  int n = kvOrbilaneMessageCreateBody("Hi", "There", 3, data, body);
  ASSERT_EQ(n, 2 + 1 + 5 + 1 + 3);
  EXPECT_EQ(kvOrbilaneMessageCreateBody("Hi", "There", 0, nullptr, nullptr), 0);
  kvOblMessageHeader h{};
  // The split relies on the header for the body's length, so Length must be set before the call.
  h.Length = n;
  kvOblMessageBodyInfo info{};
  ASSERT_EQ(kvOrbilaneMessageGetBodyInfo(&h, body, &info), 1);
  EXPECT_STREQ(info.Title, "Hi");
  EXPECT_STREQ(info.pArticle, "There");
  EXPECT_EQ(info.DataSize, 3);
  // The data starts at offset 9, after "Hi", 0x07, the five letters of "There" and the zero.
  EXPECT_EQ(static_cast<const u8*>(info.pDataBuffer)[0], 9);
  // Seven bytes reach only as far as "Ther", so no zero ends the article and the split is refused.
  h.Length = 7;  // cut before the article's end
  EXPECT_EQ(kvOrbilaneMessageGetBodyInfo(&h, body, &info), 0);

  // Header: the summary keeps whole two-byte characters within 15 bytes.
  kvOblMessageHeader hd;
  const char title[] = "abcdefghijklmn\x82\xA0xyz";  // a two-byte character at bytes 14-15
  kvOrbilaneMessageCreateHeader(&hd, 33, 0x1001, 0x1002, "Alto", title, 0, 2, 1, 0x81, 42);
  // Fourteen letters and the two-byte character make 16 bytes. Cutting at 15 would leave half a
  // character, so it is dropped whole and the overflow flag is set.
  EXPECT_EQ(std::string(hd.SummaryOfTitle), "abcdefghijklmn");
  EXPECT_EQ(hd.bTitleSummaryOverFlow, 1);
  EXPECT_EQ(hd.Type, 1u) << "type & 31";
  EXPECT_EQ(hd.DataType, 1u) << "data type & 127";
  EXPECT_EQ(hd.bValid, 1u);
  std::vector<u8> raw(reinterpret_cast<u8*>(&hd), reinterpret_cast<u8*>(&hd) + 72);
  // The word is read low byte first and must be 0x8081: bit 0, the Type of 1 shifted to bit 7, and
  // bit 15. This pins the layout of the header's bit fields.
  EXPECT_EQ(raw[46] | raw[47] << 8, 1 | 1 << 7 | 1 << 15) << "Type at bits 7-11 of the word at 46";

  // File names: the box path and 96 characters that decode back.
  kvOrbilaneSetRootDirName("pfs2:/obl");
  char path[512];
  int len = kvOrbilaneGetMessageFileNameAfterRead(&hd, path);
  ASSERT_GT(len, 96);
  std::string p(path);
  std::string name = p.substr(p.rfind('/') + 1);
  // The 72 header bytes are 576 bits, and 96 characters from a 64-letter alphabet carry 6 bits
  // each: 96 x 6 = 576. The name therefore holds the whole header with no padding.
  EXPECT_EQ(name.size(), 96u);
  EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
  kvOblMessageHeader back;
  // Decoding uses the name after the last slash, so the full path can be passed.
  ASSERT_EQ(kvOrbilaneGetMessageHeaderByFileName(&back, path), 0);
  EXPECT_EQ(std::memcmp(&back, &hd, 72), 0);
  EXPECT_NE(kvOrbilaneGetMessageFileNameBeforeSend(&hd, path), 0);
  EXPECT_NE(std::string(path), p) << "each box has its own path";
  // One character short, one too many, the right length with one character outside the alphabet,
  // and the right length with none inside it.
  for (std::string bad : {name.substr(1), name + "A", name.substr(0, 95) + "=", std::string("x/") + std::string(96, '*')})
    EXPECT_EQ(kvOrbilaneGetMessageHeaderByFileName(&back, bad.c_str()), KV_OBL_ERR_FILE_NAME) << bad;
}

}  // namespace
