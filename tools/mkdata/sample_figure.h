// The small upright figure the sample's models share (+y is down, units of 1/16): elements 0
// hips, 1 spine, 2 head, 3 and 4 arms, 5 and 6 legs, each arm and leg mirrored by the other;
// and the skeleton file of such a figure with its model traits.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/datapack/cib.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/skd.h"

namespace mkdata {

// The figure's elements; the caller adds its points, spheres, boxes and limits.
inline datapack::SkdFile figureSkeleton() {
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
  return f;
}

// Opens a file `name` with the figure's skeleton and its traits (two legs, foot material 1, the
// given foot size and scales), both named `name`; the caller may add chunks and ends it.
inline datapack::ResourceImage figureFile(const char* name, const datapack::SkdFile& skeleton, std::int8_t size_foot,
                                          std::array<std::uint8_t, 4> scale) {
  constexpr std::uint32_t kSkd = 18, kCib = 69;
  datapack::CibFile traits;
  traits.legs4 = 0;
  traits.material_foot = 1;
  traits.size_foot = size_foot;
  traits.scale = scale;
  datapack::ResourceImage img;
  img.dir(datapack::resName(name));
  img.chunk(kSkd, datapack::resName(name), datapack::skdChunk(skeleton));
  img.chunk(kCib, datapack::resName(name), datapack::cibChunk(traits));
  return img;
}

}  // namespace mkdata
