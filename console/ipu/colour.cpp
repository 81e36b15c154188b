// The colour conversion, by pixel and with SSE2: the vector form works the same integer sums
// in 32 bits (pairs of 16-bit products by pmaddwd) and limits them by saturating packs.
#include "console/ipu/colour.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace console::ipu {

namespace {
u8 clip8(int v) { return static_cast<u8>(v < 0 ? 0 : v > 255 ? 255 : v); }
}  // namespace

void convertMacroblockScalar(const u8* y, const u8* cb, const u8* cr, u8* o) {
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j, o += 4) {
      const int c = 298 * (y[i * 16 + j] - 16) + 128;
      const int u = cb[(i >> 1) * 8 + (j >> 1)] - 128, v = cr[(i >> 1) * 8 + (j >> 1)] - 128;
      o[0] = clip8((c + 409 * v) >> 8);
      o[1] = clip8((c - 100 * u - 208 * v) >> 8);
      o[2] = clip8((c + 516 * u) >> 8);
      o[3] = 0x80;
    }
}

#if defined(__SSE2__)

namespace {

// Four pixels' R, G, B in 32 bits: `yl` holds (Y - 16, 1) pairs, `uv` (u, v) pairs.
struct Rgb32 {
  __m128i r, g, b;
};
inline Rgb32 four(__m128i yl, __m128i uv) {
  const __m128i kY = _mm_set1_epi32(128 << 16 | 298);                              // 298, 128
  const __m128i kR = _mm_set1_epi32(409 << 16);                                     // 0, 409
  const __m128i kG = _mm_set1_epi32(static_cast<int>(0xFF30u << 16 | 0xFF9Cu));     // -100, -208
  const __m128i kB = _mm_set1_epi32(516);                                           // 516, 0
  const __m128i c = _mm_madd_epi16(yl, kY);
  return {_mm_srai_epi32(_mm_add_epi32(c, _mm_madd_epi16(uv, kR)), 8),
          _mm_srai_epi32(_mm_add_epi32(c, _mm_madd_epi16(uv, kG)), 8),
          _mm_srai_epi32(_mm_add_epi32(c, _mm_madd_epi16(uv, kB)), 8)};
}

// Eight pixels: `y16` Y - 16, `u16` and `v16` u and v, each as 16-bit lanes; 32 bytes out.
inline void eight(__m128i y16, __m128i u16, __m128i v16, u8* o) {
  const __m128i one = _mm_set1_epi16(1), alpha = _mm_set1_epi16(0x80);
  const Rgb32 lo = four(_mm_unpacklo_epi16(y16, one), _mm_unpacklo_epi16(u16, v16));
  const Rgb32 hi = four(_mm_unpackhi_epi16(y16, one), _mm_unpackhi_epi16(u16, v16));
  const __m128i rb = _mm_packus_epi16(_mm_packs_epi32(lo.r, hi.r), _mm_packs_epi32(lo.b, hi.b));
  const __m128i ga = _mm_packus_epi16(_mm_packs_epi32(lo.g, hi.g), alpha);
  const __m128i rg = _mm_unpacklo_epi8(rb, ga), ba = _mm_unpackhi_epi8(rb, ga);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi16(rg, ba));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), _mm_unpackhi_epi16(rg, ba));
}

}  // namespace

void convertMacroblock(const u8* y, const u8* cb, const u8* cr, u8* o) {
  const __m128i zero = _mm_setzero_si128(), k16 = _mm_set1_epi16(16), k128 = _mm_set1_epi16(128);
  for (int i = 0; i < 16; ++i, o += 64) {
    const __m128i yr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i * 16));
    const __m128i u = _mm_sub_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + (i >> 1) * 8)), zero), k128);
    const __m128i v = _mm_sub_epi16(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + (i >> 1) * 8)), zero), k128);
    // Each chroma sample twice across.
    eight(_mm_sub_epi16(_mm_unpacklo_epi8(yr, zero), k16), _mm_unpacklo_epi16(u, u), _mm_unpacklo_epi16(v, v), o);
    eight(_mm_sub_epi16(_mm_unpackhi_epi8(yr, zero), k16), _mm_unpackhi_epi16(u, u), _mm_unpackhi_epi16(v, v),
          o + 32);
  }
}

#else

void convertMacroblock(const u8* y, const u8* cb, const u8* cr, u8* out) { convertMacroblockScalar(y, cb, cr, out); }

#endif

}  // namespace console::ipu
