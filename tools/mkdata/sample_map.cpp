// The sample's area map: the pictures of the sample zone's two floors (files 5312 + 2 and
// 5312 + 3) and the picture of a map the player does not own (5522), and the map windows'
// texts. Contents: docs/sample-installation.md, "Area map".
#include <cmath>
#include <string>

#include "console/font/debug_glyphs.h"
#include "tools/datapack/map_picture.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

constexpr int kSize = 512;
// The sample zone's map rows (main/windows/map/map_table.cpp): type 4, the picture's left and
// top edge at map units (-256, -256); files 2 (floor 0) and 3 (floor 1).
constexpr int kType = 4, kOff = -256;

enum Colour : std::uint8_t { kWater, kGround, kBank, kSand, kRoof, kPillar, kLine, kLabel, kShore, kParchment, kFaint, kDark };

constexpr std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | g << 8 | b << 16 | 0x80u << 24; }

// Drawn at one pixel a map unit, then kept at every other pixel (a texel covers 2 x 2 map
// units): lines and letters are drawn on even pixels.
datapack::MapPicture canvas(const char* name, Colour fill) {
  datapack::MapPicture p;
  p.name = name;
  p.width = p.height = kSize;
  p.palette = {rgba(0x20, 0x38, 0x68), rgba(0x50, 0x88, 0x48), rgba(0x78, 0x68, 0x40), rgba(0xC8, 0xB4, 0x78),
               rgba(0x98, 0x40, 0x30), rgba(0x70, 0x70, 0x78), rgba(0x18, 0x20, 0x28), rgba(0xF0, 0xF0, 0xE0),
               rgba(0xA0, 0x98, 0x70), rgba(0xC8, 0xB8, 0x90), rgba(0x98, 0x88, 0x68), rgba(0x10, 0x18, 0x28),
               rgba(0, 0, 0), rgba(0, 0, 0), rgba(0, 0, 0), rgba(0, 0, 0)};
  p.pixels.assign(static_cast<std::size_t>(kSize * kSize), fill);
  return p;
}

void dot(datapack::MapPicture& p, int x, int y, Colour c) {
  if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.pixels[static_cast<std::size_t>(y * p.width + x)] = c;
}

void rect(datapack::MapPicture& p, int x0, int y0, int x1, int y1, Colour c) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) dot(p, x, y, c);
}

// A text of the 5 x 7 letters at (x, y), each texel `scale` pixels square.
void print(datapack::MapPicture& p, int x, int y, const std::string& text, Colour c, int scale = 1) {
  for (char ch : text) {
    const int b = static_cast<unsigned char>(ch);
    if (b > 0x20 && b < 0x7F)
      for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 5; ++k)
          if ((kDebugGlyphRows[b - 0x20][r] >> (4 - k)) & 1) rect(p, x + k * scale, y + r * scale, x + (k + 1) * scale, y + (r + 1) * scale, c);
    x += 6 * scale;
  }
}

// Picture pixels of a world position: map units (docs/maps.md) less the picture's edge.
int pixelX(float x) { return static_cast<int>(512.0f * x / (2560.0f / kType)) - kOff; }
int pixelY(float z) { return -static_cast<int>(512.0f * z / (2560.0f / kType)) - kOff; }

// A world rectangle (x0, z0)-(x1, z1) filled on the picture.
void area(datapack::MapPicture& p, float x0, float z0, float x1, float z1, Colour c) {
  rect(p, pixelX(x0), pixelY(z1), pixelX(x1), pixelY(z0), c);
}

// The grid the position texts read: column k ('A' + k) ends at pixel 47 + 32k, row n (1 + n)
// at 47 + 32n; the letters along the top, the numbers down the left edge.
void grid(datapack::MapPicture& p, Colour line, Colour label) {
  for (int at = 48; at < kSize; at += 32) {
    for (int i = 0; i < kSize; i += 4) {
      dot(p, at, i, line);
      dot(p, i, at, line);
    }
  }
  for (int k = 0; k < 16; ++k) {
    const int centre = k == 0 ? 16 : 32 + 32 * k;
    print(p, centre - 4, 4, std::string(1, static_cast<char>('A' + k)), label, 2);
    const std::string n = std::to_string(k + 1);
    print(p, 4, centre - 6, n, label, 2);
  }
}

// Floor 0: the sample zone's ground (world -128 to 128) in the water, the bank and the sand
// patches, the two houses and the pillar, then the grid.
datapack::MapPicture groundFloor() {
  datapack::MapPicture p = canvas("m002", kWater);
  area(p, -130, -130, 130, 130, kShore);
  area(p, -128, -128, 128, 128, kGround);
  area(p, 0, -32, 32, 0, kBank);
  area(p, -32, 0, 0, 32, kSand);
  area(p, 12, 12, 20, 20, kRoof);
  area(p, -52, 108, -44, 116, kRoof);
  area(p, 15, -31, 17, -29, kPillar);
  grid(p, kLine, kLabel);
  return p;
}

// Floor 1: the upper storey, only the houses' roofs over the dark.
datapack::MapPicture upperFloor() {
  datapack::MapPicture p = canvas("m003", kDark);
  area(p, 10, 10, 22, 22, kRoof);
  area(p, -54, 106, -42, 118, kRoof);
  grid(p, kLine, kLabel);
  return p;
}

// A map the player does not own: a blank sheet with the grid (its items are drawn at the same
// pixels) and "NO MAP" across the middle.
datapack::MapPicture blankSheet() {
  datapack::MapPicture p = canvas("mapx", kParchment);
  grid(p, kFaint, kDark);
  print(p, kSize / 2 - 3 * 6 * 4, kSize / 2 - 14, "NO MAP", kFaint, 4);  // even: 4-pixel texels
  return p;
}

}  // namespace

namespace {

// The picture at half its size, placed at (x, y) of its shape.
datapack::MapPicture halved(datapack::MapPicture p, int x, int y) {
  datapack::MapPicture h = p;
  h.width = h.height = kSize / 2;
  h.scale = 2;
  h.x = x;
  h.y = y;
  h.pixels.assign(static_cast<std::size_t>(h.width * h.height), 0);
  for (int ty = 0; ty < h.height; ++ty)
    for (int tx = 0; tx < h.width; ++tx)
      h.pixels[static_cast<std::size_t>(ty * h.width + tx)] = p.pixels[static_cast<std::size_t>(2 * ty * kSize + 2 * tx)];
  return h;
}

}  // namespace

void addMapPictures(GameFileSet& files) {
  // The owned maps' pictures lie at the rows' offsets (pixel (p, q) shows map unit (p + offx,
  // q + offy)); the picture of a map not owned at the origin (the map offsets its items).
  files.put(kMapPictureFirst + 2, datapack::mapPictureFile(halved(groundFloor(), kOff, kOff)), "the sample zone's map, floor 0");
  files.put(kMapPictureFirst + 3, datapack::mapPictureFile(halved(upperFloor(), kOff, kOff)), "the sample zone's map, floor 1");
  files.put(kMapNotOwnedPicture, datapack::mapPictureFile(halved(blankSheet(), 0, 0)), "the picture of a map not owned");
}

// Page 7: the time-out of the tracking list; page 10, text 7: a map not owned (the zone's
// name); page 14, text 69: the map menu's question while a target is tracked.
std::string sampleMapPageTexts(int page) {
  switch (page) {
    case kStrPageErrors: return "137: No one was found nearby.\n";
    case kStrPageNetwork: return "7: You have no map of %s.\n";
    case kStrPageDialogs: return "69: Stop tracking your target?\n";
    default: return "";
  }
}

}  // namespace mkdata
