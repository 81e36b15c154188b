// Resource images: opening and closing a large image (thousands of chunks in nested
// directories) and look-ups by name and by type in it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/common/on_core.h"
#include "console/ee/ee.h"
#include "main/core/core.h"
#include "tools/datapack/resource_image.h"

namespace {

// Builds resource images of a chosen size and times opening, named look-up and walking by type on
// them. Chunk i has the type kTypes[i % 8] and the name chunkName(i), so a benchmark can work out
// a valid key from the index alone. Each image is built before the loop, then handled inside
// onCore, which sets up the heaps and the resource system first.
constexpr int kDirs = 16;
const u32 kTypes[] = {QeResource::Bin, QeResource::Qdt, QeResource::Mdt, QeResource::Sdt,
                      QeResource::Mtb, QeResource::Vum, QeResource::Mtx, QeResource::Sep};

// Writes i in base 26 with the lowest digit in the lowest byte: 27 gives the letters b, b, a, a,
// or 0x61616262. Names stay distinct for i below 26^4 = 456,976.
u32 chunkName(int i) {
  u32 v = 0;
  for (int k = 0; k < 4; ++k, i /= 26) v |= u32('a' + i % 26) << (8 * k);
  return v;
}

// `chunks` chunks spread over `dirs` directories under one root, eight types in turn.
std::vector<u8> bigImage(int chunks, int dirs = kDirs) {
  datapack::ResourceImage img;
  img.dir(datapack::resName("big "));
  std::vector<u8> payload(48, 7);
  for (int d = 0; d < dirs; ++d) {
    img.dir(datapack::resName("sub "));
    // Directory d takes every dirs-th chunk, starting at d. With 16 directories the step is a
    // multiple of 8, so each directory holds a single type: directories 1 and 9 get all the Qdt
    // chunks. With one directory the types are mixed.
    for (int i = d; i < chunks; i += dirs) {
      u32 t = kTypes[i % 8];
      if (t == QeResource::Mtx) {
        img.texture(chunkName(i), "tex", 48);
      } else {
        img.chunk(t, chunkName(i), payload);
      }
    }
    img.end();
  }
  img.end();
  return img.bytes();
}

template <class F>
void onCore(benchmark::State& state, F body) {
  bench::onCore([&] {
    QeInitHeaps();
    QeResource::SysInit();
    body(state);
  });
}

// range(0) chunks in range(1) directories.
void BM_OpenClose(benchmark::State& state) {
  const std::vector<u8> img = bigImage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  onCore(state, [&](benchmark::State& st) {
    // One buffer serves all iterations: Release ends the opened file but leaves the memory to this
    // function, which frees it after the loop.
    void* buf = bench::imageBuffer(img);
    for (auto _ : st) {
      QeResourceFile* f = OpenResource(buf, static_cast<u32>(img.size()), 0, nullptr, nullptr);
      benchmark::DoNotOptimize(f);
      f->Release();
    }
    QeFreeMem(buf);
    st.SetItemsProcessed(st.iterations() * st.range(0));
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(img.size()));
  });
}
BENCHMARK(BM_OpenClose)
    ->Args({1000, kDirs})
    ->Args({4000, kDirs})
    ->Args({4000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_FindByName(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<u8> img = bigImage(n);
  onCore(state, [&](benchmark::State& st) {
    void* buf = bench::imageBuffer(img);
    QeResourceFile* f = OpenResource(buf, static_cast<u32>(img.size()), 0, nullptr, nullptr);
    std::mt19937 rng(1);
    for (auto _ : st) {
      // The index picks both type and name, so the pair exists in the image. The fixed seed
      // repeats the same sequence in each run, and drawing the number is part of the measured
      // time.
      int i = static_cast<int>(rng() % static_cast<u32>(n));
      benchmark::DoNotOptimize(f->FindResource(static_cast<RES_TYPE>(kTypes[i % 8]), chunkName(i)));
    }
    f->Release();
    QeFreeMem(buf);
  });
}
BENCHMARK(BM_FindByName)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_IterateType(benchmark::State& state) {
  const std::vector<u8> img = bigImage(static_cast<int>(state.range(0)));
  onCore(state, [&](benchmark::State& st) {
    void* buf = bench::imageBuffer(img);
    QeResourceFile* f = OpenResource(buf, static_cast<u32>(img.size()), 0, nullptr, nullptr);
    int found = 0;
    for (auto _ : st) {
      // One chunk in eight is a Qdt, so a full walk has 125 matches among 1000 chunks and 500
      // among 4000.
      for (QeResource* r = f->FindResourceUnder(QeResource::Qdt, 0); r;
           r = f->FindResourceNextUnder(r, QeResource::Qdt, 0)) {
        ++found;
      }
    }
    benchmark::DoNotOptimize(found);
    f->Release();
    QeFreeMem(buf);
  });
}
BENCHMARK(BM_IterateType)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
