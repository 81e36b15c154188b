// One 512 x 416 intra picture (832 macroblocks, the still-picture player's largest) decoded
// by the IPU stand-in's IDEC, against libjpeg-turbo decoding the same pixels as a quality-90
// 4:2:0 JPEG. The target: the IPU within 4 times libjpeg-turbo's time.
//
// A 640 x 448 picture (the streamed movie's size) decoded by IDEC, under 2 ms on one core,
// against ffmpeg decoding the same picture as an elementary stream (.m2v) in the same run on
// one thread: ffmpeg's time a picture is the difference of a long and a one-picture stream,
// over the extra pictures, so its start-up is left out. Without ffmpeg that one is skipped.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/ipu/ipu.h"
#include "tools/datapack/mpeg_intra.h"

namespace {

// Times intra-picture decoding by the IPU unit, libjpeg-turbo and an ffmpeg process, all on images
// from one synthetic generator. For the IPU a picture is encoded once, Feed hands it over 16 bytes
// at a time and Drain takes the pixels when the unit calls back; each pass resets the unit,
// rewinds the feed, writes the control word and then the command. The ffmpeg benchmark works on
// files instead and reports a time it calculates from two runs.
constexpr int kW = 512, kH = 416;

datapack::RgbImage picture(int w = kW, int h = kH) {
  datapack::RgbImage img{w, h, std::vector<u8>(std::size_t(w) * h * 3)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      u8* p = &img.rgb[(std::size_t(y) * w + x) * 3];
      // The waves stay inside a byte, red between 28 and 228 and green between 38 and 218, so the
      // casts never wrap. Blue is a checkerboard of 16-pixel squares: 40 at (0, 0), 200 at (16,
      // 0).
      p[0] = static_cast<u8>(128 + 100 * std::sin(x * 0.05 + y * 0.02));
      p[1] = static_cast<u8>(128 + 90 * std::cos(y * 0.07));
      p[2] = static_cast<u8>(((x / 16 + y / 16) & 1) ? 200 : 40);
    }
  return img;
}

class Feed : public console::ipu::InputPort {
 public:
  // pull copies whole 16-byte units, so the private copy is padded with zeros to a multiple of 16:
  // 33 bytes become 48. Without it the last memcpy could read past the end.
  explicit Feed(const std::vector<u8>& b) : b_(b) { b_.resize((b_.size() + 15) & ~std::size_t{15}); }
  void rewind() { at_ = 0; }
  console::ipu::Feed pull(u8* qw) override {
    if (at_ >= b_.size()) return console::ipu::Feed::ended;
    std::memcpy(qw, b_.data() + at_, 16);
    at_ += 16;
    return console::ipu::Feed::data;
  }

