// The platform library's file cipher (XTEA, 32 cycles, under the 8 key bytes twice, CBC from a
// zero vector, a closing block with the plain length and its CRC-32; docs/platform-cipher.md),
// written here without the library's code.
#include "console/bytes/bytes.h"
#include "tools/datapack/platform_data.h"

namespace datapack {

namespace {

std::uint32_t crc32(const std::vector<std::uint8_t>& d) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : d) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  }
  return ~c;
}

}  // namespace

std::vector<std::uint8_t> encipherPlatformFile(const std::vector<std::uint8_t>& plain,
                                               const std::array<std::uint8_t, 8>& key) {
  std::vector<std::uint8_t> buf = plain;
  buf.resize((plain.size() + 7) / 8 * 8, 0);
  le::append32(buf, static_cast<std::uint32_t>(plain.size()));
  le::append32(buf, crc32(plain));
  const std::uint32_t k[4] = {le::load32(key.data()), le::load32(key.data() + 4), le::load32(key.data()), le::load32(key.data() + 4)};
  std::uint32_t prev0 = 0, prev1 = 0;
  for (std::size_t i = 0; i < buf.size(); i += 8) {
    std::uint32_t v0 = le::load32(&buf[i]) ^ prev0, v1 = le::load32(&buf[i + 4]) ^ prev1, sum = 0;
    for (int r = 0; r < 32; ++r) {
      v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + k[sum & 3]);
      sum += 0x9E3779B9u;
      v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + k[(sum >> 11) & 3]);
    }
    le::store32(&buf[i], v0);
    le::store32(&buf[i + 4], v1);
    prev0 = v0;
    prev1 = v1;
  }
  return buf;
}

}  // namespace datapack
