/*
 * Turns a zone packet into a sealed datagram and back, around a 28-byte head that stays in clear.
 * enAcvSet codes the body, appends the bit count and the digest, then enciphers; enAcvGet undoes
 * this in reverse, deciphering before it can check the digest and checking the digest before it
 * decodes. Both only read the key schedule that enAcvCreate builds, so that call comes first
 * wherever a cipher state is passed. The log-in ticket and the angle conversions stand apart from
 * this path.
 */
#include "main/net/engine_net/en_acv.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/net/engine_net/en_print.h"
#include "main/net/engine_net/md5.h"

namespace {

using u8 = unsigned char;
using u32 = std::uint32_t;

constexpr const char* kSource = "enacv";

// "ERROR: compression failed. %d / test:%d"
constexpr const char kCoderFailed[] =
    "ERROR: \x88\xB3\x8Fk\x8A\xD6\x90\x94\x82\xC5\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD"
    "\x81" "B%d\ntest:%d\n";
// "Error: too much packed into the packet to encipher!"
constexpr const char kTooMuch[] =
    "\x83G\x83\x89\x81[\x81" "F\x88\xC3\x8D\x86\x89\xBB\x82\xCC\x82\xBD\x82\xDF\x82\xC9\x82\xCD"
    "\x83p\x83P\x83" "b\x83g\x82\xC9\x90\xCF\x82\xDD\x82\xB7\x82\xAC\x81I %d, %d, %d";
// "Error: the buffer for deciphering is too small!"
constexpr const char kTextTooSmall[] =
    "\x83G\x83\x89\x81[\x81" "F\x95\xA1\x8D\x87\x97p\x82\xCC\x83o\x83" "b\x83t\x83@\x81[\x82\xAA"
    "\x8F\xAC\x82\xB3\x82\xB7\x82\xAC\x81ITextLen=%d CodeLen=%d EN_ACV_CHECKSUM_LEN=%d\n";
// "Error: checksum test failed!"
constexpr const char kChecksum[] = "\x83G\x83\x89\x81[: checksum test failed!\ndata length: %d\n";
// "Error: the buffer for decoding is too small!"
constexpr const char kDecodeTooSmall[] =
    "\x83G\x83\x89\x81[\x81" "F\x89\xF0\x93\x80\x82\xC9\x83o\x83" "b\x83t\x83@\x81[\x82\xAA\x8F\xAC"
    "\x82\xB3\x82\xB7\x82\xAC\x81ITextLen=%d CodeLen=%d\n";

constexpr int kPassSize = 16;
// Given by its bits because the wrap compares against it exactly; it is one step below the float
// nearest to 2π.
const float k2Pi = std::bit_cast<float>(0x40C90FDAu);

// The result is copied out only after the input is consumed, so out may start right behind the n
// bytes, as enAcvSet has it.
void digest(const u8* p, unsigned int n, u8* out) {
  nu::MD5_CTX c;
  nu_MD5Init(&c);
  nu_MD5Update(&c, p, n);
  nu_MD5Final(&c);
  std::memcpy(out, c.digest, EN_ACV_CHECKSUM_LEN);
}

}  // namespace

char enAcvCreate(EN_ACV* pAcv, const unsigned char* pPass, const EnNetHooks& hooks) {
  std::memset(pAcv, 0, sizeof *pAcv);
  if (pPass) {
    // Stops one byte short of the array, so the cleared record keeps a closing zero.
    std::size_t n = strnlen(reinterpret_cast<const char*>(pPass), sizeof pAcv->sPass - 1);
    std::memcpy(pAcv->sPass, pPass, n);
  }
  // The key length is fixed, not the text's: a 3-byte text is keyed with the 13 zero bytes after
  // it, and text past byte 16 is stored without affecting the key.
  pAcv->PassSize = kPassSize;
  newBlowfishKey(&pAcv->keyStructure, sizeof pAcv->keyStructure,
                 reinterpret_cast<const char*>(pAcv->sPass), pAcv->PassSize);
  enWng(hooks, "pAcv(%p) pAcv->PassSize[%d]\n", static_cast<void*>(pAcv), pAcv->PassSize);
  return 1;
}

char enAcvChange(EN_ACV* pAcv) {
  ++pAcv->debugcnt;
  return 1;
}

