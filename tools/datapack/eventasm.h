// Event script assembler: source text to event data blocks and event data files.
// The language is described in docs/event-asm.md.
//
// Event data block (little-endian): u32 owner, u16 tag count N, u16 0, N u16 tag offsets,
// N u16 event numbers (0xFFFE: the default entry), u16 immediate count M, u16 0, M u32
// immediates, u32 0, then the byte code; code offsets count from the first code byte.
// Event data file: u32 block count, one u32 size per block, the blocks (each padded to 4 bytes).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace datapack {

// One fault of the source, with its 1-based line number.
struct EventAsmError {
  int line = 0;
  std::string message;
};

struct EventAsmResult {
  std::vector<std::uint8_t> block;  // the event data block; empty when there are errors
  std::vector<EventAsmError> errors;
  std::map<std::string, std::uint32_t> labels;  // code offset of each label
  bool ok() const { return errors.empty(); }
  // Every error as "line N: message", one a line.
  std::string errorText() const;
};

// Assembles one script into an event data block whose first word is `owner` (a character
// identifier of the event data file). A block with errors is not written.
EventAsmResult assembleEvent(std::string_view source, std::uint32_t owner = 0);

// The event data file holding these blocks in order; each is padded with zeros to a multiple of 4.
std::vector<std::uint8_t> writeEventFile(const std::vector<std::vector<std::uint8_t>>& blocks);

// Byte code offset of the first code byte in a block with these counts.
constexpr std::uint32_t eventCodeStart(std::uint32_t tags, std::uint32_t immediates) {
  return 16 + 4 * tags + 4 * immediates;
}

}  // namespace datapack
