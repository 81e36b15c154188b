/*
 * Lays out two independent tables in memory: a block of strings reached through offsets, and an
 * array of fixed-size name records.
 */
#include "tools/datapack/message_table.h"

namespace datapack {

namespace {
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kFlagOffset = 3;
constexpr std::uint8_t kScrambled = 16;
constexpr int kRotate = 3;

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
}  // namespace

std::vector<std::uint8_t> writeMessageTable(const std::vector<std::string>& entries, bool scrambled) {
  // For the entries "AB" and "C" the slots take 8 bytes, so the stored offsets are 8 and 11.
  const std::size_t slots = 4 * entries.size();
  std::vector<std::uint8_t> out(kHeaderSize + slots, 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Offsets count from the end of the header.
    put32(out, kHeaderSize + 4 * i, static_cast<std::uint32_t>(out.size() - kHeaderSize));
    out.insert(out.end(), entries[i].begin(), entries[i].end());
    out.push_back(0);
  }
  if (scrambled) {
    out[kFlagOffset] = kScrambled;
    // Runs last, once the offsets are final, and covers them as well as the strings; the header
    // stays plain. 0x41 is stored as 0x28.
    for (std::size_t i = kHeaderSize; i < out.size(); ++i)
      out[i] = static_cast<std::uint8_t>((out[i] >> kRotate) | (out[i] << (8 - kRotate)));
  }
  return out;
}

std::vector<std::uint8_t> writeMonsterNameTable(const std::vector<MonsterName>& names) {
  constexpr std::size_t kNameField = 24;
  std::vector<std::uint8_t> out(names.size() * kMonsterNameRecordSize, 0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t at = i * kMonsterNameRecordSize;
    const std::string& n = names[i].name;
    // Stops after 23 bytes, so the zero fill leaves the field's last byte as a terminator.
    for (std::size_t c = 0; c < n.size() && c + 1 < kNameField; ++c) out[at + c] = static_cast<std::uint8_t>(n[c]);
    put32(out, at + kNameField, names[i].number);
  }
  return out;
}

}  // namespace datapack
