// The unit's picture decoder against an independent decoder, Debian's ffmpeg (docs/ipu.md):
// pictures the encoder of tools/datapack writes as a standard elementary stream, and a stream
// ffmpeg itself encodes, split here into what the unit is fed. The samples before the colour
// conversion must agree within 1 and the RGB pixels within 2. Without ffmpeg the checks are
// skipped, except under CI (CI=true), where they fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "console/ipu/bits.h"
#include "console/ipu/ipu.h"
#include "tests/console/ipu/ipu_fixture.h"
#include "tests/temp_dir.h"
#include "tools/datapack/mpeg_intra.h"

namespace {

namespace fs = std::filesystem;
using console::ipu::Unit;
using ipuTest::VectorInput;

std::string findFfmpeg() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    const fs::path p = fs::path(dirs.substr(at, end - at)) / "ffmpeg";
    std::error_code ec;
    if (end > at && fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0) return p.string();
    at = end + 1;
  }
  return "";
}

#define REQUIRE_FFMPEG(var)                                                              \
  const std::string var = findFfmpeg();                                                  \
  if (var.empty()) {                                                                     \
    const char* ci = std::getenv("CI");                                                  \
    if (ci && std::string(ci) == "true") FAIL() << "ffmpeg is missing (scripts/deps.sh)"; \
    GTEST_SKIP() << "no ffmpeg on PATH";                                                 \
  }

std::vector<u8> readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}
void writeFile(const fs::path& p, const std::vector<u8>& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Runs ffmpeg with `args`; its messages go to a log shown on failure.
::testing::AssertionResult ffmpeg(const std::string& exe, const fs::path& dir, const std::string& args) {
  const fs::path log = dir / "ffmpeg.log";
  const std::string cmd = "'" + exe + "' -hide_banner -nostdin -loglevel error -y " + args + " > '" +
                          log.string() + "' 2>&1";
  if (std::system(cmd.c_str()) == 0) return ::testing::AssertionSuccess();
  const std::vector<u8> text = readFile(log);
  return ::testing::AssertionFailure() << cmd << "\n" << std::string(text.begin(), text.end());
}

// One decoded picture: 4:2:0 planes and RGB (3 bytes a pixel), rows top to bottom.
struct Picture {
  int w = 0, h = 0;
  std::vector<u8> y, cb, cr, rgb;
};

// The frames of a raw yuv420p file.
std::vector<Picture> readYuv(const fs::path& p, int w, int h) {
  const std::vector<u8> b = readFile(p);
  const std::size_t ys = std::size_t(w) * h, cs = ys / 4;
  std::vector<Picture> out;
  for (std::size_t at = 0; at + ys + 2 * cs <= b.size(); at += ys + 2 * cs) {
    Picture q{w, h, {}, {}, {}, {}};
    q.y.assign(b.begin() + at, b.begin() + at + ys);
    q.cb.assign(b.begin() + at + ys, b.begin() + at + ys + cs);
    q.cr.assign(b.begin() + at + ys + cs, b.begin() + at + ys + 2 * cs);
    out.push_back(std::move(q));
  }
  return out;
}

// The unit's own output: RGB by IDEC through the registers, as the game drives it, and the
// samples from the same decoder with its sample capture.
Picture decodeOurs(const std::vector<u8>& stream, u32 ctrl, bool dtd, int w, int h) {
  Picture q{w, h, {}, {}, {}, std::vector<u8>(std::size_t(w) * h * 3)};
  struct Sink : console::ipu::OutputPort {
    Unit* unit = nullptr;
    std::vector<u8> bytes;
    void outputReady() override {
      std::vector<u8> b(unit->outputBytes());
      unit->takeOutput(b.data(), b.size());
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
  } sink;
  VectorInput in(stream);
  Unit unit;
  sink.unit = &unit;
  unit.connect(&in, &sink);
  unit.writeCtrl(ctrl | 1u << IPU_CTRL_PCT_O);
  unit.writeCmd(IPU_CMD_IDEC << 28 | u32{dtd} << 24 | 1u << 16);
  EXPECT_FALSE(unit.ctrl() & IPU_CTRL_ECD);
  const int across = w / 16, down = h / 16;
  EXPECT_EQ(sink.bytes.size(), std::size_t(across) * down * 1024);
  sink.bytes.resize(std::size_t(across) * down * 1024);

  std::vector<u8> buffer(16, 0), samples, rgb32;
  std::size_t valid = 0;
  VectorInput again(stream);
  console::ipu::BitReader r(buffer, valid, 0, &again);
  console::ipu::IntraParams p;
  p.ctrl = ctrl;
  p.dtd = dtd;
  p.samples = &samples;
  console::ipu::decodeIntra(r, p, rgb32);
  EXPECT_EQ(rgb32, sink.bytes) << "the capture changes nothing";
  samples.resize(std::size_t(across) * down * 384);

  q.y.resize(std::size_t(w) * h);
  q.cb.resize(q.y.size() / 4);
  q.cr.resize(q.y.size() / 4);
  for (int my = 0; my < down; ++my)
    for (int mx = 0; mx < across; ++mx) {
      const std::size_t mb = std::size_t(my) * across + mx;
      const u8* s = samples.data() + mb * 384;
      for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
          const std::size_t at = std::size_t(my * 16 + i) * w + mx * 16 + j;
          q.y[at] = s[i * 16 + j];
          std::copy_n(sink.bytes.data() + mb * 1024 + (i * 16 + j) * 4, 3, q.rgb.data() + at * 3);
        }
      for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
          const std::size_t at = std::size_t(my * 8 + i) * (w / 2) + mx * 8 + j;
          q.cb[at] = s[256 + i * 8 + j];
          q.cr[at] = s[320 + i * 8 + j];
        }
    }
  return q;
}

