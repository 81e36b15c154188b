// Pieces of small collision maps written with the data tools: a vertex in world units, a
// one-quad mesh and a chip placement scaled across x and z.
#pragma once

#include <cmath>

#include "tools/datapack/world.h"

namespace quadmap {

// A lit vertex at (x, y, z), positions in 1/4096 units.
inline datapack::MeshVertex vtx(float x, float y, float z) {
  datapack::MeshVertex v;
  v.pos[0] = {static_cast<s16>(std::lround(x * 4096)), static_cast<s16>(std::lround(y * 4096)),
              static_cast<s16>(std::lround(z * 4096)), 4};
  v.pos[1] = v.pos[0];
  v.rgba[3] = 128;
  return v;
}

// A mesh of one opaque quad strip a, b, c, d whose bounds reach `reach` every way.
inline datapack::Mesh quadMesh(const char* name, datapack::MeshVertex a, datapack::MeshVertex b,
                               datapack::MeshVertex c, datapack::MeshVertex d, float reach) {
  datapack::Mesh m;
  m.name = name;
  datapack::MeshGroup g;
  g.sphere = {0, 0, 0, reach * 1.5f};
  g.runs.push_back(datapack::MeshRun{4, false, -1, {a, b, c, d}});
  m.opaque.push_back(g);
  m.bmin = {-reach, -reach, -reach};
  m.bmax = {reach, reach, reach};
  return m;
}

// Slot `no` scaled by scale_xz across x and z, standing at (x, y, z).
inline datapack::MldPlacement place(s16 no, float scale_xz, float x, float y, float z) {
  datapack::MldPlacement p;
  p.no = no;
  p.lod = {100, 200};
  p.mat = {{{scale_xz, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, scale_xz, 0}, {x, y, z, 1}}};
  return p;
}

}  // namespace quadmap
