// Writers of the item data files (one 3,072-byte record per item number, stored scrambled) and
// of the item containers' user files (docs/formats.md, "Item records"; docs/user-files.md, "The
// item containers' file").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datapack {

inline constexpr std::size_t kItemRecordSize = 3072;
inline constexpr std::size_t kItemIconAt = 516;
inline constexpr std::size_t kItemMaxIcon = kItemRecordSize - kItemIconAt - 1;

// The record layouts of the item groups.
enum class ItemLayout { symbol, item, material, armour, weapon };

// The group of an item number: its layout, its first number and its data files (Japanese,
// English); false for a number of no group. Money (0xFFFF) is a symbol record of file 9 in both
// languages.
struct ItemGroup {
  ItemLayout layout;
  std::uint32_t first;
  int fileJapanese, fileEnglish;
};
bool itemGroupOf(std::uint32_t itemNo, ItemGroup* out);

// One item's definition. Texts are Shift-JIS; each may fill its field (no terminator then). A
// help text is its lines in order (at most 126 bytes with their terminators, so that the two
// zeros that end it fit).
struct ItemRecord {
  std::uint32_t itemNo = 0;
  std::uint16_t property = 0, stackMax = 1, kind = 0, sortKey = 0, target = 0;
  // Equipment (armour and weapons): level, slot bits, race bits, job bits; armour's defence;
  // weapons' damage, delay, damage per time and skill.
  std::uint16_t equipLv = 0, equipPos = 0, equipRace = 0, equipJob = 0, equipAC = 0;
  std::uint16_t damage = 0, attackDelay = 0, damage60 = 0, useSkill = 0;
  std::uint16_t castTime = 0;   // items
  std::uint16_t kansiType = 0;  // English layouts: the article kind
  std::string name;             // the Japanese name (22 bytes)
  std::string enName;           // the English name (22 bytes, 32 in English layouts)
  std::string fullName, fullNamePlural;  // English layouts, 64 bytes each
  std::vector<std::string> help;
  std::vector<std::string> enHelp;  // a symbol record's English help (money)
  std::vector<std::uint8_t> icon;   // MTX texture data (datapack::iconMtxData)
  // Hostile records for tests: the icon size word as given, and help field bytes as they are.
  std::optional<std::uint32_t> iconSize;
  std::vector<std::uint8_t> rawHelp;
};

// The record in a layout and language, plain (unscrambled), with the loaded marker 0xFF as its
// last byte. Empty with a message when a text or the icon does not fit.
std::vector<std::uint8_t> itemRecordPlain(const ItemRecord& r, ItemLayout layout, bool english, std::string* error);
// The record as stored: scrambled (byte i rotated left by 1 + i mod 7 bits).
std::vector<std::uint8_t> itemRecord(const ItemRecord& r, ItemLayout layout, bool english, std::string* error);
void scrambleItemBytes(std::uint8_t* data, std::size_t length);
// A data file of records from item number `first`: each record at (itemNo - first) x 3,072, the
// numbers between them zero records. Empty with a message for a record before `first` or one
// that does not fit.
std::vector<std::uint8_t> itemFile(const std::vector<ItemRecord>& records, ItemLayout layout, bool english,
                                   std::uint32_t first, std::string* error);

// ---- the item containers' user files ----------------------------------------------------------

inline constexpr std::uint32_t kItemContainerVersion = 0x237C0208;
inline constexpr std::size_t kItemContainerBody = 9084;
inline constexpr int kItemContainerModes = 9, kItemContainerSlots = 81;

struct ItemContainerRow {
  std::uint32_t sortKey = 0;
  std::uint16_t itemNo = 0;
  std::uint8_t slot = 0;
};
struct ItemContainerSlot {
  std::array<std::uint32_t, kItemContainerModes> sortKey{};
  std::uint8_t index = 0;  // its own slot number when used
  std::uint16_t itemNo = 0;
};
struct ItemContainerTable {
  std::array<std::vector<ItemContainerRow>, kItemContainerModes> lists;
  std::array<ItemContainerSlot, kItemContainerSlots> slots{};
  // A row count to write instead of the list's length (hostile files).
  std::array<std::optional<std::uint8_t>, kItemContainerModes> counts;
};
// The 9,084-byte body, and the whole user file (header with the digest, then the body).
std::vector<std::uint8_t> itemContainerBody(const ItemContainerTable& t);
std::vector<std::uint8_t> itemContainerFile(const ItemContainerTable& t);

}  // namespace datapack
