/*
 * Computes MD5 digests through two context layouts that share one implementation. Input goes
 * through update, which gathers bytes into 64-byte blocks and hands each to compress; finish pads
 * the message, appends its bit length and stores the state as 16 bytes. Each context must be
 * initialised first, then updated any number of times, then finished once. The digest does not
 * depend on how the input is split between updates. makeMD5 and makeMD5len run the whole sequence
 * over a text followed by a 4-byte key.
 */
#include "main/net/engine_net/md5.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "console/bytes/bytes.h"

namespace {

using u32 = std::uint32_t;

// s must lie in 1..31, as a shift by 32 is undefined; the steps use 4 to 23.
inline u32 rotl(u32 x, int s) { return x << s | x >> (32 - s); }

// Takes the bit of y where x has a 1 and that of z where it has a 0, without a branch: x 0xF0, y
// 0xAA, z 0x55 gives 0xA5.
inline u32 F(u32 x, u32 y, u32 z) { return z ^ (x & (y ^ z)); }
inline u32 H(u32 x, u32 y, u32 z) { return x ^ y ^ z; }
inline u32 I(u32 x, u32 y, u32 z) { return y ^ (x | ~z); }

// Only the first named variable changes. The calls rotate the four names instead of moving values,
// so each step builds on the result of the one before and their order is fixed.
#define MD5_STEP(f, a, b, c, d, x, s, t) a = b + rotl(a + f(b, c, d) + (x) + (t), s)
// The G steps as (b & d) + (c & ~d), which equals G (the two terms share no bit): the
// message word, the constant and the term without b are added while b is still being made.
#define MD5_STEP_G(a, b, c, d, x, s, t) \
  a = b + rotl(a + ((x) + (t)) + (c & ~d) + (b & d), s)

// The RFC's compression function over 16 message words.
void compress(u32* state, const u32* x) {
  // Works on copies, because the old state is needed again for the sums at the end.
  u32 a = state[0], b = state[1], c = state[2], d = state[3];

  // The first round takes the message words in order, 0 to 15.
  MD5_STEP(F, a, b, c, d, x[0], 7, 0xd76aa478);
  MD5_STEP(F, d, a, b, c, x[1], 12, 0xe8c7b756);
  MD5_STEP(F, c, d, a, b, x[2], 17, 0x242070db);
  MD5_STEP(F, b, c, d, a, x[3], 22, 0xc1bdceee);
  MD5_STEP(F, a, b, c, d, x[4], 7, 0xf57c0faf);
  MD5_STEP(F, d, a, b, c, x[5], 12, 0x4787c62a);
  MD5_STEP(F, c, d, a, b, x[6], 17, 0xa8304613);
  MD5_STEP(F, b, c, d, a, x[7], 22, 0xfd469501);
  MD5_STEP(F, a, b, c, d, x[8], 7, 0x698098d8);
  MD5_STEP(F, d, a, b, c, x[9], 12, 0x8b44f7af);
  MD5_STEP(F, c, d, a, b, x[10], 17, 0xffff5bb1);
  MD5_STEP(F, b, c, d, a, x[11], 22, 0x895cd7be);
  MD5_STEP(F, a, b, c, d, x[12], 7, 0x6b901122);
  MD5_STEP(F, d, a, b, c, x[13], 12, 0xfd987193);
  MD5_STEP(F, c, d, a, b, x[14], 17, 0xa679438e);
  MD5_STEP(F, b, c, d, a, x[15], 22, 0x49b40821);

  // The word index starts at 1 and advances by 5 modulo 16: 1, 6, 11, 0, 5 and so on, so each word
  // is used once in the round.
  MD5_STEP_G(a, b, c, d, x[1], 5, 0xf61e2562);
  MD5_STEP_G(d, a, b, c, x[6], 9, 0xc040b340);
  MD5_STEP_G(c, d, a, b, x[11], 14, 0x265e5a51);
  MD5_STEP_G(b, c, d, a, x[0], 20, 0xe9b6c7aa);
  MD5_STEP_G(a, b, c, d, x[5], 5, 0xd62f105d);
  MD5_STEP_G(d, a, b, c, x[10], 9, 0x02441453);
  MD5_STEP_G(c, d, a, b, x[15], 14, 0xd8a1e681);
  MD5_STEP_G(b, c, d, a, x[4], 20, 0xe7d3fbc8);
  MD5_STEP_G(a, b, c, d, x[9], 5, 0x21e1cde6);
  MD5_STEP_G(d, a, b, c, x[14], 9, 0xc33707d6);
  MD5_STEP_G(c, d, a, b, x[3], 14, 0xf4d50d87);
  MD5_STEP_G(b, c, d, a, x[8], 20, 0x455a14ed);
  MD5_STEP_G(a, b, c, d, x[13], 5, 0xa9e3e905);
  MD5_STEP_G(d, a, b, c, x[2], 9, 0xfcefa3f8);
  MD5_STEP_G(c, d, a, b, x[7], 14, 0x676f02d9);
  MD5_STEP_G(b, c, d, a, x[12], 20, 0x8d2a4c8a);

  // Here the index starts at 5 and advances by 3 modulo 16.
  MD5_STEP(H, a, b, c, d, x[5], 4, 0xfffa3942);
  MD5_STEP(H, d, a, b, c, x[8], 11, 0x8771f681);
  MD5_STEP(H, c, d, a, b, x[11], 16, 0x6d9d6122);
  MD5_STEP(H, b, c, d, a, x[14], 23, 0xfde5380c);
  MD5_STEP(H, a, b, c, d, x[1], 4, 0xa4beea44);
  MD5_STEP(H, d, a, b, c, x[4], 11, 0x4bdecfa9);
  MD5_STEP(H, c, d, a, b, x[7], 16, 0xf6bb4b60);
  MD5_STEP(H, b, c, d, a, x[10], 23, 0xbebfbc70);
  MD5_STEP(H, a, b, c, d, x[13], 4, 0x289b7ec6);
  MD5_STEP(H, d, a, b, c, x[0], 11, 0xeaa127fa);
  MD5_STEP(H, c, d, a, b, x[3], 16, 0xd4ef3085);
  MD5_STEP(H, b, c, d, a, x[6], 23, 0x04881d05);
  MD5_STEP(H, a, b, c, d, x[9], 4, 0xd9d4d039);
  MD5_STEP(H, d, a, b, c, x[12], 11, 0xe6db99e5);
  MD5_STEP(H, c, d, a, b, x[15], 16, 0x1fa27cf8);
  MD5_STEP(H, b, c, d, a, x[2], 23, 0xc4ac5665);

  // Here it starts at 0 and advances by 7 modulo 16.
  MD5_STEP(I, a, b, c, d, x[0], 6, 0xf4292244);
  MD5_STEP(I, d, a, b, c, x[7], 10, 0x432aff97);
  MD5_STEP(I, c, d, a, b, x[14], 15, 0xab9423a7);
  MD5_STEP(I, b, c, d, a, x[5], 21, 0xfc93a039);
  MD5_STEP(I, a, b, c, d, x[12], 6, 0x655b59c3);
  MD5_STEP(I, d, a, b, c, x[3], 10, 0x8f0ccc92);
  MD5_STEP(I, c, d, a, b, x[10], 15, 0xffeff47d);
  MD5_STEP(I, b, c, d, a, x[1], 21, 0x85845dd1);
  MD5_STEP(I, a, b, c, d, x[8], 6, 0x6fa87e4f);
  MD5_STEP(I, d, a, b, c, x[15], 10, 0xfe2ce6e0);
  MD5_STEP(I, c, d, a, b, x[6], 15, 0xa3014314);
  MD5_STEP(I, b, c, d, a, x[13], 21, 0x4e0811a1);
  MD5_STEP(I, a, b, c, d, x[4], 6, 0xf7537e82);
  MD5_STEP(I, d, a, b, c, x[11], 10, 0xbd3af235);
  MD5_STEP(I, c, d, a, b, x[2], 15, 0x2ad7d2bb);
  MD5_STEP(I, b, c, d, a, x[9], 21, 0xeb86d391);

  // Adding the old state chains the blocks together and keeps the compression from being simply
  // run backwards.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

#undef MD5_STEP
#undef MD5_STEP_G

// Loads the words as little-endian, so the digest is the same on any host byte order.
void compressBytes(u32* state, const unsigned char* block) {
  u32 x[16];
  for (int i = 0; i < 16; ++i) x[i] = le::load32(block + 4 * i);
  compress(state, x);
}

// count is a 64-bit number of bits with the low word first.
void initState(u32* state, u32* count) {
  count[0] = count[1] = 0;
  state[0] = 0x67452301;
  state[1] = 0xefcdab89;
  state[2] = 0x98badcfe;
  state[3] = 0x10325476;
}

// The streaming step both contexts share: count is in bits, partial the 64-byte block.
void update(u32* state, u32* count, unsigned char* partial, const unsigned char* input,
            unsigned int len) {
  if (len == 0) return;
  // Bytes waiting in partial, which must be read before count advances. After 70 bytes count is
  // 560 bits, and 70 & 63 gives 6.
  unsigned int have = (count[0] >> 3) & 63;
  u32 bits = len << 3;
  count[0] += bits;
  // An unsigned sum smaller than what was added has wrapped, so a carry goes to the high word.
  if (count[0] < bits) ++count[1];
  // The three bits that len << 3 pushed out: a len of 0x20000000 adds 0 to the low word and 1
  // here.
  count[1] += len >> 29;

  if (have) {
    unsigned int need = 64 - have;
    if (len < need) {
      std::memcpy(partial + have, input, len);
      return;
    }
    std::memcpy(partial + have, input, need);
    compressBytes(state, partial);
    input += need;
    len -= need;
  }
  // Whole blocks are compressed straight from the input. By now partial is empty, so the tail can
  // be stored at its start.
  for (; len >= 64; input += 64, len -= 64) compressBytes(state, input);
  if (len) std::memcpy(partial, input, len);
}

void finish(u32* state, u32* count, unsigned char* partial, unsigned char* digest) {
  // The length is saved first, because the padding also goes through update and advances count.
  unsigned char length[8];
  le::store32(length, count[0]);
  le::store32(length + 4, count[1]);
  static const unsigned char kPadding[64] = {0x80};
  unsigned int have = (count[0] >> 3) & 63;
  // Pads to 56 bytes modulo 64, leaving 8 for the length. With 10 bytes waiting it adds 46; with
  // 60 it adds 60 and spills into another block. The result lies in 1..64, so kPadding is long
  // enough and its 0x80 byte is always included.
  unsigned int padLen = have < 56 ? 56 - have : 120 - have;
  update(state, count, partial, kPadding, padLen);
  // These 8 bytes complete the block, so update compresses it and state is final.
  update(state, count, partial, length, 8);
  for (int i = 0; i < 4; ++i) le::store32(digest + 4 * i, state[i]);
}

}  // namespace

void MD5Init(MD5_CTX* context) { initState(context->state, context->count); }

void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int inputLen) {
  update(context->state, context->count, context->buffer, input, inputLen);
}

