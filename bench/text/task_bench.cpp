// The task switcher's cost: passes of a switcher of eight tasks that each yield at once (every
// pass switches into each task and back), and a bare fiber switched in and out.
// Run: build/bench/text/task_bench
#include <benchmark/benchmark.h>

#include "console/ee/ee.h"
#include "console/ee/fiber.h"
#include "main/core/core.h"
#include "main/text/sa_task.h"

namespace {

void yieldForever(s32, s32, s32, s32) {
  for (;;) task_wait(1);
}

// 8 tasks, 100,000 passes: each pass is eight switches into a task and back.
void BM_TaskSwitch(benchmark::State& state) {
  ee::Kernel kernel;
  kernel.run(
      [](void* p) {
        auto& st = *static_cast<benchmark::State*>(p);
        QeInitHeaps();
        movie_memory_func_set([](int size) { return QeGetMem(static_cast<u32>(size), MEM_LOWER); },
                              [](void* b) { QeFreeMem(b); });
        sa_task_start();
        SA_TASK* t = sa_task_init(8);
        for (int i = 0; i < 8; ++i) t->task_create(yieldForever, i, 0);
        t->task_main();  // every task has begun
        for (auto _ : st) benchmark::DoNotOptimize(t->task_main());
        t->task_end();
        st.counters["per switch"] =
            benchmark::Counter(static_cast<double>(st.iterations()) * 8, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
      },
      &state);
}
BENCHMARK(BM_TaskSwitch)->Iterations(100000)->UseRealTime();

// A fiber resumed and suspending at once: the switch alone.
void BM_FiberSwitch(benchmark::State& state) {
  static console::ee::Fiber f;
  f.start([](void*) {
    for (;;) f.suspend();
  }, nullptr);
  for (auto _ : state) f.resume();
  state.counters["per switch"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FiberSwitch)->Iterations(1000000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
