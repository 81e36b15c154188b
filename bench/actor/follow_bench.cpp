// The follow camera behind a character walking to and fro along a wall on a ground tile: every
// call the eye moves, so the floor, ceiling and side-wall clearances run with the view and
// line-of-sight tests (up to five line tests a call).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/common/house_zone.h"
#include "bench/common/on_core.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "main/actor/actor.h"
#include "main/actor/camera_manager.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/core.h"
#include "main/core/pad.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/world.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/world.h"

namespace {

using bench::quad;
using bench::vtx;

// A ground tile of 32 and a wall 3 high along z at x = 4.
std::vector<u8> scene() {
  datapack::Mesh ground;
  ground.name = "groundh";
  datapack::MeshGroup g;
  g.sphere = {0, 0, 0, 6};
  g.runs = {quad(vtx(-4, 0, -4), vtx(-4, 0, 4), vtx(4, 0, -4), vtx(4, 0, 4))};
  ground.opaque = {g};
  datapack::Mesh fence;
  fence.name = "fenceh";
  datapack::MeshGroup w;
  w.sphere = {0, -1.5f, 0, 7};
  w.runs = {quad(vtx(0, -3, 6), vtx(0, -3, -6), vtx(0, 0, 6), vtx(0, 0, -6))};
  fence.opaque = {w};
  datapack::Mld m;
  m.xsize = m.zsize = 3;
  m.xgrid = m.zgrid = 32;
  m.slots = {"ground", "fence"};
  m.cells.resize(9);
  datapack::MldPlacement p;
  p.no = 0;
  p.lod = {64, 128};
  p.mat = {{{4, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}}};
  m.cells[4].chips.push_back(p);
  datapack::MldPlacement f;
  f.no = 1;
  f.lod = {64, 128};
  f.mat = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {4, 0, 0, 1}}};
  m.cells[4].chips.push_back(f);
  m.cells[4].box = {-16, -4, -16, 1, 16, 1, 16, 1};
  datapack::ResourceImage img;
  img.dir(datapack::resName("zone"));
  img.chunk(QeResource::Vum, datapack::resName("grnd"), datapack::meshBody(ground));
  img.chunk(QeResource::Vum, datapack::resName("fenc"), datapack::meshBody(fence));
  img.chunk(QeResource::Mld, datapack::resName("map0"), datapack::mldBody(m));
  img.end();
  return img.bytes();
}

void BM_Follow(benchmark::State& state) {
  console::dma::Controller dmac;
  bench::onCore([&st = state] {
    QeResourceFile* file = bench::openZone(scene(), st);
    QeInitCamera();
    qedb.camera_man = &master_camera;
    qedb.neck = 1;
    pad.pad[0].rx = pad.pad[0].ry = pad.pad[0].lx = pad.pad[0].ly = 128;
    VmSkeletonActor own;
    float* pos = own.GetPos();
    pos[0] = 2.0f, pos[1] = 0.0f, pos[2] = 0.0f, pos[3] = 1.0f;
    const float eye[4] = {2.0f, -2.0f, -4.0f, 1.0f}, at[4] = {2.0f, -1.5f, 0.0f, 1.0f};
    master_camera.SetEye(eye);
    master_camera.SetAt(at);
    SetCameraInitTimer();
    float dz = 0.08f;
    for (auto _ : st) {
      // Walking along the wall, turning at the ends; the camera trails.
      pos[2] += dz;
      if (pos[2] > 5.0f) dz = -0.08f;
      if (pos[2] < -5.0f) dz = 0.08f;
      master_camera.Follow(&own);
    }
    benchmark::DoNotOptimize(master_camera.eye);
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()));
    qedb.camera_man = nullptr;
    if (file) file->Release();
  });
}
BENCHMARK(BM_Follow)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
