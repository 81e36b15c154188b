// The own character's model files (race 1): the skeleton file with its traits, and the body
// part (slot 2, model 0): a small textured figure of flat panels skinned to the skeleton.
// Contents: docs/sample-installation.md.
#include <cstdint>
#include <vector>

#include "tools/datapack/mtx.h"
#include "tools/datapack/osm.h"
#include "tools/datapack/resource_image.h"
#include "tools/mkdata/sample.h"
#include "tools/mkdata/sample_figure.h"

namespace mkdata {

namespace {

using datapack::resName;

constexpr std::uint32_t kMtx = 8, kOsm = 17;

// The figure with its name point above the head, one sphere, box and limit.
datapack::SkdFile skeleton() {
  datapack::SkdFile f = figureSkeleton();
  f.eids[2] = {2, 2, {0, -50, 0}};  // the name point above the head
  f.spheres[0] = {{0.0f, -0.4f, 0.0f}, 0.5f, 1};
  f.boxes[0] = {-2.4f, 0.0f, -0.5f, 0.5f, 0.3f, -0.3f, 2.4f};
  f.limits[0] = {0.8f, 0.5f, 2.0f};
  return f;
}

// 64 x 64, 32-bit: a cloth pattern of two blues with a light belt across the middle.
datapack::MtxTexture bodyTexture() {
  datapack::MtxTexture t;
  t.name = "tim     pcbody00";
  t.bitmap_mode = 4;
  t.width = 64;
  t.height = 64;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      std::uint32_t c = ((x / 8 + y / 8) % 2) ? 0x80804020u : 0x80A05030u;  // A B G R
      if (y >= 28 && y < 36) c = 0x8040A0C0u;
      t.pixels.push_back(c);
    }
  }
  return t;
}

constexpr float kScale = 1.0f / 256;

std::int16_t unit(float v) { return static_cast<std::int16_t>(v * 256.0f); }

// A flat panel facing +x (forward) or -x: a strip of four vertices from (top-left, top-right,
// bottom-left, bottom-right) as seen from its front; the top two on elements `top`, the
// bottom two on `bottom` (each wholly, or blended half and half when `blend`).
datapack::OsmStrip panel(float x, float y0, float y1, float z0, float z1, std::uint8_t top, std::uint8_t bottom,
                         bool front, bool blend = false) {
  datapack::OsmStrip s;
  s.prim = 4;
  const float zs[2] = {front ? z1 : z0, front ? z0 : z1};  // left to right as seen from the front
  const float ys[2] = {y0, y1};
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) {
      datapack::OsmVertex v;
      v.x = unit(x);
      v.y = unit(ys[row]);
      v.z = unit(zs[col]);
      v.nx = front ? 127 : -127;
      v.ny = 0;
      v.nz = 0;
      v.s = static_cast<std::uint8_t>(col ? 255 : 0);
      v.t = static_cast<std::uint8_t>(row ? 255 : 0);
      v.e1 = row ? bottom : top;
      v.e2 = blend ? (row ? top : bottom) : v.e1;
      v.weight = blend ? 96 : 127;
      s.vtx.push_back(v);
    }
  }
  return s;
}

datapack::OsmFile body() {
  datapack::OsmFile f;
  f.scale = {kScale, kScale, kScale, 1.0f};
  f.parts_no = 2;
  f.textures = {"pcbody00"};
  datapack::OsmGroup cloth, skin;
  cloth.col = {128, 128, 128, 0};
  skin.col = {200, 150, 120, 0};
  skin.light_power = 100;
  f.groups = {cloth, skin};
  f.elements = {0, 1, 2, 3, 4, 5, 6};
  datapack::OsmList clothes;
  clothes.grpno = 0;
  clothes.texno = 0;
  clothes.strips = {
      panel(0.15f, -1.85f, -1.0f, -0.3f, 0.3f, 1, 0, true, true),    // chest, front
      panel(-0.15f, -1.85f, -1.0f, -0.3f, 0.3f, 1, 0, false, true),  // back
      panel(0.1f, -1.0f, 0.0f, 0.03f, 0.3f, 5, 5, true),             // legs
      panel(0.1f, -1.0f, 0.0f, -0.3f, -0.03f, 6, 6, true),
      panel(0.1f, -1.85f, -1.1f, 0.31f, 0.45f, 3, 3, true),          // arms
      panel(0.1f, -1.85f, -1.1f, -0.45f, -0.31f, 4, 4, true),
  };
  datapack::OsmList head;
  head.grpno = 1;
  head.texno = -1;
  head.strips = {panel(0.12f, -2.3f, -1.9f, -0.15f, 0.15f, 2, 2, true)};
  f.lists = {clothes, head};
  return f;
}

std::vector<std::uint8_t> skeletonFile() {
  datapack::ResourceImage img = figureFile("k001", skeleton(), 1, {100, 100, 100, 100});
  img.end();
  return img.bytes();
}

std::vector<std::uint8_t> bodyFile() {
  datapack::ResourceImage img;
  img.dir(resName("b000"));
  img.chunk(kMtx, resName("pcbd"), datapack::mtxChunk(bodyTexture()));
  img.chunk(kOsm, resName("b000"), datapack::osmChunk(body()));
  img.end();
  return img.bytes();
}

}  // namespace

void addOwnCharacterFiles(std::map<int, Bytes>& files) {
  files[kOwnSkeletonFile] = skeletonFile();
  files[kOwnBodyFile] = bodyFile();
}

}  // namespace mkdata
