// PEX compressed pictures and the fatal file-error screen's pictures.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console/bytes/bytes.h"
#include "tools/datapack/datapack.h"

namespace datapack {

namespace {

// Distances 1 to 4096 are stored as 4096 - distance, so 0 to 4095 exactly fill the 12-bit field.
constexpr int kWindow = 4096;
// A copy costs 1 + 12 + 4 = 17 bits and two literals cost 18, so two bytes is the shortest run
// that pays.
constexpr int kMinCopy = 2;
// The 4-bit length field holds length - 2, which makes 15 + 2 the longest copy.
constexpr int kMaxCopy = 17;

// Appends bit fields to the caller's vector, lowest bit first. It keeps a reference, so the vector
// must outlive it, and nothing else may append while a byte is partly filled, because put() ORs
// into the last one.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void put(std::uint32_t value, int n) {
    for (int i = 0; i < n; ++i) {
      // A byte is added only when its first bit arrives, so no flush is needed and spare bits at
      // the end stay zero.
      if (bit_ == 0) out_.push_back(0);
      if ((value >> i) & 1) out_.back() |= static_cast<std::uint8_t>(1u << bit_);
      bit_ = (bit_ + 1) & 7;
    }
  }

 private:
  std::vector<std::uint8_t>& out_;
  int bit_ = 0;
};

std::uint32_t rgba(int r, int g, int b, int a) {
  return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(a) << 24;
}

// Two pixels share a byte, the even x in the low nibble. Points outside the picture are dropped,
// so callers need not clip. An index above 15 at an even x would spill into its neighbour.
void setPixel(ErrorPicture& p, int x, int y, int index) {
  if (x < 0 || y < 0 || x >= p.rowBytes * 2 || y >= p.rows) return;
  std::uint8_t& b = p.pixels[static_cast<std::size_t>(y) * p.rowBytes + x / 2];
  if (x & 1)
    b = static_cast<std::uint8_t>((b & 0x0F) | (index << 4));
  else
    b = static_cast<std::uint8_t>((b & 0xF0) | index);
}

ErrorPicture blank(int rowBytes, int rows) {
  ErrorPicture p;
  p.rowBytes = rowBytes;
  p.rows = rows;
  p.pixels.assign(static_cast<std::size_t>(rowBytes) * rows, 0);
  return p;
}

}  // namespace

// Greedy coder: each step takes the longest match in the window, or else a literal. Five equal
// nonzero bytes become one literal, then a copy with distance 1 and length 4, stored as 4095 and
// 2. Empty input yields just the 16-byte header.
std::vector<std::uint8_t> pexCompress(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out = {'P', 'E', 'X', 0};
  le::append32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), 8, 0);

  // The window starts as zeros: search a buffer with the zeros in front.
  std::vector<std::uint8_t> buf(kWindow, 0);
  buf.insert(buf.end(), data.begin(), data.end());
  const std::size_t end = buf.size();

  BitWriter bits(out);
  std::size_t pos = kWindow;
  while (pos < end) {
    int bestLen = 0;
    int bestDist = 0;
    const int limit = static_cast<int>(std::min<std::size_t>(kMaxCopy, end - pos));
    if (limit >= kMinCopy) {
      for (int dist = 1; dist <= kWindow; ++dist) {
        const std::uint8_t* src = &buf[pos - dist];
        const std::uint8_t* cur = &buf[pos];
        if (src[0] != cur[0]) continue;
        // Copies may overlap what they write: compare as the decoder would copy.
        int len = 0;
        while (len < limit && buf[pos - dist + len] == cur[len]) ++len;
        // The strict comparison keeps the nearest of equally long matches.
        if (len > bestLen) {
          bestLen = len;
          bestDist = dist;
          if (len == limit) break;
        }
      }
    }
    if (bestLen >= kMinCopy) {
      bits.put(1, 1);
      bits.put(static_cast<std::uint32_t>(kWindow - bestDist), 12);
      bits.put(static_cast<std::uint32_t>(bestLen - kMinCopy), 4);
      pos += static_cast<std::size_t>(bestLen);
    } else {
      bits.put(0, 1);
      bits.put(buf[pos], 8);
      ++pos;
    }
  }
  return out;
}

