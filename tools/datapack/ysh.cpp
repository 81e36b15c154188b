/*
 * Lays a YshFile out as one byte vector from front to back: a 24-byte header and the shape offset
 * table, the shapes' cell lists, zero padding, then the texture names. The table is reserved first
 * and each entry filled in when its shape is reached. yshRectCell only makes cells, which callers
 * put into shapes before yshChunk runs.
 */
#include "tools/datapack/ysh.h"

#include <algorithm>
#include <cstring>

#include "console/bytes/bytes.h"

namespace datapack {

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

// Writes no terminator: a name shorter than 16 bytes relies on the buffer being zeroed already.
void name16(std::vector<u8>& b, std::size_t off, const std::string& s) {
  std::memcpy(b.data() + off, s.data(), std::min<std::size_t>(s.size(), 16));
}

}  // namespace

YshCell yshRectCell(int tex_no, int x, int y, int w, int h, std::uint32_t u, std::uint32_t v) {
  YshCell c;
  c.tex_no = tex_no;
  const std::int16_t x0 = static_cast<std::int16_t>(x), x1 = static_cast<std::int16_t>(x + w);
  const std::int16_t y0 = static_cast<std::int16_t>(y), y1 = static_cast<std::int16_t>(y + h);
  const std::int16_t px[4] = {x0, x1, x0, x1}, py[4] = {y0, y0, y1, y1};
  std::copy(px, px + 4, c.px);
  std::copy(py, py + 4, c.py);
  c.u = u;
  c.v = v;
  c.w = static_cast<u32>(w);
  c.h = static_cast<u32>(h);
  return c;
}

std::vector<u8> yshChunk(const YshFile& f) {
  const std::size_t n = f.shapes.size();
  std::vector<u8> b(24 + 4 * n, 0);
  name16(b, 0, f.name);
  le::store16(&b[16], static_cast<std::uint16_t>(n));
  b[20] = static_cast<u8>(f.textures.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (f.shapes[i].at) {
      le::store32(&b[24 + 4 * i], *f.shapes[i].at);
      continue;
    }
    // Taken before the resize, so this is where the shape starts. With two one-cell shapes the
    // table ends at 32, the first shape takes 52 bytes and the second starts at 84.
    const std::size_t off = b.size();
    le::store32(&b[24 + 4 * i], static_cast<u32>(off));
    const auto& cells = f.shapes[i].cells;
    b.resize(off + 4 + 48 * cells.size(), 0);
    le::store32(&b[off], static_cast<u32>(cells.size()));
    for (std::size_t j = 0; j < cells.size(); ++j) {
      const YshCell& c = cells[j];
      const std::size_t p = off + 4 + 48 * j;
      for (int k = 0; k < 4; ++k) {
        le::store16(&b[p + 4 + 2 * k], static_cast<std::uint16_t>(c.px[k]));
        le::store16(&b[p + 12 + 2 * k], static_cast<std::uint16_t>(c.py[k]));
        le::store32(&b[p + 20 + 4 * k], c.cols[k]);
      }
      // The mask turns a width of 512 into 0, which stands for 512.
      le::store32(&b[p + 36], (c.u & 0x1FF) | (c.v & 0x1FF) << 9 | (c.w & 0x1FF) << 18);
      le::store32(&b[p + 40], (c.h & 0x1FF) | (static_cast<u32>(c.tex_no) & 0x3F) << 9 |
                                  (c.roll & 0xFFF) << 15 | u32{c.alpha_enable} << 27);
      b[p + 44] = c.alpha;
    }
  }
  // The texture address counts 16-byte units, so the names must start on a multiple of 16: 136
  // bytes grow to 144, stored as 9.
  b.resize((b.size() + 15) & ~std::size_t{15}, 0);
  const std::size_t tex_at = f.tex_at ? static_cast<std::uint16_t>(*f.tex_at) : b.size() / 16;
  le::store16(&b[18], static_cast<std::uint16_t>(tex_at));
  for (const std::string& t : f.textures) {
    const std::size_t off = b.size();
    b.resize(off + 16, 0);
    name16(b, off, t);
  }
  return b;
}

}  // namespace datapack
