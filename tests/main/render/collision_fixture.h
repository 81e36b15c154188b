// Collision tests' maps: vertices and quads of collision triangles, and the zone file of the
// meshes, the collision program's model, the map and its region boxes.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "main/render/lu_vum.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/world.h"

namespace collisiontest {

// A vertex at (x, y, z) in units, its material `attr` in the position's fourth half-word.
inline datapack::MeshVertex vertex(float x, float y, float z, s16 attr = 0, u8 alpha = 128) {
  datapack::MeshVertex v;
  v.pos[0] = {static_cast<s16>(std::lround(x * 4096)), static_cast<s16>(std::lround(y * 4096)),
              static_cast<s16>(std::lround(z * 4096)), attr};
  v.pos[1] = v.pos[0];
  v.rgba[3] = alpha;
  return v;
}

// A quad as a strip of (a, b, c, d): triangles a-b-c and (reversed) b-c-d share the winding.
inline datapack::MeshRun quad(const datapack::MeshVertex& a, const datapack::MeshVertex& b,
                              const datapack::MeshVertex& c, const datapack::MeshVertex& d) {
  return datapack::MeshRun{4, false, -1, {a, b, c, d}};
}

// The zone: the meshes by id, the collision program's model "coll", the map "map0" and, when
// there are any, the region boxes.
inline datapack::ResourceImage collisionZone(const std::vector<std::pair<std::string, datapack::Mesh>>& meshes,
                                             const datapack::Mld& m, const std::vector<datapack::RidBox>& boxes) {
  using datapack::resName;
  datapack::ResourceImage img;
  img.dir(resName("zone"));
  for (const auto& [id, me] : meshes) img.chunk(QeResource::Vum, resName(id.c_str()), datapack::meshBody(me));
  img.chunk(QeResource::Vum, resName("coll"), datapack::meshBody(datapack::boxMesh("coll", 1.0f / 16, {})));
  img.chunk(QeResource::Mld, resName("map0"), datapack::mldBody(m));
  if (!boxes.empty()) img.chunk(QeResource::Rid, resName("rid0"), datapack::ridBody(boxes));
  img.end();
  return img;
}

// A 7 x 7 map of 32-unit cells whose cell (0, 0) holds one chip: a flat floor 12 units square
// at height `y` (material `attr`) placed at (10, 0, 10), so that it spans x and z 4 to 16.
inline datapack::ResourceImage floorZone(float y, s16 attr = 0) {
  datapack::MeshGroup g;
  g.sphere = {0, 0, 0, 9};
  g.runs = {quad(vertex(-6, y, -6, attr), vertex(-6, y, 6, attr), vertex(6, y, -6, attr), vertex(6, y, 6, attr))};
  datapack::Mesh floor;
  floor.name = "groundh";
  floor.opaque = {g};
  floor.bmin = {-6, -6, -6};
  floor.bmax = {6, 6, 6};
  datapack::Mld m;
  m.xsize = m.zsize = 7;
  m.xgrid = m.zgrid = 32;
  m.slots = {"ground"};
  m.cells.resize(49);
  datapack::MldPlacement chip;
  chip.lod = {100, 200};
  chip.mat[3] = {10, 0, 10, 1};
  auto& cell = m.cells[3 * 7 + 3];  // cell (0, 0): x and z from 0 to 32
  cell.chips.push_back(chip);
  cell.box = {-8, -8, -8, 1, 40, 8, 40, 1};
  return collisionZone({{"g", floor}}, m, {});
}

}  // namespace collisiontest
