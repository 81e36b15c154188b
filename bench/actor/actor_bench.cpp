// The actors' move pass over a zone of nine ground cells with a house in the middle one: 50
// collision actors, the player's own walking back and forth into the house's wall (full sphere
// collision and gravity) and 49 server characters whose reported positions change every frame
// (each frame a fresh vertical ground probe: the cache never hits).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/common/house_zone.h"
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
    QeResourceFile* f = bench::openZone(bench::houseZone(), st);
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
