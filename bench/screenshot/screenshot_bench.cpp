// The screenshot's pieces against their yardsticks, in one run so the ratios hold: the encoder
// on 604 x 382 pixels against libjpeg-turbo (quality 90, 4:2:0, the same pixels), ResizeHigh
// of one band (512 x 19 -> 604 x 16) against SDL_SoftStretchLinear on the same sizes, and the
// whole encoding of a frame as ScreenShot does it (25 bands captured from memory here; the
// console's capture and the file write are left out).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/common/bench_main.h"
#include "main/text/ro_bitmap.h"
#include "main/text/ro_jpeg.h"
#include "main/windows/settings/screenshot.h"

namespace {

constexpr int kW = 604, kH = 382;

// A picture with smooth areas, edges and some fine texture, as a game frame has.
u32 pixelAt(int x, int y) {
  const u32 r = static_cast<u32>(128 + 100 * std::sin(x * 0.013 + y * 0.021));
  const u32 g = static_cast<u32>(((x / 24 + y / 24) & 1) ? 200 : 60) + static_cast<u32>((x * 7 + y * 3) % 17);
  const u32 b = static_cast<u32>(40 + (x * y) % 160);
  return r | g << 8 | b << 16;
}

std::vector<u32>& picture() {
  static std::vector<u32> p = [] {
    std::vector<u32> v(static_cast<std::size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) v[static_cast<std::size_t>(y) * kW + x] = pixelAt(x, y);
    return v;
  }();
  return p;
}

void BM_RoJpegEncode(benchmark::State& state) {
  RoJpeg* j = new RoJpeg;
  const std::vector<u32>& px = picture();
  for (auto _ : state) {
    j->PrepareEncode(kW, kH, 90);
    for (int y = 0; y < kH; y += 16)
      for (int x = 0; x < kW; x += 16) j->EncodeBlock(kW, kH, x, y, px.data());
    j->Finish();
    benchmark::DoNotOptimize(j->Size());
  }
  state.counters["bytes"] = j->Size();
  delete j;
}
BENCHMARK(BM_RoJpegEncode)->Unit(benchmark::kMillisecond);

void BM_LibjpegTurboEncode(benchmark::State& state) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kW) * kH * 3);
  for (std::size_t i = 0; i < picture().size(); ++i) {
    rgb[i * 3] = static_cast<unsigned char>(picture()[i]);
    rgb[i * 3 + 1] = static_cast<unsigned char>(picture()[i] >> 8);
    rgb[i * 3 + 2] = static_cast<unsigned char>(picture()[i] >> 16);
  }
  unsigned long size = 0;
  for (auto _ : state) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = kW;
    c.image_height = kH;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);  // 4:2:0, the standard's Huffman tables
    jpeg_set_quality(&c, 90, TRUE);
    c.dct_method = JDCT_IFAST;  // the same DCT as ours
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
      JSAMPROW row = rgb.data() + static_cast<std::size_t>(c.next_scanline) * kW * 3;
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::free(out);
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_LibjpegTurboEncode)->Unit(benchmark::kMillisecond);

void BM_ResizeHigh(benchmark::State& state) {
  for (auto _ : state) {
    u32* px = RoBitmap::NewPixels(512 * 19);
    std::memcpy(px, picture().data(), 512 * 19 * 4);
    RoBitmap* b = new RoBitmap(512, 19, px);
    b->ResizeHigh(604, 16);
    benchmark::DoNotOptimize(b->m_data[0]);
    delete b;
  }
}
BENCHMARK(BM_ResizeHigh)->Unit(benchmark::kMicrosecond);

void BM_SdlSoftStretchLinear(benchmark::State& state) {
  std::vector<u32> src(picture().begin(), picture().begin() + 512 * 19);
  SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(src.data(), 512, 19, 32, 512 * 4, SDL_PIXELFORMAT_ABGR8888);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 604, 16, 32, SDL_PIXELFORMAT_ABGR8888);
  for (auto _ : state) {
    SDL_SoftStretchLinear(in, nullptr, out, nullptr);
    benchmark::DoNotOptimize(static_cast<u32*>(out->pixels)[0]);
  }
  SDL_FreeSurface(out);
  SDL_FreeSurface(in);
}
BENCHMARK(BM_SdlSoftStretchLinear)->Unit(benchmark::kMicrosecond);

// The frame ScreenShot reads: 512 x 448, the picture's left part.
char captureFromMemory(short x, short y, short w, short h, unsigned int* mem) {
  for (int r = 0; r < h; ++r) {
    const int sy = std::min(y + r, kH - 1);
    std::memcpy(mem + r * w, picture().data() + static_cast<std::size_t>(sy) * kW + x, static_cast<std::size_t>(w) * 4);
  }
  return 1;
}

void BM_ScreenShotEncode(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  RoJpeg* j = new RoJpeg;
  for (auto _ : state) {
    j->PrepareEncode(width, 382, 90);
    ScreenShotEncode(*j, width, captureFromMemory);
    j->Finish();
    benchmark::DoNotOptimize(j->Size());
  }
  state.counters["bytes"] = j->Size();
  delete j;
}
BENCHMARK(BM_ScreenShotEncode)->Arg(512)->Arg(604)->Unit(benchmark::kMillisecond);

void mainThread(bench::Args& a) {
  QeInitHeaps();
  bench::runBenchmarks(a);
}

}  // namespace

int main(int argc, char** argv) { return bench::consoleMain(argc, argv, mainThread); }
