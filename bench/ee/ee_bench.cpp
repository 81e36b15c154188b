// Kernel costs: core switches through semaphores, and alarm dispatch on the stepped clock.
// Run: build/bench/ee/ee_bench
#include <benchmark/benchmark.h>

#include <functional>

#include "console/ee/ee.h"

namespace {

struct Body {
  std::function<void()> f;
};
void trampoline(void* p) { static_cast<Body*>(p)->f(); }

int newSema() {
  SemaParam p;
  p.max_count = 1;
  return CreateSema(&p);
}

// Two threads of one priority hand the core to each other: every iteration is two switches.
void BM_SemaphorePingPong(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ee::Kernel kernel;
    const int rounds = 20000;
    Body main{[&] {
      int a = newSema(), b = newSema(), done = newSema();
      Body peer{[&] {
        for (int i = 0; i < rounds; ++i) {
          WaitSema(b);
          SignalSema(a);
        }
        SignalSema(done);
      }};
      ThreadParam p;
      p.entry = trampoline;
      p.initPriority = 1;
      StartThread(CreateThread(&p), &peer);
      state.ResumeTiming();
      for (int i = 0; i < rounds; ++i) {
        SignalSema(b);
        WaitSema(a);
      }
      WaitSema(done);
      state.PauseTiming();
    }};
    kernel.run(trampoline, &main);
    state.ResumeTiming();
    state.SetItemsProcessed(state.items_processed() + 2 * rounds);
  }
  state.counters["switches/s"] =
      benchmark::Counter(static_cast<double>(state.items_processed()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SemaphorePingPong)->Unit(benchmark::kMillisecond)->UseRealTime();

struct AlarmState {
  int sema;
  int left;
};
void rearm(int, u16, void* p) {
  auto* s = static_cast<AlarmState*>(p);
  if (--s->left > 0)
    iSetAlarm(1, rearm, p);
  else
    iSignalSema(s->sema);
}

// An alarm that re-arms itself every tick: dispatch cost per alarm on the stepped clock.
void BM_AlarmDispatch(benchmark::State& state) {
  const int alarms = 50000;
  for (auto _ : state) {
    ee::Kernel kernel;
    Body main{[&] {
      AlarmState s{newSema(), alarms};
      SetAlarm(1, rearm, &s);
      WaitSema(s.sema);
    }};
    kernel.run(trampoline, &main);
    state.SetItemsProcessed(state.items_processed() + alarms);
  }
  state.counters["alarms/s"] =
      benchmark::Counter(static_cast<double>(state.items_processed()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AlarmDispatch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