ErrorPicture ioErrorPicture() {
  ErrorPicture p = blank(288, 128);
  p.palette[0] = rgba(0, 0, 0, 128);
  p.palette[1] = rgba(96, 96, 104, 128);   // disc
  p.palette[2] = rgba(24, 24, 32, 128);    // hub
  p.palette[3] = rgba(200, 40, 40, 128);   // cross
  p.palette[4] = rgba(160, 160, 168, 128); // rim
  const int cx = 288, cy = 64;
  // Later calls overwrite earlier ones, so the order puts the hub over the disc and the cross over
  // both.
  for (int y = 0; y < p.rows; ++y) {
    for (int x = 0; x < 576; ++x) {
      const int dx = x - cx, dy = y - cy;
      const int d2 = dx * dx + dy * dy;
      if (d2 <= 56 * 56) setPixel(p, x, y, d2 >= 53 * 53 ? 4 : 1);
      if (d2 <= 12 * 12) setPixel(p, x, y, 2);
      // A bar across the disc, corner to corner.
      if (std::abs(dx - dy) <= 4 && std::abs(dx) <= 60) setPixel(p, x, y, 3);
      if (std::abs(dx + dy) <= 4 && std::abs(dx) <= 60) setPixel(p, x, y, 3);
    }
  }
  return p;
}

ErrorPicture fatalErrorPicture() {
  ErrorPicture p = blank(256, 128);
  p.palette[0] = rgba(0, 0, 0, 128);
  p.palette[1] = rgba(224, 176, 32, 128);  // triangle
  p.palette[2] = rgba(16, 16, 16, 128);    // mark
  const int cx = 256;
  for (int y = 8; y < 120; ++y) {
    // The half-width grows from 0 at row 8 to 111 * 64 / 112 = 63 at row 119.
    const int half = (y - 8) * 64 / 112;
    for (int x = cx - half; x <= cx + half; ++x) setPixel(p, x, y, 1);
  }
  for (int y = 40; y < 92; ++y)
    for (int x = cx - 4; x <= cx + 4; ++x) setPixel(p, x, y, 2);
  for (int y = 100; y < 110; ++y)
    for (int x = cx - 4; x <= cx + 4; ++x) setPixel(p, x, y, 2);
  return p;
}

// The digits are stacked in one column 16 pixels wide, 48 rows each, so digit 3 starts at row 144.
ErrorPicture errorNumberGlyphs() {
  // Segments a..g of a seven-segment display, per digit.
  static const char* const kSegments[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                             "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
  ErrorPicture p = blank(8, 480);
  p.palette[0] = rgba(0, 0, 0, 0);
  p.palette[1] = rgba(255, 255, 255, 255);
  p.palette[2] = rgba(255, 255, 255, 128);  // soft edge
  for (int d = 0; d < 10; ++d) {
    auto seg = [&](char s) { return std::strchr(kSegments[d], s) != nullptr; };
    const int top = d * 48;
    auto hbar = [&](int y) {
      for (int x = 3; x <= 12; ++x) {
        setPixel(p, x, top + y, 1);
        setPixel(p, x, top + y + 1, 1);
        setPixel(p, x, top + y + 2, 2);
      }
    };
    auto vbar = [&](int x, int y0, int y1) {
      for (int y = y0; y <= y1; ++y) {
        setPixel(p, x, top + y, 1);
        setPixel(p, x + 1, top + y, 1);
        setPixel(p, x + 2, top + y, 2);
      }
    };
    // Verticals are drawn last and win where they meet a bar: at column 12 of row 5, segment b
    // turns the soft edge of segment a solid.
    if (seg('a')) hbar(3);
    if (seg('g')) hbar(22);
    if (seg('d')) hbar(41);
    if (seg('f')) vbar(1, 5, 22);
    if (seg('b')) vbar(12, 5, 22);
    if (seg('e')) vbar(1, 24, 41);
    if (seg('c')) vbar(12, 24, 41);
  }
  return p;
}

}  // namespace datapack
