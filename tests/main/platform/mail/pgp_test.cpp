// The mail library's OpenPGP reader: CRC-24, the armour, packet headers, keys, signatures and
// session keys, and the DSA and RSA checks, on GnuPG's output (pgp_fixtures.h) and on packets
// assembled here. Memory comes from the host; every case gives back all it took.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "main/platform/inet/inet.h"
#include "main/platform/mail/mail.h"
#include "main/platform/mail/pgp.h"
#include "tests/main/platform/mail/pgp_fixtures.h"
#include "tests/main/platform/mail/pgp_support.h"
#include "tests/support/reset.h"

namespace pgptest {
namespace {

// Runs the OpenPGP reader on armoured text and raw packets and compares the parsed fields, return
// codes and memory balance with known values. Text enters through read() and packet bytes through
// readPackets(); both fill the fixture's context with a packet list and, where asked, its key
// block. Packet bodies point into the context's buffer, so a test copies the bytes it wants to
// alter before destroying the context and reading again. Signature checks hold a second context
// beside the first, because the key and the signature must be alive together. The allocators have
// to be set before anything is read.
void* hostAlloc(std::size_t n) { return std::malloc(n); }
void hostFree(void* p) { std::free(p); }
void* hostRealloc(void* p, std::size_t n) { return std::realloc(p, n); }

// The context and the key block are released separately, so a test can drop the packets, keep the
// keys and read more data with the same fixture.
struct Pgp : ::testing::Test {
  kvPGPContext context{};
  kvPGPKeyBlock keys{};
  void SetUp() override {
    tzvmtest::resetAll({"main/platform/mail"});
    // The armour code and the big numbers have separate allocator hooks, and a key needs both: one
    // for packet data, one for its numbers. Setting only one would leave the other unset.
    kvDECAASetAllocator(hostAlloc, hostFree, hostRealloc);
    kvMPISetAllocator(hostAlloc, hostFree, hostRealloc);
  }
  void TearDown() override {
    // The order matters: context and keys are released before the count is checked, and while the
    // number allocator that supplied their numbers is still installed.
    kvPGPDestroyPGPContext(&context);
    kvPGPDestroyKey(&keys);
    EXPECT_EQ(kvDECAABlocksTaken(), 0) << "every block of the armour's allocator is given back";
    kvMPISetAllocator(nullptr, nullptr, nullptr);
    kvinet::reset();
    tzvmtest::resetAll({"main/platform/mail"});
  }
  int read(const std::string& text, bool withKeys = true) {
    // With a null key block the reader has nowhere to store keys; the signature tests read this
    // way because they look only at the packets.
    context.keyBlock = withKeys ? &keys : nullptr;
    return kvDECAADecodeAA(&context, text.data(), static_cast<int>(text.size()));
  }
  // Hands raw packet bytes to the packet reader as the armour reader would.
  void readPackets(const Bytes& data, bool withKeys = true) {
    context.keyBlock = withKeys ? &keys : nullptr;
    // The buffer comes from the armour's allocator because destroying the context is what gives it
    // back. The extra byte keeps the request above zero for empty data and is not counted in
    // dataLength.
    context.data = static_cast<u8*>(kvDECAAAllocMemory(data.size() + 1));
    std::memcpy(context.data, data.data(), data.size());
    context.dataLength = static_cast<s32>(data.size());
    // Decoding takes only the context, so the split into packets has to be done first.
    kvPGPExtractPacket(&context);
    kvPGPDecodePacket(&context);
  }
  // Returns null once the list is shorter than the index, so packetAt(n) also proves that a list
  // of n packets ends there.
  const kvPGPPacket* packetAt(int index) const {
    const kvPGPPacket* p = context.firstPacket;
    while (p && index--) p = p->next;
    return p;
  }
};

// The signed content's digest with a signature's trailer, as the MIME check finishes it.
Bytes hashedWithTrailer(const kvPGPSignatureArea& a, bool useMd5 = false) {
  Bytes data = bytesOf(pgpfixture::kSignedContent);
  Bytes trailer;
  // The lambda captures nothing, so it converts to a plain function pointer; the vector that
  // collects the trailer travels through the void pointer instead. The trailer goes after the
  // content because the digest runs over the two in that order.
  kvPGPHashTrailerUpdate(
      &a, &trailer,
      [](void* c, const void* d, int n) {
        auto* b = static_cast<Bytes*>(c);
        b->insert(b->end(), static_cast<const u8*>(d), static_cast<const u8*>(d) + n);
      });
  append(data, trailer);
  return useMd5 ? md5(data) : sha1(data);
}

// Puts a 16-bit big-endian bit count before the bytes, the form the verifiers take. The caller
// states the count, so it can be false on purpose: 0xA0 is the 160 bits of a SHA-1 digest, and
// 0x118 is 280 bits, a 15-byte prefix plus 20 digest bytes.
Bytes withLength(Bytes digest, std::uint32_t bits) {
  Bytes out;
  be16(out, bits);
  append(out, digest);
  return out;
}

TEST(PgpCrc24, KnownAnswers) {
  // With no input the result is the register's starting value, and a null pointer is accepted when
  // the length is zero.
  EXPECT_EQ(kvDECAACRC24CheckSum("", 0), 0xB704CEu);
  EXPECT_EQ(kvDECAACRC24CheckSum(nullptr, 0), 0xB704CEu);
  EXPECT_EQ(kvDECAACRC24CheckSum("123456789", 9), 0x21CF02u);
}

TEST(PgpBase64, TheCountingTwinsCountWhatTheyWrite) {
  u8 out[16];
  // Four letters carry three bytes and each '=' takes one away, hence 3, 2 and 1.
  EXPECT_EQ(kvDECAABase64Decode("TWFu", out, 4), 3);
  EXPECT_EQ(kvDECAABase64Decode("TWE=", out, 4), 2);
  EXPECT_EQ(kvDECAABase64Decode("TQ==", out, 4), 1);
  // The call before left 'a' in this place, so a zero here can only have been written by the last
  // decode.
  EXPECT_EQ(out[1], 0) << "a NUL follows the bytes";
  char text[16];
  // The returned count is not the string's length: two bytes give the four characters TWE= but
  // count as 3, the letters before the padding. Four bytes count as 6 for the same reason. Empty
  // input returns 3, so a caller cannot recognise it by a zero.
  EXPECT_EQ(kvDECAABase64Encode("Ma", text, 2, 1), 3);
  EXPECT_STREQ(text, "TWE=");
  EXPECT_EQ(kvDECAABase64Encode("", text, 0, 1), 3);
  EXPECT_EQ(kvDECAABase64Encode("abcd", text, 4, 1), 6);
  // The argument is 0x12F; just its low byte, '/', is looked up, and that is the last letter of
  // the alphabet, 63.
  EXPECT_EQ(kvDECAABase64DecodeChar('/' | 0x100), 63);
}

TEST(PgpGetLine, CountsTheLineWithItsCrLf) {
  const char* text = "ab\r\nc";
  const char* at = text;
  int left = 5;
  // The line is "ab" plus CR LF, so 4 bytes are consumed and 5 - 4 = 1 is left. That single byte
  // cannot hold a line end, so the next call fails.
  EXPECT_EQ(getLine(&at, &left), 4);
  EXPECT_EQ(at, text + 4);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(getLine(&at, &left), -1) << "fewer than 2 bytes";
  at = "abc";
  left = 3;
  EXPECT_EQ(getLine(&at, &left), -1) << "no CR LF";
  // A failed call must leave the remaining count as it was, so the caller can still tell how much
  // input is unread.
  EXPECT_EQ(left, 3);
}

TEST_F(Pgp, GnuPgArmourDecodesWithItsChecksum) {
  // The armour may be preceded by blank lines, including ones that hold spaces or tabs.
  const std::string text = std::string(" \r\n\t\r\n") + pgpfixture::kRsaSignature;
  ASSERT_EQ(read(text), 0);
  ASSERT_NE(context.firstPacket, nullptr);
  EXPECT_EQ(context.firstPacket->tag, 2);
  EXPECT_EQ(context.firstPacket->next, nullptr);
  // One packet covers the decoded data exactly, which shows that neither Base64 padding nor the
  // checksum is counted in dataLength.
  EXPECT_EQ(static_cast<int>(context.firstPacket->bodyLength) + context.firstPacket->headerLength,
            context.dataLength);
}

TEST_F(Pgp, HeaderLinesBeforeTheEmptyLineAreSkipped) {
  std::string text = pgpfixture::kDsaSignature;
  const std::size_t eol = text.find("\r\n");
  // eol + 2 is just past the BEGIN line's CR LF, so the new lines land before the empty line that
  // ends the headers.
  text.insert(eol + 2, "Version: 1.0\r\nComment: made for a test\r\n");
  EXPECT_EQ(read(text), 0);
  EXPECT_NE(context.signatures, nullptr);
}

TEST_F(Pgp, BadArmoursAreRefusedAndFreeWhatTheyTook) {
  const std::string good = pgpfixture::kRsaSignature;
  // Adding 2 steps over the CR LF, so sum is the '=' itself and its four letters are at sum + 1 to
  // sum + 4.
  const std::size_t sum = good.find("\r\n=") + 2;
  std::string wrongLetter = good;
  // Swapping the last letter for 'B' if it is 'A', and for 'A' otherwise, guarantees a change, and
  // one confined to the checksum's low six bits.
  wrongLetter[sum + 4] = wrongLetter[sum + 4] == 'A' ? 'B' : 'A';
  std::string noSum = good.substr(0, sum);
  std::string longSum = good;
  longSum.insert(sum + 1, "A");
  std::string lf = good;
  // Erasing at i removes the CR and keeps the LF; each round removes one pair, so the loop ends.
  for (std::size_t i; (i = lf.find("\r\n")) != std::string::npos;) lf.erase(i, 1);
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"only blanks", " \r\n\t"},
      {"no armour", "hello\r\n\r\nabcd\r\n=abcd\r\n"},
      {"another begin", "-----BEGIN PGX SIGNATURE-----\r\n\r\nabcd\r\n"},
      {"no empty line", "-----BEGIN PGP SIGNATURE-----\r\nabcd\r\n"},
      {"wrong last checksum letter", wrongLetter},
      {"no checksum line", noSum},
      {"checksum of five letters", longSum},
      {"lines end in LF alone", lf},
  };
  for (const auto& c : cases) {
    // Each case gets its own context, and it is deliberately never destroyed: the failing call
    // itself has to leave a null data pointer and no block taken.
    kvPGPContext fresh{};
    EXPECT_EQ(kvDECAADecodeAA(&fresh, c.text.data(), static_cast<int>(c.text.size())), -1) << c.name;
    EXPECT_EQ(fresh.data, nullptr) << c.name;
    EXPECT_EQ(kvDECAABlocksTaken(), 0) << c.name;
  }
}

