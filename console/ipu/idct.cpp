// The separable inverse DCT: a pass over the rows that skips rows without coefficients (most
// of an intra block's energy sits in its first rows), then a pass over the columns that adds
// only the rows that had one (the sums keep their order, so the result is the same). The
// vector form does each row's eight sums side by side, so each sample sees the same
// single-precision operations as in the scalar form.
#include "console/ipu/idct.h"

#include <array>
#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace console::ipu {

namespace {

// K[k][x] = C(k) / 2 * cos((2x + 1) k pi / 16), C(0) = 1 / sqrt(2), else 1.
struct Basis {
  alignas(16) std::array<float, 64> k{};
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

#if defined(__SSE2__)

void idct8x8Pixels(const s32* coeff, u8* dst, int stride) {
  const float* K = kBasis.k.data();
  alignas(16) float rows[64];  // the rows with a coefficient, packed from the first
  int used[8], n = 0;
  const __m128i zero = _mm_setzero_si128();
  for (int v = 0; v < 8; ++v) {
    const s32* F = coeff + v * 8;
    const __m128i any = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(F)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(F + 4)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, zero)) == 0xFFFF) continue;
    __m128 r0 = _mm_setzero_ps(), r1 = _mm_setzero_ps();
    for (int u = 0; u < 8; ++u) {
      if (F[u] == 0) continue;
      const __m128 c = _mm_set1_ps(static_cast<float>(F[u]));
      r0 = _mm_add_ps(r0, _mm_mul_ps(c, _mm_load_ps(K + u * 8)));
      r1 = _mm_add_ps(r1, _mm_mul_ps(c, _mm_load_ps(K + u * 8 + 4)));
    }
    _mm_store_ps(rows + n * 8, r0);
    _mm_store_ps(rows + n * 8 + 4, r1);
    used[n++] = v;
  }
  const __m128 half = _mm_set1_ps(0.5f);
  for (int y = 0; y < 8; ++y) {
    __m128 a0 = _mm_setzero_ps(), a1 = _mm_setzero_ps();
    for (int i = 0; i < n; ++i) {
      const __m128 c = _mm_set1_ps(K[used[i] * 8 + y]);
      a0 = _mm_add_ps(a0, _mm_mul_ps(c, _mm_load_ps(rows + i * 8)));
      a1 = _mm_add_ps(a1, _mm_mul_ps(c, _mm_load_ps(rows + i * 8 + 4)));
    }
    // floor(a + 0.5) limited to 0..255: truncation is the floor from 0 up, and below 0 both
    // end at 0.
    const __m128i i0 = _mm_cvttps_epi32(_mm_add_ps(a0, half)), i1 = _mm_cvttps_epi32(_mm_add_ps(a1, half));
    const __m128i s16 = _mm_packs_epi32(i0, i1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + y * stride), _mm_packus_epi16(s16, s16));
  }
}

#else

void idct8x8Pixels(const s32* coeff, u8* dst, int stride) {
  s32 s[64];
  idct8x8(coeff, s);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const s32 v = s[y * 8 + x];
      dst[y * stride + x] = static_cast<u8>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

#endif

}  // namespace console::ipu