int enAcvSet(unsigned char* pCode, unsigned int CodeLen, const EN_ACV* pAcv,
             const unsigned char* pText, unsigned int TextLen, const HuffmanTable* huffmanTable, const EnNetHooks& hooks) {
  // Room for the head and the digest is required here, which keeps each CodeLen - 44 below from
  // wrapping around.
  if (!pCode || !pText || TextLen < EN_ACV_HEAD_LEN || CodeLen < EN_ACV_HEAD_LEN + 16) {
    enErr(hooks, kSource, __LINE__, "enAcvSet: TextLen=%u CodeLen=%u too short\n", TextLen, CodeLen);
    return -1;
  }
  std::memcpy(pCode, pText, EN_ACV_HEAD_LEN);
  const u8* body = pText + EN_ACV_HEAD_LEN;
  const unsigned int bodyLen = TextLen - EN_ACV_HEAD_LEN;
  u8* content = pCode + EN_ACV_HEAD_LEN;
  unsigned int n;

  if (!pAcv && bodyLen != 0) {
    // The plain form; checked before the copy, which would otherwise run past pCode.
    n = bodyLen;
    if (CodeLen - 44 < n) {
      enErr(hooks, kSource, __LINE__, kTooMuch, 28, static_cast<int>(n), 16);
      return -1;
    }
    std::memcpy(content, body, n);
  } else {
    // The limit leaves out the digest's 16 bytes but not the count's 4, so a coded body that
    // passes here can still fail the check further down.
    int bits = huffman_packet_encode(reinterpret_cast<const char*>(body), bodyLen,
                                     reinterpret_cast<char*>(content), CodeLen - 44, huffmanTable);
    if (bits < 0) {
      enErr(hooks, kSource, __LINE__, kCoderFailed, static_cast<int>(TextLen),
            huffman_packet_encoded_length(reinterpret_cast<const char*>(body), bodyLen,
                                          huffmanTable));
      return -1;
    }
    // Rounds up to whole bytes: 13 bits take 2 bytes, the count makes 6 and the digest 22, for a
    // datagram of 50. Storing the count before the size check stays inside pCode, since it can
    // only reach into the room kept for the digest.
    n = (static_cast<unsigned int>(bits) + 7) / 8;
    le::store32(content + n, static_cast<u32>(bits));
    n += 4;
    if (CodeLen < n + 44) {
      enErr(hooks, kSource, __LINE__, kTooMuch, 28, static_cast<int>(n), 16);
      return -1;
    }
  }

  // The digest is taken over the clear content and then enciphered along with it.
  digest(content, n, content + n);
  n += EN_ACV_CHECKSUM_LEN;
  if (pAcv) blowfishEncryptString(&pAcv->keyStructure, reinterpret_cast<char*>(content), n);
  return static_cast<int>(EN_ACV_HEAD_LEN + n);
}