TEST_F(Pgp, HeadersOfBothFormatsSplitThePackets) {
  Bytes body300(300, 0xAB), body70000(70000, 0xCD);
  Bytes data;
  append(data, {0xC0 | 60, 3, 1, 2, 3});                            // new, 1-octet length
  // A new-format header has bits 7 and 6 set and the tag in the low six bits.
  append(data, {0xC0 | 61, 192 + 0, 108});                          // new, 2 octets: 300
  // The two length octets before this body decode as ((192 - 192) << 8) + 108 + 192 = 300.
  append(data, body300);
  append(data, {0xC0 | 62, 0xFF, 0x00, 0x01, 0x11, 0x70});          // new, 5 octets: 70000
  append(data, body70000);
  // An old-format header holds the tag from bit 2 up and a length type in the low two bits: types
  // 0, 1 and 2 mean 1, 2 and 4 length octets.
  append(data, {0x80 | 12 << 2 | 0, 2, 9, 9});                      // old, 1 octet
  append(data, {0x80 | 12 << 2 | 1, 0x01, 0x2C});                   // old, 2 octets: 300
  append(data, body300);
  append(data, {0x80 | 12 << 2 | 2, 0x00, 0x00, 0x00, 0x02, 7, 7}); // old, 4 octets
  // Type 3 has no length octets and takes what is left, here 4 bytes, so this packet has to come
  // last.
  append(data, {0x80 | 11 << 2 | 3, 1, 2, 3, 4});                   // old, indeterminate
  readPackets(data);
  const struct {
    int format, tag, header;
    u32 length;
  } want[] = {{1, 60, 2, 3}, {1, 61, 3, 300}, {1, 62, 6, 70000}, {0, 12, 2, 2},
              {0, 12, 3, 300}, {0, 12, 5, 2}, {0, 11, 1, 4}};
  // Each packet must start where the one before ended: the pointer moves on by header plus body,
  // and a gap or overlap shows up in the next start.
  const u8* at = context.data;
  for (int i = 0; i < 7; ++i) {
    const kvPGPPacket* p = packetAt(i);
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(p->format, want[i].format) << i;
    EXPECT_EQ(p->tag, want[i].tag) << i;
    EXPECT_EQ(p->headerLength, want[i].header) << i;
    EXPECT_EQ(p->bodyLength, want[i].length) << i;
    EXPECT_EQ(p->start, at) << i;
    at += p->headerLength + p->bodyLength;
  }
  EXPECT_EQ(packetAt(7), nullptr) << "the indeterminate packet runs to the end";
  EXPECT_EQ(context.lastPacket, packetAt(6));
}

