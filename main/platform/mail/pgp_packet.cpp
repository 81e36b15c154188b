// OpenPGP packets (RFC 4880 sections 4 and 5): the headers of both formats, the dispatch by
// tag, public and secret keys with their fingerprints and key ids, user ids, signatures with
// their subpacket table, public-key encrypted session keys, the numbers, the hash trailer and
// the destroy functions.
#include <cstring>

#include "console/ee/ee.h"
#include "main/platform/mail/mime/mime.h"
#include "main/platform/mail/pgp_internal.h"

// ---------------------------------------------------------------------------------------
// Shared helpers

void* pgp::allocRecord(std::size_t size) { return R3MA_MIME_AllocAligned(kvDECAAAllocMemory, size); }
// Takes back what allocRecord gave. Plain buffers such as the user id text come from
// kvDECAAAllocMemory directly and go to kvDECAAFreeMemory; the two kinds must not be mixed.
void pgp::freeRecord(void* record) { R3MA_MIME_FreeAligned(kvDECAAFreeMemory, record); }

// The minimum matters for short values: 17 bits would give (17 & ~63) / 2 = 0 bytes of room, while
// 1024 bits give 512 bytes for a value of 128.
bool pgp::makeNumber(kvMPINumber* number, int bits) {
  if (!number || bits < 0 || bits > kvPGPMaxNumberBits) return false;
  // The numbers' allocation gives (bits & ~63) / 2 bytes: room for products of two values.
  return kvMPIMakeNumber(number, bits < 64 ? 64 : bits) == 0;
}

// Zeroing the record makes a second call harmless, which the error paths and the destroy functions
// rely on.
void pgp::destroyNumber(kvMPINumber* number) {
  if (number && number->pValue) kvMPIDestoryNumber(number);
  if (number) std::memset(number, 0, sizeof *number);
}

int pgp::mpiBits(const u8* mpi, int available) {
  if (!mpi || available < 2) return -1;
  return static_cast<int>(be16(mpi));
}

// Reads one OpenPGP number, a two-byte bit count and then big-endian bytes, into a number made
// beforehand. The bytes 00 11 01 00 01 announce 17 bits, so 3 bytes follow; the word becomes
// 0x00010001 and the result is 5, the bytes used.
int kvPGPMPIConvert(const u8* mpi, kvMPINumber* number, int available) {
  const int bits = pgp::mpiBits(mpi, available);
  if (bits < 0 || bits > kvPGPMaxNumberBits || !number || !number->pValue) return -1;
  const int bytes = (bits + 7) / 8;
  // The announced size is tested against the data before any of its bytes is read.
  if (2 + bytes > available) return -1;
  // Zeroed, because the top word may be filled in part: 3 bytes set just the low 24 bits of
  // words[0].
  u32 words[kvPGPMaxNumberBits / 32 + 1] = {};
  for (int i = 0; i < bytes; ++i) {
    const int from = 2 + bytes - 1 - i;  // least significant first
    words[i / 4] |= static_cast<u32>(mpi[from]) << (8 * (i % 4));
  }
  if (kvMPISetNumber(number, words, (bytes + 3) / 4) != 0) return -1;
  return 2 + bytes;
}

