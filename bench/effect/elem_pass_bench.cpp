// The element passes: making elements through a ten-tag init list (ElemGenerate) and one idle
// pass of eight idle tags over 2,000 live elements (ElemIdle). The elements show the program's
// empty model, so what is measured is the passes and the element's making, not drawing.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/effect/effect_core.h"
#include "main/effect/effect.h"
#include "main/effect/elem.h"
#include "main/core/res_standins.h"
#include "main/render/db.h"
#include "tools/datapack/effect.h"
#include "tools/datapack/resource_image.h"

namespace {

using datapack::f32word;
using datapack::resName;
using datapack::TagList;

constexpr std::int8_t kNullProg = 87;
// Work slots (words): 0-2 the velocity, 3-5 a scale key.
constexpr std::uint32_t kVelocity = 0, kScaleKey = 3;

std::vector<std::uint32_t> vec(float x, float y, float z) { return {f32word(x), f32word(y), f32word(z)}; }

// InitLife and nine codes: ranges, rotation, scale, colour, the velocity and a scale key.
TagList initList() {
  TagList t;
  t.tag(datapack::fx::kInitLife, datapack::initLifeOperands(0, resName("nulp"), kNullProg, 30000, 0, {0, 0, 0}, 24))
      .tag(6, {f32word(1.0f), f32word(0.5f), 0})              // InitBallRange
      .tag(9, vec(0.1f, 0.2f, 0.3f))                          // InitRot
      .tag(10, vec(1.0f, 1.0f, 1.0f))                         // InitRotR
      .tag(15, vec(1.0f, 1.0f, 1.0f))                         // InitScale
      .tag(17, {f32word(0.5f)})                               // InitScaleRA
      .tag(22, {datapack::rgbaWord(0x80, 0x60, 0x40, 0x80)})  // InitRgb
      .slotTag(2, kVelocity, vec(0.0f, -0.1f, 0.0f))          // InitPosV_W
      .slotTag(3, kVelocity, vec(0.05f, 0.05f, 0.05f))        // InitPosRV_W
      .slotTag(39, kScaleKey, {0, resName("kf00"), 0});       // InitCorrectKeyScaleX
  return t;
}

// Eight idle codes: velocity, gravity, decay, spin, growth, colour, the key time and the key.
TagList idleList() {
  TagList t;
  t.slotTag(2, kVelocity)                                               // IdlePosV_W
      .slotTag(3, kVelocity, vec(0.0f, 0.01f, 0.0f))                    // IdlePosG_W
      .slotTag(44, kVelocity, {f32word(0.99f), 0})                      // IdleAccele
      .tag(4, vec(0.01f, 0.02f, 0.03f))                                 // IdleRotV
      .tag(7, vec(0.001f, 0.001f, 0.001f))                              // IdleScaleV
      .tag(10, {datapack::s16Pair(-1, -1), datapack::s16Pair(-1, -1)})  // IdleRgbV
      .tag(14)                                                          // IdleKeyFrameCorrect
      .slotTag(21, kScaleKey);                                          // IdleCorrectKeyScaleX
  return t;
}

std::vector<u8> image() {
  datapack::ResourceImage img;
  img.dir(resName("elem"));
  img.chunk(datapack::fx::kTypeKeyFrame, resName("kf00"), datapack::writeKeyFrame({{0, 1}, {0.5f, 2}, {1, 0.5f}}));
  img.chunk(datapack::fx::kTypeGenerater, resName("pass"),
            datapack::writeGenerater(datapack::GeneraterHeader(), TagList().bytes(), initList().bytes(),
                                     idleList().bytes(), TagList().bytes()));
  img.end();
  return img.bytes();
}

// The program's resources in a system file, the image opened (and checked at load) beside it.
template <class F>
void onCore(benchmark::State& state, F body) {
  effect_bench::onEffectCore([&] {
    QeResourceFile* f = bench::openImage(image());
    auto* g = static_cast<QeGenerater*>(f->FindResourceUnder(QeResource::Generater, resName("pass")));
    body(state, g);
    f->KillAllGenerater();
    f->Release();
  });
}

constexpr int kBatch = 1000;

void BM_ElemGenerate(benchmark::State& state) {
  onCore(state, [](benchmark::State& st, QeGenerater* g) {
    int made = 0;
    for (auto _ : st) {
      for (int i = 0; i < kBatch; ++i) made += g->ElemGenerate(nullptr) != nullptr;
      st.PauseTiming();
      g->KillAll(nullptr);
      st.ResumeTiming();
    }
    st.SetItemsProcessed(st.iterations() * kBatch);
    if (made != st.iterations() * kBatch) st.SkipWithError("an element was not made");
  });
}
BENCHMARK(BM_ElemGenerate);

void BM_ElemIdle(benchmark::State& state) {
  onCore(state, [](benchmark::State& st, QeGenerater* g) {
    std::vector<QeElem*> elems;
    for (int i = 0; i < 2000; ++i)
      if (QeElem* e = g->ElemGenerate(nullptr)) elems.push_back(e);
    for (auto _ : st)
      for (QeElem* e : elems) g->ElemIdle(e);
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(elems.size()));
    st.counters["elements"] = static_cast<double>(elems.size());
  });
}
BENCHMARK(BM_ElemIdle);

}  // namespace