TEST_F(Pgp, APacketLongerThanTheDataIsRefused) {
  // The lengths 0xFFFFFFFF and 0x80000000 are chosen because they turn negative as signed numbers,
  // and the first also wraps when a header length is added. The two cut headers announce a length
  // octet that is not there: 200 opens a two-octet length, and old type 1 needs two octets.
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"new 1-octet", {0xC0 | 13, 5, 'a', 'b'}},
      {"new 5-octet", {0xC0 | 13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
      {"new 2-octet cut", {0xC0 | 13, 200}},
      {"old 4-octet", {0x80 | 13 << 2 | 2, 0x80, 0, 0, 0, 'a'}},
      {"old header cut", {0x80 | 13 << 2 | 1, 0}},
      {"bit 7 clear", {0x40 | 13, 1, 'a'}},
  };
  for (const auto& c : cases) {
    readPackets(Bytes{0xC0 | 13, 1, 'x'});  // a user id first: the good packet stays
    // readPackets() overwrites the data pointer, so the earlier buffer has to be released before
    // the next read or it would leak.
    kvPGPDestroyPGPContext(&context);
    Bytes data{0xC0 | 13, 1, 'x'};
    append(data, c.data);
    readPackets(data);
    ASSERT_NE(context.firstPacket, nullptr) << c.name;
    // The bad packet follows a good one; it must not enter the list, and the good one must survive
    // it.
    EXPECT_EQ(context.firstPacket->next, nullptr) << c.name;
    kvPGPDestroyPGPContext(&context);
  }
}

