// The opening movie: a test card that moves (a bar sweeping across colour stripes) with its
// frame number in large digits, and rising tone sweeps in the PCM packets; the effect file
// with the movie's fade-out "sfot" and the credits' fade-in "sfin".
#include <cmath>
#include <cstdio>

#include "tools/datapack/effect.h"
#include "tools/datapack/movie_stream.h"
#include "tools/datapack/mpeg_intra.h"
#include "tools/datapack/resource_image.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

// A letterboxed picture: 64 lines above it, 64 below on the 448-line display, and within the
// 480 lines of each of the player's two buffers.
constexpr int kW = 640, kH = 320;

// Seven-segment digits, each cell `s` pixels.
void digit(std::vector<std::uint8_t>& rgb, int x0, int y0, int d, int s) {
  static const std::uint8_t kSeg[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  // a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle
  const int rects[7][4] = {{1, 0, 4, 1}, {5, 1, 1, 4}, {5, 6, 1, 4}, {1, 10, 4, 1},
                           {0, 6, 1, 4}, {0, 1, 1, 4}, {1, 5, 4, 1}};
  for (int k = 0; k < 7; ++k) {
    if (!((kSeg[d] >> k) & 1)) continue;
    for (int y = rects[k][1] * s; y < (rects[k][1] + rects[k][3]) * s; ++y)
      for (int x = rects[k][0] * s; x < (rects[k][0] + rects[k][2]) * s; ++x) {
        const int px = x0 + x, py = y0 + y;
        if (px < 0 || py < 0 || px >= kW || py >= kH) continue;
        std::uint8_t* p = &rgb[(static_cast<std::size_t>(py) * kW + px) * 3];
        p[0] = p[1] = p[2] = 240;
      }
  }
}

std::vector<std::uint8_t> testCard(int frame) {
  static const std::uint8_t kStripes[7][3] = {{180, 180, 180}, {180, 180, 16}, {16, 180, 180}, {16, 180, 16},
                                              {180, 16, 180},  {180, 16, 16},  {16, 16, 180}};
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kW) * kH * 3);
  const int bar = (frame * 8) % (kW + 64) - 64;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kW + x) * 3];
      const std::uint8_t* c = kStripes[x * 7 / kW];
      const bool inBar = x >= bar && x < bar + 64 && y >= 96 && y < 288;
      for (int i = 0; i < 3; ++i) p[i] = inBar ? 235 : (y < 96 || y >= 288 ? 32 : c[i]);
    }
  const int n = frame % 1000;
  for (int i = 0; i < 3; ++i) digit(rgb, 232 + i * 64, 8, (n / (i == 0 ? 100 : i == 1 ? 10 : 1)) % 10, 7);
  return rgb;
}

// One packet of 6,400 stereo samples at 48 kHz: a sweep rising over each second, the right
// channel an octave above the left.
std::vector<std::uint8_t> tone(int packet) {
  std::vector<std::int16_t> l(6400), r(6400);
  for (int i = 0; i < 6400; ++i) {
    const double t = (packet * 6400 + i) / 48000.0, ft = t - std::floor(t);
    const double phase = 2 * M_PI * (220.0 * ft + 330.0 * ft * ft) + 2 * M_PI * 550.0 * std::floor(t);
    l[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(6000 * std::sin(phase));
    r[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(6000 * std::sin(2 * phase));
  }
  return datapack::pcmPacket(l, r);
}

}  // namespace

Bytes sampleOpeningMovie() {
  datapack::IntraOptions o;
  o.qscaleCode = 24;  // a low rate keeps the sample small
  o.vlcOne = true;
  std::vector<datapack::MovieStreamUnit> units;
  for (int f = 0; f < kOpeningMovieUnits; ++f) {
    datapack::MovieStreamUnit u;
    if (f % 4 == 0) {  // 6,400 samples every four pictures at 30 pictures a second
      datapack::MovieStreamChunk c;
      c.kind = datapack::MovieStreamChunk::pcm;
      c.data = tone(f / 4);
      u.chunks.push_back(c);
    }
    datapack::MovieStreamChunk pic;
    pic.data = datapack::encodeIntraPicture({kW, kH, testCard(f)}, o);
    pic.ctrl = datapack::intraCtrl(o) | 1u << 24;
    u.chunks.push_back(pic);
    units.push_back(std::move(u));
  }
  return datapack::movieStreamFile(kW, kH, units);
}

Bytes sampleOpeningEffects() {
  datapack::ResourceImage img;
  img.dir(datapack::resName("opfx"));
  img.chunk(datapack::fx::kTypeScheduler, datapack::resName("sfot"),
            datapack::writeScheduler(0, 0, 0, {{datapack::fx::kSchScreenFade, 0, 60, {0x80808080u, 0x80000000u}}}));
  img.chunk(datapack::fx::kTypeScheduler, datapack::resName("sfin"),
            datapack::writeScheduler(0, 0, 0, {{datapack::fx::kSchScreenFade, 0, 30, {0x80000000u, 0x80808080u}}}));
  img.end();
  return img.bytes();
}

}  // namespace mkdata

namespace mkdata {

void addOpeningFiles(GameFileSet& files) {
  files.put(kOpeningEffectFile, sampleOpeningEffects(), "the opening movie's fades");
  files.put(kOpeningSubtitleFile, sampleOpeningSubtitles(), "the opening movie's subtitles");
  for (int i = 0; i < 6; ++i)
    files.put(kMovieCreditsFirstFile + i, sampleCreditPage(i), "a page of the movie credits");
}

void addOpeningDisc(std::map<std::string, Bytes>& out) {
  Bytes movie = sampleOpeningMovie();
  out["cdrom0/OPN.SUM"] = datapack::movieSumFile(movie);
  out["cdrom0/OPN.DAT"] = std::move(movie);
}

}  // namespace mkdata
