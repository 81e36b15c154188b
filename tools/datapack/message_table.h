// Name table blocks: event message files and the zone session's name tables
// (docs/message-tables.md). A 4-byte header whose byte 3 is 0 (plain) or 16 (scrambled), one
// 32-bit little-endian offset per entry (entry i at byte 4 + offset[i]; offset[i] stored at
// byte 4 + 4 i), then the entries' strings in order, each NUL-terminated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

// The block of `entries` (byte strings: Shift-JIS and control codes pass unchanged; an entry
// must not hold a NUL, which would end it early). When `scrambled`, every byte from offset 4 on
// is stored rotated right by 3 bits and byte 3 is 16, as the event message files ship.
std::vector<std::uint8_t> writeMessageTable(const std::vector<std::string>& entries, bool scrambled = false);

// One record of a zone's monster name table: the name (at most 23 bytes of Shift-JIS are
// kept, the field is NUL-filled) and the monster number (its low 10 bits are what the client
// matches).
struct MonsterName {
  std::string name;
  std::uint32_t number = 0;
};
inline constexpr std::size_t kMonsterNameRecordSize = 28;
// The table: one 28-byte record per entry (24-byte name field, u32 number little-endian), in
// the order given.
std::vector<std::uint8_t> writeMonsterNameTable(const std::vector<MonsterName>& names);

}  // namespace datapack
