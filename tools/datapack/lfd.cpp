/*
 * Serialises a lens flare with the cell and table helpers it shares with Anm. The element sizes
 * are worked out first because the head, written before the elements, needs them.
 */
#include "tools/datapack/lfd.h"

#include "console/bytes/bytes.h"

namespace datapack {

LfdCell lfdRectCell(int x0, int y0, int x1, int y1, int u0, int v0, int u1, int v1, std::uint32_t col) {
  LfdCell c = anmRectCell(x0, y0, x1, y1, u0, v0, u1, v1, col);
  for (AnmCorner& v : c.v) v.x /= 16, v.y /= 16;  // whole pixels, not 1/16 units
  return c;
}

std::vector<std::uint8_t> lfdChunk(const LfdFile& f) {
  std::vector<std::uint32_t> sizes;
  // Six 32-bit words, then 52 bytes a cell (four 12-byte corners and a colour): two cells make
  // 128. It must match what the loop below writes.
  for (const LfdElement& e : f.elements) sizes.push_back(24 + 52 * static_cast<std::uint32_t>(e.cells.size()));
  std::vector<std::uint8_t> out = shapeTableHead(f.texture, f.tex0, sizes);
  for (const LfdElement& e : f.elements) {
    le::append32(out, static_cast<std::uint32_t>(e.cells.size()));
    for (std::int32_t v : {e.trans, e.rot, e.scale, e.alpha, e.is_scale ? 1 : 0})
      le::append32(out, static_cast<std::uint32_t>(v));
    for (const LfdCell& c : e.cells) appendCell(out, c);
  }
  return out;
}

}  // namespace datapack
