// Packet throughput of the renderer's chain: chain_top filled to its 512 KiB with the records
// the drawers build (program upload, clip box, register and light packets, full draw records
// and continuations, each calling a model stream of packed vertices sent by DIRECT), sent on
// VIF1 and decoded down to GS register values.
#include <benchmark/benchmark.h>

#include <cstring>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "main/core/core.h"
#include "main/render/chain.h"

namespace {

console::dma::Controller* g_dmac = nullptr;

// A model group's stream: ret tag with DIRECT in its upper half, one strip of 24 vertices
// (ST, RGBAQ, XYZ2 each).
void* buildStream() {
  constexpr u32 kVerts = 24, kQw = 1 + 1 + 3 * kVerts;
  auto* q = static_cast<QeQword*>(chain_top.GetDmaBuff(kQw * 16));
  if (!q) return nullptr;
  const _sceDmaTag t = LU_MakeTag(SCE_DMA_ID_RET, kQw - 1, 0);
  std::memcpy(&q[0], &t, 16);
  q[0].w[3] = lu_vif::Direct(kQw - 1);
  const sceGifTag g = sceGifTag::make(kVerts, true, true, 0x14, SCE_GIF_PACKED, 3, 0x512);
  q[1] = QeQword::Make(g.tag, g.regs);
  for (u32 v = 0; v < kVerts; ++v) {
    q[2 + 3 * v] = {{0x3F000000, 0x3E800000, 0x3F800000, 0}};
    q[3 + 3 * v] = {{0x80, 0x40, 0x20, 0x80}};
    q[4 + 3 * v] = {{(2048 + v) << 4, (2048 + v) << 4, 0x1000, v & 1 ? 0u : 0x8000u}};
  }
  return q;
}

// Fills chain_top in whole-buffer mode until it is nearly full; returns the bytes it moves.
u64 fillChain() {
  LU_DmaChain& c = chain_top;
  c.Clear();
  auto* mcd = static_cast<LU_LoadMCDTag*>(c.GetDmaBuff(32));
  mcd->SetMicroCode(0);
  c.AddTag(mcd);
  auto* com = static_cast<LU_Vu1CommonTag*>(c.GetDmaBuff(80));
  com->SetRegData(VECTOR(0, 0, 0, 0.1f), VECTOR(4095, 4095, 0, 4095));
  c.AddTag(com);
  c.RegSetStart();
  c.SetReg(0, 0x09);
  c.SetReg(0, 0x4A);
  c.RegSetEnd();
  float a[4][4] = {}, b[4][4] = {};
  c.AddTag(LU_CreateLightPacket(a, b));
  MATRIX m;
  m.Unit();
  while (!c.IsDangerous()) {
    void* s = buildStream();
    auto* ai = static_cast<LU_AllocInfo*>(c.GetDmaBuff(sizeof(LU_AllocInfo)));
    auto* cont = static_cast<LU_Vu1ContTag*>(c.GetDmaBuff(32));
    if (!s || !ai || !cont) break;
    ai->SetModelData(0, s);
    ai->SetRegData(0x5060A, 0x44, 0x808080);
    ai->SetMatrix(m, m, m, m);
    ai->SetVector(VECTOR(255, 0, -1, 1), VECTOR(0, 0, -20, 0));
    c.AddTag(ai);
    cont->SetModelData(0, s);
    c.AddTag(cont);
  }
  // Packet bytes plus the table; each continuation sends its stream once more.
  const u64 streams = static_cast<u64>(c.no - 4) / 2;
  return static_cast<u64>(c.GetUsedAmount()) + static_cast<u64>(c.no + 1) * 16 + streams * 74 * 16;
}

void run(benchmark::State& state, bool withGs) {
  console::gs::Gs gs;
  g_dmac->attachGs(withGs ? &gs : nullptr);
  const u64 bytes = fillChain();
  for (auto _ : state) {
    chain_top.Send(dmaVif1);
    if (g_dmac->errorCount()) state.SkipWithError(g_dmac->lastError().c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
  state.counters["records"] = chain_top.no;
  g_dmac->attachGs(nullptr);
}

void BM_RenderChainDecode(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_RenderChainDecode)->Unit(benchmark::kMicrosecond);
void BM_RenderChainIntoGs(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_RenderChainIntoGs)->Unit(benchmark::kMicrosecond);

struct Args {
  int argc;
  char** argv;
};

void mainThread(void* p) {
  auto* a = static_cast<Args*>(p);
  QeInitHeaps();
  InitDMA();
  for (u32 e : {0u, 4u}) g_dmac->registerProgram(1, "MicroCode00", e, [](console::dma::VuRun&) {});
  benchmark::Initialize(&a->argc, a->argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

}  // namespace

int main(int argc, char** argv) {
  ee::Kernel kernel;  // main memory; the benchmarks run on the main EE thread
  console::dma::Controller dmac;
  g_dmac = &dmac;
  Args a{argc, argv};
  kernel.run(mainThread, &a);
  return 0;
}
