// The mail library's Base64 and keyed MD5 against published vectors (RFC 4648, RFC 2202,
// RFC 2195) and, on inputs of our own, against the openssl tool.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "main/platform/mail/mail.h"
#include "tests/temp_dir.h"

namespace crmtest {

std::string hex(const u8* p, std::size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += std::string{d[p[i] >> 4], d[p[i] & 15]};
  return s;
}

std::string encode(const std::string& in, bool terminate, char sentinel = '#') {
  std::string out(in.size() / 3 * 4 + 8, sentinel);
  kvCrmBase64Encode(in.data(), out.data(), static_cast<int>(in.size()), terminate ? 1 : 0);
  return out;
}

// The output up to its first sentinel or NUL.
std::string upTo(const std::string& s, char stop) { return s.substr(0, s.find(stop)); }

// Runs a command and gives what it printed.
std::string shell(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  return out;
}

TEST(MailBase64, Rfc4648VectorsBothWays) {
  const struct {
    const char* plain;
    const char* text;
  } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    const std::string on = encode(c.plain, true);
    EXPECT_EQ(on.substr(0, std::strlen(c.text)), c.text) << c.plain;
    EXPECT_EQ(on[std::strlen(c.text)], '\0') << "the terminate flag writes a NUL after the last letter";
    const std::string off = encode(c.plain, false);
    EXPECT_EQ(upTo(off, '#'), c.text) << "without the flag nothing follows the letters";

    std::vector<char> out(16, '#');
    kvCrmBase64Decode(c.text, out.data(), static_cast<int>(std::strlen(c.text)));
    EXPECT_EQ(std::string(out.data(), std::strlen(c.plain)), c.plain) << c.text;
    EXPECT_EQ(out[std::strlen(c.plain)], '\0') << "a NUL follows the bytes: " << c.text;
  }
}

TEST(MailBase64, DecodingEdges) {
  const struct {
    const char* text;
    int length;
    std::string bytes;
  } cases[] = {
      {"Zm9v", 4, "foo"},           // exactly four letters: the letter-by-letter path, three bytes
      {"Zm9vY", 5, "foo"},          // a last group of one letter gives nothing
      {"Zm9vYg", 6, "foob"},        // two letters, no padding: one byte
      {"Zm9vYmE", 7, "fooba"},      // three letters: two bytes
      {"Zm8=Zm8=", 8, std::string("fo\xff", 3) + "fo"},  // "=" inside a group counts its table entry
      {"Zm9vYmFy", 4, "foo"},       // only the given length is read
  };
  for (const auto& c : cases) {
    std::vector<char> out(16, '#');
    kvCrmBase64Decode(c.text, out.data(), c.length);
    EXPECT_EQ(std::string(out.data(), c.bytes.size()), c.bytes) << c.text << "/" << c.length;
    EXPECT_EQ(out[c.bytes.size()], '\0') << c.text;
  }
  // Codes above the table's last entry read as 0xFF instead of past the table.
  const char high[] = {'\xe9', '\xff', 'A', 'A', 0};
  std::vector<u8> out(8, 0x23);
  kvCrmBase64Decode(high, out.data(), 4);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[3], 0);
}

TEST(MailBase64, OneLetterFunctionsTakeTheLowByte) {
  EXPECT_EQ(kvCrmBase64EnodeChar(0), 'A');
  EXPECT_EQ(kvCrmBase64EnodeChar(63), '/');
  EXPECT_EQ(kvCrmBase64EnodeChar(256 + 26), 'a') << "the value's low 8 bits";
  EXPECT_EQ(kvCrmBase64EnodeChar(64), 0) << "past the 64 letters: nothing";
  EXPECT_EQ(kvCrmBase64EnodeChar(200), 0);
  EXPECT_EQ(kvCrmBase64DecodeChar('A'), 0);
  EXPECT_EQ(kvCrmBase64DecodeChar('+'), 62);
  EXPECT_EQ(kvCrmBase64DecodeChar(0), 0x40);
  EXPECT_EQ(kvCrmBase64DecodeChar('='), 0xFF);
  EXPECT_EQ(kvCrmBase64DecodeChar(256 + 'z'), 51);
  EXPECT_EQ(kvCrmBase64DecodeChar(0xE9), 0xFF);
}