TEST_F(Pgp, RsaKeyWithElGamalSubkeyMatchesGnuPg) {
  ASSERT_EQ(read(pgpfixture::kRsaPublic), 0);
  EXPECT_EQ(keys.key[0].algorithm, 1);
  EXPECT_EQ(keys.key[1].algorithm, 16);
  EXPECT_EQ(keys.key[0].fingerprintLength, 20);
  EXPECT_EQ(hex(keys.key[0].fingerprint, 20), pgpfixture::kRsaFingerprint);
  EXPECT_EQ(hex(keys.key[1].fingerprint, 20), pgpfixture::kElGamalFingerprint);
  // A version 4 key ID is the last 8 of the 20 fingerprint bytes, so skipping 24 of the 40 hex
  // digits leaves the 16 that match.
  EXPECT_EQ(hex(keys.key[0].keyId, 8), std::string(pgpfixture::kRsaFingerprint).substr(24));
  EXPECT_EQ(hex(keys.key[1].keyId, 8), std::string(pgpfixture::kElGamalFingerprint).substr(24));
  EXPECT_EQ(keys.key[0].number[0].BitLength, 2048u);
  EXPECT_NE(keys.key[1].number[2].pValue, nullptr) << "ElGamal p, g, y";
  ASSERT_NE(keys.key[0].userId, nullptr);
  EXPECT_STREQ(keys.key[0].userId, "Test RSA <rsa@tzvm.test>");
  // The user ID belongs to the primary key, and the subkey's entry stays null.
  EXPECT_EQ(keys.key[1].userId, nullptr);
}

TEST_F(Pgp, DsaKeyMatchesGnuPg) {
  ASSERT_EQ(read(pgpfixture::kDsaPublic), 0);
  EXPECT_EQ(keys.key[0].algorithm, 17);
  EXPECT_EQ(hex(keys.key[0].fingerprint, 20), pgpfixture::kDsaFingerprint);
  EXPECT_EQ(keys.key[0].number[1].BitLength, 160u) << "q";
}

// A version-3 key from the RSA key's n and e, valid for `days`.
Bytes v3KeyPacket(const kvPGPPacket& v4, int days) {
  Bytes body{3};
  // This creation time and the days after it do not affect the expected fingerprint: a version 3
  // fingerprint is an MD5 over the bytes of n and e alone.
  be32(body, 0x5F000000u);
  be16(body, static_cast<std::uint32_t>(days));
  body.push_back(1);
  body.insert(body.end(), v4.area.key.material, v4.area.key.material + v4.area.key.materialLength);
  return packet(6, body);
}

TEST_F(Pgp, Version3KeyHasAnMd5FingerprintAndTheLow64BitsOfN) {
  ASSERT_EQ(read(pgpfixture::kRsaPublic), 0);
  // The packet is built as a copy before the context goes, since the key material it takes lies in
  // the context's data. The key block is not cleared, so the second read also shows that a primary
  // key takes over slot 0.
  const Bytes v3 = v3KeyPacket(*context.firstPacket, 10);
  kvPGPDestroyPGPContext(&context);
  readPackets(v3);
  ASSERT_EQ(context.firstPacket->result, 0);
  EXPECT_EQ(context.firstPacket->area.key.validDays, 10);
  EXPECT_EQ(keys.key[0].fingerprintLength, 16);
  EXPECT_EQ(hex(keys.key[0].fingerprint, 16), pgpfixture::kRsaV3Fingerprint);
  EXPECT_EQ(hex(keys.key[0].keyId, 8), pgpfixture::kRsaV3KeyId);
}

TEST_F(Pgp, KeyPacketsThatDoNotFitAreRefused) {
  ASSERT_EQ(read(pgpfixture::kRsaPublic), 0);
  const kvPGPPacket& good = *context.firstPacket;
  const Bytes body(good.body, good.body + good.bodyLength);
  kvPGPDestroyPGPContext(&context);
  Bytes cut(body.begin(), body.end() - 1);
  Bytes v5 = body;
  v5[0] = 5;
  // Offset 6 is where n's bit count starts, after the version, four time bytes and the algorithm.
  Bytes huge = body;  // n announces 4097 bits: more than a number here may hold
  huge[6] = 0x10;
  huge[7] = 0x01;
  Bytes bigE = body;  // e announces more bits than n: past the number's capacity
  // For 2048 bits this is 256 bytes, so e's bit count starts at 6 + 2 + 256 = 264. A high byte of
  // 0x0F there announces at least 3840 bits.
  const int nBytes = (static_cast<int>(body[6]) << 8 | body[7]) / 8;
  bigE[6 + 2 + static_cast<std::size_t>(nBytes)] = 0x0F;
  const struct {
    const char* name;
    Bytes body;
    int result;
  } cases[] = {{"short body", cut, -1}, {"version 5", v5, -1}, {"n of 4097 bits", huge, -1},
               {"e past its capacity", bigE, -1}};
  for (const auto& c : cases) {
    kvPGPKeyArea area{};
    kvPGPKeyBlock block{};
    EXPECT_EQ(kvPGPDecodePublicKeyPakcet(nullptr, 0, c.body.data(), static_cast<int>(c.body.size()), &area,
                                         &block.key[0]),
              c.result)
        << c.name;
    // The block is destroyed after a refusal too, because numbers may have been made before the
    // decoder reached the bad part.
    kvPGPDestroyKey(&block);
  }
  Bytes unknown = body;
  // Offset 5 is the algorithm. An unknown one is not an error: the packet is accepted, so a zero
  // result alone does not promise usable numbers.
  unknown[5] = 99;
  kvPGPKeyArea area{};
  kvPGPKeyBlock block{};
  EXPECT_EQ(kvPGPDecodePublicKeyPakcet(nullptr, 0, unknown.data(), static_cast<int>(unknown.size()), &area,
                                       &block.key[0]),
            0)
      << "an algorithm not read";
  kvPGPDestroyKey(&block);
}

