// The text commands' help files (docs/commands.md, "Help files"): an index of 128 records of 6
// bytes {command number s16, offset u16, length u16}, little-endian, the unused records zero,
// and the texts one after another without terminators in the next game data file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

struct HelpIndexRecord {
  std::int16_t command = 0;
  std::uint16_t offset = 0;
  std::uint16_t length = 0;
};
// The index's 768 bytes from the records as given (at most 128; a record of command 0 ends
// what the client reads).
std::vector<std::uint8_t> helpIndex(const std::vector<HelpIndexRecord>& records);

struct HelpText {
  std::int16_t command = 0;  // the command's number, not 0
  std::string text;          // as the log shows it (at most 512 bytes)
};
struct HelpFiles {
  std::vector<std::uint8_t> index;
  std::vector<std::uint8_t> text;
};
// Both files of the texts, in the order given (at most 128 texts).
HelpFiles helpFiles(const std::vector<HelpText>& texts);

}  // namespace datapack
