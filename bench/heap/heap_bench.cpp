// The heaps under a frame-like mix: many small element blocks created and freed each frame
// among a population of long-lived ones, and a few large data blocks, against the host
// allocator on the same mix.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/core.h"

namespace {

constexpr int kLive = 2000;           // long-lived small objects
constexpr int kPerFrame = 256;        // small blocks replaced per frame
constexpr int kLargePerFrame = 2;     // large data blocks replaced per frame
constexpr int kLargeLive = 8;

struct Mix {
  std::vector<u32> small_sizes;  // per replacement
  std::vector<u32> victims;      // which live slot each replacement frees
  std::vector<u32> large_sizes;
  Mix() {
    std::mt19937 rng(1);
    for (int i = 0; i < 1 << 16; ++i) {
      u32 r = rng() % 100;
      small_sizes.push_back(r < 70 ? 16 + rng() % 64 : r < 95 ? 64 + rng() % 192 : 256 + rng() % 768);
      victims.push_back(rng() % kLive);
    }
    for (int i = 0; i < 256; ++i) large_sizes.push_back(64 * 1024 + rng() % (448 * 1024));
  }
};

const Mix& mix() {
  static Mix m;
  return m;
}

template <class Alloc, class Free, class AllocLarge>
void runFrames(benchmark::State& state, Alloc alloc, Free free_fn, AllocLarge alloc_large) {
  const Mix& m = mix();
  std::vector<void*> live(kLive, nullptr);
  std::vector<void*> large(kLargeLive, nullptr);
  size_t k = 0, l = 0;
  for (int i = 0; i < kLive; ++i) live[i] = alloc(m.small_sizes[i]);
  for (auto _ : state) {
    for (int i = 0; i < kPerFrame; ++i, ++k) {
      size_t at = k & 0xFFFF;
      void*& slot = live[m.victims[at]];
      free_fn(slot);
      slot = alloc(m.small_sizes[at]);
      benchmark::DoNotOptimize(slot);
    }
    for (int i = 0; i < kLargePerFrame; ++i, ++l) {
      void*& slot = large[l % kLargeLive];
      free_fn(slot);
      slot = alloc_large(m.large_sizes[l & 255]);
    }
  }
  for (void* p : live) free_fn(p);
  for (void* p : large) free_fn(p);
  state.SetItemsProcessed(state.iterations() * kPerFrame);
}

void BM_QeHeaps(benchmark::State& state) {
  ee::Kernel kernel;
  kernel.run(
      [](void* p) {
        auto& st = *static_cast<benchmark::State*>(p);
        QeInitHeaps();
        runFrames(
            st, [](u32 n) { return QeGetMem(n, MEM_ELEM); }, [](void* q) { QeFreeMem(q); },
            [](u32 n) { return QeGetMem(n, MEM_UPPER); });
      },
      &state);
}
BENCHMARK(BM_QeHeaps);

// The same with interrupts masked around each frame: the heaps then take no semaphore, so
// this is the heaps' own cost without the kernel calls of the lock.
void BM_QeHeapsMasked(benchmark::State& state) {
  ee::Kernel kernel;
  kernel.run(
      [](void* p) {
        auto& st = *static_cast<benchmark::State*>(p);
        QeInitHeaps();
        DIntr();
        runFrames(
            st, [](u32 n) { return QeGetMem(n, MEM_ELEM); }, [](void* q) { QeFreeMem(q); },
            [](u32 n) { return QeGetMem(n, MEM_UPPER); });
        EIntr();
      },
      &state);
}
BENCHMARK(BM_QeHeapsMasked);

void BM_HostMalloc(benchmark::State& state) {
  runFrames(
      state, [](u32 n) { return std::malloc(n); }, [](void* q) { std::free(q); },
      [](u32 n) { return std::malloc(n); });
}
BENCHMARK(BM_HostMalloc);

}  // namespace

BENCHMARK_MAIN();
