/*
 * Builds text data in memory for two layouts that share the little-endian writer. A text block
 * reserves its head and entry records first, then appends strings and line lists behind them and
 * fills in the reserved offsets as it goes. A designation file is a grid of fixed 64-byte records
 * addressed by number.
 */
#include "tools/datapack/menu_texts.h"

#include <algorithm>
#include <cstring>

namespace datapack {

namespace {
void textPut32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The offset is taken before the text goes in; offsets stay valid when the vector reallocates,
// where pointers would not.
std::uint32_t appendText(std::vector<std::uint8_t>& b, const std::string& packed) {
  const auto off = static_cast<std::uint32_t>(b.size());
  b.insert(b.end(), packed.begin(), packed.end());
  b.push_back(0);
  return off;
}
}  // namespace

std::string packString(const std::string& text) {
  std::string out = text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto v = static_cast<std::uint8_t>(out[i]);
    // Runs from 1 to 7, so neither shift reaches 8: 0x41 at byte 0 becomes 0x82, and byte 7 is
    // rotated by 1 again.
    const int r = static_cast<int>(i % 7) + 1;
    out[i] = static_cast<char>(static_cast<std::uint8_t>(v << r | v >> (8 - r)));
  }
  return out;
}

std::vector<std::uint8_t> textBlock(const std::string& name, const std::vector<TextBlockEntry>& entries) {
  std::vector<std::uint8_t> b(24 + 20 * entries.size(), 0);
  std::string id = name.substr(0, 16);
  id.resize(16, ' ');
  std::memcpy(b.data(), id.data(), 16);
  textPut32(b, 20, static_cast<std::uint32_t>(entries.size()));
  auto lines = [&b](const std::vector<std::string>& texts) {
    const auto list = static_cast<std::uint32_t>(b.size());
    // The offset slots are reserved before a text is appended, so the texts land behind the list.
    // An empty list still takes four bytes, its zero count.
    b.resize(b.size() + 4 + 4 * texts.size(), 0);
    textPut32(b, list, static_cast<std::uint32_t>(texts.size()));
    for (std::size_t k = 0; k < texts.size(); ++k) textPut32(b, list + 4 + 4 * k, appendText(b, packString(texts[k])));
    return list;
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TextBlockEntry& e = entries[i];
    const std::size_t at = 24 + 20 * i;
    textPut32(b, at, static_cast<std::uint32_t>(e.flagIdx));
    textPut32(b, at + 4, appendText(b, packString(e.title)));
    textPut32(b, at + 8, appendText(b, packString(e.titleE)));
    textPut32(b, at + 12, lines(e.mes));
    textPut32(b, at + 16, lines(e.mesE));
  }
  return b;
}

std::vector<std::uint8_t> designationFile(const std::map<std::uint32_t, std::string>& texts) {
  const std::uint32_t last = texts.empty() ? 0 : texts.rbegin()->first;
  // A last number of 16 gives two blocks; an empty map still gives one.
  const std::uint32_t blocks = last / 16 + 1;
  std::vector<std::uint8_t> b(static_cast<std::size_t>(blocks) * 1024, 0);
  for (std::uint32_t n = 0; n < blocks * 16; ++n) {
    const std::size_t at = static_cast<std::size_t>(n >> 4) * 1024 + (n & 15) * 64;
    textPut32(b, at, n);
    auto it = texts.find(n);
    // The text ends at byte 61 at the latest, which leaves byte 62 as a zero before the 0xFF.
    if (it != texts.end()) std::memcpy(&b[at + 4], it->second.data(), std::min<std::size_t>(it->second.size(), 58));
    b[at + 63] = 0xFF;
  }
  return b;
}

}  // namespace datapack
