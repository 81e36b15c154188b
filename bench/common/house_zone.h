// Zone files the benchmarks open: meshes built with the data tools, placed on a small map.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/common/on_core.h"
#include "main/core/core.h"
#include "main/render/chain.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/world.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/world.h"

namespace bench {

// One mesh vertex at (x, y, z) in the mesh's 4.12 fixed point.
inline datapack::MeshVertex vtx(float x, float y, float z) {
  datapack::MeshVertex v;
  v.pos[0] = {static_cast<std::int16_t>(std::lround(x * 4096)), static_cast<std::int16_t>(std::lround(y * 4096)),
              static_cast<std::int16_t>(std::lround(z * 4096)), 0};
  return v;
}
// A four-vertex strip a, b, c, d.
inline datapack::MeshRun quad(datapack::MeshVertex a, datapack::MeshVertex b, datapack::MeshVertex c,
                              datapack::MeshVertex d) {
  return datapack::MeshRun{4, false, -1, {a, b, c, d}};
}

// A zone file of nine ground cells of 32 (a tile of 8 scaled by 4 on each chip) with a house of
// four walls 3 high and 6 wide in the middle one, at (0, 0, 8).
inline std::vector<u8> houseZone() {
  datapack::Mesh ground;
  ground.name = "groundh";
  datapack::MeshGroup g;
  g.sphere = {0, 0, 0, 6};
  g.runs = {quad(vtx(-4, 0, -4), vtx(-4, 0, 4), vtx(4, 0, -4), vtx(4, 0, 4))};
  ground.opaque = {g};
  datapack::Mesh house;
  house.name = "househ";
  datapack::MeshGroup w;
  w.sphere = {0, -1.5f, 0, 5};
  w.kind = 2;
  w.runs = {quad(vtx(-3, -3, -3), vtx(3, -3, -3), vtx(-3, 0, -3), vtx(3, 0, -3)),
            quad(vtx(3, -3, 3), vtx(-3, -3, 3), vtx(3, 0, 3), vtx(-3, 0, 3)),
            quad(vtx(-3, -3, 3), vtx(-3, -3, -3), vtx(-3, 0, 3), vtx(-3, 0, -3)),
            quad(vtx(3, -3, -3), vtx(3, -3, 3), vtx(3, 0, -3), vtx(3, 0, 3))};
  house.opaque = {w};
  datapack::Mld m;
  m.xsize = m.zsize = 3;
  m.xgrid = m.zgrid = 32;
  m.slots = {"ground", "house"};
  m.cells.resize(9);
  for (int i = 0; i < 9; ++i) {
    datapack::MldPlacement p;
    p.no = 0;
    p.lod = {64, 128};
    const float x = static_cast<float>((i / 3 - 1) * 32), z = static_cast<float>((i % 3 - 1) * 32);
    p.mat = {{{4, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 4, 0}, {x, 0, z, 1}}};
    m.cells[static_cast<std::size_t>(i)].chips.push_back(p);
    m.cells[static_cast<std::size_t>(i)].box = {x - 16, -4, z - 16, 1, x + 16, 1, z + 16, 1};
  }
  datapack::MldPlacement h;
  h.no = 1;
  h.lod = {64, 128};
  h.mat = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 8, 1}}};
  m.cells[4].chips.push_back(h);
  datapack::ResourceImage img;
  img.dir(datapack::resName("zone"));
  img.chunk(QeResource::Vum, datapack::resName("grnd"), datapack::meshBody(ground));
  img.chunk(QeResource::Vum, datapack::resName("hous"), datapack::meshBody(house));
  img.chunk(QeResource::Mld, datapack::resName("map0"), datapack::mldBody(m));
  img.end();
  return img.bytes();
}

// Sets up the heaps, the world classes and the DMA chain on the running console and opens the
// zone file `image`; the benchmark fails when its map did not open.
inline QeResourceFile* openZone(const std::vector<u8>& image, benchmark::State& st) {
  QeInitHeaps();
  QeResource::SysInit();
  LU_WorldInstall();
  MapManager.InitMap();
  InitDMA();
  QeResourceFile* f = openImage(image);
  if (MapManager.map_num != 1) st.SkipWithError("the map did not open");
  return f;
}

}  // namespace bench
