// The PGP/MIME signature check through the MIME library's entry points, on a stepped console
// with the MIME pool as every allocator (as the mail library's set-up binds them): messages
// signed by GnuPG and by this file's own signer, the key list and key files written by
// datapack and enciphered under mail-pgp-list-key, and a code for each failure.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/platform/inet/inet.h"
#include "main/platform/mail/kvmime.h"
#include "main/platform/mail/mail.h"
#include "main/platform/mail/mail_internal.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_platform_data.h"
#include "main/platform/sys/sys.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/platform/mail/mime/mime_support.h"
#include "tests/main/platform/mail/pgp_fixtures.h"
#include "tests/main/platform/mail/pgp_support.h"
#include "tests/support/reset.h"
#include "tools/datapack/pgp_keys.h"
#include "tools/datapack/platform_data.h"
#include "tools/mkdata/sample.h"

namespace pgpmimetest {
namespace {

using namespace pgptest;

// The MIME pool takes 4 MiB of EE memory from here, 0x00800000 up to 0x00C00000; onConsoleWith
// hands both values to poolUp.
constexpr u32 kRegion = 0x00800000u;
constexpr int kRegionSize = 4 << 20;
// Both sides must agree on these eight bytes: the helpers here encipher key lists and key files
// under them, and onConsoleWith installs them as the data key the library deciphers with.
const std::array<std::uint8_t, 8> kListKey = {0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58};

// A version-4 key id is the last 8 bytes of the 20-byte fingerprint, so the 40 hex digits are read
// from digit 24 on, two for a byte: i = 0 takes digits 24 and 25, i = 7 takes 38 and 39. A shorter
// string would be read past its end.
std::array<std::uint8_t, 8> idOf(const char* fingerprint) {
  std::array<std::uint8_t, 8> id{};
  for (int i = 0; i < 8; ++i) id[i] = static_cast<std::uint8_t>(std::stoi(std::string(fingerprint + 24 + 2 * i, 2), nullptr, 16));
  return id;
}
// For an id already in binary, such as that of a version-3 key, which is not the tail of its
// fingerprint. The caller must supply at least 8 bytes.
std::array<std::uint8_t, 8> idOf(const u8* bytes) {
  std::array<std::uint8_t, 8> id{};
  std::memcpy(id.data(), bytes, 8);
  return id;
}

// The names fill all eight characters of the record's file name, and the values 7 and 9 differ, so
// a test that gets the wrong entry back can tell.
const std::vector<datapack::PgpKeyListEntry> kList = {
    {idOf(pgpfixture::kRsaFingerprint), "rsakey01", 7},
    {idOf(pgpfixture::kDsaFingerprint), "dsakey01", 9},
};

// Builds the multipart/signed message around the two parts. The CR LF before a delimiter line
// belongs to the delimiter, not to the content, so the signature must be made over `content`
// without that line end.
std::string signedMessage(const std::string& content, const std::string& signature,
                          const char* micalg = "pgp-sha1") {
  // The first literal is made a std::string so that the + signs join text; the literals after it
  // are then appended to that string.
  return std::string("From: signer@tzvm.test\r\nTo: player@tzvm.test\r\nSubject: signed\r\nMIME-Version: 1.0\r\n") +
         "Content-Type: multipart/signed; micalg=" + micalg +
         "; protocol=\"application/pgp-signature\"; boundary=\"=-sig-=\"\r\n\r\n"
         "This is a signed message.\r\n--=-sig-=\r\n" +
         content + "\r\n--=-sig-=\r\nContent-Type: application/pgp-signature\r\n\r\n" + signature +
         "\r\n--=-sig-=--\r\n";
}

// What one check gave, copied out of the context so that it can be compared after the context is
// gone. A code of 1 means the step was not reached, 0 is success, and anything else is the
// library's error.
struct Outcome {
  int init = 1, decode = 1, key = 1, verify = 1;
  kvMimePGPSignatureData signature{};
  kvMimePGPPublicKey publicKey{};
  u8 digest[48] = {};
  std::vector<std::string> userIds;
};

// The input of one check. With setList false the key list is not handed over at all, which differs
// from handing over a bad one; an empty keyFile leaves out the public-key step.
struct Check {
  std::string message;
  Bytes list;
  bool setList;
  Bytes keyFile;
  explicit Check(std::string m, Bytes l = datapack::pgpKeyList(kList, kListKey), bool set = true, Bytes key = {})
      : message(std::move(m)), list(std::move(l)), setList(set), keyFile(std::move(key)) {}
};

// The codes a check is to end with (1: the step does not run or is not compared).
struct Want {
  int init, decode, key, verify;
};

// Parses the message a line a call and runs the whole check through the entry points.
Outcome run(Check c) {
  // `c` is this function's own copy: the entry points get writable pointers to its list and key
  // bytes, and whatever they do there cannot reach the caller's Check.
  Outcome o;
  R3MA_MIME_Context* ctx = nullptr;
  EXPECT_EQ(kvMimeAllocContext(&ctx), 0);
  EXPECT_TRUE(mimesupport::feed(ctx, c.message, 0));
  R3MA_MIME_Part* part = ctx->root;
  // When this fails, no later step runs and no Finish is due: decode, key and verify stay 1 and
  // the context is just disposed of.
  o.init = kvMimePGPVerifySignatureInit(part);
  if (o.init == 0) {
    if (c.setList) kvMimePGPSetKeyListData(ctx, c.list.data(), static_cast<int>(c.list.size()));
    o.decode = kvMimePGPDecodeSignaturePart(ctx, part, &o.signature);
    // Taken whether or not decoding succeeded, and before the key and verify steps, so tests see
    // the digest area as decoding left it.
    std::memcpy(o.digest, part->digest, sizeof o.digest);
    if (!c.keyFile.empty())
      o.key = kvMimePGPSetPublicKeyData(part, &o.publicKey, c.keyFile.data(), static_cast<int>(c.keyFile.size()));
    // The user ids are read just when the key step returned 0; with no key file o.key is still 1
    // and the loop does not start.
    for (int i = 0; o.key == 0 && i < o.publicKey.userIdCount; ++i) {
      const kvMimePGPUserId& u = o.publicKey.userIds[i];
      // The address is an EE one and comes with a length, so it is turned into a host pointer and
      // copied by length, not up to a terminator. The copy is made before Finish and the disposal
      // give the check's memory back.
      o.userIds.emplace_back(ee::ptr<char>(u.address, static_cast<std::size_t>(u.length)),
                             static_cast<std::size_t>(u.length));
    }
    // Runs even after a failed decode or key step: the library must then answer with a code of its
    // own, which EachFailureHasItsCode compares.
    o.verify = kvMimePGPVerifySignature(part);
    kvMimePGPVerifySignatureFinish(part);
    // Finish must clear the pointer as well, so that disposing of the context does not meet a
    // signature already given back.
    EXPECT_EQ(part->signature, nullptr);
  }
  EXPECT_EQ(kvMimeDisposeContext(ctx), 0);
  return o;
}

// Wraps armoured text as an installed key file, enciphered under the same key as the list.
Bytes keyFile(const std::string& armour) { return datapack::pgpKeyFile(armour, kListKey); }

// Resets the platform's global state on both sides of a test, as the allocators, the cipher and
// the data key are process-wide settings that one test would otherwise leave to the next.
struct PgpMime : ::testing::Test {
  void SetUp() override { tzvmtest::resetAll({"main/platform/sys", "main/platform/mail/mime", "main/platform/mail"}); }
  void TearDown() override {
    // The hooks are taken out before the reset, so that nothing run later calls the cipher or
    // allocates numbers from a pool whose console is gone.
    kvOrbilaneSetFileCipher(nullptr, nullptr);
    kvMPISetAllocator(nullptr, nullptr, nullptr);
    kvinet::reset();
    tzvmtest::resetAll({"main/platform/sys", "main/platform/mail/mime", "main/platform/mail"});
  }
  // Runs `body` on a console: the pool over EE memory as the MIME library's, the armour's and
  // the numbers' allocator, the file cipher and the key list's key set.
  static void onConsole(const std::function<void()>& body) {
    onConsoleWith([&](eetest::Scenario&) { body(); });
  }
  // The form for bodies that need the scenario itself, to spawn threads or read the trace. An
  // ASSERT inside a body leaves just that body, so the leak checks after it still run.
  static void onConsoleWith(const std::function<void(eetest::Scenario&)>& body) {
    eetest::Scenario s;
    s.run([&] {
      // Has to come first: the allocators bound next take their blocks from this pool.
      ASSERT_TRUE(mimesupport::poolUp(kRegion, kRegionSize, 2));
      // With the armour and the numbers drawing on the MIME pool too, the memory check at the end
      // covers their blocks along with the library's own.
      kvDECAASetAllocator(kvMimeMalloc, kvMimeFree, kvMimeRealloc);
      kvMPISetAllocator(kvMimeMalloc, kvMimeFree, kvMimeRealloc);
      kvOrbilaneSetFileCipher(kvEncryptFile, kvDecryptFile);
      // A body may set another key over this one, as the sample installation's test does.
      kvOrbilaneSetDataKey(KV_DATA_KEY_MAIL_PGP, kListKey.data());
      body(s);
      // Whatever a body took must be given back by the time it returns. A Signer is local to its
      // body, so its destructor has already run here.
      EXPECT_EQ(kvDECAABlocksTaken(), 0);
      const char* why = "";
      EXPECT_TRUE(kvMimeMemoryCheck(false, &why)) << why;
      kvMimeReset();
    });
  }
};

// Runs the full check for one RSA and one DSA signer and compares the record found in the list,
// the key's own data and the verdict, so a mix-up between the two entries shows.
TEST_F(PgpMime, GnuPgSignedMessagesVerify) {
  onConsole([] {
    const struct {
      const char* name;
      const char* signature;
      const char* key;
      const char* fingerprint;
      const char* file;
      u32 value;
      const char* userId;
    } cases[] = {
        {"RSA", pgpfixture::kRsaSignature, pgpfixture::kRsaPublic, pgpfixture::kRsaFingerprint, "rsakey01", 7,
         "Test RSA <rsa@tzvm.test>"},
        {"DSA", pgpfixture::kDsaSignature, pgpfixture::kDsaPublic, pgpfixture::kDsaFingerprint, "dsakey01", 9,
         "Test DSA <dsa@tzvm.test>"},
    };
    for (const auto& c : cases) {
      Check check(signedMessage(pgpfixture::kSignedContent, c.signature));
      check.keyFile = keyFile(c.key);
      const Outcome o = run(check);
      EXPECT_EQ(o.init, 0) << c.name;
      EXPECT_EQ(o.decode, 0) << c.name;
      EXPECT_EQ(o.key, 0) << c.name;
      EXPECT_EQ(o.verify, 0) << c.name;
      // The id is the fingerprint's last 16 hex digits, hence substr(24) of 40.
      EXPECT_EQ(hex(o.signature.keyId, 8), std::string(c.fingerprint).substr(24)) << c.name;
      // Compared by length, as a name of eight characters leaves no room for a terminator.
      EXPECT_EQ(std::string(o.signature.fileName, 8), c.file) << c.name;
      EXPECT_EQ(o.signature.value, c.value) << c.name;
      EXPECT_EQ(o.signature.version, 4) << c.name;
      // A lower bound is enough to show that the four time bytes were read in the right order.
      EXPECT_GT(o.signature.created, 1700000000u) << c.name;
      EXPECT_EQ(hex(o.publicKey.keyId, 8), std::string(c.fingerprint).substr(24)) << c.name;
      EXPECT_EQ(o.publicKey.fingerprintLength, 20) << c.name;
      EXPECT_EQ(hex(o.publicKey.fingerprint, 20), c.fingerprint) << c.name;
      EXPECT_EQ(o.publicKey.version, 4) << c.name;
      // Zero stands for a key that does not expire.
      EXPECT_EQ(o.publicKey.expires, 0u) << c.name;
      EXPECT_EQ(o.userIds, std::vector<std::string>{c.userId}) << c.name;
    }
  });
}

// Checks the digest area: a two-byte bit count, high byte first, then the bytes to compare with
// the signature. No key file is given, as decoding alone fills it.
TEST_F(PgpMime, DigestAreaFormsForRsaAndDsa) {
  onConsole([] {
    Check rsa(signedMessage(pgpfixture::kSignedContent, pgpfixture::kRsaSignature));
    const Outcome r = run(rsa);
    ASSERT_EQ(r.decode, 0);
    // 0x118 bits: 37 bytes in all, the DigestInfo prefix and the SHA-1 digest.
    EXPECT_EQ(r.digest[0], 1);
    // 0x0118 is 280 bits, or 35 bytes: 15 of prefix and 20 of digest. With the count that is 37,
    // so the prefix lies at 2 to 16, the digest at 17 to 36, and 37 is the first byte after it.
    EXPECT_EQ(r.digest[1], 0x18);
    EXPECT_EQ(Bytes(r.digest + 2, r.digest + 17), kSha1Prefix);
    EXPECT_EQ(r.digest[37], 0) << "nothing after the digest";
    Check dsa(signedMessage(pgpfixture::kSignedContent, pgpfixture::kDsaSignature));
    const Outcome d = run(dsa);
    ASSERT_EQ(d.decode, 0);
    EXPECT_EQ(d.digest[0], 0);
    // DSA signs the bare digest, without a DigestInfo prefix: 0x00A0 is 160 bits, 20 bytes at 2 to
    // 21, so byte 22 must still be zero.
    EXPECT_EQ(d.digest[1], 0xA0);
    EXPECT_EQ(d.digest[22], 0);
  });
}

// Two steps may notice the change. The signature carries the first two bytes of its digest, so
// decoding nearly always stops at the quick check; should those bytes match by chance, the
// verification itself has to fail. In both cases verify must not be 0.
TEST_F(PgpMime, AnAlteredByteFails) {
  onConsole([] {
    for (const char* signature : {pgpfixture::kRsaSignature, pgpfixture::kDsaSignature}) {
      std::string content = pgpfixture::kSignedContent;
      // The content must contain "Hello": with no match, find gives npos and the index lies
      // outside the string.
      content[content.find("Hello")] = 'J';
      Check check(signedMessage(content, signature));
      // Compares pointers, not text, which works because `signature` is taken from these same
      // constants.
      check.keyFile = keyFile(signature == pgpfixture::kRsaSignature ? pgpfixture::kRsaPublic : pgpfixture::kDsaPublic);
      const Outcome o = run(check);
      EXPECT_TRUE(o.decode == KV_MIME_PGP_ERR_QUICK_CHECK || o.verify == KV_MIME_PGP_ERR_VERIFY)
          << o.decode << " " << o.verify;
      EXPECT_NE(o.verify, 0);
    }
  });
}

// A DSA check whose v lies above r, and one whose v lies below it, both give -10009: the
// digest area is swapped for digests worked out for either side (pgp_fixtures.h).
TEST_F(PgpMime, DsaMismatchEitherWayIsAVerifyFailure) {
  // The steps are written out instead of going through run, as the digest has to be changed
  // between decoding and verifying.
  onConsole([] {
    for (const u8* digest : {pgpfixture::kDsaAboveR, pgpfixture::kDsaBelowR}) {
      R3MA_MIME_Context* ctx = nullptr;
      ASSERT_EQ(kvMimeAllocContext(&ctx), 0);
      ASSERT_TRUE(mimesupport::feed(ctx, signedMessage(pgpfixture::kSignedContent, pgpfixture::kDsaSignature), 0));
      R3MA_MIME_Part* part = ctx->root;
      ASSERT_EQ(kvMimePGPVerifySignatureInit(part), 0);
      Bytes list = datapack::pgpKeyList(kList, kListKey);
      kvMimePGPSetKeyListData(ctx, list.data(), static_cast<int>(list.size()));
      kvMimePGPSignatureData record{};
      ASSERT_EQ(kvMimePGPDecodeSignaturePart(ctx, part, &record), 0);
      Bytes key = keyFile(pgpfixture::kDsaPublic);
      kvMimePGPPublicKey publicKey{};
      ASSERT_EQ(kvMimePGPSetPublicKeyData(part, &publicKey, key.data(), static_cast<int>(key.size())), 0);
      // The untouched digest verifies first, so the failure below can come from nothing but the
      // swap. It also shows that a part can be verified twice before Finish.
      EXPECT_EQ(kvMimePGPVerifySignature(part), 0);
      // Offset 2 leaves the bit count 0x00A0 in place; the 20 bytes after it are the whole digest.
      std::memcpy(part->digest + 2, digest, 20);
      EXPECT_EQ(kvMimePGPVerifySignature(part), KV_MIME_PGP_ERR_VERIFY);
      kvMimePGPVerifySignatureFinish(part);
      EXPECT_EQ(kvMimeDisposeContext(ctx), 0);
    }
  });
}

Bytes listWith(std::vector<datapack::PgpKeyListEntry> entries) { return datapack::pgpKeyList(entries, kListKey); }

// Each case spoils one thing and names the code of every step. Where decoding or the key step
// fails, verify still runs, and most such cases fix its code too.
TEST_F(PgpMime, EachFailureHasItsCode) {
  onConsole([] {
    const std::string good = signedMessage(pgpfixture::kSignedContent, pgpfixture::kRsaSignature);
    const std::string sig = pgpfixture::kRsaSignature;
    // The RSA key's bucket holds another key only; the DSA key's bucket is another one.
    std::array<std::uint8_t, 8> neighbour = idOf(pgpfixture::kRsaFingerprint);
    // Only the last byte changes. The bucket is chosen by the first byte, so the neighbour lands
    // in the signer's own bucket and the search has to compare whole ids to refuse it.
    neighbour[7] ^= 1;
    // A plain list whose bucket offset for the signer runs past the list.
    Bytes broken = datapack::pgpKeyListPlain(kList);
    // The low four bits of the id's first byte pick one of 16 buckets; an id starting 0xA7 would
    // go to bucket 7. The list opens with four bytes per bucket, the first two being its offset,
    // low byte first.
    const int bucket = idOf(pgpfixture::kRsaFingerprint)[0] & 15;
    // Sets the offset's high byte, which makes it at least 0x7F00, or 32512, far past a list of
    // two entries. The damage is done in the plain list and enciphered afterwards, so that it
    // deciphers properly and the search meets the bad offset.
    broken[static_cast<std::size_t>(bucket) * 4 + 1] = 0x7F;
    Bytes countPast = datapack::pgpKeyListPlain(kList);
    // Joins the two offset bytes: 0x40 and 0x00 give 0x40, 0x10 and 0x01 give 0x110. The shift
    // binds tighter than the |, so it applies to the high byte alone.
    const std::size_t at = countPast[static_cast<std::size_t>(bucket) * 4] | countPast[static_cast<std::size_t>(bucket) * 4 + 1] << 8;
    // Here the offset is good and the bucket it leads to is spoiled, so the search must hold the
    // count against the list's size as well.
    countPast[at + 3] = 0x10;
    const struct {
      const char* name;
      Check check;
      Want want;
    } cases[] = {
        {"a hash micalg does not name", Check(signedMessage(pgpfixture::kSignedContent, sig, "pgp-sha256")),
         {KV_MIME_PGP_ERR_HASH, 1, 1, 1}},
        {"SHA-1 signature on a pgp-md5 part", Check(signedMessage(pgpfixture::kSignedContent, sig, "pgp-md5")),
         {0, KV_MIME_PGP_ERR_HASH, 1, KV_MIME_PGP_ERR_VERIFY}},
        {"no signature part",
         Check("Content-Type: multipart/signed; micalg=pgp-sha1; boundary=b\r\n\r\n--b\r\n\r\nx\r\n--b\r\n"
               "Content-Type: text/plain\r\n\r\ny\r\n--b--\r\n"),
         {KV_MIME_PGP_ERR_NO_SIGNATURE, 1, 1, 1}},
        {"no key list", Check(good, {}, false), {0, KV_MIME_PGP_ERR_DEARMOUR, 1, KV_MIME_PGP_ERR_VERIFY}},
        {"a key list that does not decipher", Check(good, Bytes(64, 0x33)), {0, KV_MIME_PGP_ERR_DEARMOUR, 1, KV_MIME_PGP_ERR_VERIFY}},
        {"signature not armoured", Check(signedMessage(pgpfixture::kSignedContent, "iQFCBAAB\r\n")),
         {0, KV_MIME_PGP_ERR_DEARMOUR, 1, KV_MIME_PGP_ERR_VERIFY}},
        {"an armour without packets", Check(signedMessage(pgpfixture::kSignedContent, armour({}))),
         {0, KV_MIME_PGP_ERR_NO_PACKETS, 1, KV_MIME_PGP_ERR_VERIFY}},
        {"empty bucket", Check(good, listWith({kList[1]})), {0, KV_MIME_PGP_ERR_UNKNOWN_KEY, 1, 0}},
        {"not in its bucket", Check(good, listWith({{neighbour, "other", 1}})), {0, KV_MIME_PGP_ERR_UNKNOWN_KEY, 1, 0}},
        {"bucket offset past the list", Check(good, datapack::encipherPlatformFile(broken, kListKey)),
         {0, KV_MIME_PGP_ERR_UNKNOWN_KEY, 1, 0}},
        {"bucket count past the list", Check(good, datapack::encipherPlatformFile(countPast, kListKey)),
         {0, KV_MIME_PGP_ERR_UNKNOWN_KEY, 1, 0}},
        {"key data that does not decipher", Check(good, datapack::pgpKeyList(kList, kListKey), true, Bytes(64, 0x44)),
         {0, 0, KV_MIME_PGP_ERR_DEARMOUR, KV_MIME_PGP_ERR_VERIFY}},
        {"key data not armoured", Check(good, datapack::pgpKeyList(kList, kListKey), true, keyFile("not a key\r\n")),
         {0, 0, KV_MIME_PGP_ERR_NO_SIGNATURE, KV_MIME_PGP_ERR_VERIFY}},
        {"key data without packets",
         Check(good, datapack::pgpKeyList(kList, kListKey), true, keyFile(armour({}, "PUBLIC KEY BLOCK"))),
         {0, 0, KV_MIME_PGP_ERR_NO_KEY, KV_MIME_PGP_ERR_VERIFY}},
        {"another signer's key", Check(good, datapack::pgpKeyList(kList, kListKey), true, keyFile(pgpfixture::kDsaPublic)),
         {0, 0, 0, KV_MIME_PGP_ERR_VERIFY}},
    };
    for (const auto& c : cases) {
      const Outcome o = run(c.check);
      EXPECT_EQ(o.init, c.want.init) << c.name;
      // After a failed Init the other codes are still their starting 1 and say nothing.
      if (o.init != 0) continue;
      EXPECT_EQ(o.decode, c.want.decode) << c.name;
      // Without a key file the key step did not run, so its code is compared just for cases that
      // bring one.
      if (!c.check.keyFile.empty()) {
        EXPECT_EQ(o.key, c.want.key) << c.name;
      }
      // A wanted verify of 0 means "not compared" in this table, not "must succeed"; the cases
      // with an unknown key use it. A check that has to succeed belongs in another test.
      if (c.want.verify) {
        EXPECT_EQ(o.verify, c.want.verify) << c.name;
      }
    }
  });
}

// Signatures made here with the RSA key's secret exponent: version 3 with MD5, and forged
// paddings that pass the quick check.
struct Signer {
  // Must be made inside a console body, as its memory comes from the allocator bound there.
  // `context` points at `keys` in the same object and owns its blocks, so a Signer must not be
  // copied: the copy would point into the first one and give the blocks back twice.
  kvPGPContext context{};
  kvPGPKeyBlock keys{};
  Signer() {
    const Bytes secret(std::begin(pgpfixture::kRsaSecret), std::end(pgpfixture::kRsaSecret));
    context.keyBlock = &keys;
    // The data is taken from the armour's allocator because destroying the context gives it back
    // there; the local vector could not be lent to it.
    context.data = static_cast<u8*>(kvDECAAAllocMemory(secret.size()));
    std::memcpy(context.data, secret.data(), secret.size());
    context.dataLength = static_cast<s32>(secret.size());
    // Cutting the data into packets comes before decoding them. The other members rely on both:
    // key() reads the decoded key, v3Key the first packet.
    kvPGPExtractPacket(&context);
    kvPGPDecodePacket(&context);
  }
  ~Signer() { kvPGPDestroyPGPContext(&context); }
  const kvPGPKey& key() const { return keys.key[0]; }
  // The modulus length in whole bytes, rounded up: 2048 bits and 2041 bits both give 256.
  // Signature blocks are built to this length.
  int k() const { return static_cast<int>(key().number[0].BitLength + 7) / 8; }
  // The packet of the version-3 key made of the RSA key's n and e, valid for `days`.
  Bytes v3Key(u32 created, int days) const {
    const kvPGPPacket* pub = context.firstPacket;
    // The body is the version, four bytes of creation time, two of validity in days, algorithm 1
    // for RSA, and then the numbers as they stand in the key's packet. Tag 6 marks a public key.
    Bytes body{3};
    be32(body, created);
    be16(body, static_cast<std::uint32_t>(days));
    body.push_back(1);
    const u8* material = pub->area.key.material;
    body.insert(body.end(), material, material + pub->area.key.materialLength);
    return packet(6, body);
  }
  // A version-3 MD5 signature of the content by the version-3 key.
  std::string v3Md5(const std::string& content, const u8 issuer[8]) const {
    // The five bytes a version-3 signature hashes after the content: the type, 0 for a binary
    // document, and the time. The 5 in the body below is their count, and unlike version 4 no
    // trailer follows.
    Bytes hashed{0x00};
    be32(hashed, 0x60000000u);
    Bytes data = bytesOf(content);
    append(data, hashed);
    const Bytes h = md5(data);
    Bytes t = kMd5Prefix;
    append(t, h);
    Bytes body{3, 5};
    append(body, hashed);
    // The issuer's id stands in the body outside the hashed bytes; it is what the key list is
    // searched for. Algorithm 1 (RSA) and hash 1 (MD5) come after it.
    body.insert(body.end(), issuer, issuer + 8);
    body.push_back(1);
    body.push_back(1);
    // The digest's first two bytes, which the quick check compares before any arithmetic with the
    // key.
    body.push_back(h[0]);
    body.push_back(h[1]);
    append(body, mpi(rsaSign(key(), pkcs1(t, k()))));
    return armour(packet(2, body));
  }
  // A version-4 SHA-1 signature of the content by the RSA key whose block is built by `pad`
  // from the DigestInfo (the strict block when it is null).
  std::string v4Sha1(const std::string& content, Bytes (*pad)(const Bytes& t, int k) = nullptr,
                     int version = 4) const {
    // Version, type 0, algorithm 1 (RSA) and hash 2 (SHA-1). `version` changes this byte alone;
    // the hash trailer below keeps 0x04.
    Bytes body{static_cast<u8>(version), 0x00, 1, 2};
    // One hashed subpacket: length 5, counting the type byte, then type 2 for the creation time
    // and its four bytes, six bytes in all.
    Bytes hashed{5, 2};
    be32(hashed, 0x60000000u);
    be16(body, static_cast<std::uint32_t>(hashed.size()));
    append(body, hashed);
    Bytes data = bytesOf(content);
    // The hash covers the body as it stands now, 4 + 2 + 6 = 12 bytes, then 04 FF and that length
    // in four bytes. It has to be taken before the unhashed part is appended, or both the data and
    // the length would be wrong.
    append(data, body);
    append(data, {0x04, 0xFF});
    be32(data, static_cast<std::uint32_t>(body.size()));
    const Bytes h = sha1(data);
    Bytes t = kSha1Prefix;
    append(t, h);
    // Length 9 and type 16: the issuer's key id, in the area the digest does not cover.
    Bytes unhashed{9, 16};
    unhashed.insert(unhashed.end(), key().keyId, key().keyId + 8);
    be16(body, static_cast<std::uint32_t>(unhashed.size()));
    append(body, unhashed);
    body.push_back(h[0]);
    body.push_back(h[1]);
    // The digest and its two check bytes are right whatever `pad` does, so a forged block differs
    // from a good one in its padding alone.
    append(body, mpi(rsaSign(key(), pad ? pad(t, k()) : pkcs1(t, k()))));
    return armour(packet(2, body));
  }
};

// Takes the version-3 paths from end to end: an MD5 digest, a 16-byte fingerprint, a key id that
// is not part of it, and a validity counted in days.
TEST_F(PgpMime, Version3Md5SignatureAndTenDayKey) {
  onConsole([] {
    Signer s;
    const Bytes v3 = s.v3Key(0x5F000000u, 10);
    kvPGPContext probe{};
    kvPGPKeyBlock block{};
    // The key block has to be attached before decoding, as that is where the decoded key is put.
    probe.keyBlock = &block;
    const std::string keyArmour = armour(v3, "PUBLIC KEY BLOCK");
    ASSERT_EQ(kvDECAADecodeAA(&probe, keyArmour.data(), static_cast<int>(keyArmour.size())), 0);
    // Copied out before the probe is destroyed. The id comes from the library's own decoding, so
    // the list entry and the signature's issuer agree with what it works out for the key.
    const auto v3Id = idOf(block.key[0].keyId);
    kvPGPDestroyPGPContext(&probe);
    // The micalg must be pgp-md5: the part is hashed by the algorithm it names, and a signature
    // with another hash is refused.
    Check check(signedMessage(pgpfixture::kSignedContent, s.v3Md5(pgpfixture::kSignedContent, v3Id.data()), "pgp-md5"),
                listWith({{v3Id, "v3key", 3}}));
    check.keyFile = keyFile(keyArmour);
    const Outcome o = run(check);
    EXPECT_EQ(o.decode, 0);
    EXPECT_EQ(o.key, 0);
    EXPECT_EQ(o.verify, 0);
    EXPECT_EQ(o.signature.version, 3);
    EXPECT_EQ(o.signature.created, 0x60000000u);
    EXPECT_EQ(hex(o.signature.keyId, 8), pgpfixture::kRsaV3KeyId);
    // 0x0110 is 272 bits, 34 bytes: 18 of MD5 prefix and 16 of digest.
    EXPECT_EQ(o.digest[1], 0x10) << "MD5: 0x110 bits";
    EXPECT_EQ(o.publicKey.version, 3);
    EXPECT_EQ(o.publicKey.fingerprintLength, 16);
    EXPECT_EQ(hex(o.publicKey.fingerprint, 16), pgpfixture::kRsaV3Fingerprint);
    EXPECT_EQ(o.publicKey.created, 0x5F000000u);
    // Ten days of 86400 seconds are 864000, added to the creation time.
    EXPECT_EQ(o.publicKey.expires, 0x5F000000u + 864000u);
  });
}

// Keeps 00 01 in front and the 00 before the DigestInfo and changes what lies between. For k = 256
// and a 35-byte t, bytes 2 to 219 become 01 and the separator at 220 stays.
Bytes nonFF(const Bytes& t, int k) {
  Bytes b = pkcs1(t, k);
  for (std::size_t i = 2; i < b.size() - t.size() - 1; ++i) b[i] = 0x01;
  return b;
}
// A proper block four bytes too short, filled up behind the digest: the length is right, but the
// digest no longer ends the block.
Bytes garbageAfter(const Bytes& t, int k) {
  Bytes b = pkcs1(t, k - 4);
  append(b, {0xDE, 0xAD, 0xBE, 0xEF});
  return b;
}
// A single FF, then the DigestInfo straight away and zeros up to k. With a 35-byte t that is 39
// bytes used and, for k = 256, 217 zeros.
Bytes shortPadding(const Bytes& t, int k) {
  Bytes b{0x00, 0x01, 0xFF, 0x00};
  append(b, t);
  b.resize(static_cast<std::size_t>(k), 0x00);
  return b;
}

// Decoding must succeed for all four blocks, so the verdict rests on the comparison of the whole
// block. The strict case shows that the signer itself is sound and that the others fail by their
// padding.
TEST_F(PgpMime, ForgedPaddingsPassTheQuickCheckAndFail) {
  onConsole([] {
    Signer s;
    const struct {
      const char* name;
      Bytes (*pad)(const Bytes&, int);
      int verify;
    } cases[] = {{"strict", nullptr, 0}, {"padding not FF", nonFF, KV_MIME_PGP_ERR_VERIFY},
                 {"garbage after the hash", garbageAfter, KV_MIME_PGP_ERR_VERIFY},
                 {"short padding", shortPadding, KV_MIME_PGP_ERR_VERIFY}};
    for (const auto& c : cases) {
      Check check(signedMessage(pgpfixture::kSignedContent, s.v4Sha1(pgpfixture::kSignedContent, c.pad)));
      check.keyFile = keyFile(pgpfixture::kRsaPublic);
      const Outcome o = run(check);
      EXPECT_EQ(o.decode, 0) << c.name;
      EXPECT_EQ(o.key, 0) << c.name;
      EXPECT_EQ(o.verify, c.verify) << c.name;
    }
    // The version byte is refused while decoding, so no key file is needed.
    Check v5(signedMessage(pgpfixture::kSignedContent, s.v4Sha1(pgpfixture::kSignedContent, nullptr, 5)));
    EXPECT_EQ(run(v5).decode, KV_MIME_PGP_ERR_VERSION);
  });
}

TEST_F(PgpMime, FortyUserIdsListThirtyTwoAndASignatureSetsTheExpiry) {
  onConsole([] {
    Signer s;
    const kvPGPPacket* pub = s.context.firstPacket;
    // The first 6 bytes of a version-4 key body are the version, the time and the algorithm; the
    // public numbers follow. Stopping after them keeps the secret numbers out of the public key
    // packet.
    Bytes v4(pub->body, pub->body + 6 + pub->area.key.materialLength);
    Bytes key = packet(6, v4);
    for (int i = 0; i < 40; ++i) append(key, packet(13, bytesOf("user " + std::to_string(i))));
    // A self-signature's key-expiration subpacket (type 9): an hour.
    Bytes sig{4, 0x13, 1, 2, 0, 6, 5, 9, 0, 0, 0x0E, 0x10, 0, 0, 0, 0};
    // In the subpacket above, 00 00 0E 10 is 3600 seconds. The two zero pairs after it are an
    // empty unhashed area and the digest's check bytes, and the signature number closes the
    // packet.
    append(sig, mpi(Bytes(256, 0x42)));
    append(key, packet(2, sig));
    Check check(signedMessage(pgpfixture::kSignedContent, pgpfixture::kRsaSignature));
    check.keyFile = keyFile(armour(key, "PUBLIC KEY BLOCK"));
    const Outcome o = run(check);
    ASSERT_EQ(o.key, 0);
    // The record has room for 32 ids: the first 32 are kept in order and the other eight are
    // dropped without failing the key.
    EXPECT_EQ(o.publicKey.userIdCount, 32);
    ASSERT_EQ(o.userIds.size(), 32u);
    EXPECT_EQ(o.userIds[0], "user 0");
    EXPECT_EQ(o.userIds[31], "user 31");
    // The subpacket counts from the key's creation, so the expiry is a sum, not the bare 3600.
    EXPECT_EQ(o.publicKey.expires, o.publicKey.created + 3600u);
    EXPECT_EQ(o.verify, 0) << "the key is the signer's";
  });
}

// Leaves the check after Init (stop 0), after decoding (1) and after the key is set (2), with no
// Finish: disposing of the context alone must give back what those steps took.
TEST_F(PgpMime, DisposingAMessageMidCheckGivesEverythingBack) {
  onConsole([] {
    for (int stop = 0; stop < 3; ++stop) {
      R3MA_MIME_Context* ctx = nullptr;
      ASSERT_EQ(kvMimeAllocContext(&ctx), 0);
      ASSERT_TRUE(mimesupport::feed(ctx, signedMessage(pgpfixture::kSignedContent, pgpfixture::kRsaSignature), 0));
      ASSERT_EQ(kvMimePGPVerifySignatureInit(ctx->root), 0);
      Bytes list = datapack::pgpKeyList(kList, kListKey);
      kvMimePGPSetKeyListData(ctx, list.data(), static_cast<int>(list.size()));
      kvMimePGPSignatureData record{};
      if (stop > 0) {
        EXPECT_EQ(kvMimePGPDecodeSignaturePart(ctx, ctx->root, &record), 0);
      }
      Bytes key = keyFile(pgpfixture::kRsaPublic);
      kvMimePGPPublicKey publicKey{};
      if (stop > 1) {
        EXPECT_EQ(kvMimePGPSetPublicKeyData(ctx->root, &publicKey, key.data(), static_cast<int>(key.size())), 0);
      }
      EXPECT_EQ(kvMimeDisposeContext(ctx), 0);
      // Counted in every round, so that a leak names the step it came from rather than showing up
      // at the end of the body.
      EXPECT_EQ(kvDECAABlocksTaken(), 0) << stop;
    }
  });
}

// The sample installation's key list and key file, under its setting's key, check a message
// the sample's signer signed.
TEST_F(PgpMime, TheSampleInstallationsKeysCheckItsSigner) {
  const std::string settings = mkdata::platformDataSettings();
  const std::size_t at = settings.find("mail-pgp-list-key = ");
  ASSERT_NE(at, std::string::npos);
  // "mail-pgp-list-key = " is 20 characters long, and the 16 hex digits after it make the 8-byte
  // key.
  const std::string digits = settings.substr(at + 20, 16);
  std::map<std::string, mkdata::Bytes> files;
  mkdata::addPlatformData(files);
  const std::string dir = std::string(mkdata::kPlatformRoot) + "data/pgp/";
  // Asserted before the lookup, since operator[] on the map would quietly add an empty file for a
  // missing name.
  ASSERT_EQ(files.count(dir + "keylist.bin"), 1u);
  onConsoleWith([&](eetest::Scenario&) {
    u8 key[8];
    for (int i = 0; i < 8; ++i) key[i] = static_cast<u8>(std::stoi(digits.substr(2 * static_cast<std::size_t>(i), 2), nullptr, 16));
    // Replaces kListKey, which onConsoleWith has just set; the sample's files are enciphered under
    // their own key.
    kvOrbilaneSetDataKey(KV_DATA_KEY_MAIL_PGP, key);
    // Serves just to hold the message and the list. run cannot be used, as the key file's name is
    // known only once the signature is decoded.
    Check check(signedMessage(pgpfixture::kSignedContent, pgpfixture::kRsaSignature), files[dir + "keylist.bin"]);
    // The key file the signature record names.
    R3MA_MIME_Context* ctx = nullptr;
    ASSERT_EQ(kvMimeAllocContext(&ctx), 0);
    ASSERT_TRUE(mimesupport::feed(ctx, check.message, 0));
    ASSERT_EQ(kvMimePGPVerifySignatureInit(ctx->root), 0);
    kvMimePGPSetKeyListData(ctx, check.list.data(), static_cast<int>(check.list.size()));
    kvMimePGPSignatureData record{};
    ASSERT_EQ(kvMimePGPDecodeSignaturePart(ctx, ctx->root, &record), 0);
    // The name may fill all eight bytes without a terminator or end sooner, so its length is
    // measured within 8.
    const std::string name(record.fileName, strnlen(record.fileName, 8));
    ASSERT_EQ(files.count(dir + name), 1u) << name;
    Bytes keyData = files[dir + name];
    kvMimePGPPublicKey publicKey{};
    EXPECT_EQ(kvMimePGPSetPublicKeyData(ctx->root, &publicKey, keyData.data(), static_cast<int>(keyData.size())), 0);
    EXPECT_EQ(kvMimePGPVerifySignature(ctx->root), 0);
    kvMimePGPVerifySignatureFinish(ctx->root);
    EXPECT_EQ(kvMimeDisposeContext(ctx), 0);
  });
}

TEST_F(PgpMime, EntryPointsWaitForTheMailLock) {
  onConsoleWith([](eetest::Scenario& s) {
    R3MA_MIME_Context* ctx = nullptr;
    ASSERT_EQ(kvMimeAllocContext(&ctx), 0);
    // Held across the spawn, so that the thread's call to an entry point finds the lock taken.
    __kvMailLock(0);  // a mail operation runs
    s.spawn(10, [&] {
      R3MA_MIME_Part* first = nullptr;
      EXPECT_EQ(kvMimeGetFirstChild(ctx, ctx->root, &first), 1) << "the inner result unchanged";
      s.log("entry");
    });
    // Gives the thread time to reach the lock. Were the entry point not to wait, "entry" would be
    // logged during this delay and the trace would begin with it.
    kvDelayThread(10);
    s.log("release");
    __kvMailUnLock(0);
    // Lets the thread finish before the trace is read and the context disposed of; it uses `ctx`
    // by reference.
    kvDelayThread(10);
    EXPECT_EQ(s.trace(), "release entry");
    EXPECT_EQ(kvMimeDisposeContext(ctx), 0);
  });
}

}  // namespace
}  // namespace pgpmimetest
