// Character collision and line queries over a ground of nine cells with a house in the middle
// one: one step (_LU_CharaCollision) of a character walking into the house's wall (the program
// upload, the candidate sources, the vector-unit-0 hand-off and the correction included), and
// one vertical ground probe (VCalibrate2) on vector unit 1.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/common/house_zone.h"
#include "bench/common/on_core.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/core/core.h"
#include "main/render/chain.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_collision.h"
#include "main/render/lu_vect_collision.h"
#include "main/render/world.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/world.h"

namespace {

void BM_CharaStep(benchmark::State& state) {
  console::dma::Controller dmac;
  bench::onCore([&st = state] {
    QeResourceFile* f = bench::openZone(bench::houseZone(), st);
    // Back and forth towards the house's front wall (z = 5), 0.1 a step, the target 0.3
    // lower so that the feet follow the ground.
    alignas(16) float pos[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float dz = 0.1f;
    u64 touches = 0;
    for (auto _ : st) {
      alignas(16) float target[4] = {pos[0], pos[1] + 0.3f, pos[2] + dz, 1.0f};
      touches += static_cast<u64>(_LU_CharaCollision(target, pos));
      if (pos[2] > 4.4f) dz = -0.1f;
      if (pos[2] < 1.0f) dz = 0.1f;
    }
    benchmark::DoNotOptimize(touches);
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()));
    if (f) f->Release();
  });
}
BENCHMARK(BM_CharaStep);

// One vertical ground probe (VCalibrate2: a line query of length 40 with region boxes) at a
// point moving over the ground around the house: the chain built and sent, the segment test on
// vector unit 1 and the result read back.
void BM_LineQuery(benchmark::State& state) {
  console::dma::Controller dmac;
  bench::onCore([&st = state] {
    QeResourceFile* f = bench::openZone(bench::houseZone(), st);
    float x = -6.0f, h = 0.0f;
    u64 hits = 0;
    for (auto _ : st) {
      hits += static_cast<u64>(VCalibrate2(x, -2.0f, 3.0f, 40.0f, &h));
      x = x > 6.0f ? -6.0f : x + 0.05f;
    }
    benchmark::DoNotOptimize(hits);
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()));
    if (f) f->Release();
  });
}
BENCHMARK(BM_LineQuery);

}  // namespace
BENCHMARK_MAIN();