int enAcvGet(unsigned char* pText, unsigned int TextLen, const EN_ACV* pAcv,
             const HuffmanTree* huffmanTree, const unsigned char* pCode, unsigned int CodeLen, const EnNetHooks& hooks) {
  if (TextLen < CodeLen) {
    enErr(hooks, kSource, __LINE__, kTextTooSmall, static_cast<int>(TextLen), static_cast<int>(CodeLen),
          static_cast<int>(EN_ACV_CHECKSUM_LEN));
    return -1;
  }
  // Bounds the copy into work; the minimum checked next, 28 + 1 + 16, keeps contentLen at 1 or
  // more.
  if (CodeLen > EN_ACV_MAX_LEN) {
    enErr(hooks, kSource, __LINE__, "CodeLen: %d, PKT TOO LARGE!!!\n", static_cast<int>(CodeLen));
    return -1;
  }
  if (CodeLen < EN_ACV_MIN_LEN) {
    enErr(hooks, kSource, __LINE__, "CodeLen: %d, PKT TOO SMALL!!!\n", static_cast<int>(CodeLen));
    return -1;
  }
  if (!pText || !pCode) return -1;

  // Deciphering works in place, so it runs on a copy; pCode stays as received and pText is
  // untouched until the digest matches.
  u8 work[EN_ACV_MAX_LEN];
  std::memcpy(work, pCode, CodeLen);
  if (pAcv) {
    blowfishDecryptString(&pAcv->keyStructure, reinterpret_cast<char*>(work + EN_ACV_HEAD_LEN),
                          CodeLen - EN_ACV_HEAD_LEN);
  }
  const u8* content = work + EN_ACV_HEAD_LEN;
  const unsigned int contentLen = CodeLen - EN_ACV_HEAD_LEN - EN_ACV_CHECKSUM_LEN;
  u8 sum[EN_ACV_CHECKSUM_LEN];
  digest(content, contentLen, sum);
  if (std::memcmp(sum, content + contentLen, EN_ACV_CHECKSUM_LEN) != 0) {
    enErr(hooks, kSource, __LINE__, kChecksum, static_cast<int>(contentLen));
    return 0;
  }
  // From here on a failure returns -1 with the head already written to pText.
  std::memcpy(pText, work, EN_ACV_HEAD_LEN);

  // The bit count must describe bits of the content before it: at least the flag byte, at
  // most every byte up to the count itself. A sender's digest proves only that the bytes
  // arrived as sent, not that they make sense.
  const u8* count = content + contentLen - 4;
  // Content under 5 bytes cannot hold a flag byte and a count, so the count is not loaded. With 6
  // bytes of content, 8 to 16 bits pass.
  const std::uint64_t bits = contentLen < 5 ? 0 : le::load32(count);
  if (contentLen < 5 || bits < 8 || bits > 8ull * (contentLen - 4)) {
    enErr(hooks, kSource, __LINE__, "enAcvGet: bit count %llu outside the content of %u bytes\n",
          static_cast<unsigned long long>(bits), contentLen);
    return -1;
  }

  // The decoded body may be longer than its coded form, so it has its own limit besides the
  // TextLen check at the top.
  int n = huffman_packet_decode(reinterpret_cast<const char*>(content), static_cast<u32>(bits),
                                reinterpret_cast<char*>(pText + EN_ACV_HEAD_LEN),
                                TextLen - EN_ACV_HEAD_LEN, huffmanTree);
  if (n < 0) {
    enErr(hooks, kSource, __LINE__, kDecodeTooSmall, static_cast<int>(TextLen), static_cast<int>(CodeLen));
    return -1;
  }
  return static_cast<int>(EN_ACV_HEAD_LEN) + n;
}

int createLoginTicket(unsigned char* pTestTicket, int testTicketSize,
                      const unsigned char* accountName, int accountNameSize,
                      const unsigned char* key, int keySize) {
  if (testTicketSize < 16) return -1;
  nu::MD5_CTX c;
  nu_MD5Init(&c);
  // A size of 0 or less skips the update; cast to unsigned, a negative one would become a huge
  // length.
  if (accountNameSize > 0)
    nu_MD5Update(&c, accountName, static_cast<unsigned int>(accountNameSize));
  if (keySize > 0) nu_MD5Update(&c, key, static_cast<unsigned int>(keySize));
  nu_MD5Final(&c);
  std::memcpy(pTestTicket, c.digest, 16);
  return 16;
}

int enRnd(const EnNetHooks& hooks) { return hooks.random(hooks.user); }

// The result includes 2π itself: the loop subtracts only above it, and a tiny negative angle plus
// 2π rounds to exactly 2π.
float enDirCli(float Dir) {
  if (!std::isfinite(Dir)) return 0.0f;
  float d = Dir;
  for (;;) {
    while (d > k2Pi) {
      float next = d - k2Pi;
      // For a large d, 2π is less than the float's spacing and the subtraction changes nothing;
      // without fmod the loop would not end.
      d = next == d ? std::fmod(d, k2Pi) : next;
    }
    if (d < 0.0f) {
      float next = d + k2Pi;
      d = next == d ? std::fmod(d, k2Pi) : next;
      // Goes round again, as one added turn may not be enough and fmod keeps the negative sign.
      continue;
    }
    return d;
  }
}

// Rounds down to a step: 1.0 gives 40.74, so 40, which enDirNetToCli returns as about 0.982. A
// full 2π gives 256, which the mask turns into 0.
unsigned char enDirCliToNet(float Dir) {
  float t = 256.0f * enDirCli(Dir);
  return static_cast<unsigned char>(static_cast<unsigned int>(t / k2Pi) & 0xFF);
}

float enDirNetToCli(unsigned char Dir) { return k2Pi * static_cast<float>(Dir) / 256.0f; }