namespace {

// Reads `count` numbers, each made with `bits` bits (the first's own when negative): the bytes
// used, or -1 with every number read here destroyed again.
int readSized(const u8* mpi, int available, kvMPINumber* numbers, int count, int bits) {
  // One width serves all the numbers: after a 2048-bit n, a 17-bit e is made with 2048 bits too. A
  // caller whose first number is not the widest passes the width itself.
  if (bits < 0) bits = pgp::mpiBits(mpi, available);
  if (bits < 0) return -1;
  int used = 0;
  for (int i = 0; i < count; ++i) {
    // The slot may hold a number from an earlier key, which would be lost if a new one were made
    // over it.
    pgp::destroyNumber(&numbers[i]);
    const int n = pgp::makeNumber(&numbers[i], bits) ? kvPGPMPIConvert(mpi + used, &numbers[i], available - used) : -1;
    if (n < 0) {
      // Up to and including i, since number i may have been made before its conversion failed.
      // Either all numbers are there or none.
      for (int j = 0; j <= i; ++j) pgp::destroyNumber(&numbers[j]);
      return -1;
    }
    used += n;
  }
  return used;
}

void destroyNumbers(kvMPINumber* numbers, int count) {
  for (int i = 0; i < count; ++i) pgp::destroyNumber(&numbers[i]);
}

// A new-format length (RFC 4880 4.2.2) at p with `left` bytes: the body length and the header
// bytes it took after the tag octet, or false when they are not there.
bool newLength(const u8* p, u32 left, u32* length, u32* taken) {
  if (left < 1) return false;
  const u32 l = p[0];
  if (l < 192) {
    *length = l;
    *taken = 1;
  } else if (l < 224) {
    // The two-octet form continues where one octet ends: C0 00 is 192, and C1 10 is (1 << 8) + 16
    // + 192 = 464.
    if (left < 2) return false;
    *length = ((l - 192) << 8) + p[1] + 192;
    *taken = 2;
  } else if (l < 255) {
    *length = 1u << (l & 31);  // a partial length, taken as the whole body
    *taken = 1;
  } else {
    if (left < 5) return false;
    *length = pgp::be32(p + 1);
    *taken = 5;
  }
  // The length itself has not been compared with the bytes left; kvPGPExtractPacket does that.
  return true;
}

// Adds a zeroed record at the end of a list, so the lists keep the order of the packets. Without
// memory it returns null and the list stays as it was.
template <class T>
T* append(T*& first) {
  T* record = static_cast<T*>(pgp::allocRecord(sizeof(T)));
  if (!record) return nullptr;
  T** at = &first;
  while (*at) at = &(*at)->next;
  *at = record;
  return record;
}

// How many public numbers a key of this algorithm has, in the order stored. Zero means unknown,
// and the version 4 reader then reads none.
int numbersOfKey(int algorithm) {
  switch (algorithm) {
    case 1: case 2: case 3: return 2;   // n, e
    case 16: case 20: return 3;         // p, g, y
    case 17: return 4;                  // p, q, g, y
    default: return 0;
  }
}

// Zero makes the signature reader accept the packet without reading numbers.
int numbersOfSignature(int algorithm) {
  if (algorithm == 1 || algorithm == 3) return 1;    // m^d
  if (algorithm == 17 || algorithm == 20) return 2;  // r, s
  return 0;
}

// The words are stored least significant first and a key id is written most significant first:
// pValue[0] = 0x05060708 and pValue[1] = 0x01020304 give the bytes 01 to 08. Words beyond the
// number's capacity count as zero.
void bigEndianLow64(const kvMPINumber& n, u8 out[8]) {
  const u32 lo = n.pValue && n.ByteCapacity >= 4 ? n.pValue[0] : 0;
  const u32 hi = n.pValue && n.ByteCapacity >= 8 ? n.pValue[1] : 0;
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<u8>(hi >> (24 - 8 * i));
    out[4 + i] = static_cast<u8>(lo >> (24 - 8 * i));
  }
}

}  // namespace

int pgp::readNumbers(const u8* mpi, int available, kvMPINumber* numbers, int count) {
  return readSized(mpi, available, numbers, count, -1);
}

