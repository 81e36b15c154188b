// The sample model: monster 0's model file (number 1300) with a skeleton, its model traits
// and two motions (a standing sway and a bow). Contents: docs/sample-installation.md.
#include <array>
#include <cmath>

#include "tools/datapack/mod.h"
#include "tools/mkdata/sample.h"
#include "tools/mkdata/sample_figure.h"

namespace mkdata {

namespace {

using datapack::resName;

constexpr std::uint32_t kMod = 23;

// The figure with its name point above the head, one sphere, box and limit.
datapack::SkdFile figure() {
  datapack::SkdFile f = figureSkeleton();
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
  datapack::ResourceImage img = figureFile("m000", figure(), 2, {80, 100, 120, 150});
  img.chunk(kMod, resName("idl0"), datapack::modChunk(sway()));
  img.chunk(kMod, resName("bow3"), datapack::modChunk(bow()));
  img.end();
  return img.bytes();
}

}  // namespace mkdata