 private:
  std::vector<u8> b_;
  std::size_t at_ = 0;
};

// The buffer holds 1,146,880 bytes, which is 640 x 448 pixels at four bytes each, so the smaller
// picture fits too. Each callback writes from its start, and unit has to be set before the first
// callback.
struct Drain : console::ipu::OutputPort {
  console::ipu::Unit* unit = nullptr;
  std::vector<u8> out = std::vector<u8>(std::size_t{1120} * 1024);
  void outputReady() override { unit->takeOutput(out.data(), out.size()); }
};

void BM_IpuIdec512x416(benchmark::State& state) {
  datapack::IntraOptions o;
  o.vlcOne = true;
  Feed feed(datapack::encodeIntraPicture(picture(), o));
  console::ipu::Unit unit;
  Drain drain;
  drain.unit = &unit;
  unit.connect(&feed, &drain);
  for (auto _ : state) {
    unit.reset();
    // Once the feed is used up pull answers only ended, so without the rewind the next command
    // would find no data.
    feed.rewind();
    unit.writeCtrl(datapack::intraCtrl(o) | 1u << IPU_CTRL_PCT_O);
    unit.writeCmd(IPU_CMD_IDEC << 28 | 1u << 16);
    benchmark::DoNotOptimize(drain.out.data());
  }
  if (unit.stats().errors) state.SkipWithError("decode error");
}
BENCHMARK(BM_IpuIdec512x416)->Unit(benchmark::kMillisecond);

// The streamed movie's pictures: 640 x 448 (1,120 macroblocks), the sample movie's options.
constexpr int kMovieW = 640, kMovieH = 448;
// Both 640 x 448 benchmarks take their options here, so the IPU and ffmpeg decode the same
// picture, and the control word is made from the options it was encoded with.
datapack::IntraOptions movieOptions() {
  datapack::IntraOptions o;
  o.vlcOne = true;
  o.qscaleCode = 2;
  return o;
}

void BM_IpuIdec640x448(benchmark::State& state) {
  const datapack::IntraOptions o = movieOptions();
  Feed feed(datapack::encodeIntraPicture(picture(kMovieW, kMovieH), o));
  console::ipu::Unit unit;
  Drain drain;
  drain.unit = &unit;
  unit.connect(&feed, &drain);
  for (auto _ : state) {
    unit.reset();
    feed.rewind();
    unit.writeCtrl(datapack::intraCtrl(o) | 1u << IPU_CTRL_PCT_O);
    unit.writeCmd(IPU_CMD_IDEC << 28 | 1u << 16);
    benchmark::DoNotOptimize(drain.out.data());
  }
  if (unit.stats().errors) state.SkipWithError("decode error");
}
BENCHMARK(BM_IpuIdec640x448)->Unit(benchmark::kMillisecond);

// Seconds one ffmpeg run takes to decode `file` to nothing on one thread.
double ffmpegSeconds(const std::filesystem::path& file) {
  const std::string cmd = "ffmpeg -hide_banner -nostdin -loglevel error -threads 1 -i '" + file.string() +
                          "' -f null - > /dev/null 2>&1";
  const auto t0 = std::chrono::steady_clock::now();
  if (std::system(cmd.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_FfmpegDecode640x448(benchmark::State& state) {
  if (std::system("command -v ffmpeg > /dev/null 2>&1") != 0) {
    state.SkipWithError("no ffmpeg");
    return;
  }
  const datapack::IntraOptions o = movieOptions();
  const std::vector<u8> pic = datapack::encodeIntraPicture(picture(kMovieW, kMovieH), o);
  constexpr int kMany = 201;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("ipu_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (int n : {1, kMany}) {
    const std::vector<u8> es = datapack::elementaryStream(std::vector<std::vector<u8>>(std::size_t(n), pic),
                                                          kMovieW, kMovieH, o);
    std::ofstream(dir / (std::to_string(n) + ".m2v"), std::ios::binary)
        .write(reinterpret_cast<const char*>(es.data()), std::streamsize(es.size()));
  }
  for (auto _ : state) {
    const double one = ffmpegSeconds(dir / "1.m2v"), many = ffmpegSeconds(dir / (std::to_string(kMany) + ".m2v"));
    if (one < 0 || many < 0) {
      state.SkipWithError("ffmpeg failed");
      // Leaving by break, not return, still reaches the removal of the directory below.
      break;
    }
    // The longer stream has 200 more pictures: runs of 0.05 s and 0.45 s give 0.4 / 200, or 2 ms a
    // picture. Timing noise that makes the long run the shorter one counts as 0.
    state.SetIterationTime(std::max(0.0, many - one) / (kMany - 1));
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_FfmpegDecode640x448)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The size comes from kW and kH, not from img, so the image must be 512 x 416.
std::vector<u8> jpegOf(const datapack::RgbImage& img) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = kW;
  c.image_height = kH;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // Needs in_color_space set first. It also picks the 4:2:0 sampling, and it has to come before
  // jpeg_set_quality, whose tables it would overwrite.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<u8*>(&img.rgb[std::size_t(c.next_scanline) * kW * 3]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // libjpeg allocated this buffer, and out and size are final only after jpeg_finish_compress; the
  // bytes are copied before free releases it.
  std::vector<u8> v(out, out + size);
  free(out);
  return v;
}

void BM_LibjpegTurboDecode512x416(benchmark::State& state) {
  const std::vector<u8> jpg = jpegOf(picture());
  std::vector<u8> rgb(std::size_t(kW) * kH * 3);
  for (auto _ : state) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpg.data(), jpg.size());
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
      JSAMPROW row = &rgb[std::size_t(d.output_scanline) * kW * 3];
      jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_LibjpegTurboDecode512x416)->Unit(benchmark::kMillisecond);

}  // namespace