std::string hmac(const std::string& key, const std::string& text) {
  u8 d[16];
  kvKeyedHashbyMD5(text.data(), static_cast<int>(text.size()), key.data(), static_cast<int>(key.size()), d);
  return hex(d, 16);
}

TEST(MailKeyedMd5, Rfc2202Vectors) {
  std::string k4;
  for (int i = 1; i <= 25; ++i) k4 += static_cast<char>(i);
  const struct {
    std::string key, text;
    const char* digest;
  } cases[] = {
      {std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
      {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
      {std::string(16, '\xaa'), std::string(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6"},
      {k4, std::string(50, '\xcd'), "697eaf0aca3a3aea3a75164746ffaa79"},
      {std::string(16, '\x0c'), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c"},
      // Keys longer than the 64-byte block are hashed first.
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
       "6f630fad67cda0ee1fb1f562db3aa53e"},
  };
  for (const auto& c : cases) EXPECT_EQ(hmac(c.key, c.text), c.digest) << c.text;
}

TEST(MailKeyedMd5, AgreesWithOpenssl) {
  if (shell("command -v openssl").empty()) GTEST_SKIP() << "no openssl tool (scripts/deps.sh installs it)";
  std::mt19937 rng(2195);
  const std::string file = testtemp::path("mail_hmac.bin").string();
  for (int keyLength : {1, 63, 64, 65, 200}) {  // the tool refuses an empty key
    std::string key(static_cast<std::size_t>(keyLength), '\0'), text(static_cast<std::size_t>(rng() % 300), '\0');
    for (char& c : key) c = static_cast<char>(rng());
    for (char& c : text) c = static_cast<char>(rng());
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    const std::string theirs = shell("openssl dgst -md5 -mac HMAC -macopt hexkey:" +
                                     hex(reinterpret_cast<const u8*>(key.data()), key.size()) + " -r " + file);
    ASSERT_FALSE(theirs.empty()) << keyLength;
    EXPECT_EQ(theirs.substr(0, 32), hmac(key, text)) << "key of " << keyLength << " bytes";
  }
}

TEST(MailCramMd5, Rfc2195ExampleAndItsBounds) {
  // The answer may be written over the challenge's own buffer.
  char buffer[800] = "<1896.697170952@postoffice.reston.mci.net>";
  ASSERT_EQ(kvCram_MD5(buffer, "tanstaaftanstaaf", "tim", buffer), 0);
  EXPECT_STREQ(buffer, "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw");

  // A user name that would not leave room for the space and the 32 digits in the 600-byte line.
  const std::string longest(600 - 1 - 32 - 1, 'u'), tooLong(600 - 1 - 32, 'u');
  std::string answer(900, '#');
  EXPECT_EQ(kvCram_MD5("<x@y>", "secret", tooLong.c_str(), answer.data()), -1);
  EXPECT_EQ(answer, std::string(900, '#')) << "nothing written";
  ASSERT_EQ(kvCram_MD5("<x@y>", "secret", longest.c_str(), answer.data()), 0);
  std::vector<char> plain(700, 0);
  kvCrmBase64Decode(answer.c_str(), plain.data(), static_cast<int>(std::strlen(answer.c_str())));
  const std::string line(plain.data());
  EXPECT_EQ(line.size(), 599u);
  EXPECT_EQ(line.substr(longest.size() + 1), hmac("secret", "<x@y>"));
}

// The CRC-24 of the ASCII armour, which the SMTP origin token also uses: the initial value for no
// bytes, and the check value of CRC-24/OPENPGP in the catalogue of parametrised CRCs.
TEST(MailArmourCrc24, InitialAndCheckValues) {
  EXPECT_EQ(kvDECAACRC24CheckSum(nullptr, 0), 0xB704CEu);
  EXPECT_EQ(kvDECAACRC24CheckSum("123456789", 9), 0x21CF02u);
  EXPECT_EQ(kvDECAACRC24CheckSum("123456789", 0), 0xB704CEu);
}

}  // namespace crmtest
