/*
 * Checks an indexed picture, then packs its texture and a one-cell shape that draws it into one
 * resource directory. A failed check returns an empty vector before the resource image is started.
 */
#include "tools/datapack/map_picture.h"

#include "tools/datapack/mtx.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/ysh.h"

namespace datapack {

namespace {

constexpr std::uint32_t kTypeMtx = 8, kTypeYsh = 52, kFileShape = 8;

}  // namespace

std::vector<std::uint8_t> mapPictureFile(const MapPicture& p) {
  if (p.width < 8 || p.width > 256 || p.height < 8 || p.height > 256 || p.scale < 1 || p.scale > 4) return {};
  if (p.pixels.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height)) return {};
  MtxTexture t;
  // The shape file refers to the texture by this same string, so the two must stay equal.
  t.name = "map " + p.name;
  t.bitmap_mode = 1;
  t.clut_mode = 2;
  t.width = p.width;
  t.height = p.height;
  t.pixels.reserve(p.pixels.size());
  for (std::uint8_t i : p.pixels) {
    // A 4-bit texel cannot hold an index past 15.
    if (i > 15) return {};
    t.pixels.push_back(i);
  }
  t.cluts = {std::vector<std::uint32_t>(p.palette.begin(), p.palette.end())};
  const std::vector<std::uint8_t> texture = mtxChunk(t);
  if (texture.empty()) return {};
  YshFile f;
  f.name = "map     " + p.name;
  f.textures = {t.name};
  // The texels are drawn at full strength: 0x80 in each channel of the cell's colour.
  YshCell c = yshRectCell(0, p.x, p.y, p.width * p.scale, p.height * p.scale, 0, 0);
  // The texel size is unscaled, unlike the drawn size: 100 texels at scale 2 cover 200 units.
  c.w = static_cast<std::uint32_t>(p.width);
  c.h = static_cast<std::uint32_t>(p.height);
  f.shapes.push_back({{c}});
  ResourceImage img;
  img.dir(resName(p.name.c_str()), kFileShape);
  img.chunk(kTypeMtx, resName(p.name.c_str()), texture);
  img.chunk(kTypeYsh, resName(p.name.c_str()), yshChunk(f));
  img.end();
  return img.bytes();
}

}  // namespace datapack
