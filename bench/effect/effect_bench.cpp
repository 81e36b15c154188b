// Effect generators: one frame of 200 active generators (SysIdle) and the element step
// (ExecTag) over 2,000 live elements.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/effect/effect_core.h"
#include "console/ee/ee.h"
#include "main/core/core.h"
#include "main/effect/effect.h"
#include "main/core/res_standins.h"
#include "main/render/db.h"
#include "tools/datapack/effect.h"
#include "tools/datapack/resource_image.h"

namespace {

u32 genName(int i) {
  u32 v = 0;
  for (int k = 0; k < 4; ++k, i /= 26) v |= u32('a' + i % 26) << (8 * k);
  return v;
}

// The program's empty model (of the system file): the elements draw nothing.
constexpr std::int8_t kNullProg = 87;

// `n` generators emitting `batch` elements of a long life every `interval` + 1 frames.
std::vector<u8> generators(int n, u32 batch, s16 interval) {
  datapack::GeneraterHeader h;
  h.generate_num = batch - 1;
  h.interval_time = interval;
  h.init_active = true;
  const std::vector<u8> g = datapack::writeGenerater(
      h, datapack::TagList().bytes(),
      datapack::TagList()
          .tag(datapack::fx::kInitLife, datapack::initLifeOperands(0, datapack::resName("nulp"), kNullProg, 30000))
          .bytes(),
      datapack::TagList().bytes(), datapack::TagList().bytes());
  datapack::ResourceImage img;
  img.dir(datapack::resName("gens"));
  for (int i = 0; i < n; ++i) img.chunk(datapack::fx::kTypeGenerater, genName(i), g);
  img.end();
  return img.bytes();
}

template <class F>
void onCore(benchmark::State& state, F body) {
  effect_bench::onEffectCore([&] { body(state); });
}

void BM_SysIdle200Generators(benchmark::State& state) {
  onCore(state, [](benchmark::State& st) {
    QeResourceFile* f = bench::openImage(generators(200, 1, 30000));
    QeGenerater::SysIdle();  // each emits its first element; then they wait
    for (auto _ : st) QeGenerater::SysIdle();
    st.SetItemsProcessed(st.iterations() * QeGenerater::active_generaters_num);
    f->KillAllGenerater();
    f->Release();
  });
}
BENCHMARK(BM_SysIdle200Generators);

void BM_ExecTag2000Elements(benchmark::State& state) {
  onCore(state, [](benchmark::State& st) {
    QeResourceFile* f = bench::openImage(generators(20, 100, 30000));
    QeGenerater::SysIdle();  // 20 × 100 elements
    std::vector<QeElem*> elems;
    for (QeGenerater* g = QeGenerater::top; g; g = g->next)
      for (QeElem* e = g->childs; e; e = e->family_next) elems.push_back(e);
    for (auto _ : st) {
      for (QeElem* e : elems) benchmark::DoNotOptimize(e->ExecTag());
      // Lives stay long: 30,000 frames outlast every run.
      for (QeElem* e : elems) e->life = 30000;
    }
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(elems.size()));
    st.counters["elements"] = static_cast<double>(elems.size());
    f->KillAllGenerater();
    f->Release();
  });
}
BENCHMARK(BM_ExecTag2000Elements);

}  // namespace

BENCHMARK_MAIN();
