// The room data file (game data file 32902): a resource file with the furniture table (`Fud`,
// type 89: 8 bytes a record, record n at byte 8 x n, indexed by item number), the plant model
// table (`Smt`, type 91: u32 words, the word at 4 + 4 x seed the byte offset of the seed's
// sub-table, whose word at 4 + 4 x step is the model of that growth step, 999 none) and the
// room's three sound effects "8058", "8059", "8060". See docs/room.md.
#pragma once

#include <cstdint>
#include <vector>

namespace datapack {

constexpr std::uint32_t kTypeFud = 89;
constexpr std::uint32_t kTypeSmt = 91;
constexpr std::uint32_t kNoPlantModel = 999;

struct FurnitureRecord {
  std::uint16_t item = 0;
  std::uint16_t info = 0;  // bit 0 hangs, bit 1 a table, bit 2 stands on tables, bit 3 a pot
  std::uint16_t model = 0;  // data file 32907 + model
  std::uint8_t x = 1, z = 1;  // footprint at direction 0
  std::uint16_t height = 0;   // hundredths of a unit
};

// The table's bytes: records up to the largest item number, the others zero.
std::vector<std::uint8_t> furnitureTable(const std::vector<FurnitureRecord>& records);
// `seeds[s][k]` is the model of growth step k + 1 of seed s.
std::vector<std::uint8_t> plantTable(const std::vector<std::vector<std::uint32_t>>& seeds);
// The whole file: directory "room" with both tables and the three sounds.
std::vector<std::uint8_t> roomDataFile(const std::vector<FurnitureRecord>& records,
                                       const std::vector<std::vector<std::uint32_t>>& seeds);

}  // namespace datapack
