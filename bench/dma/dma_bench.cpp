// Packet throughput of the DMA -> VIF -> GIF path: a full 512 KiB VIF1 chain of draw records
// (register part, an 18-quadword unpack and a program start, each calling a model stream of
// packed vertices sent by DIRECT), decoded down to GS register values; and a VIF1 stream of
// the small unpacks a model's strips are made of (four V4-8 and V4-16 vectors one in every
// three quadwords, two V4-32 vectors one after the other).
#include <benchmark/benchmark.h>

#include <cstring>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"

namespace {

u32 vif(u32 cmd, u32 num = 0, u32 imm = 0) { return cmd << 24 | num << 16 | imm; }

struct Out {
  u32 pos;
  void qw(u64 lo, u64 hi) {
    std::memcpy(ee::ptr<u8>(pos, 16), &lo, 8);
    std::memcpy(ee::ptr<u8>(pos + 8, 8), &hi, 8);
    pos += 16;
  }
  void tag(u32 qwc, u8 id, u32 addr, u32 w2 = 0, u32 w3 = 0) {
    qw(qwc | u64{id} << 24 | u64{addr} << 32, w2 | u64{w3} << 32);
  }
  void words(u32 a, u32 b, u32 c, u32 d) { qw(a | u64{b} << 32, c | u64{d} << 32); }
};

// Builds the chain in a 512 KiB buffer plus its ordering table; returns the table's address
// and the bytes the chain moves.
u32 buildChain(u32 buf, u32 ot, u64* bytes) {
  constexpr u32 kVerts = 24;                    // one strip of a model group
  constexpr u32 kModelQw = 1 + 1 + 3 * kVerts;  // tag + GIF tag + ST, RGBAQ, XYZ2 per vertex
  constexpr u32 kRecordQw = 27;
  Out o{buf};
  Out t{ot};
  u64 qw = 0;
  while (o.pos + (kModelQw + kRecordQw) * 16 <= buf + 0x80000 && t.pos < ot + 16 * 1999) {
    const u32 model = o.pos;
    o.tag(kModelQw - 1, SCE_DMA_ID_RET, 0, vif(0), vif(0x50, 0, kModelQw - 1));
    o.qw(kVerts | u64{1} << 15 | u64{1} << 46 | u64{0x14} << 47 | u64{3} << 60, 0x512);
    for (u32 v = 0; v < kVerts; ++v) {
      o.qw(0x3F000000 | u64{0x3E800000} << 32, 0x3F800000);
      o.qw(0x80 | u64{0x40} << 32, 0x20 | u64{0x80} << 32);
      o.qw((2048 + v) << 4 | u64{(2048 + v) << 4} << 32, 0x1000 | (v & 1 ? 0 : u64{1} << 47));
    }
    const u32 rec = o.pos;
    o.tag(25, SCE_DMA_ID_CALL, model);
    o.words(vif(0), vif(0), vif(0x13), vif(0x50, 0, 4));
    o.qw(3 | u64{1} << 15 | u64{1} << 60, 0xE);
    o.qw(0x5000D, 0x48);
    o.qw(0x44, 0x43);
    o.qw(0x808080, 0x3D);
    o.words(vif(0x06, 0, 0x8000), vif(0x13), vif(0x01, 0, 0x0404), vif(0x6C, 18, 0));
    for (int i = 0; i < 18; ++i) o.qw(0x3F8000003F800000ull, 0x3F8000003F800000ull);
    o.words(vif(0x14, 0, 0), vif(0x03), vif(0x02, 0, 0x1F0), vif(0x06));
    o.tag(0, SCE_DMA_ID_RET, 0);
    t.tag(0, SCE_DMA_ID_CALL, rec);
    qw += 1 + kModelQw + kRecordQw;
  }
  t.tag(0, SCE_DMA_ID_END, 0);
  *bytes = (qw + 1) * 16;
  return ot;
}

void run(benchmark::State& state, bool withGs) {
  ee::Kernel kernel;
  console::gs::Gs gs;
  console::dma::Controller dmac(withGs ? &gs : nullptr);
  const std::vector<u8> blob = console::dma::programBlob("MicroCode00", SCE_DMA_ID_RET);
  std::memcpy(ee::ptr<u8>(0x200000, blob.size()), blob.data(), blob.size());
  u64 calls = 0;
  dmac.registerProgram(1, "MicroCode00", 0, [&](console::dma::VuRun&) { ++calls; });
  sceDmaReset(1);
  sceDmaChan* ch = sceDmaGetChan(SCE_DMA_VIF1);
  ch->chcr.TTE = 1;
  // Load the program once.
  Out l{0x1F0000};
  l.tag(0, SCE_DMA_ID_CALL, 0x200000);
  l.tag(0, SCE_DMA_ID_END, 0);
  sceDmaSend(ch, 0x1F0000u);
  u64 bytes = 0;
  const u32 ot = buildChain(0x300000, 0x280000, &bytes);
  for (auto _ : state) {
    if (sceDmaSend(ch, ot) != 0) state.SkipWithError(dmac.lastError().c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
  state.counters["records"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
}

// Decoding only: every register value is formed, no GS attached.
void BM_ChainDecode(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_ChainDecode)->Unit(benchmark::kMicrosecond);

// The same chain with the GS core taking the register writes (its vertex kicks draw
// nothing visible: the triangles have no area on screen).
void BM_ChainIntoGs(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_ChainIntoGs)->Unit(benchmark::kMicrosecond);

// The strips' unpacks: per strip two V4-8 and one V4-16 unpack of four vectors with CL 3, WL 1
// (interleaved arrays of a vertex group) and two V4-32 vectors with CL = WL.
void BM_StripUnpacks(benchmark::State& state) {
  ee::Kernel kernel;
  console::dma::Controller dmac;
  sceDmaReset(1);
  std::vector<u32> w;
  u32 strips = 0;
  for (u32 a = 0; w.size() + 32 < 0x10000 / 4; a = (a + 16) % 960, ++strips) {
    w.push_back(vif(0x01, 0, 0x0103));
    w.push_back(vif(0x6E, 4, a));
    for (u32 i = 0; i < 4; ++i) w.push_back(0x80FF7F01u * (i + 1));
    w.push_back(vif(0x6E, 4, (a + 1) | 0x4000));
    for (u32 i = 0; i < 4; ++i) w.push_back(0x01020304u * (i + 1));
    w.push_back(vif(0x6D, 4, a + 2));
    for (u32 i = 0; i < 8; ++i) w.push_back(0x8001FFFFu * (i + 1));
    w.push_back(vif(0x01, 0, 0x0101));
    w.push_back(vif(0x00));
    w.push_back(vif(0x00));
    w.push_back(vif(0x6C, 2, a + 12));
    for (u32 i = 0; i < 8; ++i) w.push_back(0x3F800000u + i);
  }
  while (w.size() % 4) w.push_back(vif(0x00));
  const u32 buf = 0x300000;
  std::memcpy(ee::ptr<u8>(buf, w.size() * 4), w.data(), w.size() * 4);
  sceDmaChan* ch = sceDmaGetChan(SCE_DMA_VIF1);
  for (auto _ : state) {
    if (sceDmaSendN(ch, ee::ptr<u8>(buf), static_cast<int>(w.size() / 4)) != 0) state.SkipWithError(dmac.lastError().c_str());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(strips) * state.iterations());
}
BENCHMARK(BM_StripUnpacks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