// RGB of the reference's planes by the BT.601 studio-range equations in floating point, each
// chroma sample covering its 2 x 2 pixels.
std::vector<u8> rgbOf(const Picture& q) {
  std::vector<u8> out(std::size_t(q.w) * q.h * 3);
  for (int y = 0; y < q.h; ++y)
    for (int x = 0; x < q.w; ++x) {
      const double l = 1.164383 * (q.y[std::size_t(y) * q.w + x] - 16);
      const std::size_t c = std::size_t(y / 2) * (q.w / 2) + x / 2;
      const double u = q.cb[c] - 128.0, v = q.cr[c] - 128.0;
      const double px[3] = {l + 1.596027 * v, l - 0.391762 * u - 0.812968 * v, l + 2.017232 * u};
      for (int k = 0; k < 3; ++k)
        out[(std::size_t(y) * q.w + x) * 3 + k] = static_cast<u8>(std::clamp(std::lround(px[k]), 0L, 255L));
    }
  return out;
}

// The largest difference of two sample arrays, with where it is.
struct Diff {
  int most = 0;
  std::size_t at = 0;
};
Diff largest(const std::vector<u8>& a, const std::vector<u8>& b) {
  Diff d;
  EXPECT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (const int e = std::abs(a[i] - b[i]); e > d.most) d = {e, i};
  return d;
}

void expectAgree(const Picture& ours, const Picture& ref) {
  for (auto [name, a, b] : {std::tuple{"Y", &ours.y, &ref.y}, std::tuple{"Cb", &ours.cb, &ref.cb},
                            std::tuple{"Cr", &ours.cr, &ref.cr}}) {
    const Diff d = largest(*a, *b);
    EXPECT_LE(d.most, 1) << name << " sample " << d.at;
  }
  // RGB within 2 of the reference's samples converted; where a sample the pixel takes differs
  // by 1, the channel moves by that sample's weight in it as well (Y 1.16, Cb 0.39 and 2.02,
  // Cr 1.60 and 0.81).
  const std::vector<u8> rgb = rgbOf(ref);
  int worst = 0;
  std::size_t worstAt = 0;
  for (int y = 0; y < ref.h; ++y)
    for (int x = 0; x < ref.w; ++x) {
      const std::size_t p = std::size_t(y) * ref.w + x, c = std::size_t(y / 2) * (ref.w / 2) + x / 2;
      const double dy = std::abs(ours.y[p] - ref.y[p]), du = std::abs(ours.cb[c] - ref.cb[c]),
                   dv = std::abs(ours.cr[c] - ref.cr[c]);
      const double slack[3] = {1.165 * dy + 1.597 * dv, 1.165 * dy + 0.392 * du + 0.813 * dv, 1.165 * dy + 2.018 * du};
      for (int k = 0; k < 3; ++k) {
        const int e = std::abs(ours.rgb[p * 3 + k] - rgb[p * 3 + k]);
        const int over = e - 2 - static_cast<int>(std::ceil(slack[k]));
        if (over > worst) worst = over, worstAt = p * 3 + k;
      }
    }
  EXPECT_EQ(worst, 0) << "RGB byte " << worstAt << " (pixel " << worstAt / 3 << ") off by " << worst
                      << " more than its samples allow";
}

