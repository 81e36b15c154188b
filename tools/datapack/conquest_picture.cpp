/*
 * Builds a resource image with a white 8 x 8 texture and a shape whose coloured cells all stretch
 * that texture. The sea cell goes in first, then two cells for each land, the rim before the face
 * that lies over it.
 */
#include "tools/datapack/conquest_picture.h"

#include "tools/datapack/mtx.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/ysh.h"

namespace datapack {

namespace {

constexpr std::uint32_t kTypeMtx = 8, kTypeYsh = 52, kFileShape = 8;
// The texture, the shape's texture list and the texture chunk must all carry this one name.
constexpr const char* kTexture = "cqpl";

YshCell plate(int x, int y, int w, int h, std::uint32_t colour) {
  YshCell c = yshRectCell(0, x, y, w, h, 0, 0);
  c.w = c.h = 8;  // the whole texture, stretched
  for (std::uint32_t& k : c.cols) k = colour;
  return c;
}

// Half the colour's strength, alpha kept.
std::uint32_t darker(std::uint32_t c) { return (c & 0xFF000000u) | ((c >> 1) & 0x007F7F7Fu); }

}  // namespace

std::vector<std::uint8_t> conquestPicture(int w, int h, std::uint32_t sea, const std::vector<ConquestLand>& lands) {
  MtxTexture t;
  t.name = kTexture;
  t.bitmap_mode = 4;
  t.width = t.height = 8;
  t.pixels.assign(64, 0x80FFFFFFu);
  YshFile f;
  f.name = "menu    cqmap   ";
  f.textures = {kTexture};
  YshShape map;
  map.cells.push_back(plate(0, 0, w, h, sea));
  for (const ConquestLand& l : lands) {
    // Two units larger on every side: a 20 x 8 land at (10, 10) gets a 24 x 12 rim at (8, 8).
    map.cells.push_back(plate(l.x - 2, l.y - 2, l.w + 4, l.h + 4, darker(l.colour)));
    map.cells.push_back(plate(l.x, l.y, l.w, l.h, l.colour));
  }
  f.shapes.push_back(map);
  ResourceImage img;
  img.dir(resName("cqmp"), kFileShape);
  img.chunk(kTypeMtx, resName(kTexture), mtxChunk(t));
  img.chunk(kTypeYsh, resName("cqmp"), yshChunk(f));
  img.end();
  return img.bytes();
}

}  // namespace datapack
