// The sample's character texture "moji": the glyph sheet glyph printing draws from
// (docs/render-2d.md). 4-bit, 1024 x 32 texels: 128 columns of 16 x 16 cells in two rows, the
// texels of columns 64 to 127 being those of columns 0 to 63. Each texel carries two glyphs
// in its index: bit 0 the glyph of the left half (columns 0-63), bit 1 that of the right half
// (columns 64-127); palette 0 (the texture's own CLUT) shows bit 0 in white, palette 1 (the
// next CLUT) shows bit 1 in a warm yellow. A glyph's index is the character's internal code:
// single bytes 0x20-0x7F sit at code - 0x20 (the program's 5 x 7 letters doubled to 10 x 14);
// of the full-width characters, those the sample's texts use within the sheet have glyphs (the
// ideographic space, the punctuation and the digits); every other cell holds an outline box.
#include <cstddef>

#include "console/font/debug_glyphs.h"
#include "tools/datapack/mtx.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

constexpr int kCell = 16, kWidth = 1024, kHeight = 32;
constexpr std::uint32_t kWhite = 0x80FFFFFFu;  // R, G, B low to high; alpha 0x80 opaque
constexpr std::uint32_t kClear = 0x00000000u;

// Whether glyph `index` covers texel (x, y) of its 16 x 16 cell.
// Internal codes of full-width characters (row 0x21 from 96, digits from 243).
constexpr int kIdeographicSpace = 96, kIdeographicComma = 97, kIdeographicStop = 98, kColon = 102, kQuestion = 104,
              kExclamation = 105, kLongVowel = 123, kSlash = 126, kEllipsis = 131, kDigitZero = 243;

// The full-width punctuation drawn as its own letter: seven rows of seven columns, bit 6 the
// leftmost, doubled to 14 x 14 from (1, 1).
struct Wide {
  int code;
  std::uint8_t rows[7];
};
constexpr Wide kWide[] = {
    {kIdeographicComma, {0x00, 0x00, 0x00, 0x00, 0x20, 0x10, 0x08}},
    {kIdeographicStop, {0x00, 0x00, 0x00, 0x38, 0x44, 0x44, 0x38}},
    {kLongVowel, {0x00, 0x00, 0x00, 0x3E, 0x00, 0x00, 0x00}},
    {kEllipsis, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x49}},
};

// The single-byte letter a full-width character is drawn as, or 0.
int asciiOf(int index) {
  if (index == kColon) return ':';
  if (index == kQuestion) return '?';
  if (index == kExclamation) return '!';
  if (index == kSlash) return '/';
  if (index >= kDigitZero && index < kDigitZero + 10) return '0' + index - kDigitZero;
  return 0;
}

bool ascii(int code, int x, int y) {
  const int gx = (x - 3) / 2, gy = (y - 1) / 2;
  if (x < 3 || y < 1 || gx >= 5 || gy >= 7) return false;
  return (kDebugGlyphRows[code - 0x20][gy] >> (4 - gx)) & 1;
}

// Whether glyph `index` covers texel (x, y) of its 16 x 16 cell.
bool dot(int index, int x, int y) {
  const int code = index + 0x20;
  if (code >= 0x21 && code <= 0x7E) return ascii(code, x, y);
  if (index < 96 || index == kIdeographicSpace) return false;  // the spaces and code 0x7F stay empty
  if (const int a = asciiOf(index)) return ascii(a, x, y);
  for (const Wide& w : kWide) {
    if (w.code != index) continue;
    const int gx = (x - 1) / 2, gy = (y - 1) / 2;
    if (x < 1 || y < 1 || gx >= 7 || gy >= 7) return false;
    return (w.rows[gy] >> (6 - gx)) & 1;
  }
  return (x == 2 || x == 12 || y == 1 || y == 14) && x >= 2 && x <= 12 && y >= 1 && y <= 14;
}

}  // namespace

datapack::MtxTexture sampleGlyphSheet() {
  datapack::MtxTexture t;
  t.name = "moji";
  t.bitmap_mode = 1;  // 4-bit indexed
  t.clut_mode = 2;    // 32-bit entries
  t.width = kWidth;
  t.height = kHeight;
  t.pixels.assign(static_cast<std::size_t>(kWidth * kHeight), 0);
  for (int row = 0; row < kHeight / kCell; ++row)
    for (int col = 0; col < 64; ++col)
      for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
          const int left = row * 128 + col, right = left + 64;
          const std::uint32_t v = (dot(left, x, y) ? 1u : 0u) | (dot(right, x, y) ? 2u : 0u);
          t.pixels[static_cast<std::size_t>((row * kCell + y) * kWidth + col * kCell + x)] = v;
        }
  std::vector<std::uint32_t> first(16, kClear), second(16, kClear);
  for (std::uint32_t i = 0; i < 16; ++i) {
    if (i & 1) first[i] = kWhite;
    if (i & 2) second[i] = kGlyphTint;
  }
  t.cluts = {first, second};
  return t;
}

}  // namespace mkdata