// A test card with what an encoder must code in many ways: gradients, hard edges, a fine
// chequer and noise.
datapack::RgbImage testImage(int w, int h, int frame) {
  datapack::RgbImage img = ipuTest::sourcePicture(w, h, frame);
  std::mt19937 rng(static_cast<unsigned>(77 + frame));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      u8* p = &img.rgb[(std::size_t(y) * w + x) * 3];
      if (x >= w / 2 && y >= h / 2) {  // noise
        for (int k = 0; k < 3; ++k) p[k] = static_cast<u8>(rng() & 0xFF);
      } else if (x < w / 4 && y >= h / 2) {  // one-pixel chequer, one-line stripes
        p[0] = p[1] = p[2] = ((x + y) & 1) ? 235 : 16;
        if (y % 4 < 2) p[2] = static_cast<u8>(y & 1 ? 255 : 0);
      }
    }
  return img;
}

constexpr int kW = 320, kH = 224;

TEST(IpuAgainstFfmpeg, ItDecodesOurElementaryStreamAsWeDo) {
  REQUIRE_FFMPEG(exe);
  struct Case {
    const char* name;
    datapack::IntraOptions o;
  };
  datapack::IntraOptions plain, tuned, field, coarse, fine;
  tuned.alternateScan = tuned.vlcOne = tuned.nonLinear = true;
  tuned.dcPrecision = 2;
  tuned.qscaleCode = 9;
  field.dctType = 1;
  field.vlcOne = true;
  coarse.qscaleCode = 31;
  coarse.nonLinear = true;
  coarse.dcPrecision = 3;
  fine.qscaleCode = 1;  // large levels: escape codes
  fine.dctType = 0;
  const Case cases[] = {{"zig-zag, table B-14, linear scale 3", plain},
                        {"alternate scan, table B-15, non-linear scale, 10-bit DC", tuned},
                        {"field DCT in every macroblock", field},
                        {"non-linear scale 31, 11-bit DC", coarse},
                        {"scale 1, dct_type bits of frame DCT", fine}};
  const fs::path dir = testtemp::path("ipu_ffmpeg_ours");
  fs::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<u8>> pictures;
    for (int f = 0; f < 2; ++f) pictures.push_back(datapack::encodeIntraPicture(testImage(kW, kH, f), c.o));
    writeFile(dir / "x.m2v", datapack::elementaryStream(pictures, kW, kH, c.o));
    ASSERT_TRUE(ffmpeg(exe, dir, "-i '" + (dir / "x.m2v").string() + "' -f rawvideo -pix_fmt yuv420p '" +
                                     (dir / "x.yuv").string() + "'"));
    const std::vector<Picture> ref = readYuv(dir / "x.yuv", kW, kH);
    ASSERT_EQ(ref.size(), pictures.size());
    for (std::size_t f = 0; f < pictures.size(); ++f) {
      SCOPED_TRACE("picture " + std::to_string(f));
      expectAgree(decodeOurs(pictures[f], datapack::intraCtrl(c.o), c.o.dctType >= 0, kW, kH), ref[f]);
    }
  }
}

// A test-only splitter of an elementary stream into what the unit is fed: per picture its
// slices, and the control word and DTD its coding extension asks for.
struct SplitPicture {
  u32 ctrl = 0;
  bool dtd = false;
  int structure = 0;
  std::vector<u8> slices;
};
struct Split {
  bool defaultMatrix = true;
  std::vector<SplitPicture> pictures;
};

