/*
 * Builds sprite shapes as bytes: a head with the texture name and an offset table, then each
 * shape's cell count and cells. The sizes are worked out before any cell is appended, because the
 * table precedes the data it points to.
 */
#include "tools/datapack/anm.h"

#include <cstring>

#include "console/bytes/bytes.h"

namespace datapack {

AnmCell anmRectCell(int x0, int y0, int x1, int y1, int u0, int v0, int u1, int v1,
                    std::uint32_t col) {
  AnmCell c;
  // Corners run around the rectangle from (x0, y0) through (x1, y0), and the texture corners
  // follow the same order.
  const int xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  const int us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    // Positions are stored in sixteenths, 10 becoming 160, while texture coordinates stay whole.
    c.v[i].x = xs[i] * 16;
    c.v[i].y = ys[i] * 16;
    c.v[i].u = static_cast<std::uint16_t>(us[i]);
    c.v[i].v = static_cast<std::uint16_t>(vs[i]);
  }
  c.col = col;
  return c;
}

std::vector<std::uint8_t> shapeTableHead(const std::string& texture, std::uint64_t tex0,
                                         const std::vector<std::uint32_t>& entry_bytes) {
  std::vector<std::uint8_t> out(16, 0);
  // A longer name is cut at 16 bytes with no terminator; a shorter one keeps the zero padding.
  std::memcpy(out.data(), texture.data(), texture.size() < 16 ? texture.size() : 16);
  le::append32(out, static_cast<std::uint32_t>(tex0));
  le::append32(out, static_cast<std::uint32_t>(tex0 >> 32));
  le::append32(out, static_cast<std::uint32_t>(entry_bytes.size()));
  // The head is 16 + 8 + 4 bytes plus 4 per entry, so two entries of 56 and 108 bytes start at 36
  // and 92.
  std::uint32_t off = 28 + 4 * static_cast<std::uint32_t>(entry_bytes.size());
  for (std::uint32_t n : entry_bytes) {
    le::append32(out, off);
    off += n;
  }
  return out;
}

void appendCell(std::vector<std::uint8_t>& out, const AnmCell& c) {
  for (const AnmCorner& v : c.v) {
    le::append32(out, static_cast<std::uint32_t>(v.x));
    le::append32(out, static_cast<std::uint32_t>(v.y));
    le::append16(out, v.u);
    le::append16(out, v.v);
  }
  le::append32(out, c.col);
}

std::vector<std::uint8_t> anmChunk(const AnmFile& f) {
  std::vector<std::uint32_t> sizes;
  // Four bytes of count, then 52 per cell: four corners of 12 and a colour of 4. This must match
  // what appendCell writes, or later offsets miss their shapes.
  for (const AnmShape& s : f.shapes) sizes.push_back(4 + 52 * static_cast<std::uint32_t>(s.cells.size()));
  std::vector<std::uint8_t> out = shapeTableHead(f.texture, f.tex0, sizes);
  for (const AnmShape& s : f.shapes) {
    le::append32(out, static_cast<std::uint32_t>(s.cells.size()));
    for (const AnmCell& c : s.cells) appendCell(out, c);
  }
  return out;
}

}  // namespace datapack