TEST_F(Pgp, UnprotectedSecretKeysAreReadAndTheirChecksumChecked) {
  readPackets(Bytes(std::begin(pgpfixture::kRsaSecret), std::end(pgpfixture::kRsaSecret)));
  const kvPGPPacket* secret = context.firstPacket;
  ASSERT_EQ(secret->tag, 5);
  EXPECT_EQ(secret->result, 0);
  EXPECT_EQ(secret->area.key.usage, 0);
  // Slots 0 and 1 hold the public n and e; the four secret numbers follow in slots 2 to 5.
  for (int slot = 2; slot < 6; ++slot) EXPECT_NE(keys.key[0].number[slot].pValue, nullptr) << slot;
  EXPECT_EQ(hex(keys.key[0].fingerprint, 20), pgpfixture::kRsaFingerprint);
  EXPECT_EQ(context.currentKey, &keys.key[0]);
  // The same packet with its checksum changed: the secret numbers are forgotten.
  Bytes body(secret->body, secret->body + secret->bodyLength);
  // The checksum ends the body, so flipping its last bit leaves the numbers themselves intact and
  // only the comparison fails.
  body.back() ^= 1;
  kvPGPKeyArea area{};
  kvPGPKeyBlock block{};
  EXPECT_EQ(kvPGPDecodeSecretKeyPakcet(nullptr, 0, body.data(), static_cast<int>(body.size()), &area, &block.key[0],
                                       nullptr),
            -1);
  EXPECT_NE(block.key[0].number[0].pValue, nullptr) << "the public part stays";
  EXPECT_EQ(block.key[0].number[2].pValue, nullptr);
  kvPGPDestroyKey(&block);
}

TEST_F(Pgp, ProtectedSecretKeysReadTheirSpecifierAndAreRefused) {
  ASSERT_EQ(read(pgpfixture::kRsaPublic), 0);
  const kvPGPPacket& pub = *context.firstPacket;
  // A secret key packet begins with the same fields as the public one, so the public body serves
  // as the start of the packets built below.
  const Bytes publicPart(pub.body, pub.body + pub.bodyLength);
  kvPGPDestroyPGPContext(&context);
  // A specifier is cipher, type and hash, then eight salt bytes for types 1 and 3 and a count
  // octet for type 3. The octet 0x60 decodes as (16 + low nibble) << (high nibble + 6), which is
  // 16 << 12 = 65536.
  const struct {
    int usage, type;
    Bytes specifier;
    int result;
    u32 count;
  } cases[] = {
      {255, 3, {3, 3, 2, 1, 2, 3, 4, 5, 6, 7, 8, 0x60}, -1, (16u + 0) << (6 + 6)},
      {255, 1, {3, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8}, -1, 0},
      {254, 0, {9, 0, 2}, -1, 0},
      {255, 2, {3, 2, 2}, -1, 0},
  };
  for (const auto& c : cases) {
    Bytes body = publicPart;
    body.push_back(static_cast<u8>(c.usage));
    append(body, c.specifier);
    append(body, Bytes(40, 0x11));  // IV and enciphered numbers
    kvPGPKeyArea area{};
    kvPGPKeyBlock block{};
    EXPECT_EQ(kvPGPDecodeSecretKeyPakcet(nullptr, 0, body.data(), static_cast<int>(body.size()), &area, &block.key[0],
                                         "secret"),
              c.result);
    // The area is filled in even though the call returns -1, so a caller can still see how the key
    // is protected.
    EXPECT_EQ(area.usage, c.usage);
    EXPECT_EQ(area.s2kType, c.type);
    EXPECT_EQ(area.s2kCount, c.count);
    if (c.type == 3) {
      // The last salt byte is 8, which shows that the salt was read to its end.
      EXPECT_EQ(area.salt[7], 8);
    }
    EXPECT_EQ(block.key[0].number[2].pValue, nullptr);
    kvPGPDestroyKey(&block);
  }
}

