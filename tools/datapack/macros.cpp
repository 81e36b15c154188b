/*
 * Lays macro records into a zeroed body of fixed size, or a page number into four bytes, and
 * passes the result to userFile for the header.
 */
#include "tools/datapack/macros.h"

#include <algorithm>

#include "tools/datapack/user_files.h"

namespace datapack {

namespace {
// Six lines of 61 bytes from 16 end at 382, where the name starts; the name ends at 391, leaving
// the record's last byte zero.
constexpr int kLinesOffset = 16, kLineBytes = 61, kNameOffset = 382, kNameBytes = 9;

// Writes no terminator: a shorter text is ended by the zeros already in the body.
void putText(std::vector<std::uint8_t>& out, std::size_t at, const std::string& text, std::size_t room) {
  const std::size_t n = std::min(text.size(), room);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), out.begin() + static_cast<std::ptrdiff_t>(at));
}
}  // namespace

std::vector<std::uint8_t> macroSetBody(const std::vector<MacroRecord>& macros) {
  std::vector<std::uint8_t> body(static_cast<std::size_t>(kMacroRecordSize * kMacroRecordsPerSet), 0);
  const std::size_t n = std::min<std::size_t>(macros.size(), kMacroRecordsPerSet);
  for (std::size_t i = 0; i < n; ++i) {
    const MacroRecord& m = macros[i];
    const std::size_t base = i * kMacroRecordSize;
    std::copy(m.head.begin(), m.head.end(), body.begin() + static_cast<std::ptrdiff_t>(base));
    for (std::size_t k = 0; k < m.lines.size(); ++k)
      putText(body, base + kLinesOffset + k * kLineBytes, m.lines[k], kLineBytes);
    putText(body, base + kNameOffset, m.name, kNameBytes);
  }
  return body;
}

std::vector<std::uint8_t> macroSetFile(const std::vector<MacroRecord>& macros) { return userFile(1, macroSetBody(macros)); }

std::vector<std::uint8_t> macroPageFile(std::int32_t page) {
  // Unsigned, so the shifts yield the two's complement bytes: page -1 becomes FF FF FF FF.
  const auto v = static_cast<std::uint32_t>(page);
  return userFile(1, {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
                      static_cast<std::uint8_t>(v >> 24)});
}

}  // namespace datapack
