// The installer's still-picture movie: four pictures that tell themselves apart at a glance (a
// colour wash each and 1 to 4 bars), encoded as intra pictures for the IPU.
#include <cmath>

#include "tools/datapack/mpeg_intra.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

std::vector<std::uint8_t> sampleInstallerMoviePicture(int n) {
  const int w = kInstallerMovieWidth, h = kInstallerMovieHeight;
  static const std::uint8_t kWash[4][3] = {{200, 60, 50}, {50, 160, 70}, {60, 80, 210}, {200, 180, 40}};
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      const double shade = 0.55 + 0.45 * y / (h - 1);
      // n + 1 light bars across the upper half.
      const int bar = (x - 8) / 28;
      const bool inBar = y >= 24 && y < 120 && x >= 8 && bar <= n && (x - 8) % 28 < 20;
      for (int c = 0; c < 3; ++c)
        p[c] = inBar ? 235 : static_cast<std::uint8_t>(std::lround(kWash[n & 3][c] * shade));
    }
  return rgb;
}

Bytes sampleInstallerMovie() {
  datapack::IntraOptions o;
  o.qscaleCode = 2;
  o.vlcOne = true;  // the player decodes with table B-15
  datapack::MovieChunk chunk;
  for (int n = 0; n < kInstallerMoviePictures; ++n)
    chunk.pictures.push_back(datapack::encodeIntraPicture(
        {kInstallerMovieWidth, kInstallerMovieHeight, sampleInstallerMoviePicture(n)}, o));
  return datapack::movieFile(datapack::intraCtrl(o), kInstallerMovieFramerate, kInstallerMovieWidth,
                             kInstallerMovieHeight, {chunk});
}

}  // namespace mkdata
