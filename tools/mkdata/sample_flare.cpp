// The sample zone file's lens flare "lf00": a glow at the light and four rings along the line
// through the screen centre to the light's mirror point, drawn with the zone's "glass"
// texture. Added to the end of the zone file's root directory.
#include "tools/datapack/lfd.h"
#include "tools/datapack/resource_image.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

// A square cell of half side r pixels showing the whole 64 x 32 texture.
datapack::LfdCell ring(int r, std::uint32_t col) { return datapack::lfdRectCell(-r, -r, r, r, 0, 0, 64, 32, col); }

datapack::LfdElement element(int trans, bool is_scale, std::vector<datapack::LfdCell> cells) {
  datapack::LfdElement e;
  e.trans = trans;
  e.is_scale = is_scale;
  e.cells = std::move(cells);
  return e;
}

}  // namespace

std::vector<std::uint8_t> withLensFlare(std::vector<std::uint8_t> zone_file) {
  datapack::LfdFile f;
  f.texture = "glass";
  f.texture.resize(16, '\0');
  // The glow shrinks as the light is hidden; the rings only fade.
  f.elements = {element(0, true, {ring(40, 0x40808080u), ring(16, 0x80809080u)}),
                element(64, false, {ring(12, 0x40406080u)}),
                element(128, false, {ring(6, 0x30804040u)}),
                element(192, false, {ring(20, 0x20408040u)}),
                element(256, false, {ring(30, 0x18806080u)})};
  datapack::ResourceImage img;
  img.chunk(datapack::kTypeLfd, datapack::resName("lf00"), datapack::lfdChunk(f));
  const std::vector<std::uint8_t>& chunk = img.bytes();
  // Before the root directory's end chunk (a Terminate, the type in the low 7 bits of the
  // header's second word).
  std::size_t at = zone_file.size();
  if (at >= 16 && (zone_file[at - 12] & 0x7Fu) == datapack::ResourceImage::kTerminate) at -= 16;
  zone_file.insert(zone_file.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
  return zone_file;
}

}  // namespace mkdata
