#include "main/net/engine_net/en_acv.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "main/net/engine_net/md5.h"
#include "tests/main/net/engine_net/bytes.h"
#include "tests/main/net/engine_net/report_capture.h"

namespace {

using en_test::hex;

using Bytes = std::vector<unsigned char>;


class Codec : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(newHuffmanTable(&table, sizeof table), 0);
    ASSERT_EQ(newHuffmanTree(&tree, sizeof tree), 0);
    const unsigned char key[] = "0123456789ABCDEF";
    enAcvCreate(&acv, key, reports.hooks());
  }

  // A head with every byte set, then the body.
  static Bytes text(const Bytes& body) {
    Bytes t(EN_ACV_HEAD_LEN);
    for (unsigned int i = 0; i < EN_ACV_HEAD_LEN; ++i) t[i] = static_cast<unsigned char>(0xC0 + i);
    t.insert(t.end(), body.begin(), body.end());
    return t;
  }
  int set(const Bytes& t, Bytes* code, const EN_ACV* a, unsigned int cap = EN_ACV_MAX_LEN) {
    code->assign(cap, 0);
    int n = enAcvSet(code->data(), cap, a, t.data(), static_cast<unsigned int>(t.size()), &table, reports.hooks());
    if (n >= 0) code->resize(n);
    return n;
  }
  int get(const Bytes& code, Bytes* out, const EN_ACV* a, unsigned int cap = 10000) {
    out->assign(cap, 0xEE);
    int n = enAcvGet(out->data(), cap, a, &tree, code.data(),
                     static_cast<unsigned int>(code.size()), reports.hooks());
    if (n > 0) out->resize(n);
    return n;
  }
  // Deciphers a copy of a datagram's enciphered blocks.
  Bytes clear(const Bytes& code) {
    Bytes c = code;
    blowfishDecryptString(&acv.keyStructure, reinterpret_cast<char*>(c.data()) + 28,
                          static_cast<unsigned int>(c.size() - 28));
    return c;
  }
  // Rewrites the content of a datagram, seals it with its digest and enciphers it again.
  Bytes reseal(const Bytes& content) {
    Bytes c = text({});
    c.insert(c.end(), content.begin(), content.end());
    nu::MD5_CTX m;
    nu_MD5Init(&m);
    nu_MD5Update(&m, content.data(), static_cast<unsigned int>(content.size()));
    nu_MD5Final(&m);
    c.insert(c.end(), m.digest, m.digest + 16);
    blowfishEncryptString(&acv.keyStructure, reinterpret_cast<char*>(c.data()) + 28,
                          static_cast<unsigned int>(c.size() - 28));
    return c;
  }

  ReportCapture reports;
  HuffmanTable table;
  HuffmanTree tree;
  EN_ACV acv;
};

