// The mail library's OpenPGP reader (docs/pgp.md): the ASCII armour with its CRC-24 (mail.h)
// and Base64 codec, the packets of keys, user ids, signatures and session keys, the DSA and
// RSA signature checks, and the check of a PGP/MIME signed message (multipart/signed) with the
// MIME library's locked entry points for it.
//
// Everything here reads outside data: every length, count and number size is checked against
// the bytes there are, and a record that does not fit is refused. Memory comes from the
// armour's allocator (mail.h), the numbers from the big numbers' allocator (inet.h); the mail
// library's set-up binds both to the MIME memory pool. Nothing here prints key material.
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/platform/inet/inet.h"

struct R3MA_MIME_Context;
struct R3MA_MIME_Part;

// ---------------------------------------------------------------------------------------
// Records

// The largest number a key or signature may carry (bits); a larger one refuses its packet.
constexpr int kvPGPMaxNumberBits = 4096;

// A key record: six number slots (RSA n, e, d, p, q, u; ElGamal p, g, y, x; DSA p, q, g, y,
// x), the public-key algorithm, the key id, the fingerprint (20 bytes for version 4, 16 for
// version 3) and the last user id's text (a terminated copy).
struct kvPGPKey {
  kvMPINumber number[6];
  s32 algorithm;
  u8 keyId[8];
  s32 fingerprintLength;
  u8 fingerprint[20];
  char* userId;
};

// The caller's key block: the primary key and the subkey.
struct kvPGPKeyBlock {
  kvPGPKey key[2];
};

// What a public-key or secret-key packet's decoder keeps.
struct kvPGPKeyArea {
  s32 version;
  const u8* body;
  u32 created;
  u16 validDays;       // version 3
  s32 algorithm;
  const u8* material;  // the first number of the key
  s32 materialLength;  // ours: the bytes of the public key's numbers
  // Secret keys:
  s32 usage;           // the string-to-key usage octet
  s32 symmetric;
  s32 s2kType;
  s32 s2kHash;
  u8 salt[8];
  u32 s2kCount;
  u8 iv[8];
  u16 checksum;
};

// A signature subpacket kept in the table: its data and their length.
struct kvPGPSubpacket {
  s32 length;
  const u8* data;
};
// The table keeps the types 2 to 7, 9, 11, 12, 16 and 20 to 29, one entry each.
constexpr int kvPGPSubpacketSlots = 20;
int kvPGPSubpacketSlot(int type);  // the type's entry, -1 for a type the table does not keep

struct kvPGPSignatureArea {
  s32 version;
  const u8* body;
  s32 hashedLength;  // version 3: 5
  s32 type;
  u32 created;       // version 3
  u8 issuer[8];      // version 3
  s32 publicKeyAlgorithm;
  s32 hashAlgorithm;
  u16 left16;
  u16 hashedSubpacketLength;    // version 4
  u16 unhashedSubpacketLength;  // version 4
  kvPGPSubpacket subpackets[kvPGPSubpacketSlots];
  const u8* hashed;
  const u8* unhashed;
  const u8* mpis;
};

struct kvPGPSessionKeyArea {
  s32 version;
  u8 keyId[8];
  s32 algorithm;
  const u8* body;
  const u8* mpis;
};

union kvPGPDecodeArea {
  kvPGPKeyArea key;
  kvPGPSignatureArea signature;
  kvPGPSessionKeyArea session;
};

// One packet of the data, in data order.
struct kvPGPPacket {
  s32 format;  // 1 new, 0 old
  s32 headerLength;
  u32 bodyLength;
  s32 tag;
  kvPGPPacket* next;
  const u8* start;
  const u8* body;
  s32 result;  // ours: what the packet's decoder answered (-1: the record is not to be used)
  kvPGPDecodeArea area;
};

// A signature: its numbers (RSA m^d; DSA and algorithm 20 r, s), the algorithm and, for
// version 3, the 5 hashed bytes. `packet` (ours) is the packet it was read from.
struct kvPGPSignature {
  kvMPINumber number[2];
  s32 algorithm;
  u8 hashed[5];
  kvPGPSignature* next;
  const kvPGPPacket* packet;
};

struct kvPGPSessionKey {
  kvMPINumber number[2];
  u8 algorithm;
  kvPGPSessionKey* next;
};

