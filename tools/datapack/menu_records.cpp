#include "tools/datapack/menu_records.h"

#include <algorithm>

namespace datapack {

void scrambleMenuBytes(std::uint8_t* data, std::size_t length) {
  std::uint8_t key = 0xA7;
  for (std::size_t i = 0; i < length; ++i, key = static_cast<std::uint8_t>(key + 0x3B)) {
    const std::uint8_t x = static_cast<std::uint8_t>(data[i] ^ key);
    data[i] = static_cast<std::uint8_t>(x << 3 | x >> 5);
  }
}

std::size_t menuScrambledLength(std::size_t recordSize) {
  const std::size_t span = std::min<std::size_t>(recordSize, 512);
  return span > 4 ? span - 4 : 0;
}

std::vector<std::uint8_t> writeMenuRecords(const std::vector<MenuRecord>& records,
                                           std::size_t recordSize, int iconOfs) {
  if (recordSize < 5) return {};
  const bool icons = iconOfs >= 0;
  const std::size_t iconAt = static_cast<std::size_t>(icons ? iconOfs : 0);
  if (icons && iconAt + 4 > recordSize - 1) return {};
  const std::size_t bodyEnd = icons ? iconAt : recordSize - 1;
  std::vector<std::uint8_t> out;
  out.reserve(records.size() * recordSize);
  for (const MenuRecord& r : records) {
    std::vector<std::uint8_t> rec(recordSize, 0);
    std::copy_n(r.body.begin(), std::min(r.body.size(), bodyEnd), rec.begin());
    if (icons) {
      const std::size_t n = std::min(r.icon.size(), recordSize - 1 - (iconAt + 4));
      for (int b = 0; b < 4; ++b) rec[iconAt + b] = static_cast<std::uint8_t>(n >> (8 * b));
      std::copy_n(r.icon.begin(), n, rec.begin() + static_cast<long>(iconAt + 4));
    }
    rec[recordSize - 1] = 0xFF;
    scrambleMenuBytes(rec.data(), menuScrambledLength(recordSize));
    out.insert(out.end(), rec.begin(), rec.end());
  }
  return out;
}

}  // namespace datapack
