// The area map's mark file ("M%03d%02d.MRK" in the user directory): 456 bytes, magic, check
// word, 10 user marks then 10 event marks of 22 bytes (docs/maps.md).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

struct MapMark {
  std::int16_t x = 0, y = 0;  // map units
  std::string name;           // at most 15 bytes are written
  bool used = false;
};

// 20 marks: 0-9 the user's, 10-19 the event scripts'.
using MapMarks = std::array<MapMark, 20>;

// The file's bytes with the correct check word.
std::vector<std::uint8_t> MapMarkFile(const MapMarks& marks);
// The CRC-32 of bytes 16 to 455 (what the check word's low half holds).
std::uint32_t MapMarkCrc(const std::vector<std::uint8_t>& file);
// The file's current name for (zone, floor).
std::string MapMarkFileName(int zone, int floor);

}  // namespace datapack