Split split(const std::vector<u8>& s) {
  std::vector<std::size_t> codes;  // offsets of every 0x000001xx
  for (std::size_t i = 0; i + 3 < s.size(); ++i)
    if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) codes.push_back(i);
  Split out;
  for (std::size_t k = 0; k < codes.size(); ++k) {
    const std::size_t at = codes[k], end = k + 1 < codes.size() ? codes[k + 1] : s.size();
    const u8 code = s[at + 3];
    auto bit = [&](std::size_t n) {  // bit n after the start code
      const std::size_t byte = at + 4 + n / 8;
      return byte < end ? (s[byte] >> (7 - n % 8)) & 1 : 0;
    };
    if (code == 0xB3) {
      if (bit(62)) out.defaultMatrix = false;  // load_intra_quantiser_matrix
    } else if (code == 0x00) {
      out.pictures.emplace_back();
    } else if (code == 0xB5 && (s[at + 4] >> 4) == 8 && !out.pictures.empty()) {
      SplitPicture& p = out.pictures.back();
      p.ctrl = static_cast<u32>(bit(20) << 1 | bit(21)) << IPU_CTRL_IDP_O;
      p.structure = bit(22) << 1 | bit(23);
      p.dtd = bit(25) == 0;  // frame_pred_frame_dct 0: each macroblock has its dct_type
      if (bit(27)) p.ctrl |= IPU_CTRL_QST;
      if (bit(28)) p.ctrl |= IPU_CTRL_IVF;
      if (bit(29)) p.ctrl |= IPU_CTRL_AS;
    } else if (code >= 0x01 && code <= 0xAF && !out.pictures.empty()) {
      std::vector<u8>& b = out.pictures.back().slices;
      b.insert(b.end(), s.begin() + static_cast<std::ptrdiff_t>(at), s.begin() + static_cast<std::ptrdiff_t>(end));
    }
  }
  return out;
}

TEST(IpuAgainstFfmpeg, WeDecodeItsStreamAsItDoes) {
  REQUIRE_FFMPEG(exe);
  const fs::path dir = testtemp::path("ipu_ffmpeg_theirs");
  fs::create_directories(dir);
  std::vector<u8> raw;
  for (int f = 0; f < 3; ++f) {
    const datapack::RgbImage img = testImage(kW, kH, f);
    raw.insert(raw.end(), img.rgb.begin(), img.rgb.end());
  }
  writeFile(dir / "in.rgb", raw);
  struct Case {
    const char* name;
    std::string flags;
  };
  // The non-linear scale takes the quantiser codes to 28 at most in this encoder.
  const Case cases[] = {{"frame DCT", "-q:v 3"}, {"field or frame DCT by macroblock", "-q:v 6 -flags +ildct"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ffmpeg(exe, dir,
                       "-f rawvideo -pix_fmt rgb24 -s " + std::to_string(kW) + "x" + std::to_string(kH) +
                           " -r 25 -i '" + (dir / "in.rgb").string() +
                           "' -c:v mpeg2video -g 1 -bf 0 -intra_vlc 1 -non_linear_quant 1 -alternate_scan 1"
                           " -qmax 28 -pix_fmt yuv420p " + c.flags + " '" + (dir / "enc.m2v").string() + "'"));
    ASSERT_TRUE(ffmpeg(exe, dir, "-i '" + (dir / "enc.m2v").string() + "' -f rawvideo -pix_fmt yuv420p '" +
                                     (dir / "enc.yuv").string() + "'"));
    const Split s = split(readFile(dir / "enc.m2v"));
    const std::vector<Picture> ref = readYuv(dir / "enc.yuv", kW, kH);
    ASSERT_TRUE(s.defaultMatrix) << "the unit has only the default intra matrix";
    ASSERT_EQ(s.pictures.size(), 3u);
    ASSERT_EQ(ref.size(), 3u);
    for (std::size_t f = 0; f < s.pictures.size(); ++f) {
      SCOPED_TRACE("picture " + std::to_string(f));
      const SplitPicture& p = s.pictures[f];
      ASSERT_EQ(p.structure, 3) << "a frame picture";
      EXPECT_EQ(p.ctrl & (IPU_CTRL_AS | IPU_CTRL_IVF | IPU_CTRL_QST), IPU_CTRL_AS | IPU_CTRL_IVF | IPU_CTRL_QST)
          << "the options asked for reach the stream";
      expectAgree(decodeOurs(p.slices, p.ctrl, p.dtd, kW, kH), ref[f]);
    }
  }
}

}  // namespace
