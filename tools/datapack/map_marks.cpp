/*
 * Fills a fixed 456-byte buffer with the magic, the marks and a check word. The CRC covers what
 * follows the 16-byte header, so the marks must be in place before it is computed.
 */
#include "tools/datapack/map_marks.h"

#include <cstdio>

namespace datapack {

namespace {

// The header's 16 bytes and 20 marks of 22 bytes make 456.
constexpr std::size_t kSize = 456, kData = 16;

// The reflected CRC-32 (polynomial 0xEDB88320), bit by bit.
std::uint32_t markCrc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

}  // namespace

std::uint32_t MapMarkCrc(const std::vector<std::uint8_t>& file) {
  // A short buffer gives 0 instead of a read past its end.
  return file.size() < kSize ? 0 : markCrc32(file.data() + kData, kSize - kData);
}

std::vector<std::uint8_t> MapMarkFile(const MapMarks& marks) {
  std::vector<std::uint8_t> f(kSize, 0);
  const char magic[4] = {'K', 'M', 'M', 'V'};  // 0x564D4D4B little-endian
  for (int i = 0; i < 4; ++i) f[i] = static_cast<std::uint8_t>(magic[i]);
  for (std::size_t m = 0; m < marks.size(); ++m) {
    std::uint8_t* r = f.data() + kData + 22 * m;
    r[0] = static_cast<std::uint8_t>(marks[m].x);
    r[1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(marks[m].x) >> 8);
    r[2] = static_cast<std::uint8_t>(marks[m].y);
    r[3] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(marks[m].y) >> 8);
    // The name takes bytes 4 to 18 at most, so byte 19 stays zero and ends it.
    for (std::size_t i = 0; i < 15 && i < marks[m].name.size(); ++i) r[4 + i] = static_cast<std::uint8_t>(marks[m].name[i]);
    r[20] = marks[m].used ? 1 : 0;
  }
  const std::uint32_t crc = MapMarkCrc(f);
  for (int i = 0; i < 4; ++i) f[8 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  // The check word's upper half is all ones; bytes 4 to 7 stay zero.
  for (int i = 12; i < 16; ++i) f[i] = 0xFF;
  return f;
}

std::string MapMarkFileName(int zone, int floor) {
  char name[32];
  std::snprintf(name, sizeof name, "M%03d%02d.MRK", zone, floor);
  return name;
}

}  // namespace datapack
