// Skinned vertices a second through the model program "ObjectDraw_Vu1Code": a 32-vertex strip
// of the base pass bound to two elements (the program alone), and the same with its half-model
// mirror (the strip copied in again each time), both writing the lit, colour-reset and shadow
// outputs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/dma/vu1_object.h"

namespace {

namespace le = console::le;
namespace obj = console::vu1obj;

constexpr u32 kVertices = 32;
constexpr u32 kTop = obj::kBuffers + obj::kBufferQwords;  // the second input buffer

void putVec(std::vector<u8>& d, u32 qw, float x, float y, float z, float w) {
  const float v[4] = {x, y, z, w};
  for (int k = 0; k < 4; ++k) le::storeF32(d.data() + 16 * qw + 4 * k, v[k]);
}
void putWords(std::vector<u8>& d, u32 qw, u32 a, u32 b, u32 c, u32 e) {
  const u32 v[4] = {a, b, c, e};
  for (int k = 0; k < 4; ++k) le::store32(d.data() + 16 * qw + 4 * k, v[k]);
}

// Parameters and a strip as a draw leaves them in the unit's memory: a perspective screen
// matrix, two lights, two elements, a zig-zag strip of blended vertices inside the window.
std::vector<u8> memory() {
  std::vector<u8> d(16 * obj::kDataQwords, 0);
  for (u32 q = 0; q < 4; ++q) putVec(d, q, -1, 1, 1, 1);
  putVec(d, obj::kScale, 1.0f / 256, 1.0f / 256, 1.0f / 256, 1);
  putWords(d, obj::kColour, 200, 150, 100, 128);
  const float ws[4][4] = {{320, 0, 0, 0}, {0, 320, 0, 0}, {2048, 2048, 1000, 1}, {0, 0, 0, 4}};
  for (u32 r = 0; r < 4; ++r) putVec(d, obj::kWs + r, ws[r][0], ws[r][1], ws[r][2], ws[r][3]);
  putVec(d, obj::kLc + 0, 0.6f, 0.6f, 0.6f, 0);
  putVec(d, obj::kLc + 1, 0.2f, 0.2f, 0.3f, 0);
  putVec(d, obj::kLc + 3, 0.3f, 0.3f, 0.3f, 0);
  putVec(d, obj::kLl + 0, 0.5f, -0.3f, 0, 0);
  putVec(d, obj::kLl + 1, -0.7f, 0.2f, 0, 0);
  putVec(d, obj::kLl + 2, 0.5f, 0.9f, 0, 0);
  putVec(d, obj::kLl + 3, 0, 0, 0, 1);
  putVec(d, obj::kClipMax, 4095, 4095, 0, 1000);
  putVec(d, obj::kClipMin, 0, 0, 0, 0.1f);
  for (u32 e = 0; e < 2; ++e) {
    putVec(d, obj::kMatrices + 4 * e + 0, 0.9f, 0.1f, 0, 0);
    putVec(d, obj::kMatrices + 4 * e + 1, -0.1f, 0.9f, 0, 0);
    putVec(d, obj::kMatrices + 4 * e + 2, 0, 0, 1, 0);
    putVec(d, obj::kMatrices + 4 * e + 3, 0.1f * e, 0, 0, 1);
  }
  putVec(d, obj::kLightFactor, 1, 0, 0, 0);
  putWords(d, obj::kColourTag, 0x00000001, 0x10000000, 0xE, 0);
  putWords(d, obj::kColourTag + 1, 0x80808080u, 0, 1, 0);
  for (u32 r = 0; r < 4; ++r) putVec(d, obj::kSs + r, r == 0, r == 1, 0, r == 3);
  putWords(d, kTop, kVertices | 0x8000, 0x30000000 | 4 << 15 | 1 << 14, 0x412, 0);
  putWords(d, kTop + 1, kVertices | 0x8000, 0x10000000, 0x4, 0);
  for (u32 i = 0; i < kVertices; ++i) {
    const u32 v = kTop + 2 + 3 * i;
    putWords(d, v, i * 8, (i & 1) * 255, 1, 0);
    putWords(d, v + 1, 20, static_cast<u32>(-90), 40, 64);
    putWords(d, v + 2, static_cast<u32>(static_cast<s32>(i) * 16 - 256), (i & 1) * 64, 32, 0x0100);
  }
  return d;
}

void runStrips(benchmark::State& state, u32 entry) {
  std::vector<u8> base = memory();
  std::vector<u8> d = base;
  u32 kicked = 0;
  const obj::Kick kick = [&kicked](u32) {
    ++kicked;
    return true;
  };
  const u32 sides = entry == obj::kObjectDrawHalf ? 2 : 1;
  const std::size_t strip = 16 * kTop, stripBytes = 16 * (2 + 3 * kVertices);
  for (auto _ : state) {
    // A half model's packet reaches into the second buffer: the strip is unpacked again, as
    // the next strip's transfer would.
    if (sides == 2) std::memcpy(d.data() + strip, base.data() + strip, stripBytes);
    const bool sent = obj::strip(d, entry, kTop, kick);
    benchmark::DoNotOptimize(sent);
    benchmark::DoNotOptimize(d.data());
  }
  if (kicked != state.iterations()) state.SkipWithError("a strip was not drawn");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertices * sides));
}

void BM_ObjectDrawBase(benchmark::State& state) { runStrips(state, obj::kObjectDraw); }
void BM_ObjectDrawHalfBase(benchmark::State& state) { runStrips(state, obj::kObjectDrawHalf); }
BENCHMARK(BM_ObjectDrawBase);
BENCHMARK(BM_ObjectDrawHalfBase);

}  // namespace

BENCHMARK_MAIN();
