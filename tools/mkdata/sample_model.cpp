// The sample model: monster 0's model file (number 1300) with a skeleton, its model traits
// and two motions (a standing sway and a bow). Contents: docs/sample-installation.md.
#include <array>
#include <cmath>

#include "tools/datapack/cib.h"
#include "tools/datapack/mod.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/skd.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

using datapack::resName;

constexpr std::uint32_t kSkd = 18, kMod = 23, kCib = 69;

// A small upright figure (+y is down): hips, spine, head, two arms, two legs. Units of
// 1/16.
datapack::SkdFile figure() {
  datapack::SkdFile f;
  f.scale = {1.0f / 16, 1.0f / 16, 1.0f / 16};
  struct E {
    std::int8_t parent;
    std::int16_t x, y, z;
  };
  const E es[] = {{-1, 0, -16, 0}, {0, 0, -8, 0}, {1, 0, -8, 0},  // hips, spine, head
                  {1, 0, -6, 6},   {1, 0, -6, -6},                  // arms
                  {0, 0, 1, 3},    {0, 0, 1, -3}};                  // legs
  for (const E& e : es) {
    datapack::SkdElem s;
    s.parent = e.parent;
    s.trans = {e.x, e.y, e.z};
    f.elems.push_back(s);
  }
  f.elems[3].flip = 4;
  f.elems[4].flip = 3;
  f.elems[5].flip = 6;
  f.elems[6].flip = 5;
  f.eids[0] = {2, 0, {0, -600, 0}};  // above the head
  f.spheres[0] = {{0.0f, -0.5f, 0.0f}, 0.75f, 1};
  f.boxes[0] = {-2.0f, 0.0f, -0.5f, 0.5f, 0.5f, -0.5f, 2.0f};
  f.limits[0] = {0.6f, 0.4f, 2.0f};
  return f;
}

std::array<float, 4> aboutZ(float a) { return {0.0f, 0.0f, std::sin(a * 0.5f), std::cos(a * 0.5f)}; }

// 31 keys: the spine sways about z and the hips bob.
datapack::ModFile sway() {
  datapack::ModFile m;
  m.frames = 31;
  m.scale = {1.0f / 64, 1.0f / 64, 1.0f / 64};
  datapack::ModChannel spine{1, 0, {}, {}};
  datapack::ModChannel bob{0, 2, {}, {}};
  for (int k = 0; k < 31; ++k) {
    const float t = 6.2831853f * static_cast<float>(k) / 30.0f;
    spine.rot.push_back(aboutZ(0.15f * std::sin(t)));
    bob.val.push_back(0.1f * std::sin(2.0f * t));
  }
  m.channels = {spine, bob};
  return m;
}

// 9 keys: the spine bends forward and back, the head follows at half the angle.
datapack::ModFile bow() {
  datapack::ModFile m;
  m.frames = 9;
  datapack::ModChannel spine{1, 0, {}, {}};
  datapack::ModChannel head{2, 0, {}, {}};
  for (int k = 0; k < 9; ++k) {
    const float a = 0.6f * std::sin(3.1415927f * static_cast<float>(k) / 8.0f);
    spine.rot.push_back(aboutZ(a));
    head.rot.push_back(aboutZ(0.5f * a));
  }
  m.channels = {spine, head};
  return m;
}

}  // namespace

std::vector<std::uint8_t> sampleModelFile() {
  datapack::CibFile traits;
  traits.legs4 = 0;
  traits.material_foot = 1;
  traits.size_foot = 2;
  traits.scale = {80, 100, 120, 150};
  datapack::ResourceImage img;
  img.dir(resName("m000"));
  img.chunk(kSkd, resName("m000"), datapack::skdChunk(figure()));
  img.chunk(kCib, resName("m000"), datapack::cibChunk(traits));
  img.chunk(kMod, resName("idl0"), datapack::modChunk(sway()));
  img.chunk(kMod, resName("bow3"), datapack::modChunk(bow()));
  img.end();
  return img.bytes();
}

}  // namespace mkdata