TEST_F(Codec, PlainDatagramIsTheSubPacketsAndTheirDigest) {
  const Bytes body = {0x0D, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
  Bytes code;
  ASSERT_EQ(set(text(body), &code, nullptr), 52);
  EXPECT_EQ(Bytes(code.begin(), code.begin() + 36), text(body));
  EXPECT_EQ(hex(code.data() + 36, 16), "2a3b8d61f13e473547eebf258c422ea2");
}

TEST_F(Codec, CodedDatagramIsSealedThenEncipheredInWholeBlocks) {
  const Bytes body = {0x0C, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
  Bytes code;
  ASSERT_EQ(set(text(body), &code, &acv), 53);
  EXPECT_EQ(Bytes(code.begin(), code.begin() + 28), text({}));  // the head stays clear
  const Bytes c = clear(code);
  // Flag 1, 26 code bits (the output was zero), the bit count 34, then the digest.
  EXPECT_EQ(hex(c.data() + 28, 9), "01c04cea0322000000");
  EXPECT_EQ(hex(c.data() + 37, 16), "5806ff40c70fadcd6f00b3dc99dd8424");
  // Three blocks from offset 28 are enciphered; the 25th content byte stays clear.
  for (int b = 0; b < 3; ++b)
    EXPECT_NE(hex(code.data() + 28 + 8 * b, 8), hex(c.data() + 28 + 8 * b, 8));
  EXPECT_EQ(code[52], 0x24);

  Bytes out;
  ASSERT_EQ(get(code, &out, &acv), 36);
  EXPECT_EQ(out, text(body));
}

TEST_F(Codec, EmptyBodyTakesTheCodedFormEvenWithoutACipher) {
  Bytes code;
  ASSERT_EQ(set(text({}), &code, nullptr), 49);
  EXPECT_EQ(hex(code.data() + 28, 5), "0108000000");
  EXPECT_EQ(hex(code.data() + 33, 16), "6f032100a78a9d7e5ddd0572dda1038d");
  Bytes out;
  EXPECT_EQ(get(code, &out, nullptr), 28);

  ASSERT_EQ(set(text({}), &code, &acv), 49);
  // (49 - 28) mod 8 = 5 digest bytes at the end stay clear.
  EXPECT_EQ(hex(code.data() + 44, 5), "72dda1038d");
  EXPECT_EQ(hex(clear(code).data() + 28, 5), "0108000000");
  EXPECT_EQ(get(code, &out, &acv), 28);
}

TEST_F(Codec, LoginTicketIsTheDigestOfAccountAndKey) {
  unsigned char account[15] = "Sample01";
  const unsigned char key[16] = {};
  unsigned char ticket[16];
  EXPECT_EQ(createLoginTicket(ticket, 16, account, 15, key, 16), 16);
  EXPECT_EQ(hex(ticket, 16), "53bb3975124c62c6e874ffc484f162e8");
  unsigned char small[15] = {};
  EXPECT_EQ(createLoginTicket(small, 15, account, 15, key, 16), -1);
  EXPECT_EQ(hex(small, 15), std::string(30, '0'));
}

TEST_F(Codec, ReceivedLengthsAreChecked) {
  Bytes out;
  // 45 and 1400 bytes pass the length checks and fail the digest.
  EXPECT_EQ(get(Bytes(44, 0x5A), &out, &acv), -1);
  EXPECT_EQ(get(Bytes(45, 0x5A), &out, &acv), 0);
  EXPECT_EQ(get(Bytes(1400, 0x5A), &out, &acv), 0);
  EXPECT_EQ(get(Bytes(1401, 0x5A), &out, &acv), -1);
  EXPECT_EQ(get(Bytes(100, 0x5A), &out, &acv, 99), -1);  // the output is shorter
  ASSERT_EQ(reports.errors.size(), 5u);
  EXPECT_NE(reports.errors[0].find("enacv("), std::string::npos);
  EXPECT_NE(reports.errors[0].find("):CodeLen: 44, PKT TOO SMALL!!!"), std::string::npos);
  EXPECT_NE(reports.errors[1].find("checksum test failed!\ndata length: 1\n"), std::string::npos);
  EXPECT_NE(reports.errors[3].find("):CodeLen: 1401, PKT TOO LARGE!!!"), std::string::npos);
  EXPECT_NE(reports.errors[4].find("TextLen=99 CodeLen=100"), std::string::npos);

  // A datagram of exactly 1400 bytes: 10,808 zero bytes code to 1,351 bytes.
  const Bytes zeros(10808, 0);
  Bytes code;
  ASSERT_EQ(set(text(zeros), &code, &acv), 1400);
  ASSERT_EQ(get(code, &out, &acv, 11000), 28 + 10808);
  EXPECT_EQ(out, text(zeros));
  EXPECT_EQ(get(code, &out, &acv, 10000), -1);  // decodes past its output
}

TEST_F(Codec, BodiesThatDoNotCodeSmallerAreStoredUpToTheCapacity) {
  std::mt19937 rng(9);
  Bytes noise(1356);
  for (auto& b : noise) b = static_cast<unsigned char>(rng() | 0x80);  // codes of 10 bits and more
  struct Case {
    unsigned int length;
    int result;
  };
  // Stored behind flag 0: 49 + length bytes; 1352 and 1356 bytes no longer fit 1400.
  for (Case c : {Case{1351, 1400}, Case{1352, -1}, Case{1356, -1}}) {
    SCOPED_TRACE(c.length);
    const Bytes body(noise.begin(), noise.begin() + c.length);
    Bytes code;
    ASSERT_EQ(set(text(body), &code, &acv), c.result);
    if (c.result < 0) continue;
    const Bytes cl = clear(code);
    EXPECT_EQ(cl[28], 0);
    const unsigned int count = cl[29 + c.length] | cl[30 + c.length] << 8;
    EXPECT_EQ(count, 8 * (1 + c.length));
    Bytes out;
    ASSERT_EQ(get(code, &out, &acv), static_cast<int>(28 + c.length));
    EXPECT_EQ(out, text(body));
  }
  ASSERT_EQ(reports.errors.size(), 2u);
  EXPECT_NE(reports.errors[1].find("test:"), std::string::npos);  // the coder's own refusal

  // The plain form too is checked before it is copied.
  Bytes code;
  EXPECT_EQ(set(text(Bytes(1357, 1)), &code, nullptr), -1);
  EXPECT_EQ(set(text(Bytes(1356, 1)), &code, nullptr), 1400);
}

TEST_F(Codec, DamagedDatagramsAreRefusedAndLeaveTheOutput) {
  const Bytes body = {0x0C, 0x04, 0x01, 0x00, 0x11, 0x22, 0x33, 0x44};
  Bytes code;
  ASSERT_GT(set(text(body), &code, &acv), 0);
  for (std::size_t at : {std::size_t{28}, std::size_t{40}, code.size() - 1}) {
    Bytes bad = code;
    bad[at] ^= 0x01;
    Bytes out;
    EXPECT_EQ(get(bad, &out, &acv), 0) << at;
    EXPECT_EQ(out, Bytes(10000, 0xEE));
  }
  // Another key reads nothing but a wrong digest.
  EN_ACV other;
  const unsigned char key[] = "0123456789ABCDEe";
  enAcvCreate(&other, key, reports.hooks());
  Bytes out;
  EXPECT_EQ(get(code, &out, &other), 0);
}

TEST_F(Codec, BitCountMustLieWithinTheContent) {
  // Content: flag, k code bytes, the count. Counts 8 .. 8 x (1 + k) are whole; others refused
  // even under a good digest.
  const Bytes coded = {1, 0xFF, 0xFF};  // sixteen 0x00 bytes
  struct Case {
    unsigned int bits;
    int result;
  };
  for (Case c : {Case{8, 28}, Case{24, 28 + 16}, Case{7, -1}, Case{25, -1}, Case{0xFFFFFFFF, -1}}) {
    SCOPED_TRACE(c.bits);
    Bytes content = coded;
    for (int k = 0; k < 4; ++k) content.push_back(static_cast<unsigned char>(c.bits >> 8 * k));
    Bytes out;
    EXPECT_EQ(get(reseal(content), &out, &acv), c.result);
  }
  // Contents too short to hold a flag and a count (datagrams of 45 to 48 bytes).
  for (unsigned int n = 1; n <= 4; ++n) {
    Bytes out;
    EXPECT_EQ(get(reseal(Bytes(n, 0x08)), &out, &acv), -1) << n;
  }
}

// Two connections in one process (the client and the zone peer): each call reports through
// the context it was handed and no other, and a context asking nothing drops its reports.
TEST_F(Codec, EachConnectionReportsThroughItsOwnContext) {
  ReportCapture other;
  Bytes out(100);
  const Bytes small(44, 0x5A);
  EXPECT_EQ(enAcvGet(out.data(), 100, &acv, &tree, small.data(), 44, other.hooks()), -1);
  EXPECT_EQ(enAcvGet(out.data(), 100, &acv, &tree, small.data(), 44, EnNetHooks{}), -1);
  ASSERT_EQ(other.errors.size(), 1u);
  EXPECT_NE(other.errors[0].find("PKT TOO SMALL"), std::string::npos);
  EXPECT_TRUE(reports.errors.empty());
  EN_ACV a;
  const unsigned char key[] = "0123456789ABCDEF";
  enAcvCreate(&a, key, reports.hooks());
  EXPECT_EQ(reports.warnings.size(), 2u) << "the fixture's state and this one";
  EXPECT_TRUE(other.warnings.empty());
}

TEST_F(Codec, CipherStateKeepsItsKeyAndNeverPrintsIt) {
  EN_ACV a;
  const unsigned char key[] = "ABCDEFGHIJKLMNOPQRSTU";  // only the first 16 bytes key
  reports.warnings.clear();
  EXPECT_EQ(enAcvCreate(&a, key, reports.hooks()), 1);
  EXPECT_EQ(a.PassSize, 16);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(a.sPass)), "ABCDEFGHIJKLMNOPQRSTU");
  // The record's address and the key's length; nothing of the key.
  char line[64];
  std::snprintf(line, sizeof line, "pAcv(%p) pAcv->PassSize[16]\n", static_cast<void*>(&a));
  EXPECT_EQ(reports.warnings, std::vector<std::string>{line});

  BlowfishKey sixteen;
  newBlowfishKey(&sixteen, sizeof sixteen, "ABCDEFGHIJKLMNOP", 16);
  EXPECT_EQ(std::memcmp(&a.keyStructure, &sixteen, sizeof sixteen), 0);
  EXPECT_EQ(enAcvChange(&a), 1);
  EXPECT_EQ(enAcvChange(&a), 1);
  EXPECT_EQ(a.debugcnt, 2);
  EXPECT_EQ(std::memcmp(&a.keyStructure, &sixteen, sizeof sixteen), 0);

  // A zero byte among the first 16 ends the key text: zeros key from there on.
  const unsigned char shortKey[] = {'a', 'b', 'c', 0, 'x', 'y', 'z', 0};
  enAcvCreate(&a, shortKey, reports.hooks());
  BlowfishKey abc;
  const char padded[16] = {'a', 'b', 'c'};
  newBlowfishKey(&abc, sizeof abc, padded, 16);
  EXPECT_EQ(std::memcmp(&a.keyStructure, &abc, sizeof abc), 0);
  EXPECT_EQ(a.sPass[4], 0);

  // An 80-byte text keeps 79 and its terminator.
  const std::string longKey(100, 'k');
  enAcvCreate(&a, reinterpret_cast<const unsigned char*>(longKey.c_str()), reports.hooks());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(a.sPass)), std::string(79, 'k'));
}

