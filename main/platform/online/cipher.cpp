// The file cipher (docs/platform-cipher.md): XTEA, 32 cycles, under the 8 key bytes twice,
// CBC from a zero vector over the plain bytes padded to whole blocks and a closing block that
// holds the plain length and its CRC-32.
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/platform/online/online.h"

namespace {

constexpr u32 kDelta = 0x9E3779B9u;

void keyWords(const void* key, u32 k[4]) {
  const u8* b = static_cast<const u8*>(key);
  k[0] = k[2] = le::load32(b);
  k[1] = k[3] = le::load32(b + 4);
}

void encipher(u32 v[2], const u32 k[4]) {
  u32 v0 = v[0], v1 = v[1], sum = 0;
  for (int i = 0; i < 32; ++i) {
    v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + k[sum & 3]);
    sum += kDelta;
    v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + k[(sum >> 11) & 3]);
  }
  v[0] = v0;
  v[1] = v1;
}

void decipher(u32 v[2], const u32 k[4]) {
  u32 v0 = v[0], v1 = v[1], sum = kDelta * 32;
  for (int i = 0; i < 32; ++i) {
    v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + k[(sum >> 11) & 3]);
    sum -= kDelta;
    v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + k[sum & 3]);
  }
  v[0] = v0;
  v[1] = v1;
}

}  // namespace

u32 kvCrc32(const void* data, std::size_t length) {
  static u32 table[256];
  static bool made = false;
  if (!made) {
    for (u32 i = 0; i < 256; ++i) {
      u32 c = i;
      for (int b = 0; b < 8; ++b) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    made = true;
  }
  const u8* p = static_cast<const u8*>(data);
  u32 c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

int kvEncryptFile(const void* key, const void* in, void* out, int length) {
  if (!key || !out || length < 0 || (length > 0 && !in) || length > 0x7FFFFFF0) return -1;
  const std::size_t padded = (static_cast<std::size_t>(length) + 7) & ~std::size_t{7};
  std::vector<u8> buf(padded + 8, 0);
  if (length) std::memcpy(buf.data(), in, static_cast<std::size_t>(length));
  le::store32(buf.data() + padded, static_cast<u32>(length));
  le::store32(buf.data() + padded + 4, kvCrc32(in, static_cast<std::size_t>(length)));
  u32 k[4];
  keyWords(key, k);
  u32 chain[2] = {0, 0};
  for (std::size_t i = 0; i < buf.size(); i += 8) {
    u32 v[2] = {le::load32(&buf[i]) ^ chain[0], le::load32(&buf[i + 4]) ^ chain[1]};
    encipher(v, k);
    le::store32(&buf[i], v[0]);
    le::store32(&buf[i + 4], v[1]);
    chain[0] = v[0];
    chain[1] = v[1];
  }
  std::memcpy(out, buf.data(), buf.size());
  return static_cast<int>(buf.size());
}

int kvDecryptFile(const void* key, const void* in, void* out, int length) {
  if (length < 8 || length % 8 != 0) return -1;
  if (!key || !in || !out) return -1;
  std::vector<u8> buf(static_cast<const u8*>(in), static_cast<const u8*>(in) + length);
  u32 k[4];
  keyWords(key, k);
  u32 chain[2] = {0, 0};
  for (std::size_t i = 0; i < buf.size(); i += 8) {
    u32 c[2] = {le::load32(&buf[i]), le::load32(&buf[i + 4])};
    u32 v[2] = {c[0], c[1]};
    decipher(v, k);
    le::store32(&buf[i], v[0] ^ chain[0]);
    le::store32(&buf[i + 4], v[1] ^ chain[1]);
    chain[0] = c[0];
    chain[1] = c[1];
  }
  const std::size_t closing = buf.size() - 8;
  const u32 plain = le::load32(&buf[closing]);
  // The recorded length must need exactly the blocks there are, and its bytes their CRC.
  if (plain > closing || ((static_cast<std::size_t>(plain) + 7) & ~std::size_t{7}) != closing ||
      le::load32(&buf[closing + 4]) != kvCrc32(buf.data(), plain)) {
    std::memset(buf.data(), 0, buf.size());
    return KV_OBL_ERR_CIPHER_CHECK;
  }
  std::memcpy(out, buf.data(), plain);
  std::memset(buf.data(), 0, buf.size());
  return static_cast<int>(plain);
}
