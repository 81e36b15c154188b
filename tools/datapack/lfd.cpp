#include "tools/datapack/lfd.h"

#include <cstring>

#include "console/bytes/bytes.h"

namespace datapack {

LfdCell lfdRectCell(int x0, int y0, int x1, int y1, int u0, int v0, int u1, int v1, std::uint32_t col) {
  LfdCell c = anmRectCell(x0, y0, x1, y1, u0, v0, u1, v1, col);
  for (AnmCorner& v : c.v) v.x /= 16, v.y /= 16;  // whole pixels, not 1/16 units
  return c;
}

std::vector<std::uint8_t> lfdChunk(const LfdFile& f) {
  std::vector<std::uint8_t> out(16, 0);
  std::memcpy(out.data(), f.texture.data(), f.texture.size() < 16 ? f.texture.size() : 16);
  le::append32(out, static_cast<std::uint32_t>(f.tex0));
  le::append32(out, static_cast<std::uint32_t>(f.tex0 >> 32));
  le::append32(out, static_cast<std::uint32_t>(f.elements.size()));
  std::uint32_t off = 28 + 4 * static_cast<std::uint32_t>(f.elements.size());
  for (const LfdElement& e : f.elements) {
    le::append32(out, off);
    off += 24 + 52 * static_cast<std::uint32_t>(e.cells.size());
  }
  for (const LfdElement& e : f.elements) {
    le::append32(out, static_cast<std::uint32_t>(e.cells.size()));
    for (std::int32_t v : {e.trans, e.rot, e.scale, e.alpha, e.is_scale ? 1 : 0})
      le::append32(out, static_cast<std::uint32_t>(v));
    for (const LfdCell& c : e.cells) {
      for (const AnmCorner& v : c.v) {
        le::append32(out, static_cast<std::uint32_t>(v.x));
        le::append32(out, static_cast<std::uint32_t>(v.y));
        le::append16(out, v.u);
        le::append16(out, v.v);
      }
      le::append32(out, c.col);
    }
  }
  return out;
}

}  // namespace datapack