const kvPGPKey* pgp::keyById(const kvPGPKeyBlock* block, const u8 keyId[8]) {
  if (!block) return nullptr;
  // The pValue test is needed because kvPGPDestroyKey leaves the key id in place: without it a
  // destroyed key could still be found.
  for (const kvPGPKey& k : block->key)
    if (k.number[0].pValue && std::memcmp(k.keyId, keyId, 8) == 0) return &k;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Headers and dispatch

void kvPGPExtractPacket(kvPGPContext* context) {
  // Cuts the data into a chain of packet records without reading their bodies; kvPGPDecodePacket
  // does that afterwards. The records point into context->data, so the buffer must stay as long as
  // they do. When reading stops at a fault, the packets found before it remain in the chain.
  if (!context || !context->data) return;
  const u8* p = context->data;
  u32 left = context->dataLength > 0 ? static_cast<u32>(context->dataLength) : 0;
  while (left > 0) {
    const u32 first = p[0];
    // Bit 7 is set on every packet; anything else is not OpenPGP data: reading stops.
    if (!(first & 0x80)) return;
    s32 format, tag;
    u32 header, length;
    if (first & 0x40) {
      u32 taken;
      if (!newLength(p + 1, left - 1, &length, &taken)) return;
      format = 1;
      tag = static_cast<s32>(first & 63);
      header = 1 + taken;
    } else {
      format = 0;
      // The old format keeps the tag in bits 2 to 5 and the kind of length in bits 0 and 1: 0x99
      // is tag 6 with kind 1, a two-byte length and so a header of 3.
      tag = static_cast<s32>((first & 63) >> 2);
      switch (first & 3) {
        case 0: header = 2; break;
        case 1: header = 3; break;
        case 2: header = 5; break;
        default: header = 1; break;
      }
      // The length bytes must be there before the loop below reads them.
      if (header > left) return;
      if (header == 1) {
        length = left - 1;  // indeterminate: the packet runs to the end of the data
      } else {
        length = 0;
        for (u32 i = 1; i < header; ++i) length = length << 8 | p[i];
      }
    }
    // A packet longer than the bytes left is refused, and with it the rest of the data.
    if (header > left || length > left - header) return;
    kvPGPPacket* record = append(context->firstPacket);
    if (!record) return;
    record->format = format;
    record->headerLength = static_cast<s32>(header);
    record->bodyLength = length;
    record->tag = tag;
    record->start = p;
    record->body = p + header;
    context->lastPacket = record;
    // The test above keeps header + length within left, so left cannot wrap, and a header of at
    // least one byte makes every turn move forward.
    p += header + length;
    left -= header + length;
  }
}

void kvPGPDecodePacket(kvPGPContext* context) {
  if (!context) return;
  for (kvPGPPacket* pk = context->firstPacket; pk; pk = pk->next) {
    const int length = static_cast<int>(pk->bodyLength);
    // Failure is the starting value: unknown tags, records that could not be allocated and packets
    // without a key to go to all keep it.
    pk->result = -1;
    switch (pk->tag) {
      case 1:
        if (kvPGPSessionKey* s = append(context->sessionKeys))
          pk->result = kvPGPDecodePublicKeyEncSesKeyPakcet(pk->body, length, &pk->area.session, s);
        break;
      case 2:
        if (kvPGPSignature* s = append(context->signatures)) {
          // The link lets firstSignature reach the packet's result and its area. The record stays
          // in the list even when decoding fails.
          s->packet = pk;
          pk->result = kvPGPDecodeSignaturePakcet(pk->body, length, &pk->area.signature, s);
        }
        break;
      case 5:
      case 7:
        // Without a block there is nowhere to put the key, and the packet stays marked as failed.
        if (!context->keyBlock) break;
        scePrintf("check\n");
        pk->result = kvPGPDecodeSecretKeyPakcet(pk->start, pk->headerLength, pk->body, length, &pk->area.key,
                                                &context->keyBlock->key[pk->tag == 5 ? 0 : 1], nullptr);
        context->currentKey = &context->keyBlock->key[0];
        break;
      case 6:
      case 14:
        if (!context->keyBlock) break;
        // Slot 0 is the primary key, slot 1 the subkey. There is one subkey slot, so a later
        // subkey is read over an earlier one.
        context->currentKey = &context->keyBlock->key[pk->tag == 6 ? 0 : 1];
        pk->result = kvPGPDecodePublicKeyPakcet(pk->start, pk->headerLength, pk->body, length, &pk->area.key,
                                                context->currentKey);
        break;
      case 9:
        // The body is noted, not decrypted; the pointer is into context->data.
        context->encryptedData = pk->body;
        context->encryptedLength = length;
        pk->result = 0;
        break;
      case 13:
        // A user id belongs to the key packet before it; one that comes before any key stays
        // failed.
        if (context->currentKey) {
          kvPGPDecodeUserIDPacket(pk->body, length, context->currentKey);
          pk->result = 0;
        }
        break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Keys and user ids

int kvPGPDecodePublicKeyPakcet(const u8*, int, const u8* body, int length, kvPGPKeyArea* area, kvPGPKey* key) {
  // Returns the bytes left behind the public part, or -1. kvPGPDecodePacket stores this as the
  // result, so a public key counts as good when nothing trails it, while the secret key reader
  // uses the rest to find its own fields.
  if (!body || !area || !key || length < 1) return -1;
  area->version = body[0];
  area->body = body;
  if (area->version == 4) {
    if (length < 6) return -1;
    area->created = pgp::be32(body + 1);
    area->algorithm = body[5];
    area->material = body + 6;
    // All six are cleared, not just the public ones, so that secret numbers of an earlier key
    // cannot stay beside a new public key.
    destroyNumbers(key->number, 6);
    key->algorithm = area->algorithm;
    key->fingerprintLength = 20;
    const int count = numbersOfKey(area->algorithm);
    // An unknown algorithm passes without numbers or key id; keyById skips such a key because
    // number[0] is empty.
    if (count == 0) return 0;
    const int used = pgp::readNumbers(body + 6, length - 6, key->number, count);
    if (used < 0) return -1;
    area->materialLength = used;
    // The fingerprint: SHA-1 over 0x99, the two-octet length and the key's bytes.
    const int keyBytes = 6 + used;
    // For a 2048-bit n and a 17-bit e, the numbers take 258 + 5 = 263 bytes, keyBytes is 269 and
    // the head is 99 01 0D.
    const u8 head[3] = {0x99, static_cast<u8>(keyBytes >> 8), static_cast<u8>(keyBytes)};
    kvSHA1Context sha;
    kvSHA1Init(&sha);
    kvSHA1Update(&sha, head, 3);
    kvSHA1Update(&sha, body, keyBytes);
    kvSHA1Final(key->fingerprint, &sha);
    // The key id is the last 8 of the 20 fingerprint bytes.
    std::memcpy(key->keyId, key->fingerprint + 12, 8);
    return length - keyBytes;
  }
  if (area->version == 3) {
    if (length < 8) return -1;
    area->created = pgp::be32(body + 1);
    area->validDays = static_cast<u16>(pgp::be16(body + 5));
    area->algorithm = body[7];
    area->material = body + 8;
    destroyNumbers(key->number, 6);
    key->algorithm = area->algorithm;
    key->fingerprintLength = 16;
    const int used = pgp::readNumbers(body + 8, length - 8, key->number, 2);  // n and e, whatever the algorithm
    if (used < 0) return -1;
    area->materialLength = used;
    // A version 3 key id is the low 64 bits of n and has nothing to do with the fingerprint.
    bigEndianLow64(key->number[0], key->keyId);
    // The fingerprint: MD5 over the bytes of n and e without their bit counts.
    const u8* n = body + 8;
    // readNumbers has accepted both numbers, so their bit counts and bytes are known to lie within
    // the body.
    const int nBytes = (static_cast<int>(pgp::be16(n)) + 7) / 8;
    const u8* e = n + 2 + nBytes;
    const int eBytes = (static_cast<int>(pgp::be16(e)) + 7) / 8;
    kvMd5Context md5;
    kvMd5Init(&md5);
    kvMd5Update(&md5, n + 2, nBytes);
    kvMd5Update(&md5, e + 2, eBytes);
    kvMd5Final(key->fingerprint, &md5);
    return length - 8 - used;
  }
  return -1;
}

// Reads the public part first and then the secret numbers, which are kept when the key is version
// 4, unprotected and its checksum agrees. When the secret part is refused, the result is -1 but
// the public numbers, fingerprint and key id stay in the key.
int kvPGPDecodeSecretKeyPakcet(const u8* start, int headerLength, const u8* body, int length, kvPGPKeyArea* area,
                               kvPGPKey* key, const char*) {
  const int rest = kvPGPDecodePublicKeyPakcet(start, headerLength, body, length, area, key);
  if (rest <= 0 || area->materialLength <= 0) return -1;
  // length - rest is the size of the public part, so p stands on the octet that tells how the
  // secret part is protected.
  const u8* p = body + (length - rest);
  int left = rest;
  area->usage = p[0];
  ++p;
  --left;
  if (area->usage == 255 || area->usage == 254) {
    if (left < 2) return -1;
    area->symmetric = p[0];
    area->s2kType = p[1];
    // Bytes of the specifier: type and hash make 2, a salt of 8 makes 10, and the count octet
    // makes 11.
    int specifier;
    switch (area->s2kType) {
      case 0: specifier = 2; break;
      case 1: specifier = 10; break;
      case 3: specifier = 11; break;
      default: return -1;
    }
    // Cipher octet, specifier and the 8 bytes of IV must all be there before the fields below are
    // read.
    if (left < 1 + specifier + 8) return -1;
    area->s2kHash = p[2];
    if (area->s2kType != 0) std::memcpy(area->salt, p + 3, 8);
    if (area->s2kType == 3) {
      const u32 c = p[11];
      // One octet codes the count, the low four bits as mantissa and the high four as exponent:
      // 0x60 gives 16 << 12 = 65536.
      area->s2kCount = (16u + (c & 15)) << ((c >> 4) + 6);
    }
    std::memcpy(area->iv, p + 1 + specifier, 8);
    // A protected key would need its passphrase and the cipher: it is not read.
    return -1;
  }
  // Another non-zero octet names a cipher with an IV: protected too.
  if (area->usage != 0 || area->version != 4) return -1;
  // The secret numbers go behind the public ones in the same array, so slot equals the number of
  // public numbers.
  int slot, count;
  switch (key->algorithm) {
    case 1: case 2: case 3: slot = 2; count = 4; break;  // d, p, q, u
    case 16: case 20: slot = 3; count = 1; break;        // x
    case 17: slot = 4; count = 1; break;                 // x
    default: return -1;
  }
  // The width comes from the first public number, n or p, instead of the first secret one, so all
  // the key's numbers have the same size.
  const int used = readSized(p, left, key->number + slot, count, static_cast<int>(pgp::be16(area->material)));
  // Two checksum bytes must follow the numbers; if they do not, the numbers just read are
  // destroyed again.
  if (used < 0 || left - used < 2) {
    if (used >= 0) destroyNumbers(key->number + slot, count);
    return -1;
  }
  // The checksum is the sum, modulo 65536, of all bytes of the secret numbers with their bit
  // counts: 00 02 03 would give 5.
  u32 sum = 0;
  for (int i = 0; i < used; ++i) sum += p[i];
  area->checksum = static_cast<u16>(pgp::be16(p + used));
  if ((sum & 0xFFFF) != area->checksum) {
    destroyNumbers(key->number + slot, count);  // what does not check is forgotten
    return -1;
  }
  return 0;
}

// Keeps a terminated copy, owned by the key and freed in kvPGPDestroyKey. When several user ids
// follow a key, the last one stays.
void kvPGPDecodeUserIDPacket(const u8* body, int length, kvPGPKey* key) {
  if (!key || length < 0 || (length > 0 && !body)) return;
  char* text = static_cast<char*>(kvDECAAAllocMemory(static_cast<std::size_t>(length) + 1));
  if (!text) return;
  if (length) std::memcpy(text, body, static_cast<std::size_t>(length));
  text[length] = 0;
  // The old text is freed after the new one has been allocated, so without memory the key keeps
  // what it had.
  if (key->userId) kvDECAAFreeMemory(key->userId);
  key->userId = text;
}

// ---------------------------------------------------------------------------------------
// Signatures and session keys

int kvPGPSubpacketSlot(int type) {
  // Packs the known subpacket types into slots 0 to 19: 16 goes to 9 and 27 to 17. Other types
  // give -1, which must be tested before indexing unless the type is a known constant.
  if (type >= 2 && type <= 7) return type - 2;      // 0..5
  if (type == 9) return 6;
  if (type == 11) return 7;
  if (type == 12) return 8;
  if (type == 16) return 9;
  if (type >= 20 && type <= 29) return type - 10;  // 10..19
  return -1;
}

namespace {

// Enters one subpacket area into the table: false when a subpacket runs past it.
bool readSubpackets(const u8* p, int length, kvPGPSignatureArea* area) {
  int at = 0;
  while (at < length) {
    const u32 first = p[at];
    u32 size, taken;
    if (first < 192) {
      size = first;
      taken = 1;
    } else if (first < 255) {
      // Unlike packet lengths, there is no partial form here: first octets 192 to 254 all mean two
      // octets, up to FE FF = (62 << 8) + 255 + 192 = 16319.
      if (length - at < 2) return false;
      size = ((first - 192) << 8) + p[at + 1] + 192;
      taken = 2;
    } else {
      if (length - at < 5) return false;
      size = pgp::be32(p + at + 1);
      taken = 5;
    }
    at += static_cast<int>(taken);
    // The size includes the type octet, so zero is invalid. Comparing it unsigned with what is
    // left, before at moves on, keeps a huge four-byte size from passing as a negative int.
    if (size < 1 || size > static_cast<u32>(length - at)) return false;
    const int slot = kvPGPSubpacketSlot(p[at] & 0x7F);  // bit 7 marks a critical subpacket
    if (slot >= 0) {
      // The type octet is taken off the length, and data points into the packet body without a
      // copy.
      area->subpackets[slot].length = static_cast<s32>(size - 1);
      area->subpackets[slot].data = p + at + 1;
    }
    at += static_cast<int>(size);
  }
  return true;
}

}  // namespace

// Fills the area with the packet's fields and the signature record with its numbers. The area
// keeps pointers into the body, which kvPGPHashTrailerUpdate and the subpacket readers use later,
// so the context's data must still exist then.
int kvPGPDecodeSignaturePakcet(const u8* body, int length, kvPGPSignatureArea* area, kvPGPSignature* signature) {
  if (!body || !area || !signature || length < 1) return -1;
  area->version = body[0];
  area->body = body;
  const u8* mpis;
  if (area->version == 3) {
    // The fixed fields of version 3 take 19 bytes, and the hashed part is 5: the type and the
    // creation time.
    if (length < 19 || body[1] != 5) return -1;
    area->hashedLength = 5;
    area->type = body[2];
    area->created = pgp::be32(body + 3);
    std::memcpy(area->issuer, body + 7, 8);
    area->publicKeyAlgorithm = body[15];
    area->hashAlgorithm = body[16];
    area->left16 = static_cast<u16>(pgp::be16(body + 17));
    std::memcpy(signature->hashed, body + 2, 5);
    mpis = body + 19;
  } else if (area->version == 4) {
    if (length < 6) return -1;
    const int hashed = static_cast<int>(pgp::be16(body + 4));
    // The extra 2 bytes are the length of the unhashed area, read on the next line.
    if (length < 6 + hashed + 2) return -1;
    const int unhashed = static_cast<int>(pgp::be16(body + 6 + hashed));
    if (length < 8 + hashed + unhashed + 2) return -1;
    area->type = body[1];
    area->publicKeyAlgorithm = body[2];
    area->hashAlgorithm = body[3];
    area->hashedSubpacketLength = static_cast<u16>(hashed);
    area->unhashedSubpacketLength = static_cast<u16>(unhashed);
    area->hashed = body + 6;
    area->unhashed = body + 8 + hashed;
    // An absent subpacket must show as null data, which is what the readers of the table test.
    std::memset(area->subpackets, 0, sizeof area->subpackets);
    if (!readSubpackets(area->hashed, hashed, area) || !readSubpackets(area->unhashed, unhashed, area)) return -1;
    area->left16 = static_cast<u16>(pgp::be16(body + 8 + hashed + unhashed));
    // With 6 hashed and 10 unhashed bytes, left16 is at offset 24 and the numbers start at 26.
    mpis = body + 10 + hashed + unhashed;
  } else {
    return -1;
  }
  area->mpis = mpis;
  signature->algorithm = area->publicKeyAlgorithm;
  const int count = numbersOfSignature(area->publicKeyAlgorithm);
  // The length tests above make sure that mpis does not lie past the end of the body. An algorithm
  // without known numbers passes here and is refused in kvpgpverifysignature.
  if (count && pgp::readNumbers(mpis, static_cast<int>(body + length - mpis), signature->number, count) < 0) return -1;
  return 0;
}

int kvPGPDecodePublicKeyEncSesKeyPakcet(const u8* body, int length, kvPGPSessionKeyArea* area,
                                        kvPGPSessionKey* sessionKey) {
  if (!body || !area || !sessionKey || length < 1) return -1;
  area->version = body[0];
  area->body = body;
  // Ten bytes come before the numbers: version, eight of key id and the algorithm.
  if ((area->version != 2 && area->version != 3) || length < 10) return -1;
  std::memcpy(area->keyId, body + 1, 8);
  area->algorithm = body[9];
  area->mpis = body + 10;
  sessionKey->algorithm = static_cast<u8>(area->algorithm);
  // Numbers are read for algorithms 16 and 20; for the others the record carries just the
  // algorithm, and area->mpis tells where the numbers begin.
  if (area->algorithm == 16 || area->algorithm == 20)
    if (pgp::readNumbers(body + 10, length - 10, sessionKey->number, 2) < 0) return -1;
  return 0;
}

// Feeds the signature's own hashed fields to the digest, after the content and before the final
// step. The area must come from kvPGPDecodeSignaturePakcet, since the bytes are taken from its
// body pointer.
void kvPGPHashTrailerUpdate(const kvPGPSignatureArea* area, void* hashContext, kvPGPHashUpdate update) {
  if (!area || !area->body || !update) return;
  if (area->version == 3) {
    update(hashContext, area->body + 2, 5);
  } else if (area->version == 4) {
    // From the version octet to the end of the hashed subpackets; the unhashed ones stay out. With
    // 6 hashed bytes n is 12, and the trailer is 04 FF 00 00 00 0C.
    const u32 n = 6u + area->hashedSubpacketLength;
    update(hashContext, area->body, static_cast<int>(n));
    const u8 trailer[6] = {0x04, 0xFF, static_cast<u8>(n >> 24), static_cast<u8>(n >> 16), static_cast<u8>(n >> 8),
                           static_cast<u8>(n)};
    update(hashContext, trailer, 6);
  }
}

// ---------------------------------------------------------------------------------------
// Destroying

void kvPGPDestroyKey(kvPGPKeyBlock* block) {
  // Empties the keys but does not free the block, which belongs to whoever allocated it. Numbers
  // and user ids are left null, so it may run again on the same block.
  if (!block) return;
  for (kvPGPKey& k : block->key) {
    destroyNumbers(k.number, 6);
    if (k.userId) kvDECAAFreeMemory(k.userId);
    k.userId = nullptr;
  }
}

// Destroys the numbers and leaves the records in place; kvPGPDestroyPGPContext frees those
// afterwards.
void kvPGPDestroySign(kvPGPSignature* first) {
  for (kvPGPSignature* s = first; s; s = s->next) destroyNumbers(s->number, 2);
}

void kvPGPDestroySessionKey(kvPGPSessionKey* first) {
  for (kvPGPSessionKey* s = first; s; s = s->next) destroyNumbers(s->number, 2);
}

// Frees what the context holds, but not the context itself nor the key block, which is merely
// emptied. The context can be used again after this, once a key block is attached if keys are to
// be read.
void kvPGPDestroyPGPContext(kvPGPContext* context) {
  if (!context) return;
  for (kvPGPPacket* p = context->firstPacket; p;) {
    // The link is read before the record that holds it is freed.
    kvPGPPacket* next = p->next;
    pgp::freeRecord(p);
    p = next;
  }
  kvPGPDestroyKey(context->keyBlock);
  // The numbers go first, as they can no longer be reached once the signature records are freed.
  kvPGPDestroySign(context->signatures);
  for (kvPGPSignature* s = context->signatures; s;) {
    kvPGPSignature* next = s->next;
    pgp::freeRecord(s);
    s = next;
  }
  kvPGPDestroySessionKey(context->sessionKeys);
  for (kvPGPSessionKey* s = context->sessionKeys; s;) {
    kvPGPSessionKey* next = s->next;
    pgp::freeRecord(s);
    s = next;
  }
  // Packet bodies, subpackets and the user id addresses handed out in the public key record all
  // point into this buffer and end with it.
  if (context->data) kvDECAAFreeMemory(context->data);
  std::memset(context, 0, sizeof *context);
}

// ---------------------------------------------------------------------------------------
// The CAST-128 cipher: not used (protected secret keys are refused).

void kvCAST128Init(void*, const void*, int) {}
int kvCAST128Update(void*, const void*, void*, int) { return 0; }
int kvCAST128Final(void*, void*) { return 0; }
int kvCAST128GetNeedBufferLength() { return 0; }
