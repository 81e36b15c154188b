// Vertices a second through the mesh entries of "MicroCode00": one 42-vertex strip block of
// entry 0 (the program alone, and with its packet decoded by the GIF), the point-lit and morph
// entries, and whole draws through VIF1 (records, unpacks, programs and GIF) without a GS.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/dma/vu1_mesh_entries.h"
#include "tools/datapack/world.h"

namespace {

namespace le = console::le;
namespace vu1 = console::vu1;

constexpr u32 kVertices = 42;

// A screen matrix and a model matrix that keep a 42-vertex zig-zag strip inside the window,
// lit by one light, fogged.
void putRecord(std::span<u8> d) {
  const float record[18][4] = {
      {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.5f, 1}, {2048, 2048, 100, 8},         // ModelMat
      {16, 0, 0, 0}, {0, 16, 0, 0}, {0, 0, 16, 0}, {0, 0, 0, 1},                // RotTransMat
      {0.5f, 0.5f, 0.5f, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 1},  // LightColorMat
      {0, 0, 0, 0}, {0, 0, 0, 0}, {64, 0, 0, 0}, {0, 0, 0, 0},                  // LightVectorMat
      {255, 0, -4, 300}, {0, 0, -20, 0}};                                       // FogValue, Offset
  // One quadword per row of four floats: row q, component k lands at byte 16q + 4k.
  for (u32 q = 0; q < 18; ++q)
    for (int k = 0; k < 4; ++k) le::storeF32(d.data() + 16 * q + 4 * k, record[q][k]);
  for (int k = 0; k < 4; ++k) le::storeF32(d.data() + 16 * 18 + 4 * k, 0.5f);  // Blend
  const float clip[2][4] = {{4095, 4095, 0, 4095}, {0, 0, 0, 0.1f}};
  for (u32 q = 0; q < 2; ++q)
    for (int k = 0; k < 4; ++k) le::storeF32(d.data() + 16 * (vu1::kClipMax + q) + 4 * k, clip[q][k]);
}

std::vector<datapack::MeshVertex> strip() {
  std::vector<datapack::MeshVertex> v(kVertices);
  // Even vertices lie at y = -3000 and odd ones at 3000, while x runs from -12000 to 12600 in
  // steps of 600.
  for (u32 i = 0; i < kVertices; ++i) {
    v[i].s = static_cast<u16>(200 * i);
    v[i].t = static_cast<u16>(4096 * (i & 1));
    v[i].rgba = {128, 100, static_cast<u8>(i), 128};
    // The x sum is unsigned and wraps for small i; the cast to 16 bits brings the negative value
    // back, so i = 0 gives -12000.
    v[i].pos[0] = {static_cast<s16>(600 * i - 12000), static_cast<s16>(i & 1 ? 3000 : -3000), static_cast<s16>(20 * i), 0};
    // Both morph targets are equal, so blending at 0.5 and 0.5 gives the plain strip's positions.
    v[i].pos[1] = v[i].pos[0];
    v[i].nrm = {0, static_cast<s8>(i), 64, 0};
  }
  return v;
}

// The block as the stream's unpacks leave it at TOP + 0x20 (plain, or morph with two targets).
void putBlock(std::span<u8> d, u32 top, bool morph) {
  const std::vector<datapack::MeshVertex> v = strip();
  u8* tag = d.data() + 16 * (top + vu1::kBlockTag);
  // The GIF tag for the block: 42 loops of three registers each, the 3 at bit 60. The word below
  // names the registers, one nibble each from the lowest up.
  le::store64(tag, kVertices | u64{1} << 15 | u64{1} << 46 | u64{0x1C} << 47 | u64{3} << 60);
  le::store64(tag + 8, 0x412);
  u8* a = tag + 16;
  // The block is laid out array by array, not vertex by vertex, with one quadword per element.
  // Array 2, vertex 5 is quadword 2 * 42 + 5 = 89, at byte 1,424 after the tag.
  const auto put = [&](u32 array, u32 i, std::array<u32, 4> w) {
    for (int k = 0; k < 4; ++k) le::store32(a + 16 * (array * kVertices + i) + 4 * k, w[k]);
  };
  for (u32 i = 0; i < kVertices; ++i) {
    // Widens with the sign, so -3000 becomes 0xFFFFF448; a zero-extended value would be a large
    // positive number.
    const auto w = [](int x) { return static_cast<u32>(x); };
    put(0, i, {v[i].s, v[i].t, 0, 0});
    put(1, i, {v[i].rgba[0], v[i].rgba[1], v[i].rgba[2], v[i].rgba[3]});
    put(2, i, {w(v[i].pos[0][0]), w(v[i].pos[0][1]), w(v[i].pos[0][2]), 0});
    if (morph) put(3, i, {w(v[i].pos[1][0]), w(v[i].pos[1][1]), w(v[i].pos[1][2]), 0});
    // The morph layout puts the second positions in array 3 and so moves the normals to 4. A plain
    // block takes 168 quadwords after its tag, a morph block 210.
    put(morph ? 4 : 3, i, {w(v[i].nrm[0]), w(v[i].nrm[1]), w(v[i].nrm[2]), 0});
  }
}

// Times one block at a time. The record is written and the entry called once before the loop, so
// the per-draw setup is not measured. The morph flag has to fit the entry, since it decides where
// the normals lie.
void runBlocks(benchmark::State& state, u32 entry, bool morph, bool gif) {
  ee::Kernel kernel;
  console::dma::Controller dmac;
  console::dma::VectorUnit& unit = dmac.vu(1);
  putRecord(unit.data());
  vu1::call(unit.data(), entry);
  putBlock(unit.data(), 0, morph);
  console::dma::VuRun run{dmac, unit, vu1::blockLoop(entry), 0, 0, vu1::blockLoop(entry)};
  // Without gif the kick only reports success, which leaves the program's own cost; with it, each
  // packet goes through run's xgkick. The lambda holds run by reference, so run must outlive it.
  const vu1::Kick kick = gif ? vu1::Kick([&run](u32 qw) { return run.xgkick(qw); })
                             : vu1::Kick([](u32) { return true; });
  for (auto _ : state) {
    // The 0 is the same top that putBlock was given.
    vu1::block(unit.data(), entry, 0, kick);
    // Makes the compiler treat the writes to VU memory as seen, so they are not dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_Entry0Program(benchmark::State& state) { runBlocks(state, 0, false, false); }
void BM_Entry0WithGif(benchmark::State& state) { runBlocks(state, 0, false, true); }
void BM_Entry9FourLights(benchmark::State& state) { runBlocks(state, 9, false, true); }
void BM_Entry11Morph(benchmark::State& state) { runBlocks(state, 11, true, true); }
BENCHMARK(BM_Entry0Program);
BENCHMARK(BM_Entry0WithGif);
BENCHMARK(BM_Entry9FourLights);
BENCHMARK(BM_Entry11Morph);

// Whole draws: the program load, the common record, then 16 full records each calling a
// stream of 24 blocks (one 42-vertex strip each), sent on VIF1.
void BM_Entry0Draws(benchmark::State& state) {
  ee::Kernel kernel;
  console::dma::Controller dmac;
  sceDmaReset(1);
  // With TTE set, the upper two words of each DMA tag also go to the VIF. The tags built here
  // leave them zero, which the VIF takes as no operation.
  sceDmaGetChan(SCE_DMA_VIF1)->chcr.TTE = 1;
  u32 at = 0x100000;
  // Copies the bytes to EE memory and returns their address. The next address is rounded up to 16,
  // since DMA tags and data must start on a quadword: 100 bytes take up 112.
  const auto place = [&](const std::vector<u8>& bytes) {
    const u32 a = at;
    std::memcpy(ee::ptr<u8>(a, static_cast<u32>(bytes.size())), bytes.data(), bytes.size());
    at += (static_cast<u32>(bytes.size()) + 15) & ~15u;
    return a;
  };
  const auto tag = [](std::vector<u8>& o, u32 qwc, u8 id, u32 addr, u32 w2 = 0, u32 w3 = 0) {
    le::append64(o, qwc | u64{id} << 24 | u64{addr} << 32);
    le::append32(o, w2);
    le::append32(o, w3);
  };
  const auto words = [](std::vector<u8>& o, std::array<u32, 4> w) {
    for (u32 x : w) le::append32(o, x);
  };
  // Command in the top byte, count next, immediate in the low 16 bits: vif(0x6C, 18, 0) is
  // 0x6C120000.
  const auto vif = [](u32 cmd, u32 num = 0, u32 imm = 0) { return cmd << 24 | num << 16 | imm; };
  // Ends in a return tag, so a chain can call it and go on afterwards.
  const u32 blob = place(console::dma::programBlob("MicroCode00", SCE_DMA_ID_RET));
  std::vector<datapack::MeshRun> runs(24);
  for (auto& r : runs) {
    r.type = 4;
    r.v = strip();
  }
  const u32 stream = place(datapack::meshStream(runs, datapack::MeshKind::vum));
  std::vector<u8> common;
  // The 4 counts the quadwords after the tag: one of codes, two of floats, one of codes. A return
  // tag sends its data before it returns.
  tag(common, 4, SCE_DMA_ID_RET, 0);
  words(common, {vif(0x06, 0, 0x8000), vif(0x13), vif(0x01, 0, 0x0404), vif(0x6C, 2, 0)});
  for (float f : {4095.0f, 4095.0f, 0.0f, 4095.0f, 0.0f, 0.0f, 0.0f, 0.1f}) le::appendF32(common, f);
  words(common, {vif(0x14, 0, 4), vif(0x03), vif(0x02, 0, 0x1F0), vif(0x06)});
  const u32 commonAt = place(common);
  std::vector<u8> full;
  // A call tag sends its own 25 quadwords first, then runs the stream, and comes back to the tag
  // right after that data, the return below. The 25 are 1 of codes, 4 of direct data, 1 of codes,
  // 18 of record and 1 of codes; adding anything here means changing the count.
  tag(full, 25, SCE_DMA_ID_CALL, stream);
  words(full, {0, 0, vif(0x13), vif(0x50, 0, 4)});
  // The 3 is the number of value and register pairs in the loop below. With this tag they make the
  // four quadwords that the immediate of 0x50 above announces.
  le::append64(full, 3 | u64{1} << 15 | u64{1} << 60);
  le::append64(full, 0xE);
  for (u64 r : {u64{0x5060A}, u64{0x48}, u64{0x8000000064}, u64{0x43}, u64{0}, u64{0x3D}}) le::append64(full, r);
  words(full, {vif(0x06, 0, 0x8000), vif(0x13), vif(0x01, 0, 0x0404), vif(0x6C, 18, 0)});
  std::vector<u8> scratch(16 * 19);
  putRecord(scratch);
  // Just the 18 quadwords that the 0x6C code above counts.
  full.insert(full.end(), scratch.begin(), scratch.begin() + 16 * 18);
  words(full, {vif(0x14, 0, 0), vif(0x03), vif(0x02, 0, 0x1F0), vif(0x06)});
  tag(full, 0, SCE_DMA_ID_RET, 0);
  const u32 fullAt = place(full);
  std::vector<u8> load;
  tag(load, 0, SCE_DMA_ID_CALL, blob);
  tag(load, 0, SCE_DMA_ID_RET, 0);
  const u32 loadAt = place(load);
  // The top chain: program first, then the common record, then the draws that depend on both. DMA
  // calls nest only two deep, and this chain already uses both levels (here to the full record,
  // from there to the stream), so the stream can't call further.
  std::vector<u8> ot;
  tag(ot, 0, SCE_DMA_ID_CALL, loadAt);
  tag(ot, 0, SCE_DMA_ID_CALL, commonAt);
  constexpr int kDraws = 16;
  // Every draw calls the same record and stream, placed in memory once.
  for (int i = 0; i < kDraws; ++i) tag(ot, 0, SCE_DMA_ID_CALL, fullAt);
  tag(ot, 0, SCE_DMA_ID_END, 0);
  const u32 otAt = place(ot);
  for (auto _ : state) {
    if (sceDmaSend(sceDmaGetChan(SCE_DMA_VIF1), otAt) != 0) state.SkipWithError(dmac.lastError().c_str());
  }
  // Also catches errors the controller counted although the send returned 0.
  if (dmac.errorCount()) state.SkipWithError(dmac.lastError().c_str());
  // 16 draws of 24 blocks of 42 vertices make 16,128 items per iteration.
  state.SetItemsProcessed(state.iterations() * kDraws * 24 * kVertices);
}
BENCHMARK(BM_Entry0Draws);

}  // namespace

BENCHMARK_MAIN();