TEST_F(Pgp, Version4SignatureFillsTheSubpacketTableFromBothAreas) {
  ASSERT_EQ(read(pgpfixture::kRsaSignature, false), 0);
  const kvPGPSignatureArea& a = context.firstPacket->area.signature;
  EXPECT_EQ(a.version, 4);
  EXPECT_EQ(a.publicKeyAlgorithm, 1);
  EXPECT_EQ(a.hashAlgorithm, 2);
  const kvPGPSubpacket& issuer = a.subpackets[kvPGPSubpacketSlot(16)];  // unhashed
  const kvPGPSubpacket& created = a.subpackets[kvPGPSubpacketSlot(2)];  // hashed
  ASSERT_EQ(issuer.length, 8);
  EXPECT_EQ(hex(issuer.data, 8), std::string(pgpfixture::kRsaFingerprint).substr(24));
  ASSERT_EQ(created.length, 4);
  // Both pointers lie in the same packet body, where the hashed area comes first, so comparing
  // them with the start of the unhashed area tells which area each subpacket came from.
  EXPECT_GT(issuer.data, a.unhashed);
  EXPECT_LT(created.data, a.unhashed);
  // Types outside the table give -1, so a slot of unknown origin must be checked before it is used
  // as an index.
  EXPECT_EQ(kvPGPSubpacketSlot(1), -1);
  EXPECT_EQ(kvPGPSubpacketSlot(33), -1);
  // The trailer makes the digest whose first 16 bits the packet names.
  const Bytes h = hashedWithTrailer(a);
  EXPECT_EQ(h[0] << 8 | h[1], a.left16);
  ASSERT_NE(context.signatures, nullptr);
  EXPECT_EQ(context.signatures->algorithm, 1);
  // The signature value may have leading zero bits, so its length is only required to be close to
  // the key's 2048.
  EXPECT_GT(context.signatures->number[0].BitLength, 2000u);
}

TEST_F(Pgp, SignaturesThatDoNotFitAreRefused) {
  ASSERT_EQ(read(pgpfixture::kRsaSignature, false), 0);
  const Bytes body(context.firstPacket->body, context.firstPacket->body + context.firstPacket->bodyLength);
  const int hashed = body[4] << 8 | body[5];
  kvPGPDestroyPGPContext(&context);
  Bytes subpacketPast = body;
  // The area's first byte is this length itself, so only hashed - 1 bytes can follow it; hashed +
  // 1 cannot fit.
  subpacketPast[6] = static_cast<u8>(hashed + 1);  // the first hashed subpacket runs past its area
  Bytes hashedPast = body;
  hashedPast[4] = 0x7F;
  Bytes v5 = body;
  v5[0] = 5;
  Bytes cut(body.begin(), body.end() - 3);
  // A version 3 signature hashes exactly 5 bytes, the type and the time, so a length of 4 is wrong
  // although the body is otherwise complete.
  Bytes v3bad{3, 4, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 0, 0};  // hashed length 4
  const struct {
    const char* name;
    Bytes body;
  } cases[] = {{"subpacket past its area", subpacketPast}, {"hashed area past the body", hashedPast},
               {"version 5", v5}, {"number cut", cut}, {"version 3 with 4 hashed bytes", v3bad}};
  for (const auto& c : cases) {
    kvPGPSignatureArea area{};
    kvPGPSignature s{};
    EXPECT_EQ(kvPGPDecodeSignaturePakcet(c.body.data(), static_cast<int>(c.body.size()), &area, &s), -1) << c.name;
    kvPGPDestroySign(&s);
  }
}

TEST_F(Pgp, SessionKeysOfElGamalReadTwoNumbers) {
  Bytes body{3, 1, 2, 3, 4, 5, 6, 7, 8, 16};
  append(body, mpi(Bytes(128, 0x5A)));
  append(body, mpi(Bytes(128, 0x3C)));
  Bytes data = packet(1, body);
  Bytes rsa{3, 1, 2, 3, 4, 5, 6, 7, 8, 1};
  append(rsa, mpi(Bytes(8, 1)));
  append(data, packet(1, rsa));
  Bytes v4 = body;
  v4[0] = 4;
  append(data, packet(1, v4));
  append(data, packet(9, Bytes{1, 2, 3}));
  readPackets(data);
  const kvPGPSessionKey* s = context.sessionKeys;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->algorithm, 16);
  // 0x5A begins with one zero bit and 0x3C with two, so the 1024-bit values count 1023 and 1022
  // bits.
  EXPECT_EQ(s->number[0].BitLength, 1023u);
  EXPECT_EQ(s->number[1].BitLength, 1022u);
  ASSERT_NE(s->next, nullptr);
  EXPECT_EQ(s->next->number[0].pValue, nullptr) << "another algorithm is kept unread";
  EXPECT_EQ(packetAt(1)->result, 0);
  EXPECT_EQ(packetAt(2)->result, -1) << "version 4";
  EXPECT_EQ(context.encryptedLength, 3);
  // The encrypted data is a pointer into the packet's body, not a copy, so it lasts only as long
  // as the context.
  EXPECT_EQ(context.encryptedData, packetAt(3)->body);
}

