// The actors' move pass over a zone of nine ground cells with a house in the middle one: 50
// collision actors, the player's own walking back and forth into the house's wall (full sphere
// collision and gravity) and 49 server characters whose reported positions change every frame
// (each frame a fresh vertical ground probe: the cache never hits).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/common/on_core.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "main/actor/collision_actor.h"
#include "main/core/core.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/world.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/world.h"

namespace {

datapack::MeshVertex vtx(float x, float y, float z) {
  datapack::MeshVertex v;
  v.pos[0] = {static_cast<std::int16_t>(std::lround(x * 4096)), static_cast<std::int16_t>(std::lround(y * 4096)),
              static_cast<std::int16_t>(std::lround(z * 4096)), 0};
  return v;
}
datapack::MeshRun quad(datapack::MeshVertex a, datapack::MeshVertex b, datapack::MeshVertex c,
                       datapack::MeshVertex d) {
  return datapack::MeshRun{4, false, -1, {a, b, c, d}};
}

// A ground tile of 8 (scaled by 4 on its chip: 32) and a house of four walls 3 high, 6 wide.
std::vector<u8> scene() {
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

void put(float* p, float x, float y, float z) {
  p[0] = x;
  p[1] = y;
  p[2] = z;
  p[3] = 1.0f;
}

// One frame of the move pass (VmActor::SysMove) with 50 collision actors.
void BM_SysMove50(benchmark::State& state) {
  console::dma::Controller dmac;
  bench::onCore([&st = state] {
    QeInitHeaps();
    QeResource::SysInit();
    LU_WorldInstall();
    MapManager.InitMap();
    InitDMA();
    QeResourceFile* f = bench::openImage(scene());
    if (MapManager.map_num != 1) st.SkipWithError("the map did not open");
    QeInitCamera();
    qedb.camera.Unit();
    qedb.neck = 1;
    std::vector<std::unique_ptr<VmCollisionActor>> actors;
    for (int i = 0; i < 50; ++i) {
      auto a = std::make_unique<VmCollisionActor>();
      // A ring of radius 12 around the house; the own character in front of its wall.
      const float t = static_cast<float>(i) * 0.1256f;
      const float x = i == 0 ? 0.0f : 12.0f * std::cos(t), z = i == 0 ? 1.0f : 8.0f + 12.0f * std::sin(t);
      put(a->VmActor::pos, x, 0.0f, z);
      put(a->VmControlActor::pos, x, 0.0f, z);
      put(a->pos, x, 0.0f, z);
      actors.push_back(std::move(a));
    }
    VmActor::control_actor = actors[0].get();
    float dz = 0.1f, phase = 0.0f;
    u64 touches = 0;
    for (auto _ : st) {
      VmCollisionActor& own = *actors[0];
      put(own.VmActor::pos, own.pos[0], own.pos[1], own.pos[2] + dz);
      if (own.pos[2] > 4.4f) dz = -0.1f;
      if (own.pos[2] < 1.0f) dz = 0.1f;
      phase += 0.01f;
      for (std::size_t i = 1; i < actors.size(); ++i) {
        const float t = static_cast<float>(i) * 0.1256f + phase;
        put(actors[i]->VmActor::pos, 12.0f * std::cos(t), -0.5f, 8.0f + 12.0f * std::sin(t));
      }
      VmActor::SysMove();
      touches += static_cast<u64>(own.IsTouchDown());
    }
    benchmark::DoNotOptimize(touches);
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()));
    VmActor::control_actor = nullptr;
    actors.clear();
    if (f) f->Release();
  });
}
BENCHMARK(BM_SysMove50)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
