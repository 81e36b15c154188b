// The sample's boat: model file 30985 (the model files start at 30984; this is model 1) with
// the mesh "fune" and the route "seq0". Contents: docs/sample-installation.md.
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/datapack/effect.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/world.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

using datapack::resName;

constexpr std::uint32_t kVum = 11;
// Actor meshes are drawn at 16 times their model units.
constexpr float kWorldPerModel = 16.0f;

// One block of the boat in world units (y points down): centre, size and colour.
struct Block {
  std::array<float, 3> centre, size;
  std::array<std::uint8_t, 4> rgba;
};

// The hull along +x (the model's forward), a raised bow, a cabin, a mast and a sail across
// the mast; the keel's underside at y = 0 so that the boat stands on the ground it is put on.
constexpr Block kBlocks[] = {
    {{0.0f, -0.4f, 0.0f}, {5.0f, 0.8f, 1.8f}, {0x70, 0x40, 0x20, 0x80}},   // hull
    {{2.9f, -0.6f, 0.0f}, {0.8f, 0.8f, 1.2f}, {0x60, 0x36, 0x1A, 0x80}},   // bow
    {{-1.2f, -1.1f, 0.0f}, {1.6f, 0.6f, 1.2f}, {0x80, 0x70, 0x50, 0x80}},  // cabin
    {{0.6f, -1.7f, 0.0f}, {0.2f, 1.8f, 0.2f}, {0x50, 0x30, 0x18, 0x80}},   // mast
    {{1.4f, -1.8f, 0.0f}, {1.4f, 1.2f, 0.08f}, {0x78, 0x78, 0x70, 0x80}},  // sail
};

datapack::Mesh boat() {
  datapack::Mesh m;
  m.name = "fune";
  const datapack::MeshGroup unit = datapack::boxMesh("fune", 1.0f, {}).opaque[0];
  datapack::MeshGroup g;
  g.kind = 0;
  std::array<float, 3> lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const Block& b : kBlocks) {
    for (datapack::MeshRun r : unit.runs) {
      for (datapack::MeshVertex& v : r.v) {
        v.rgba = b.rgba;
        for (int k = 0; k < 3; ++k) {
          // The unit box's corners are at +-0.5 (4.12 fixed point).
          const float corner = static_cast<float>(v.pos[0][k]) / 4096.0f;
          const float model = (b.centre[k] + corner * b.size[k]) / kWorldPerModel;
          v.pos[0][k] = static_cast<std::int16_t>(model * 4096.0f);
          lo[k] = std::min(lo[k], model);
          hi[k] = std::max(hi[k], model);
        }
        for (int p = 1; p < 5; ++p) v.pos[p] = v.pos[0];
      }
      g.runs.push_back(r);
    }
  }
  float radius = 0.0f;
  for (int k = 0; k < 3; ++k) {
    g.min[k] = lo[k];
    g.max[k] = hi[k];
    g.sphere[k] = (lo[k] + hi[k]) / 2;
    radius += (hi[k] - lo[k]) * (hi[k] - lo[k]) / 4;
  }
  g.min[3] = g.max[3] = 1.0f;
  g.sphere[3] = std::sqrt(radius);
  m.bmin = lo;
  m.bmax = hi;
  m.opaque.push_back(g);
  return m;
}

}  // namespace

std::vector<std::uint8_t> sampleBoatFile() {
  datapack::ResourceImage img;
  img.dir(resName("fune"));
  img.chunk(kVum, resName("fune"), datapack::meshBody(boat()));
  // The route: one minute of G_MODEL0 (no tags yet: the boat stays where it is put).
  img.chunk(datapack::fx::kTypeScheduler, resName("seq0"), datapack::writeScheduler(0, 3600, 0, {}));
  img.end();
  return img.bytes();
}

}  // namespace mkdata