TEST_F(Pgp, NumbersConvertFromTheirBitCounts) {
  kvMPINumber n{};
  ASSERT_EQ(kvMPIMakeNumber(&n, 64), 0);
  // BitLength is worked out from the value, not taken from the header: 0x12345678 is announced as
  // 32 bits but has 29. The 17-bit case needs 2 + 3 bytes and is offered 4. The 257-bit case is
  // offered 40 bytes, so only the number's capacity can refuse it.
  const struct {
    Bytes mpi;
    int available, used;
    u32 low, bits;
  } cases[] = {
      {{0x00, 0x09, 0x01, 0xFF}, 4, 4, 0x1FF, 9},
      {{0x00, 0x00}, 2, 2, 0, 0},
      {{0x00, 0x20, 0x12, 0x34, 0x56, 0x78}, 6, 6, 0x12345678, 29},
      {{0x00, 0x11, 0x01, 0x02}, 4, -1, 0, 0},  // 17 bits need 3 bytes
      {{0x00}, 1, -1, 0, 0},
      {{0x01, 0x01, 0x01}, 40, -1, 0, 0},  // 257 bits: past this number's 256
  };
  for (const auto& c : cases) {
    Bytes in = c.mpi;
    // The input is padded to 64 bytes so that the limit under test is the available count, not the
    // end of the vector.
    in.resize(64, 0);
    kvMPIZeroClear(&n);
    EXPECT_EQ(kvPGPMPIConvert(in.data(), &n, c.available), c.used);
    if (c.used > 0) {
      EXPECT_EQ(n.pValue[0], c.low);
      EXPECT_EQ(n.BitLength, c.bits);
    }
  }
  kvMPIDestoryNumber(&n);
}

struct Verify : Pgp {
  kvPGPContext signature{};
  void TearDown() override {
    // The second context goes first, because the base TearDown counts the blocks still taken.
    kvPGPDestroyPGPContext(&signature);
    Pgp::TearDown();
  }
  // Returns void because a failing ASSERT_ macro returns from the function it stands in.
  void readSignature(const char* text) {
    ASSERT_EQ(kvDECAADecodeAA(&signature, text, static_cast<int>(std::strlen(text))), 0);
    ASSERT_NE(signature.signatures, nullptr);
  }
  const kvPGPSignatureArea& area() const { return signature.firstPacket->area.signature; }
};

TEST_F(Verify, RsaSignatureOfGnuPgVerifies) {
  ASSERT_EQ(read(pgpfixture::kRsaPublic), 0);
  readSignature(pgpfixture::kRsaSignature);
  Bytes t = kSha1Prefix;
  append(t, hashedWithTrailer(area()));
  EXPECT_EQ(kvPGPVerifyRSAsignature2(withLength(t, 0x118).data(), &keys.key[0], &signature.signatures->number[0]), 0);
  t.back() ^= 1;
  EXPECT_EQ(kvPGPVerifyRSAsignature2(withLength(t, 0x118).data(), &keys.key[0], &signature.signatures->number[0]),
            -1);
  EXPECT_EQ(kvPGPVerifyRSAsignature2(withLength(t, 0x118).data(), &keys.key[1], &signature.signatures->number[0]),
            -1)
      << "not an RSA key";
  // A DigestInfo number longer than a digest area is refused, not read past.
  const Bytes longer = withLength(t, 0x1000);
  EXPECT_EQ(kvPGPVerifyRSAsignature2(longer.data(), &keys.key[0], &signature.signatures->number[0]), -1);
}