TEST_F(Codec, RandomDatagramsRoundTripInBothForms) {
  std::mt19937 rng(21);
  for (int round = 0; round < 100; ++round) {
    Bytes body(rng() % 1300);
    for (auto& b : body) b = static_cast<unsigned char>(rng() % 3 ? rng() % 8 : rng());
    Bytes code, out;
    const EN_ACV* a = round % 2 ? &acv : nullptr;
    ASSERT_GT(set(text(body), &code, a), 0);
    if (a || body.empty()) {
      ASSERT_EQ(get(code, &out, a), static_cast<int>(28 + body.size())) << round;
      EXPECT_EQ(out, text(body));
    } else {
      EXPECT_EQ(Bytes(code.begin(), code.end() - 16), text(body));
    }
  }
}

TEST(Directions, OneByteAndRadiansConvertAsTheSystemDoes) {
  const float twoPi = std::bit_cast<float>(0x40C90FDAu);
  const float halfPi = 1.5707964f;  // the float nearest to pi/2, one unit above twoPi / 4
  EXPECT_EQ(enDirCliToNet(twoPi), 0);  // 256 wraps to 0
  EXPECT_EQ(enDirCliToNet(0.0f), 0);
  EXPECT_EQ(enDirCliToNet(halfPi), 64);
  EXPECT_EQ(enDirCliToNet(3.1415927f), 128);
  EXPECT_EQ(enDirCliToNet(-halfPi), 191);  // the quotient falls just below 192
  EXPECT_EQ(enDirNetToCli(64), twoPi / 4);  // 1.5707963
  EXPECT_EQ(enDirNetToCli(0), 0.0f);

  // The loop's own results, rounding and all.
  EXPECT_EQ(enDirCli(7.0f), 7.0f - twoPi);
  EXPECT_EQ(enDirCli(-1.0f), -1.0f + twoPi);
  EXPECT_EQ(enDirCli(20.0f), 20.0f - twoPi - twoPi - twoPi);
  EXPECT_EQ(enDirCli(twoPi), twoPi);
  // Values the loop cannot change are wrapped first; non-finite ones give 0.
  for (float big : {1e9f, -1e9f, 3e38f, -3e38f}) {
    float d = enDirCli(big);
    EXPECT_GE(d, 0.0f) << big;
    EXPECT_LE(d, twoPi) << big;
  }
  EXPECT_EQ(enDirCli(1e9f), std::fmod(1e9f, twoPi));
  EXPECT_EQ(enDirCli(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(enDirCli(std::numeric_limits<float>::infinity()), 0.0f);
  EXPECT_EQ(enDirCliToNet(-std::numeric_limits<float>::infinity()), 0);
}

}  // namespace