// The PGP context, allocated and zeroed by the caller.
struct kvPGPContext {
  s32 reserved;
  u8* data;  // the decoded armour; freed with the context
  s32 dataLength;
  kvPGPPacket* firstPacket;
  kvPGPPacket* lastPacket;
  kvPGPKeyBlock* keyBlock;  // the caller's; null: key packets are not read
  kvPGPKey* currentKey;
  kvPGPSignature* signatures;
  kvPGPSessionKey* sessionKeys;
  const u8* encryptedData;  // the body of the last symmetrically encrypted data packet
  s32 encryptedLength;
};

// ---------------------------------------------------------------------------------------
// The ASCII armour

// Reads an armour into the context: its Base64 body decoded into the context's data, its
// checksum line compared with the CRC-24, its packets extracted and decoded. 0, or -1 (with
// nothing allocated left behind) for a text that is no armour, a bad checksum or none.
int kvDECAADecodeAA(kvPGPContext* context, const char* text, int length);
// The counting Base64 twins of the mail library's codec (mail.h): the decoder returns the
// bytes written (a NUL follows them), the encoder the length rounded up to a multiple of 3
// (3 for none).
int kvDECAABase64Decode(const char* text, void* output, int length);
int kvDECAABase64Encode(const void* bytes, char* output, int length, int terminate);
u8 kvDECAABase64DecodeChar(int character);
// The length of the next line, CR LF included, advancing the position and the count; -1 when
// fewer than 2 bytes are left or no CR LF follows.
int getLine(const char** at, int* left);

// ---------------------------------------------------------------------------------------
// Packets

void kvPGPExtractPacket(kvPGPContext* context);
void kvPGPDecodePacket(kvPGPContext* context);
// The bytes of the body left after the key material; 0 for a version-4 algorithm that is not
// read; -1 for another version than 3 or 4, a short body or a number too large.
int kvPGPDecodePublicKeyPakcet(const u8* start, int headerLength, const u8* body, int length, kvPGPKeyArea* area,
                               kvPGPKey* key);
// 0 when the secret numbers were read and their checksum matched; -1 otherwise, and always
// for a protected key (the secret numbers are then forgotten).
int kvPGPDecodeSecretKeyPakcet(const u8* start, int headerLength, const u8* body, int length, kvPGPKeyArea* area,
                               kvPGPKey* key, const char* passphrase);
void kvPGPDecodeUserIDPacket(const u8* body, int length, kvPGPKey* key);
int kvPGPDecodeSignaturePakcet(const u8* body, int length, kvPGPSignatureArea* area, kvPGPSignature* signature);
int kvPGPDecodePublicKeyEncSesKeyPakcet(const u8* body, int length, kvPGPSessionKeyArea* area,
                                        kvPGPSessionKey* sessionKey);
// An OpenPGP number (16-bit bit count, big-endian bytes) of at most `available` bytes into a
// made number: the bytes used (2 + byte count), -1 when it runs past them or does not fit.
int kvPGPMPIConvert(const u8* mpi, kvMPINumber* number, int available);

// Feeds a signature's hashed part and trailer to a hash.
using kvPGPHashUpdate = void (*)(void* context, const void* data, int length);
void kvPGPHashTrailerUpdate(const kvPGPSignatureArea* area, void* hashContext, kvPGPHashUpdate update);

// ---------------------------------------------------------------------------------------
// Signature checks. A hash is given as an OpenPGP number of at most 46 bytes (the digest
// area of a signed part); a longer one is refused.
constexpr int kvPGPMaxHashBytes = 46;

// DSA: 0 when valid; 1 or -1 (v above or below r) when not, -1 too when a value is out of
// range (r and s must lie strictly between 0 and q) or the key is no DSA key.
int kvPGPVerifyDSAsignature2(const u8* hash, const kvPGPKey* key, const kvPGPSignature* signature);
// The same over data hashed here with SHA-1.
int kvPGPVerifyDSAsignature(const kvPGPSignature* signature, const kvPGPKey* key, const void* data, int length);
// RSA, PKCS #1 v1.5 (RFC 8017 8.2.2): s below n, and s^e mod n exactly 00 01, eight or more
// FF bytes, 00 and the expected DigestInfo and hash, in as many bytes as n has. 0 when it
// is, else -1.
int kvPGPVerifyRSAsignature2(const u8* digestInfo, const kvPGPKey* key, const kvMPINumber* signature);

