// The check of a PGP/MIME signed message (RFC 3156): the parser hashed the signed content; here
// the signature part is dearmoured, the digest finished with the signature's trailer and
// checked against the quick-check field, the signer looked up in the key list, the public key
// read from the key data the caller loads, and the signature verified. The key list and the
// key data are deciphered with the file cipher under mail-pgp-list-key.
#include <cstring>

#include "console/ee/ee.h"
#include "main/platform/mail/mime/mime.h"
#include "main/platform/mail/pgp_internal.h"
#include "main/platform/sys/kv_platform_data.h"

namespace {

// The DigestInfo prefixes of PKCS #1 (RFC 8017 9.2).
constexpr u8 MD5_prefix[18] = {0x30, 0x20, 0x30, 0x0C, 0x06, 0x08, 0x2A, 0x86, 0x48,
                               0x86, 0xF7, 0x0D, 0x02, 0x05, 0x05, 0x00, 0x04, 0x10};
constexpr u8 SHA1_prefix[15] = {0x30, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E,
                                0x03, 0x02, 0x1A, 0x05, 0x00, 0x04, 0x14};

// The key list stores its numbers little-endian, unlike the packets, which go through be16 and
// be32. Reading byte by byte also works at an odd address.
u32 le32(const u8* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

// The part keeps its PGP state in untyped pointers; these three casts give them back the types
// under which kvpgpverifysignatureinit allocated them. They are null before init and after
// release.
kvPGPContext* signatureOf(R3MA_MIME_Part* part) { return static_cast<kvPGPContext*>(part->signature); }
kvPGPContext* keyContextOf(R3MA_MIME_Part* part) { return static_cast<kvPGPContext*>(part->keyContext); }
kvPGPKeyBlock* keyBlockOf(R3MA_MIME_Part* part) { return static_cast<kvPGPKeyBlock*>(part->verifyState); }

// Contexts are emptied before their records are freed, because the lists and numbers are reached
// through them. The key block may be emptied twice, once through the key context and once
// directly; destroyed numbers are zeroed and the user id nulled, so the second pass finds nothing.
// The direct call also covers a block that never got attached to a key context.
void release(R3MA_MIME_Part* part) {
  if (kvPGPContext* c = signatureOf(part)) kvPGPDestroyPGPContext(c);
  if (kvPGPContext* c = keyContextOf(part)) kvPGPDestroyPGPContext(c);
  kvPGPDestroyKey(keyBlockOf(part));
  pgp::freeRecord(part->signature);
  pgp::freeRecord(part->keyContext);
  pgp::freeRecord(part->verifyState);
  part->signature = part->keyContext = part->verifyState = nullptr;
  part->key = nullptr;
  part->keyLength = 0;
  part->left16 = 0;
  part->pgpState = 0;
  part->pgpRelease = nullptr;
}

// The first signature record read without fault.
const kvPGPSignature* firstSignature(const kvPGPContext* c) {
  // A signature that failed to decode stays in the list, so the packet's result has to be tested
  // and not just the record's presence.
  for (const kvPGPSignature* s = c ? c->signatures : nullptr; s; s = s->next)
    if (s->packet && s->packet->result == 0) return s;
  return nullptr;
}

}  // namespace

// The list starts with a table of bucket offsets, and the low four bits of the first key id byte
// choose one: 0x3A gives bucket 10, whose offset is read at list + 40. The result points into the
// list, so it lives no longer than the list does.
const u8* kvPGPFindKeyListEntry(const u8* list, int length, const u8 keyId[8]) {
  if (!list || length < kvPGPKeyListBuckets * 4) return nullptr;
  // Offset and count come from the data, so the sums are made in 64 bits: in 32 bits a large count
  // could wrap and pass the length tests.
  const u64 offset = le32(list + 4 * (keyId[0] & 15));
  if (offset + kvPGPKeyListBucketHead > static_cast<u64>(length)) return nullptr;
  const u64 count = le32(list + offset);
  // The whole bucket is checked here once, which is why the loop reads entries without further
  // tests.
  if (offset + kvPGPKeyListBucketHead + count * kvPGPKeyListEntry > static_cast<u64>(length)) return nullptr;
  for (u64 i = 0; i < count; ++i) {
    const u8* e = list + offset + kvPGPKeyListBucketHead + i * kvPGPKeyListEntry;
    if (std::memcmp(e, keyId, 8) == 0) return e;
  }
  return nullptr;
}

// Begins a check and moves pgpState to 1; decoding the signature moves it to 2, and both are
// refused in state 0. The signature part must be the second child, and the parser's digest context
// must exist already.
int kvpgpverifysignatureinit(R3MA_MIME_Part* part) {
  if (!part || !part->firstChild || !part->firstChild->next || part->firstChild->next->kind != kMimeKindSignature)
    return KV_MIME_PGP_ERR_NO_SIGNATURE;
  if (!part->digestContext) return KV_MIME_PGP_ERR_HASH;
  // Records of an earlier check are given back first, since the pointers to them are overwritten
  // below.
  if (part->pgpRelease) part->pgpRelease(part);
  part->signature = pgp::allocRecord(sizeof(kvPGPContext));
  part->verifyState = pgp::allocRecord(sizeof(kvPGPKeyBlock));
  part->keyContext = pgp::allocRecord(sizeof(kvPGPContext));
  part->pgpRelease = release;
  if (!part->signature || !part->verifyState || !part->keyContext) {
    release(part);
    return KV_MIME_PGP_ERR_NO_SIGNATURE;  // no memory for the check
  }
  // kvPGPDecodePacket reads key packets only into an attached block. The signature context gets
  // none, so a key packet inside the signature part is not read.
  keyContextOf(part)->keyBlock = keyBlockOf(part);
  part->pgpState = 1;
  return 0;
}

// Deciphers the list in place and keeps a pointer to the caller's buffer, which must therefore
// outlive its use here. The old list is dropped first, so after a failure there is none and
// kvpgpdecodesignaturepart refuses to run.
int kvmimesetpgpkeylistdata(R3MA_MIME_Context* context, void* data, int length) {
  if (!context) return -1;
  context->keyList = nullptr;
  context->keyListLength = 0;
  const int n = data ? kvOrbilaneDecipherData(KV_DATA_KEY_MAIL_PGP, data, data, length) : -1;
  if (n < 0) return n;
  context->keyList = static_cast<const u8*>(data);
  context->keyListLength = n;
  return n;
}

int kvpgpdecodesignaturepart(R3MA_MIME_Context* context, R3MA_MIME_Part* part, kvMimePGPSignatureData* record) {
  if (!context || !context->keyList) return KV_MIME_PGP_ERR_DEARMOUR;
  if (!part || !part->firstChild || !part->firstChild->next || !record || part->pgpState < 1)
    return KV_MIME_PGP_ERR_NO_SIGNATURE;
  R3MA_MIME_Part* sp = part->firstChild;
  while (sp && sp->kind != kMimeKindSignature) sp = sp->next;
  if (!sp) return KV_MIME_PGP_ERR_NO_SIGNATURE;
  kvPGPContext* c = signatureOf(part);
  if (kvDECAADecodeAA(c, sp->body, sp->bodyLength) != 0) return KV_MIME_PGP_ERR_DEARMOUR;
  if (!c->firstPacket) return KV_MIME_PGP_ERR_NO_PACKETS;
  const kvPGPPacket* pk = c->firstPacket;
  while (pk && pk->tag != 2) pk = pk->next;
  if (!pk) return KV_MIME_PGP_ERR_NO_PACKETS;
  const kvPGPSignatureArea& a = pk->area.signature;
  // Tested before the packet's result, because an unknown version also fails to decode and would
  // otherwise be reported as missing packets.
  if (a.version != 3 && a.version != 4) return KV_MIME_PGP_ERR_VERSION;
  // With the first tag 2 packet required to be good, firstSignature later picks this same one, the
  // one the digest is finished for.
  if (pk->result != 0) return KV_MIME_PGP_ERR_NO_PACKETS;
  // The digest is finished once: a second call finds the signature context filled (above).
  if (part->pgpState != 1) return KV_MIME_PGP_ERR_HASH;
  // The content was hashed while it was parsed, before the signature was read, so the parser's
  // choice of hash must agree with the signature's; it cannot be hashed again here.
  const bool md5 = a.hashAlgorithm == 1 && part->digestKind == 1;
  const bool sha1 = a.hashAlgorithm == 2 && part->digestKind == 2;
  if (!md5 && !sha1) return KV_MIME_PGP_ERR_HASH;
  // The trailer belongs to the signed data and has to go in before digestFinal closes the hash.
  kvPGPHashTrailerUpdate(&a, part->digestContext, part->digestUpdate);
  std::memset(part->digest, 0, sizeof part->digest);
  u8* digest;
  if (a.publicKeyAlgorithm == 1 || a.publicKeyAlgorithm == 3) {
    // RSA: the DigestInfo as an OpenPGP number: 0x110 or 0x118 bits, prefix and hash.
    part->digest[0] = 1;
    // Low byte of the bit count: MD5 gives 18 + 16 = 34 bytes, 272 bits or 0x110; SHA-1 gives 15 +
    // 20 = 35 bytes, 280 bits or 0x118.
    part->digest[1] = md5 ? 0x10 : 0x18;
    std::memcpy(part->digest + 2, md5 ? MD5_prefix : SHA1_prefix, md5 ? sizeof MD5_prefix : sizeof SHA1_prefix);
    digest = part->digest + 2 + (md5 ? sizeof MD5_prefix : sizeof SHA1_prefix);
  } else {
    // DSA (and what cannot be verified, for the quick check): the hash as a number.
    part->digest[0] = 0;
    // 0x80 is 128 bits for MD5, 0xA0 is 160 for SHA-1.
    part->digest[1] = md5 ? 0x80 : 0xA0;
    digest = part->digest + 2;
  }
  // The hash is written straight behind the header built above, and digest keeps pointing at its
  // first byte for the quick check.
  part->digestFinal(digest, part->digestContext);
  // Set before the quick check and the key lookup, so it holds even when those fail: the digest
  // context is spent either way.
  part->pgpState = 2;
  part->left16 = a.left16;
  std::memset(record, 0, sizeof *record);
  record->version = a.version;
  if (a.version == 3) {
    std::memcpy(record->keyId, a.issuer, 8);
    record->created = a.created;
  } else {
    // Version 4 has no fixed fields for these; a subpacket that is absent or too short leaves the
    // record's field zero.
    const kvPGPSubpacket& created = a.subpackets[kvPGPSubpacketSlot(2)];
    const kvPGPSubpacket& issuer = a.subpackets[kvPGPSubpacketSlot(16)];
    if (created.data && created.length >= 4) record->created = pgp::be32(created.data);
    if (issuer.data && issuer.length >= 8) std::memcpy(record->keyId, issuer.data, 8);
  }
  // The signature carries the first two hash bytes: a hash starting 12 34 must meet a left16 of
  // 0x1234. A mismatch shows changed content without needing a key.
  if (pgp::be16(digest) != a.left16) return KV_MIME_PGP_ERR_QUICK_CHECK;
  const u8* entry = kvPGPFindKeyListEntry(context->keyList, context->keyListLength, record->keyId);
  if (!entry) return KV_MIME_PGP_ERR_UNKNOWN_KEY;
  // A list entry is eight bytes of key id, eight of file name and a little-endian value. For an
  // unknown key the record still holds the key id, creation time and version.
  std::memcpy(record->fileName, entry + 8, 8);
  record->value = le32(entry + 16);
  return 0;
}

// Deciphers the key data in place, reads it into the key context and fills the record from the
// packets. It may be called again with another key, and does not depend on the signature having
// been decoded.
int kvmimesetpgppublickeydata(R3MA_MIME_Part* part, kvMimePGPPublicKey* record, void* data, int length) {
  if (!part || !record || part->pgpState < 1) return KV_MIME_PGP_ERR_NO_SIGNATURE;
  const int n = data ? kvOrbilaneDecipherData(KV_DATA_KEY_MAIL_PGP, data, data, length) : -1;
  if (n < 0) return KV_MIME_PGP_ERR_DEARMOUR;
  part->key = data;
  part->keyLength = n;
  kvPGPContext* c = keyContextOf(part);
  kvPGPDestroyPGPContext(c);  // a key read before is forgotten
  // Destroying the context zeroed it, the block pointer included; without this line the key
  // packets would not be read.
  c->keyBlock = keyBlockOf(part);
  if (kvDECAADecodeAA(c, static_cast<const char*>(data), n) != 0) return KV_MIME_PGP_ERR_NO_SIGNATURE;
  std::memset(record, 0, sizeof *record);
  if (!c->firstPacket) return KV_MIME_PGP_ERR_NO_KEY;
  const kvPGPKey& primary = c->keyBlock->key[0];
  std::memcpy(record->keyId, primary.keyId, 8);
  record->fingerprintLength = primary.fingerprintLength;
  std::memcpy(record->fingerprint, primary.fingerprint, sizeof primary.fingerprint);
  bool primarySeen = false;
  for (const kvPGPPacket* pk = c->firstPacket; pk; pk = pk->next) {
    if (pk->tag == 13) {
      if (record->userIdCount < 32) {
        kvMimePGPUserId& u = record->userIds[record->userIdCount++];
        // The address points into the key context's data, not a copy: it ends with the next key
        // load or with release.
        u.address = ee::addr(pk->body);
        u.length = static_cast<s32>(pk->bodyLength);
      }
    } else if ((pk->tag == 5 || pk->tag == 6) && !primarySeen) {
      primarySeen = true;
      const kvPGPKeyArea& k = pk->area.key;
      if (k.version != 3 && k.version != 4) return KV_MIME_PGP_ERR_VERSION;
      record->version = k.version;
      record->created = k.created;
      // Days to seconds: 30 days add 2,592,000 to the creation time. Zero days leaves expires at
      // zero.
      if (k.version == 3 && k.validDays) record->expires = k.created + k.validDays * 86400u;
    } else if (pk->tag == 2 && pk->result == 0 && pk->area.signature.version == 4) {
      const kvPGPSubpacket& e = pk->area.signature.subpackets[kvPGPSubpacketSlot(9)];
      // Subpacket 9 counts seconds from the key's creation, so the key packet must have come
      // earlier in the chain to set record->created.
      if (e.data && e.length >= 4 && pgp::be32(e.data)) record->expires = record->created + pgp::be32(e.data);
    }
  }
  return 0;
}

int kvpgpverifysignature(R3MA_MIME_Part* part) {
  if (!part || part->pgpState < 1) return KV_MIME_PGP_ERR_VERIFY;
  const kvPGPSignature* s = firstSignature(signatureOf(part));
  if (!s) return KV_MIME_PGP_ERR_VERIFY;
  const int algorithm = s->algorithm;
  // 1 and 3 are verified as RSA, 17 as DSA. This comes before the state test, so an unsupported
  // algorithm is reported as such even when the digest was not finished.
  if (algorithm != 1 && algorithm != 3 && algorithm != 17) return KV_MIME_PGP_ERR_ALGORITHM;
  // The digest must have been finished for this signature, and the key must be the signer's.
  if (part->pgpState < 2) return KV_MIME_PGP_ERR_VERIFY;
  const kvPGPSignatureArea& a = s->packet->area.signature;
  u8 issuer[8] = {};
  if (a.version == 3) {
    std::memcpy(issuer, a.issuer, 8);
  } else if (const kvPGPSubpacket& i = a.subpackets[kvPGPSubpacketSlot(16)]; i.data && i.length >= 8) {
    std::memcpy(issuer, i.data, 8);
  }
  // Finds nothing until kvmimesetpgppublickeydata has read a key, or when the loaded key is not
  // the signer's.
  const kvPGPKey* key = pgp::keyById(keyBlockOf(part), issuer);
  if (!key) return KV_MIME_PGP_ERR_VERIFY;
  // DSA needs both numbers of the signature, r and s, so it gets the whole record; RSA has one.
  // The digest was laid out for the matching case when the signature was decoded.
  const int r = algorithm == 17 ? kvPGPVerifyDSAsignature2(part->digest, key, s)
                                : kvPGPVerifyRSAsignature2(part->digest, key, &s->number[0]);
  return r == 0 ? 0 : KV_MIME_PGP_ERR_VERIFY;
}

// Leaves pgpState at 0, so another check has to start with kvpgpverifysignatureinit.
void kvpgpverifysignaturefinish(R3MA_MIME_Part* part) {
  if (part) release(part);
}
