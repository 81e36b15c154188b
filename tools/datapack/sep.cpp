/*
 * Builds a sound effect payload by filling the whole buffer and then overwriting its 16-byte head
 * in place, low byte first.
 */
#include "tools/datapack/sep.h"

namespace datapack {

namespace {
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
}  // namespace

std::vector<std::uint8_t> sepChunk(std::int32_t sequence, std::size_t data_bytes, bool loop) {
  std::vector<std::uint8_t> b(kSepHeadBytes + data_bytes, 0x5A);
  put32(b, 0, 0x53455053u);
  put32(b, 4, 0);
  put32(b, 8, static_cast<std::uint32_t>(sequence));
  // With 16 data bytes the value is 32, or 0x80000020 for a loop.
  put32(b, 12, static_cast<std::uint32_t>(b.size()) | (loop ? 0x80000000u : 0u));
  return b;
}

}  // namespace datapack
