// Menu records: the fixed-size records of the menus' paged data files (spell, ability and
// status-effect descriptions with their icons) and the scrambled tables (docs/formats.md,
// "Menu records"). The first min(size, 512) - 4 bytes of a record are stored scrambled; the
// last byte of every record is 0xFF.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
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

// ---- Spell and ability tables ----------------------------------------------------------------
//
// The tables the framework's start-up takes from the last loaded resource of type 73 (spells,
// 512 entries of 64 bytes) and of type 83 (abilities, 767 entries of 48 bytes), indexed by
// number, every entry scrambled whole (docs/menu-layouts.md, "Spell and ability tables").

inline constexpr std::uint32_t kSpellTableType = 73;
inline constexpr std::uint32_t kAbilityTableType = 83;
inline constexpr std::size_t kSpellEntries = 512, kSpellEntrySize = 64;
inline constexpr std::size_t kAbilityEntries = 767, kAbilityEntrySize = 48;

// A spell entry; `no` is also its place in the table (0 marks an empty entry).
struct SpellRecord {
  std::int16_t no = 0;
  std::int16_t category = 0;  // the spell kind the lists filter by, 1 to 5
  std::int16_t status = 0;
  std::uint16_t targetInfo = 0;  // target kinds handed to target picking
  std::uint16_t skillNumber = 0;
  std::uint16_t mp = 0;
  std::uint8_t castTime = 0;
  std::uint8_t recastTime = 0;  // quarter seconds
  std::array<std::uint8_t, 16> useLevel{};  // by job 0 to 15; 0: the job cannot cast it
  std::uint8_t iconNo = 0;
  std::string name;  // Shift-JIS, at most 19 bytes
};

// An ability entry; `no` is its place in the table.
struct AbilityRecord {
  std::uint16_t no = 0;
  std::uint8_t type = 0;  // 1 job abilities, 2 pet commands, 3 weapon skills, 6 the pet sub-list
  std::uint8_t iconNo = 0;
  std::uint16_t mp = 0;
  std::uint16_t recastTime = 0;
  std::uint16_t targetInfo = 0;
  std::string name;  // Shift-JIS, at most 31 bytes
};

// The plain entry bytes (64 and 48), little-endian, the name NUL-terminated and zero-filled.
std::vector<std::uint8_t> spellEntry(const SpellRecord& r);
std::vector<std::uint8_t> abilityEntry(const AbilityRecord& r);

// `count` entries of `entrySize` bytes: entries[i] at place i, the rest zero, then every entry
// scrambled over its whole size. Empty when entrySize is below 1 or count is 0.
std::vector<std::uint8_t> writeScrambledTable(const std::vector<std::vector<std::uint8_t>>& entries,
                                              std::size_t entrySize, std::size_t count);

// The whole tables, each record at its number. False with a message when a number is 0, out of
// the table or given twice, or a name is too long or holds a NUL.
bool writeSpellTable(const std::vector<SpellRecord>& spells, std::vector<std::uint8_t>* out, std::string* error);
bool writeAbilityTable(const std::vector<AbilityRecord>& abilities, std::vector<std::uint8_t>* out,
                       std::string* error);

}  // namespace datapack
