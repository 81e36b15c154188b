// Menu records: the fixed-size records of the menus' paged data files (spell, ability and
// status-effect descriptions with their icons) and the scrambled tables (docs/formats.md,
// "Menu records"). The first min(size, 512) - 4 bytes of a record are stored scrambled; the
// last byte of every record is 0xFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace datapack {

// Scrambles the first `length` bytes of `data` in place (byte i becomes
// rotl8(byte ^ (0xA7 + 0x3B * i), 3)); what the client's descrambling turns back.
void scrambleMenuBytes(std::uint8_t* data, std::size_t length);
// Bytes of a record of `recordSize` that are stored scrambled.
std::size_t menuScrambledLength(std::size_t recordSize);

struct MenuRecord {
  std::vector<std::uint8_t> body;  // from byte 0; cut where the icon block or the marker begins
  std::vector<std::uint8_t> icon;  // icon data (only with an icon block); cut to the record
};

// A data file of records of `recordSize` bytes, one per entry in order: the body, the icon
// block at iconOfs (u32 byte count, then the data; iconOfs < 0: none), zero fill, 0xFF as the
// last byte, then the scrambled part scrambled. Empty when recordSize is below 5 or the icon
// block does not fit.
std::vector<std::uint8_t> writeMenuRecords(const std::vector<MenuRecord>& records,
                                           std::size_t recordSize, int iconOfs = -1);

}  // namespace datapack