void kvPGPDestroyKey(kvPGPKeyBlock* block);
void kvPGPDestroySign(kvPGPSignature* first);
void kvPGPDestroySessionKey(kvPGPSessionKey* first);
// Frees what the context holds (not the key block itself, nor the context) and zeroes it.
void kvPGPDestroyPGPContext(kvPGPContext* context);

// The CAST-128 cipher's entry points: they do nothing (protected secret keys are not read).
void kvCAST128Init(void* context, const void* key, int length);
int kvCAST128Update(void* context, const void* in, void* out, int length);
int kvCAST128Final(void* context, void* out);
int kvCAST128GetNeedBufferLength();

// ---------------------------------------------------------------------------------------
// PGP/MIME

constexpr int KV_MIME_PGP_ERR_NO_SIGNATURE = -10001;  // no signature part; the key data will not dearmour
constexpr int KV_MIME_PGP_ERR_DEARMOUR = -10002;      // no key list; the signature will not dearmour; the key will not decipher
constexpr int KV_MIME_PGP_ERR_NO_PACKETS = -10003;    // the signature holds no packets
constexpr int KV_MIME_PGP_ERR_HASH = -10004;          // not the micalg hash, or no digest
constexpr int KV_MIME_PGP_ERR_VERSION = -10005;       // a packet version other than 3 or 4
constexpr int KV_MIME_PGP_ERR_QUICK_CHECK = -10006;   // the digest's first 16 bits differ
constexpr int KV_MIME_PGP_ERR_UNKNOWN_KEY = -10007;   // the key id is not in the key list
constexpr int KV_MIME_PGP_ERR_ALGORITHM = -10008;     // neither RSA (1, 3) nor DSA (17)
constexpr int KV_MIME_PGP_ERR_VERIFY = -10009;        // the signature does not verify
constexpr int KV_MIME_PGP_ERR_NO_KEY = -10010;        // the key data holds no packets

// What the signature names, for the caller to load the key file.
struct kvMimePGPSignatureData {
  u8 keyId[8];
  char fileName[8];  // from the key list, not terminated when it takes all 8 bytes
  u32 value;         // the key list's value for the key
  u32 created;
  s32 version;
};
static_assert(sizeof(kvMimePGPSignatureData) == 28);

// A user id's text: its EE address in the decoded key data and its length.
struct kvMimePGPUserId {
  u32 address;
  s32 length;
};

struct kvMimePGPPublicKey {
  u8 keyId[8];
  s32 fingerprintLength;
  u8 fingerprint[32];
  u32 created;
  u32 expires;  // 0 when the key does not expire
  s32 userIdCount;
  kvMimePGPUserId userIds[32];
  s32 version;
};
static_assert(sizeof(kvMimePGPPublicKey) == 316);

// The key list (deciphered): 16 little-endian 32-bit offsets by the low four bits of a key
// id's first byte, each to a bucket: a count, 12 bytes, then count entries of 28 bytes (key
// id, key file name, a value, 8 bytes).
constexpr int kvPGPKeyListBuckets = 16;
constexpr int kvPGPKeyListBucketHead = 16;
constexpr int kvPGPKeyListEntry = 28;
// Ours: the entry of a key id in a deciphered key list (its 28 bytes), or null; every offset
// and count is checked against the list's length, and a bucket that does not fit finds nothing.
const u8* kvPGPFindKeyListEntry(const u8* list, int length, const u8 keyId[8]);

int kvpgpverifysignatureinit(R3MA_MIME_Part* part);
// Deciphers the key list in place (mail-pgp-list-key) and keeps it in the context until it is
// disposed: the plain length, or the cipher's error (the context then keeps none).
int kvmimesetpgpkeylistdata(R3MA_MIME_Context* context, void* data, int length);
int kvpgpdecodesignaturepart(R3MA_MIME_Context* context, R3MA_MIME_Part* part, kvMimePGPSignatureData* record);
// Deciphers the key data in place (it must live until the check is finished).
int kvmimesetpgppublickeydata(R3MA_MIME_Part* part, kvMimePGPPublicKey* record, void* data, int length);
int kvpgpverifysignature(R3MA_MIME_Part* part);
void kvpgpverifysignaturefinish(R3MA_MIME_Part* part);

// The locked entry points of these calls are in kvmime.h.