// The context is cleared after the digest is stored, so it needs MD5Init before it is used again.
void MD5Final(unsigned char* digest, MD5_CTX* context) {
  finish(context->state, context->count, context->buffer, digest);
  std::memset(context, 0, sizeof *context);
}

void MD5Transform(unsigned int* state, const unsigned char* block) { compressBytes(state, block); }

void nu_MD5Init(nu::MD5_CTX* mdContext) { initState(mdContext->buf, mdContext->i); }

void nu_MD5Update(nu::MD5_CTX* mdContext, const unsigned char* inBuf, unsigned int inLen) {
  update(mdContext->buf, mdContext->i, mdContext->in, inBuf, inLen);
}

// The digest stays inside the context, which is therefore not cleared.
void nu_MD5Final(nu::MD5_CTX* mdContext) {
  finish(mdContext->buf, mdContext->i, mdContext->in, mdContext->digest);
}

// Takes 16 words already in host order, whereas MD5Transform takes 64 raw bytes.
void Transform(unsigned int* buf, const unsigned int* in) { compress(buf, in); }

unsigned int GetMD5NextKey(unsigned int x) { return x + 1; }

// Hashes the text first, then the key as little-endian bytes: key 1 adds 01 00 00 00. With len 0
// or below, passwd is not read and only the key is hashed. digest receives 16 raw bytes without a
// terminator.
void makeMD5len(int key, const char* passwd, char* digest, int len) {
  unsigned char k[4];
  le::store32(k, static_cast<u32>(key));
  MD5_CTX context;
  MD5Init(&context);
  if (len > 0) MD5Update(&context, reinterpret_cast<const unsigned char*>(passwd),
                         static_cast<unsigned int>(len));
  MD5Update(&context, k, 4);
  MD5Final(reinterpret_cast<unsigned char*>(digest), &context);
}

// The text ends at its first zero byte; data that contains zeros needs makeMD5len.
void makeMD5(int key, const char* passwd, char* digest) {
  makeMD5len(key, passwd, digest, static_cast<int>(std::strlen(passwd)));
}
