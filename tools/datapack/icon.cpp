#include "tools/datapack/icon.h"

#include <string>

namespace datapack {

std::vector<std::uint8_t> iconMtxData(const MtxTexture& t) {
  std::vector<std::uint8_t> d = mtxChunk(t);
  d.resize((d.size() + 15) / 16 * 16, 0);
  return d;
}

MtxTexture iconTexture(const char* name, int w, int h, std::uint32_t rgba) {
  MtxTexture t;
  t.name = name;
  t.name.resize(16, '\0');
  t.bitmap_mode = 4;
  t.width = w;
  t.height = h;
  t.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), rgba);
  return t;
}

}  // namespace datapack
