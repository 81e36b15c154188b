// The separable inverse DCT: a pass over the rows that skips rows without coefficients (most
// of an intra block's energy sits in its first rows), then a pass over the columns that adds
// only the rows that had one (the sums keep their order, so the result is the same).
#include "console/ipu/idct.h"

#include <array>
#include <cmath>
#include <numbers>

namespace console::ipu {

namespace {

// K[k][x] = C(k) / 2 * cos((2x + 1) k pi / 16), C(0) = 1 / sqrt(2), else 1.
struct Basis {
  std::array<float, 64> k{};
  Basis() {
    for (int f = 0; f < 8; ++f)
      for (int x = 0; x < 8; ++x) {
        const double c = f == 0 ? std::sqrt(0.5) : 1.0;
        k[f * 8 + x] = static_cast<float>(c / 2.0 * std::cos((2 * x + 1) * f * std::numbers::pi / 16.0));
      }
  }
};
const Basis kBasis;

}  // namespace

void idct8x8(const s32* coeff, s32* out) {
  const float* K = kBasis.k.data();
  float rows[64];
  int used[8], n = 0;  // the rows with a coefficient; the others add nothing to the columns
  for (int v = 0; v < 8; ++v) {
    const s32* F = coeff + v * 8;
    float* r = rows + v * 8;
    for (int x = 0; x < 8; ++x) r[x] = 0.0f;
    bool any = false;
    for (int u = 0; u < 8; ++u) {
      if (F[u] == 0) continue;
      any = true;
      const float c = static_cast<float>(F[u]);
      const float* b = K + u * 8;
      for (int x = 0; x < 8; ++x) r[x] += c * b[x];
    }
    if (any) used[n++] = v;
  }
  for (int y = 0; y < 8; ++y) {
    float acc[8] = {};
    for (int i = 0; i < n; ++i) {
      const int v = used[i];
      const float c = K[v * 8 + y];
      const float* r = rows + v * 8;
      for (int x = 0; x < 8; ++x) acc[x] += c * r[x];
    }
    for (int x = 0; x < 8; ++x) {
      const s32 s = static_cast<s32>(std::floor(acc[x] + 0.5f));
      out[y * 8 + x] = s < -256 ? -256 : s > 255 ? 255 : s;
    }
  }
}

}  // namespace console::ipu