// Signatures over blocks made here with the RSA key's secret exponent: only the strict
// PKCS #1 v1.5 block verifies.
TEST_F(Verify, RsaPaddingIsStrict) {
  readPackets(Bytes(std::begin(pgpfixture::kRsaSecret), std::end(pgpfixture::kRsaSecret)));
  const kvPGPKey& key = keys.key[0];
  const int k = static_cast<int>(key.number[0].BitLength + 7) / 8;
  Bytes t = kSha1Prefix;
  append(t, sha1(bytesOf("signed data")));
  const Bytes expected = withLength(t, 0x118);
  // With k = 256 and the 35-byte T, the padding is 256 - 3 - 35 = 218 bytes of FF.
  const Bytes good = pkcs1(t, k);
  Bytes nonFF = good;
  // Overwrites indexes 2 to 219, exactly the padding, and leaves the 00 separator at 220 alone.
  for (int i = 2; i < k - static_cast<int>(t.size()) - 1; ++i) nonFF[static_cast<std::size_t>(i)] = 0x5A;
  // 00 01, seven FF, 00, T and garbage to the block's end.
  Bytes shortPad{0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  append(shortPad, t);
  // The ten header bytes and T make 45; the rest is filler up to 256, so a check that stops after
  // the digest would accept the block.
  shortPad.resize(static_cast<std::size_t>(k), 0x77);
  // 00 01 FF..., 00, T, then garbage: T does not end the block.
  Bytes garbage = pkcs1(t, k - 8);
  append(garbage, Bytes(8, 0x00));
  Bytes type2 = good;
  type2[1] = 0x02;
  // The prefix without its digest is padded correctly to the full length, so only the comparison
  // of T can reject it.
  Bytes otherHash = pkcs1(Bytes(kSha1Prefix.begin(), kSha1Prefix.end()), k);
  const struct {
    const char* name;
    Bytes block;
    int result;
  } cases[] = {{"the strict block", good, 0}, {"padding not FF", nonFF, -1}, {"seven FF bytes", shortPad, -1},
               {"garbage after the hash", garbage, -1}, {"block type 2", type2, -1},
               {"another DigestInfo", otherHash, -1}};
  for (const auto& c : cases) {
    // Signing with the real secret exponent means that the public operation returns exactly the
    // crafted block, so a refusal comes from the block check and not from a broken signature. The
    // leading byte 00 or the small value it gives keeps the block below n.
    const Bytes s = rsaSign(key, c.block);
    kvMPINumber n{};
    ASSERT_EQ(kvMPIMakeNumber(&n, 2048), 0);
    ASSERT_GT(kvPGPMPIConvert(mpi(s).data(), &n, static_cast<int>(mpi(s).size())), 0);
    EXPECT_EQ(kvPGPVerifyRSAsignature2(expected.data(), &key, &n), c.result) << c.name;
    kvMPIDestoryNumber(&n);
  }
  // s must lie below n: s = n + (a valid s) would give the same m.
  kvMPINumber n{};
  ASSERT_EQ(kvMPIMakeNumber(&n, 2048), 0);
  kvMPICopy(&n, &key.number[0]);
  EXPECT_EQ(kvPGPVerifyRSAsignature2(expected.data(), &key, &n), -1) << "s = n";
  kvMPIZeroClear(&n);
  EXPECT_EQ(kvPGPVerifyRSAsignature2(expected.data(), &key, &n), -1) << "s = 0";
  kvMPIDestoryNumber(&n);
}

TEST_F(Verify, DsaSignatureOfGnuPgVerifiesAndOthersFailBothWays) {
  ASSERT_EQ(read(pgpfixture::kDsaPublic), 0);
  readSignature(pgpfixture::kDsaSignature);
  EXPECT_EQ(kvPGPVerifyDSAsignature2(withLength(hashedWithTrailer(area()), 0xA0).data(), &keys.key[0],
                                     signature.signatures),
            0);
  const Bytes above(std::begin(pgpfixture::kDsaAboveR), std::end(pgpfixture::kDsaAboveR));
  const Bytes below(std::begin(pgpfixture::kDsaBelowR), std::end(pgpfixture::kDsaBelowR));
  // A mismatch can be 1 or -1, so callers must compare the result with 0; testing for a negative
  // value would accept the first digest.
  EXPECT_EQ(kvPGPVerifyDSAsignature2(withLength(above, 0xA0).data(), &keys.key[0], signature.signatures), 1);
  EXPECT_EQ(kvPGPVerifyDSAsignature2(withLength(below, 0xA0).data(), &keys.key[0], signature.signatures), -1);
  // The form that hashes the data itself.
  Bytes data = bytesOf(pgpfixture::kSignedContent);
  // The hashed part of the signature is its first 6 body bytes plus the hashed subpackets. The
  // closing 04 FF and four-byte length follow, with the length in the last byte alone, which holds
  // while the sum stays below 256.
  data.insert(data.end(), area().body, area().body + 6 + area().hashedSubpacketLength);
  append(data, {0x04, 0xFF, 0, 0, 0, static_cast<u8>(6 + area().hashedSubpacketLength)});
  EXPECT_EQ(kvPGPVerifyDSAsignature(signature.signatures, &keys.key[0], data.data(), static_cast<int>(data.size())),
            0);
  data[0] ^= 1;
  EXPECT_NE(kvPGPVerifyDSAsignature(signature.signatures, &keys.key[0], data.data(), static_cast<int>(data.size())),
            0);
}

TEST_F(Verify, DsaValuesOutsideZeroToQAreRefused) {
  ASSERT_EQ(read(pgpfixture::kDsaPublic), 0);
  readSignature(pgpfixture::kDsaSignature);
  const Bytes h = withLength(hashedWithTrailer(area()), 0xA0);
  kvPGPSignature& s = *signature.signatures;
  const kvMPINumber& q = keys.key[0].number[1];
  // Index 0 is r and 1 is s. The value is saved and put back each round, so just one of the two is
  // out of range at a time; the last check proves that the restored pair still verifies.
  for (int which = 0; which < 2; ++which) {
    kvMPINumber keep{};
    ASSERT_EQ(kvMPIMakeNumber(&keep, 512), 0);
    kvMPICopy(&keep, &s.number[which]);
    kvMPIZeroClear(&s.number[which]);
    EXPECT_EQ(kvPGPVerifyDSAsignature2(h.data(), &keys.key[0], &s), -1) << which << " = 0";
    kvMPICopy(&s.number[which], &q);
    EXPECT_EQ(kvPGPVerifyDSAsignature2(h.data(), &keys.key[0], &s), -1) << which << " = q";
    kvMPICopy(&s.number[which], &keep);
    kvMPIDestoryNumber(&keep);
  }
  EXPECT_EQ(kvPGPVerifyDSAsignature2(h.data(), &keys.key[0], &s), 0);
}

TEST_F(Pgp, CastEntryPointsDoNothing) {
  u8 buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Eight bytes serve as context, input and output at once. That works only because these
  // functions keep no state; a real key schedule would not fit here.
  kvCAST128Init(buffer, "key", 3);
  EXPECT_EQ(kvCAST128Update(buffer, buffer, buffer, 8), 0);
  EXPECT_EQ(kvCAST128Final(buffer, buffer), 0);
  EXPECT_EQ(kvCAST128GetNeedBufferLength(), 0);
  EXPECT_EQ(buffer[7], 8);
}

}  // namespace
}  // namespace pgptest
