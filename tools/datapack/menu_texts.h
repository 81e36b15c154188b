// The menus' text blocks (the quest, key-item and mission texts, docs/formats.md "Menu text
// blocks") and the designation files (docs/formats.md "Designation file").
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace datapack {

// Resource types of the text blocks.
inline constexpr std::uint32_t kQuestBlockType = 77;
inline constexpr std::uint32_t kMissionBlockType = 79;
inline constexpr std::uint32_t kKeyItemBlockType = 81;

// Packs a text as the client's UnpackString undoes it: byte i rotated left by (i mod 7) + 1.
std::string packString(const std::string& text);

struct TextBlockEntry {
  std::int32_t flagIdx = 0;
  std::string title, titleE;
  std::vector<std::string> mes, mesE;
};

// A text block named `name` (16 bytes, padded with blanks): head, entries, then the line lists
// and the packed texts, each offset from the block's start.
std::vector<std::uint8_t> textBlock(const std::string& name, const std::vector<TextBlockEntry>& entries);

// A designation file: 1024-byte blocks up to the last numbered text's block, each record
// {u32 number, 59-byte text, 0xFF}; numbers without a text hold an empty one.
std::vector<std::uint8_t> designationFile(const std::map<std::uint32_t, std::string>& texts);

}  // namespace datapack
