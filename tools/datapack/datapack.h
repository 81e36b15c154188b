// Writers for the file formats the client reads. Tests build their fixtures with these,
// and the tools build the sample installation.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace datapack {

// ---- PEX compressed pictures ---------------------------------------------------------
//
// Header: "PEX" and a zero byte, u32 decoded length (little-endian), 8 zero bytes; then a
// bit stream, bits taken from each byte least significant first, a field of n bits
// assembled least significant bit first. Items: flag 0 + 8 bits = one literal byte;
// flag 1 + 12-bit position p + 4-bit length l = copy l + 2 bytes starting 4096 - p bytes
// back in a 4096-byte window that starts as zeros. See docs/platform-files.md.

std::vector<std::uint8_t> pexCompress(const std::vector<std::uint8_t>& data);

// The fatal file-error screen's pictures, drawn procedurally (no text): a 16-entry
// palette (R, G, B, alpha bytes per word) and 4-bit pixels, two a byte, low nibble first.
struct ErrorPicture {
  std::array<std::uint32_t, 16> palette{};
  int rowBytes = 0;
  int rows = 0;
  std::vector<std::uint8_t> pixels;  // rows * rowBytes bytes, uncompressed
};
// A disc with a crossed-out mark: 576 x 128 pixels (288 bytes a row).
ErrorPicture ioErrorPicture();
// A warning triangle: 512 x 128 pixels (256 bytes a row).
ErrorPicture fatalErrorPicture();
// Ten seven-segment digit glyphs, 16 x 48 pixels each (8 bytes a row), palette with alpha.
ErrorPicture errorNumberGlyphs();

}  // namespace datapack
