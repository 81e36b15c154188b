// The mail library's Base64 codec and its keyed MD5 (RFC 2104) with the CRAM-MD5 answer
// (RFC 2195) built on it. The ASCII armour's codec is the same with counts (pgp.h).
#include <cstring>

#include "main/platform/inet/inet.h"
#include "main/platform/mail/mail.h"
#include "main/platform/mail/pgp.h"

// Turns bytes into Base64 text and back, and builds on that the answer to a mail server's
// challenge. kvCram_MD5 shows the whole path: it hashes the challenge with the password through
// kvKeyedHashbyMD5, writes the digest in hex after the user name and encodes that line. For whole
// texts the kvDECAA functions hold the loops and return a count, while their kvCrm counterparts
// call them and drop it. The two constant tables are the only state the functions share, so no
// call depends on an earlier one.
const char EncodeTab[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0x40 for code 0, the letter's value for the 64 letters, 0xFF for every other code to 122.
const u8 DecodeTab[123] = {
    0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 0x00
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 0x10
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 62,   0xFF, 0xFF, 0xFF, 63,    // 0x20
    52,   53,   54,   55,   56,   57,   58,   59,   60,   61,   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 0x30
    0xFF, 0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,    // 0x40
    15,   16,   17,   18,   19,   20,   21,   22,   23,   24,   25,   0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // 0x50
    0xFF, 26,   27,   28,   29,   30,   31,   32,   33,   34,   35,   36,   37,   38,   39,   40,    // 0x60
    41,   42,   43,   44,   45,   46,   47,   48,   49,   50,   51,                                   // 0x70
};

namespace {

constexpr int kBlock = 64;        // MD5's block
constexpr int kAnswerLine = 600;  // the CRAM-MD5 answer's line: user, space, 32 digits

// Codes above the table's 122 are not letters: they read as 0xFF.
inline u32 decodeValue(u8 c) { return c <= 122 ? DecodeTab[c] : 0xFFu; }

void* __pvtmemcpy(void* d, const void* s, int n) { return std::memcpy(d, s, static_cast<std::size_t>(n)); }
int __pvtstrlen(const char* s) { return static_cast<int>(std::strlen(s)); }

// Hashes two pieces as if they were joined, so a pad and a text need no common buffer. Both are
// taken in before the digest is written, which lets out be the same memory as b.
void __doHash(const void* a, int an, const void* b, int bn, u8* out) {
  kvMd5Context c;
  kvMd5Init(&c);
  kvMd5Update(&c, a, an);
  kvMd5Update(&c, b, bn);
  kvMd5Final(out, &c);
}

}  // namespace

char __convertbintohexa(int value) {
  if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
  if (value >= 10 && value <= 15) return static_cast<char>('a' + value - 10);
  return 0;
}

// Writes exactly 32 digits, high half first (0xA5 gives "a5"), and no terminator: kvCram_MD5
// relies on its zero-filled line for that.
void __converthashbintohexa(const u8* digest, char* out) {
  for (int i = 0; i < 16; ++i) {
    out[2 * i] = __convertbintohexa(digest[i] >> 4);
    out[2 * i + 1] = __convertbintohexa(digest[i] & 15);
  }
}

// The output needs 4 characters for every 3 bytes begun, plus one for the terminator if asked for.
// The result is not that size: it is the input length rounded up to a multiple of 3, so 4 bytes
// return 6 and write 8 characters.
int kvDECAABase64Encode(const void* input, char* output, int length, int terminate) {
  const u8* in = static_cast<const u8*>(input);
  int o = 0, i = 0;
  for (; i + 3 <= length; i += 3) {
    const u32 v = (u32{in[i]} << 16) | (u32{in[i + 1]} << 8) | in[i + 2];
    output[o++] = EncodeTab[v >> 18];
    output[o++] = EncodeTab[(v >> 12) & 63];
    output[o++] = EncodeTab[(v >> 6) & 63];
    output[o++] = EncodeTab[v & 63];
  }
  if (length - i == 1) {
    // One byte left: its 8 bits get 4 zero bits to fill two letters. 65 becomes 1040, which splits
    // into 16 and 16, giving "QQ==".
    const u32 v = u32{in[i]} * 16;
    output[o++] = EncodeTab[v >> 6];
    output[o++] = EncodeTab[v & 63];
    output[o++] = '=';
    output[o++] = '=';
  } else if (length - i == 2) {
    // Two bytes left: 16 bits get 2 zero bits to fill three letters. 65 and 66 become 66824, which
    // splits into 16, 20 and 8, giving "QUI=".
    const u32 v = ((u32{in[i]} * 256) | in[i + 1]) * 4;
    output[o++] = EncodeTab[v >> 12];
    output[o++] = EncodeTab[(v >> 6) & 63];
    output[o++] = EncodeTab[v & 63];
    output[o++] = '=';
  }
  if (terminate) output[o] = 0;
  return length > 0 ? (length + 2) / 3 * 3 : 3;
}

void kvCrmBase64Encode(const void* input, char* output, int length, int terminate) {
  kvDECAABase64Encode(input, output, length, terminate);
}

int kvDECAABase64Decode(const char* input, void* output, int length) {
  const u8* t = reinterpret_cast<const u8*>(input);
  u8* out = static_cast<u8*>(output);
  int o = 0, i = 0;
  // Whole groups while another character follows them.
  for (; i + 4 < length; i += 4) {
    const u32 v = (decodeValue(t[i]) << 18) | (decodeValue(t[i + 1]) << 12) | (decodeValue(t[i + 2]) << 6) |
                  decodeValue(t[i + 3]);
    out[o++] = static_cast<u8>(v >> 16);
    out[o++] = static_cast<u8>(v >> 8);
    out[o++] = static_cast<u8>(v);
  }
  // The last group letter by letter, up to "=".
  u32 v = 0;
  int letters = 0;
  // The loop above always leaves the final group, even a full one, to this code, because only here
  // is "=" looked for. Eight characters go as 4 there and 4 here.
  for (; letters < 4 && i < length && t[i] != '='; ++letters, ++i) v = (v << 6) | decodeValue(t[i]);
  if (letters == 4) {
    out[o++] = static_cast<u8>(v >> 16);
    out[o++] = static_cast<u8>(v >> 8);
    out[o++] = static_cast<u8>(v);
  } else if (letters == 3) {
    // The 2 fill bits of the encoder are dropped again: "QUI=" gives 66824, then 65 and 66.
    out[o++] = static_cast<u8>(v >> 10);
    out[o++] = static_cast<u8>(v >> 2);
  } else if (letters == 2) {
    out[o++] = static_cast<u8>(v >> 4);
  }
  // The terminator is not in the count returned, so the output needs one byte more than the
  // decoded data, even for an empty input.
  out[o] = 0;
  return o;
}

void kvCrmBase64Decode(const char* input, void* output, int length) { kvDECAABase64Decode(input, output, length); }

char kvCrmBase64EnodeChar(int value) {
  const int v = value & 0xFF;
  return v < 64 ? EncodeTab[v] : 0;  // the table ends at 64: its terminator, then nothing
}

// The character is cut to a byte first, so a negative char lands above the table and reads as
// 0xFF. "=" reads as 0xFF too.
u8 kvCrmBase64DecodeChar(int character) { return static_cast<u8>(decodeValue(static_cast<u8>(character & 0xFF))); }
u8 kvDECAABase64DecodeChar(int character) { return kvCrmBase64DecodeChar(character); }

void kvKeyedHashbyMD5(const void* text, int textLength, const void* key, int keyLength, u8* digest) {
  u8 inner[kBlock + 1] = {}, outer[kBlock + 1] = {};
  u8 hashedKey[16];
  // A key longer than the block is its digest (RFC 2104), so it always fits the pads.
  if (keyLength > kBlock) {
    __doHash(key, keyLength, "", 0, hashedKey);
    key = hashedKey;
    keyLength = 16;
  }
  // The digest is cleared before the key and the text are read, so it must not overlap either of
  // them.
  std::memset(digest, 0, 16);
  // An empty key leaves the pads all zero before the mixing, and its pointer is never read.
  if (keyLength > 0) {
    __pvtmemcpy(inner, key, keyLength);
    __pvtmemcpy(outer, key, keyLength);
  }
  for (int i = 0; i < kBlock; ++i) {
    inner[i] ^= 0x36;
    outer[i] ^= 0x5C;
  }
  __doHash(inner, kBlock, text, textLength, digest);
  // The inner digest is both input and output here, which works because of the order inside
  // __doHash.
  __doHash(outer, kBlock, digest, 16, digest);
  std::memset(inner, 0, sizeof inner);
  std::memset(outer, 0, sizeof outer);
  std::memset(hashedKey, 0, sizeof hashedKey);
}

int kvCram_MD5(const char* challenge, const char* password, const char* user, char* answer) {
  if (!challenge || !password || !user || !answer) return -1;
  const int userLength = __pvtstrlen(user);
  // The longest user name accepted has 566 characters: with the space and 32 digits that makes
  // 599, leaving one zero byte to end the line. The answer then takes 800 characters and a
  // terminator, room the caller must provide.
  if (userLength + 1 + 32 >= kAnswerLine) return -1;
  u8 digest[16];
  kvKeyedHashbyMD5(challenge, __pvtstrlen(challenge), password, __pvtstrlen(password), digest);
  char line[kAnswerLine] = {};
  __pvtmemcpy(line, user, userLength);
  line[userLength] = ' ';
  __converthashbintohexa(digest, line + userLength + 1);
  kvCrmBase64Encode(line, answer, __pvtstrlen(line), 1);
  std::memset(line, 0, sizeof line);
  std::memset(digest, 0, sizeof digest);
  return 0;
}
