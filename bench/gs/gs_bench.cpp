// Rasterizer throughput: textured bilinear alpha-blended sprites (pixels a second), small
// textured Gouraud triangles with a depth test (triangles a second), and a whole frame
// drawn four times over (milliseconds a frame). The last argument of each is the GS's
// drawing threads: 0 draws on the caller, the other the processors this process may run
// on (Gs::defaultThreads()); each iteration waits until what it handed over is drawn, and
// rates are of the wall clock (the drawing threads' time is not the caller's).
#include <benchmark/benchmark.h>

#include <bit>

#include "console/gs/gs.h"

namespace {

using namespace console::gs;

u64 xyz(u32 x, u32 y, u32 z) { return x | u64{y} << 16 | u64{z} << 32; }

int threadsOf(const benchmark::State& state, int arg) {
  const int n = static_cast<int>(state.range(arg));
  return n < 0 ? Gs::defaultThreads() : n;
}
const int kAll = -1;  // every processor

// A 640 x 448 32-bit frame with a 32-bit Z buffer, and a 256 x 256 32-bit texture.
void setUp(Gs& gs) {
  gs.writeRegister(Reg::FRAME_1, 0 | 10u << 16 | u64{PSMCT32} << 24);
  gs.writeRegister(Reg::ZBUF_1, 140 | u64{0} << 24);
  gs.writeRegister(Reg::SCISSOR_1, 0 | u64{639} << 16 | u64{0} << 32 | u64{447} << 48);
  gs.writeRegister(Reg::XYOFFSET_1, 0);
  gs.writeRegister(Reg::PRMODECONT, 1);
  for (u32 y = 0; y < 256; ++y)
    for (u32 x = 0; x < 256; ++x)
      gs.memory().writePixel(PSMCT32, 9600, 4, x, y, x | y << 8 | (x ^ y) << 16 | 0x80000000u);
  gs.writeRegister(Reg::TEX0_1, 9600 | u64{4} << 14 | u64{PSMCT32} << 20 | u64{8} << 26 |
                                    u64{8} << 30 | u64{1} << 34);
  gs.writeRegister(Reg::CLAMP_1, 0);
}

void BM_BilinearBlendedSprite(benchmark::State& state) {
  Gs gs(threadsOf(state, 2));
  setUp(gs);
  gs.writeRegister(Reg::TEX1_1, state.range(0) ? 0x60 : 0);
  gs.writeRegister(Reg::ALPHA_1, 0 | 1 << 2 | 0 << 4 | 1 << 6);  // (Cs - Cd) As + Cd
  gs.writeRegister(Reg::TEST_1, 1 << 16 | 1 << 17);                 // depth always
  gs.writeRegister(Reg::ZBUF_1, 140 | u64{1} << 32);
  for (auto _ : state) {
    gs.writeRegister(Reg::PRIM, 6 | 1 << 4 | (state.range(1) ? 1 << 6 : 0) | 1 << 8);  // sprite, TME, ABE, FST
    gs.writeRegister(Reg::RGBAQ, 0x80808080u | u64{std::bit_cast<u32>(1.0f)} << 32);
    gs.writeRegister(Reg::UV, 0);
    gs.writeRegister(Reg::XYZ2, xyz(16 * 16, 16 * 16, 0));
    gs.writeRegister(Reg::UV, 4096 | u64{4096} << 32);
    gs.writeRegister(Reg::XYZ2, xyz(272 * 16, 272 * 16, 0));
    gs.flush();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
  state.SetLabel("pixels");
}
// Arguments: bilinear, blended, threads.
BENCHMARK(BM_BilinearBlendedSprite)->Args({1, 1, 0})->Args({0, 1, 0})->Args({1, 0, 0})->Args({0, 0, 0})->Args({1, 1, kAll})->Args({0, 0, kAll})->UseRealTime();

// A whole 640 x 448 frame of the bilinear blended sprite, as the full-frame passes draw.
void BM_FullFrameBilinearBlendedSprite(benchmark::State& state) {
  Gs gs(threadsOf(state, 0));
  setUp(gs);
  gs.writeRegister(Reg::TEX1_1, 0x60);
  gs.writeRegister(Reg::ALPHA_1, 0 | 1 << 2 | 0 << 4 | 1 << 6);
  gs.writeRegister(Reg::TEST_1, 1 << 16 | 1 << 17);
  gs.writeRegister(Reg::ZBUF_1, 140 | u64{1} << 32);
  for (auto _ : state) {
    gs.writeRegister(Reg::PRIM, 6 | 1 << 4 | 1 << 6 | 1 << 8);
    gs.writeRegister(Reg::RGBAQ, 0x80808080u | u64{std::bit_cast<u32>(1.0f)} << 32);
    gs.writeRegister(Reg::UV, 0);
    gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
    gs.writeRegister(Reg::UV, 4096 | u64{4096} << 32);
    gs.writeRegister(Reg::XYZ2, xyz(640 * 16, 448 * 16, 0));
    gs.flush();
  }
  state.SetItemsProcessed(state.iterations() * 640 * 448);
  state.SetLabel("pixels");
}
BENCHMARK(BM_FullFrameBilinearBlendedSprite)->Arg(0)->Arg(kAll)->UseRealTime();

// The same sprite without texture or blending: the cost of the bare pipeline.
void BM_FlatSprite(benchmark::State& state) {
  Gs gs(threadsOf(state, 0));
  setUp(gs);
  gs.writeRegister(Reg::TEST_1, 1 << 16 | 1 << 17);
  gs.writeRegister(Reg::ZBUF_1, 140 | u64{1} << 32);
  for (auto _ : state) {
    gs.writeRegister(Reg::PRIM, 6);
    gs.writeRegister(Reg::RGBAQ, 0x80808080u);
    gs.writeRegister(Reg::XYZ2, xyz(16 * 16, 16 * 16, 0));
    gs.writeRegister(Reg::XYZ2, xyz(272 * 16, 272 * 16, 0));
    gs.flush();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
  state.SetLabel("pixels");
}
BENCHMARK(BM_FlatSprite)->Arg(0)->Arg(kAll)->UseRealTime();

// The same flat sprite into a 16-bit frame (a 16-bit buffer cleared): one value at every
// pixel, as 16-bit frames have no span kernels.
void BM_FlatSprite16(benchmark::State& state) {
  Gs gs(threadsOf(state, 0));
  setUp(gs);
  gs.writeRegister(Reg::FRAME_1, 0 | 10u << 16 | u64{PSMCT16} << 24);
  gs.writeRegister(Reg::TEST_1, 1 << 16 | 1 << 17);
  gs.writeRegister(Reg::ZBUF_1, 140 | u64{1} << 32);
  for (auto _ : state) {
    gs.writeRegister(Reg::PRIM, 6);
    gs.writeRegister(Reg::RGBAQ, 0x80406080u);
    gs.writeRegister(Reg::XYZ2, xyz(16 * 16, 16 * 16, 0));
    gs.writeRegister(Reg::XYZ2, xyz(272 * 16, 272 * 16, 0));
    gs.flush();
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
  state.SetLabel("pixels");
}
BENCHMARK(BM_FlatSprite16)->Arg(0)->Arg(kAll)->UseRealTime();

void BM_SmallTexturedTriangles(benchmark::State& state) {
  Gs gs(threadsOf(state, 0));
  setUp(gs);
  gs.writeRegister(Reg::TEX1_1, 0);
  gs.writeRegister(Reg::TEST_1, 1 << 16 | 2 << 17);           // depth GEQUAL
  gs.writeRegister(Reg::PRIM, 3 | 1 << 3 | 1 << 4 | 1 << 8);  // triangles, Gouraud, TME, FST
  u32 i = 0;
  const u64 q = u64{std::bit_cast<u32>(1.0f)} << 32;
  for (auto _ : state) {
    // Right triangles with 8-pixel legs (32 pixels each) tiled over the frame.
    const u32 x = (i % 78) * 8, y = (i / 78 % 54) * 8;
    gs.writeRegister(Reg::RGBAQ, 0x80406080u | q);
    gs.writeRegister(Reg::UV, (x & 255) * 16 | u64{(y & 255) * 16} << 32);
    gs.writeRegister(Reg::XYZ2, xyz(x * 16, y * 16, i));
    gs.writeRegister(Reg::RGBAQ, 0x80806040u | q);
    gs.writeRegister(Reg::UV, ((x + 8) & 255) * 16 | u64{(y & 255) * 16} << 32);
    gs.writeRegister(Reg::XYZ2, xyz((x + 8) * 16, y * 16, i));
    gs.writeRegister(Reg::RGBAQ, 0x80608040u | q);
    gs.writeRegister(Reg::UV, (x & 255) * 16 | u64{((y + 8) & 255) * 16} << 32);
    gs.writeRegister(Reg::XYZ2, xyz(x * 16, (y + 8) * 16, i));
    if (++i % 1024 == 0) gs.flush();
  }
  gs.flush();
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("triangles of 32 pixels");
}
BENCHMARK(BM_SmallTexturedTriangles)->Arg(0)->Arg(kAll)->UseRealTime();

// A 640 x 448 frame drawn four times over, in 64 x 64 pieces, with a textured Gouraud
// layer of triangles among sprite layers. Argument 0, a game's frame: a background
// (nearest, opaque, clearing Z), the world (bilinear triangles, depth-tested and written),
// effects (bilinear, blended, depth-tested, Z not written) and the interface (bilinear,
// blended, no depth test). Argument 1, the worst case: every layer bilinear, blended,
// depth-tested and written.
void BM_OverdrawFrame(benchmark::State& state) {
  const bool worst = state.range(0) != 0;
  Gs gs(threadsOf(state, 1));
  setUp(gs);
  gs.writeRegister(Reg::ALPHA_1, 0 | 1 << 2 | 0 << 4 | 1 << 6);  // (Cs - Cd) As + Cd
  const u64 q = u64{std::bit_cast<u32>(1.0f)} << 32;
  auto vertex = [&](u32 x, u32 y, u32 z, u32 colour, u32 u, u32 v) {
    gs.writeRegister(Reg::RGBAQ, colour | q);
    gs.writeRegister(Reg::UV, u * 16 | u64{v * 16} << 32);
    gs.writeRegister(Reg::XYZ2, xyz(x * 16, y * 16, z));
  };
  constexpr u64 kAlways = 1 << 16 | 1 << 17, kGequal = 1 << 16 | 2 << 17, kNoTest = 0;
  constexpr u32 kSprite = 6, kTriangles = 3, kGouraud = 1 << 3, kTme = 1 << 4, kAbe = 1 << 6, kFst = 1 << 8;
  auto layerOfSprites = [&](u32 attrs, u32 z, u32 shift) {
    gs.writeRegister(Reg::PRIM, kSprite | kTme | kFst | attrs);
    for (u32 y = 0; y < 448; y += 64)
      for (u32 x = 0; x < 640; x += 64) {
        vertex(x, y, z, 0x80808080u, shift, 0);
        vertex(x + 64, y + 64, z, 0x80808080u, shift + 128, 128);
      }
  };
  for (auto _ : state) {
    // Background.
    gs.writeRegister(Reg::TEX1_1, worst ? 0x60 : 0);
    gs.writeRegister(Reg::TEST_1, kAlways);
    gs.writeRegister(Reg::ZBUF_1, 140);
    layerOfSprites(worst ? kAbe : 0, 100, 0);
    // World.
    gs.writeRegister(Reg::TEX1_1, 0x60);
    gs.writeRegister(Reg::TEST_1, kGequal);
    gs.writeRegister(Reg::PRIM, kTriangles | kGouraud | kTme | kFst | (worst ? kAbe : 0));
    for (u32 y = 0; y < 448; y += 64)
      for (u32 x = 0; x < 640; x += 64) {
        vertex(x, y, 200, 0x60808080u, 0, 0);
        vertex(x + 64, y, 200, 0x60406080u, 255, 0);
        vertex(x, y + 64, 200, 0x60806040u, 0, 255);
        vertex(x + 64, y, 200, 0x60406080u, 255, 0);
        vertex(x + 64, y + 64, 200, 0x60608040u, 255, 255);
        vertex(x, y + 64, 200, 0x60806040u, 0, 255);
      }
    // Effects.
    gs.writeRegister(Reg::ZBUF_1, 140 | (worst ? 0 : u64{1} << 32));
    layerOfSprites(kAbe, 300, 32);
    // Interface.
    gs.writeRegister(Reg::TEST_1, worst ? kGequal : kNoTest);
    layerOfSprites(kAbe, 400, 64);
    gs.flush();
  }
  state.SetItemsProcessed(state.iterations() * 640 * 448 * 4);
  state.SetLabel(worst ? "pixels, worst case" : "pixels, game frame");
}
BENCHMARK(BM_OverdrawFrame)->Args({0, 0})->Args({1, 0})->Args({0, kAll})->Args({1, kAll})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The display read a window does every field: both circuits over one 640 x 448 32-bit
// frame, circuit 1 blended over circuit 2 one line lower (milliseconds a picture).
// Argument 0: a pixel of the frame written before each read; 1: the frame unchanged since
// the last read (the picture read out again).
void BM_ReadDisplay(benchmark::State& state) {
  Gs gs(0);
  setUp(gs);
  const u64 display = 636 | u64{50} << 12 | u64{3} << 23 | u64{640 * 4 - 1} << 32 | u64{447} << 44;
  gs.writePrivileged(PrivReg::PMODE, 0x3 | 1 << 2 | 1 << 5 | u64{0x80} << 8);  // both, MMOD 1, ALP
  gs.writePrivileged(PrivReg::SMODE2, 1);
  gs.writePrivileged(PrivReg::DISPFB1, u64{10} << 9);
  gs.writePrivileged(PrivReg::DISPFB2, u64{10} << 9);
  gs.writePrivileged(PrivReg::DISPLAY1, display);
  gs.writePrivileged(PrivReg::DISPLAY2, display + (u64{1} << 12));
  const bool changed = state.range(0) == 0;
  u32 n = 0;
  for (auto _ : state) {
    if (changed) ++n, gs.memory().writePixel(PSMCT32, 0, 10, n % 640, 0, n);
    DisplayImage img = gs.readDisplay();
    benchmark::DoNotOptimize(img.rgba.data());
  }
}
BENCHMARK(BM_ReadDisplay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
