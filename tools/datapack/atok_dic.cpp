// The input method's dictionaries: the engine's own writer, so that what the engine writes back
// and what the tools write are one format.
#include "tools/datapack/atok_dic.h"

#include <algorithm>

#include "console/iop/atok.h"

namespace datapack {

namespace {
// Copies field by field and keeps the caller's order; nothing is sorted or dropped here.
std::vector<console::iop::AtokWord> words(const std::vector<AtokEntry>& in) {
  std::vector<console::iop::AtokWord> out;
  for (const AtokEntry& e : in) out.push_back({e.reading, e.word, e.partOfSpeech});
  return out;
}
}  // namespace

// Differs from the user dictionary only in the magic handed to the engine's writer.
std::vector<std::uint8_t> atokSystemDictionary(const std::vector<AtokEntry>& in) {
  return console::iop::buildAtokDictionary(words(in), console::iop::kAtokSystemMagic);
}

std::vector<std::uint8_t> atokUserDictionary(const std::vector<AtokEntry>& in) {
  return console::iop::buildAtokDictionary(words(in), console::iop::kAtokUserMagic);
}

// Lays out five u32 section offsets at bytes 0-16 and one u32 per block of 256 symbol readings
// from byte 20, then the sections. The header is reserved first, and each offset is patched in
// once its section's start is known.
std::vector<std::uint8_t> kanjiImage(const KanjiImage& in) {
  auto put16 = [](std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  // Overwrites four bytes in place, so the slot must already lie inside the reserved header.
  auto put32At = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  // One slot for each started block of 256, and at least one: 0 or 256 readings give 1, 257 give 2
  // and a 28-byte header.
  const std::size_t entries = std::max<std::size_t>(1, (in.symbolReadings.size() + 255) / 256);
  std::vector<std::uint8_t> b(20 + 4 * entries);
  put32At(b, 0, static_cast<std::uint32_t>(b.size()));
  put16(b, static_cast<std::uint32_t>(in.kanji.size()));
  for (const auto& k : in.kanji) {
    put16(b, k.code);
    b.push_back(k.strokes);
    b.push_back(k.radical);
  }
  put32At(b, 4, static_cast<std::uint32_t>(b.size()));
  put16(b, static_cast<std::uint32_t>(in.radicalStrokes.size()));
  b.insert(b.end(), in.radicalStrokes.begin(), in.radicalStrokes.end());
  put32At(b, 8, static_cast<std::uint32_t>(b.size()));
  // No count is stored for the names; each just ends in a zero byte.
  for (const auto& n : in.radicalNames) {
    b.insert(b.end(), n.begin(), n.end());
    b.push_back(0);
  }
  put32At(b, 12, static_cast<std::uint32_t>(b.size()));
  put16(b, static_cast<std::uint32_t>(in.symbols.size()));
  for (std::uint16_t c : in.symbols) put16(b, c);
  put32At(b, 16, static_cast<std::uint32_t>(b.size()));
  for (std::size_t i = 0; i < in.symbolReadings.size(); ++i) {
    // Reading 256, for example, puts its own start into the slot at byte 24.
    if (i % 256 == 0) put32At(b, 20 + 4 * (i / 256), static_cast<std::uint32_t>(b.size()));
    b.insert(b.end(), in.symbolReadings[i].begin(), in.symbolReadings[i].end());
    b.push_back(0);
  }
  // The loop above never ran, so the first slot is pointed at the image's end instead of staying
  // zero.
  if (in.symbolReadings.empty()) put32At(b, 20, static_cast<std::uint32_t>(b.size()));
  return b;
}

}  // namespace datapack
