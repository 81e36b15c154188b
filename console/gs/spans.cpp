// The span pipeline: the rasterizer's path for sprites and triangles into 32- and 24-bit
// frames. The primitive walkers hand rows over in spans of up to kSpanMax lanes (several
// short rows share one); each stage runs over the whole span, chosen once per primitive
// from kernels specialised on their features (filter and wrap modes, texture function,
// blend form, depth format), and works on four pixels at a time with SSE2. The results are
// the per-pixel pipeline's (rasterizer.cpp) to the bit; the tests compare the two.
#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "console/gs/raster.h"

namespace console::gs::raster {
namespace {

constexpr s32 kCoordLimit = 1 << 30;

template <u32 M>
[[gnu::always_inline]] inline u32 wrap(int c, int size, int lo, int hi) {
  if constexpr (M == WM_REPEAT) {
    return static_cast<u32>(c & (size - 1));
  } else if constexpr (M == WM_CLAMP) {
    return static_cast<u32>(c < 0 ? 0 : (c >= size ? size - 1 : c));
  } else if constexpr (M == WM_REGION_CLAMP) {
    return static_cast<u32>(c < lo ? lo : (c > hi ? hi : c));
  } else {
    return static_cast<u32>((c & lo) | hi);
  }
}

inline __m128i loadFour(const u32* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
inline void storeFour(u32* p, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }
inline int laneBits(__m128i m) { return _mm_movemask_ps(_mm_castsi128_ps(m)); }
// Lanes of a where m is set, else of b.
inline __m128i selectLanes(__m128i m, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
}

// wrap() on four lanes.
template <u32 M>
[[gnu::always_inline]] inline __m128i wrapFour(__m128i c, int size, int lo, int hi) {
  if constexpr (M == WM_REPEAT) {
    return _mm_and_si128(c, _mm_set1_epi32(size - 1));
  } else if constexpr (M == WM_CLAMP) {
    const __m128i last = _mm_set1_epi32(size - 1);
    const __m128i t = _mm_andnot_si128(_mm_cmplt_epi32(c, _mm_setzero_si128()), c);
    return selectLanes(_mm_cmpgt_epi32(t, last), last, t);
  } else if constexpr (M == WM_REGION_CLAMP) {
    const __m128i l = _mm_set1_epi32(lo), h = _mm_set1_epi32(hi);
    return selectLanes(_mm_cmplt_epi32(c, l), l, selectLanes(_mm_cmpgt_epi32(c, h), h, c));
  } else {
    return _mm_or_si128(_mm_and_si128(c, _mm_set1_epi32(lo)), _mm_set1_epi32(hi));
  }
}

// Texels c0 and c1 of a row as two 32-bit lanes: one load when they are neighbours.
[[gnu::always_inline]] inline __m128i texelPair(const u32* row, u32 c0, u32 c1) {
  if (c1 == c0 + 1) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + c0));
  return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(row[c0])), _mm_cvtsi32_si128(static_cast<int>(row[c1])));
}

// Weights a and b as 16-bit lanes: a over the first four, b over the last four.
[[gnu::always_inline]] inline __m128i spread(u32 a, u32 b) {
  const __m128i w = _mm_cvtsi32_si128(static_cast<int>(a | b << 16));
  const __m128i twice = _mm_unpacklo_epi16(w, w);
  return _mm_unpacklo_epi32(twice, twice);
}

inline s32 clipCoord(s64 c) { return static_cast<s32>(std::clamp<s64>(c >> 16, -kCoordLimit, kCoordLimit)); }

// ---------------------------------------------------------------------------------------
// Texels

// Where the texels of pixels 0..n-1 of a bilinear sprite row lie, U from u stepping by du,
// and their weights across.
template <u32 kWms>
void planAcross(const Setup& s, s64 u, s64 du, int n, KeptAcross& k) {
  const int tw = s.tw, lo = static_cast<int>(s.clamp.minu), hi = static_cast<int>(s.clamp.maxu);
  k.u = u, k.du = du, k.n = n, k.rows[0] = k.rows[1] = nullptr;
  auto one = [&](int i) {
    const s32 ua = clipCoord(u) - 0x8000;
    u += du;
    k.left[i] = wrap<kWms>(ua >> 16, tw, lo, hi), k.right[i] = wrap<kWms>((ua >> 16) + 1, tw, lo, hi);
    const u16 fu = static_cast<u16>((static_cast<u32>(ua) >> 8) & 0xFF);
    for (int c = 0; c < 4; ++c) k.weight[4 * i + c] = fu;
  };
  // Texels first..last - 1 wrap to themselves: a pixel whose left texel lies there needs
  // no clipping or wrapping, and its two texels are neighbours.
  s64 first = 0, last = tw - 1;
  if constexpr (kWms == WM_REGION_CLAMP) first = lo, last = hi;
  if constexpr (kWms == WM_REGION_REPEAT) first = 1, last = 0;
  auto plain = [&](s64 texel) { return texel >= first && texel < last; };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    // Left texels (16.16 after the half-texel offset) of the first and last pixels; the
    // pixels' texels move one way, so those two decide for all four.
    const s64 p0 = (u >> 16) - 0x8000, p3 = ((u + 3 * du) >> 16) - 0x8000;
    const bool whole = plain(p0 >> 16) && plain(p3 >> 16);
    for (int j = 0; j < 4; ++j) one(i + j);
    k.neighbours[i / 4] = whole;
    k.inRow[i / 4] = whole && k.left[i + 1] == k.left[i] + 1 && k.left[i + 2] == k.left[i] + 2 &&
                     k.left[i + 3] == k.left[i] + 3;
  }
  for (; i < n; ++i) one(i);
  // The lanes of the last group past n read texel 0.
  for (int j = n; j < ((n + 3) & ~3); ++j) {
    k.left[j] = k.right[j] = 0;
    for (int c = 0; c < 4; ++c) k.weight[4 * j + c] = 0;
  }
  if (n & 3) k.neighbours[n / 4] = k.inRow[n / 4] = false;
}

// One texture row blended across as planned: per pixel and channel,
// (c0 (256 - fu) + c1 fu) >> 8, four 16-bit lanes a pixel, for whole groups of four.
void acrossRow(const KeptAcross& k, const u32* row, u16* lanes) {
  const __m128i zero = _mm_setzero_si128();
  auto texel = [&](u32 i) { return _mm_cvtsi32_si128(static_cast<int>(row[i])); };
  // c0 (256 - fu) + c1 fu = (c0 << 8) + (c1 - c0) fu lies in 0..65280, so 16-bit lanes
  // give it exactly, whatever the wrapped intermediate products.
  auto blend = [&](__m128i left, __m128i right, int j) {
    const __m128i w = _mm_load_si128(reinterpret_cast<const __m128i*>(k.weight + 4 * j));
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 4 * j),
                    _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(left, 8), _mm_mullo_epi16(_mm_sub_epi16(right, left), w)), 8));
  };
  for (int i = 0; i < k.n; i += 4) {
    if (k.inRow[i / 4]) {
      // Left texels L..L + 3, right ones L + 1..L + 4: two loads for the four pixels.
      const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k.left[i]));
      const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k.left[i] + 1));
      blend(_mm_unpacklo_epi8(l, zero), _mm_unpacklo_epi8(r, zero), i);
      blend(_mm_unpackhi_epi8(l, zero), _mm_unpackhi_epi8(r, zero), i + 2);
      continue;
    }
    const bool neighbours = k.neighbours[i / 4];
    for (int j = i; j < i + 4; j += 2) {
      // Pixels j and j + 1 as [left j, left j + 1, right j, right j + 1].
      const __m128i pairs =
          neighbours ? _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + k.left[j])),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + k.left[j + 1])))
                     : _mm_unpacklo_epi64(_mm_unpacklo_epi32(texel(k.left[j]), texel(k.left[j + 1])),
                                          _mm_unpacklo_epi32(texel(k.right[j]), texel(k.right[j + 1])));
      blend(_mm_unpacklo_epi8(pairs, zero), _mm_unpackhi_epi8(pairs, zero), j);
    }
  }
}

template <bool kBilinear, u32 kWms>
void spriteRow(const Setup& s, const u32* row0, const u32* row1, u32 fv, s64 u, s64 du, int n,
               u32* out, KeptAcross* kept) {
  if constexpr (!kBilinear) {
    const int tw = s.tw, lo = static_cast<int>(s.clamp.minu), hi = static_cast<int>(s.clamp.maxu);
    if constexpr (kWms != WM_REGION_REPEAT) {
      // U stepping by at most a texel moves each pixel's texel on by 0 or 1; n - 1 texels
      // from the first pixel to the last is then a step of one at every pixel, and texels
      // that wrap to themselves at both ends do so between them (the wrap is monotonic):
      // the pixels are a run of the row.
      if (n > 1 && du >= 0 && du <= (s64{1} << 32)) {
        const int t0 = clipCoord(u) >> 16, t1 = clipCoord(u + du * (n - 1)) >> 16;
        if (t1 - t0 == n - 1 && static_cast<int>(wrap<kWms>(t0, tw, lo, hi)) == t0 &&
            static_cast<int>(wrap<kWms>(t1, tw, lo, hi)) == t1) {
          std::memcpy(out, row0 + t0, static_cast<std::size_t>(n) * 4);
          return;
        }
      }
    }
    for (int i = 0; i < n; ++i, u += du) out[i] = row0[wrap<kWms>(clipCoord(u) >> 16, tw, lo, hi)];
  } else {
    KeptAcross own;  // for a piece of a row with no place kept
    KeptAcross& k = kept ? *kept : own;
    if (k.n != n || k.u != u || k.du != du) planAcross<kWms>(s, u, du, n, k);
    // Each texture row from the lanes that hold it, or blended across into the lanes the
    // other row does not need.
    auto held = [&](const u32* row) { return k.rows[0] == row ? 0 : k.rows[1] == row ? 1 : -1; };
    int i0 = held(row0), i1 = held(row1);
    if (i0 < 0) {
      i0 = i1 == 0 ? 1 : 0;
      acrossRow(k, row0, k.lanes[i0]);
      k.rows[i0] = row0;
    }
    if (i1 < 0) {
      i1 = i0 ^ 1;
      acrossRow(k, row1, k.lanes[i1]);
      k.rows[i1] = row1;
    }
    const u16* const upper = k.lanes[i0];
    const u16* const lower = k.lanes[i1];
    // Down: (t (256 - fv) + d fv) >> 8 = ((t << 8) + (d - t) fv) >> 8, exact as across.
    const __m128i wv = _mm_set1_epi16(static_cast<short>(fv));
    auto down = [&](int i) {
      const __m128i t = _mm_load_si128(reinterpret_cast<const __m128i*>(upper + 4 * i));
      const __m128i d = _mm_load_si128(reinterpret_cast<const __m128i*>(lower + 4 * i));
      return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(t, 8), _mm_mullo_epi16(_mm_sub_epi16(d, t), wv)), 8);
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(down(i), down(i + 2)));
    for (; i < n; i += 2) {
      const __m128i v = down(i);
      out[i] = static_cast<u32>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
      if (i + 1 < n) out[i + 1] = static_cast<u32>(_mm_cvtsi128_si32(_mm_srli_si128(_mm_packus_epi16(v, v), 4)));
    }
  }
}

template <bool kBilinear, u32 kWms, u32 kWmt>
void sampleCoords(const Setup& s, Span& sp) {
  const u32* cache = s.cache;
  const u32 shift = s.twShift;
  const int tw = s.tw, th = s.th;
  const int lu = static_cast<int>(s.clamp.minu), hu = static_cast<int>(s.clamp.maxu);
  const int lv = static_cast<int>(s.clamp.minv), hv = static_cast<int>(s.clamp.maxv);
  const int n = sp.n;  // with the lanes between rows: their coordinates wrap like any
  if constexpr (!kBilinear) {
    const __m128i widthShift = _mm_cvtsi32_si128(static_cast<int>(shift));
    for (int i = 0; i < n; i += 4) {
      const __m128i u = _mm_srai_epi32(loadFour(reinterpret_cast<const u32*>(sp.u + i)), 16);
      const __m128i v = _mm_srai_epi32(loadFour(reinterpret_cast<const u32*>(sp.v + i)), 16);
      alignas(16) u32 at[4];
      storeFour(at, _mm_add_epi32(_mm_sll_epi32(wrapFour<kWmt>(v, th, lv, hv), widthShift), wrapFour<kWms>(u, tw, lu, hu)));
      for (int k = 0; k < 4; ++k) sp.texel[i + k] = cache[at[k]];
    }
  } else {
    // Four pixels at a time: texel indices, weights and wrapping on lanes; then pixels in
    // pairs, each pair's left and right texels of a row in one register (one load each
    // when the two are neighbours), blended across and down as (a << 8) + (b - a) w: the
    // value a (256 - w) + b w lies in 0..65280, so 16-bit lanes give it exactly, whatever
    // the wrapped intermediate products.
    const __m128i half = _mm_set1_epi32(0x8000), one = _mm_set1_epi32(1), low = _mm_set1_epi32(0xFF);
    const __m128i widthShift = _mm_cvtsi32_si128(static_cast<int>(shift));
    const __m128i zero = _mm_setzero_si128();
    auto lerp = [](__m128i a, __m128i b, __m128i w) {
      return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), w)), 8);
    };
    auto texel = [&](u32 at) { return _mm_cvtsi32_si128(static_cast<int>(cache[at])); };
    for (int i = 0; i < n; i += 4) {
      const __m128i u = _mm_sub_epi32(loadFour(reinterpret_cast<const u32*>(sp.u + i)), half);
      const __m128i v = _mm_sub_epi32(loadFour(reinterpret_cast<const u32*>(sp.v + i)), half);
      const __m128i iu = _mm_srai_epi32(u, 16), iv = _mm_srai_epi32(v, 16);
      const __m128i u0 = wrapFour<kWms>(iu, tw, lu, hu), u1 = wrapFour<kWms>(_mm_add_epi32(iu, one), tw, lu, hu);
      const __m128i r0 = _mm_sll_epi32(wrapFour<kWmt>(iv, th, lv, hv), widthShift);
      const __m128i r1 = _mm_sll_epi32(wrapFour<kWmt>(_mm_add_epi32(iv, one), th, lv, hv), widthShift);
      alignas(16) u32 c00[4], c10[4], c01[4], c11[4];
      storeFour(c00, _mm_add_epi32(r0, u0));
      storeFour(c01, _mm_add_epi32(r1, u0));
      const bool neighbours = laneBits(_mm_cmpeq_epi32(u1, _mm_add_epi32(u0, one))) == 0xF;
      if (!neighbours) {
        storeFour(c10, _mm_add_epi32(r0, u1));
        storeFour(c11, _mm_add_epi32(r1, u1));
      }
      // fu and fv of each pixel over its four 16-bit lanes: pixels 0 and 1, then 2 and 3.
      const __m128i fu = _mm_and_si128(_mm_srli_epi32(u, 8), low), fv = _mm_and_si128(_mm_srli_epi32(v, 8), low);
      const __m128i fu2 = _mm_unpacklo_epi16(_mm_packs_epi32(fu, fu), _mm_packs_epi32(fu, fu));
      const __m128i fv2 = _mm_unpacklo_epi16(_mm_packs_epi32(fv, fv), _mm_packs_epi32(fv, fv));
      // Pixels k and k + 1 of a texture row blended across: their left texels in lanes 0
      // and 1, their right ones in 2 and 3.
      auto across = [&](const u32* left, const u32* right, int k, __m128i w) {
        const __m128i both =
            neighbours ? _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cache + left[k])),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cache + left[k + 1])))
                       : _mm_unpacklo_epi64(_mm_unpacklo_epi32(texel(left[k]), texel(left[k + 1])),
                                            _mm_unpacklo_epi32(texel(right[k]), texel(right[k + 1])));
        return lerp(_mm_unpacklo_epi8(both, zero), _mm_unpackhi_epi8(both, zero), w);
      };
      auto two = [&](int k, __m128i wu, __m128i wv) {
        return lerp(across(c00, c10, k, wu), across(c01, c11, k, wu), wv);
      };
      const __m128i a = two(0, _mm_unpacklo_epi32(fu2, fu2), _mm_unpacklo_epi32(fv2, fv2));
      const __m128i b = two(2, _mm_unpackhi_epi32(fu2, fu2), _mm_unpackhi_epi32(fv2, fv2));
      storeFour(sp.texel + i, _mm_packus_epi16(a, b));
    }
  }
}

// ---------------------------------------------------------------------------------------
// Texture function: colour products (Ct Cf) >> 7, saturated, four pixels at a time.

// Two pixels' results as 16-bit lanes: sums below 32768 that the pack after saturates to
// 255, so they need no clamp of their own.
template <u32 kTfx, bool kTcc>
[[gnu::always_inline]] inline __m128i textureTwo(__m128i c, __m128i t) {
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  __m128i rgb, a;
  if constexpr (kTfx == TFX_DECAL) {
    rgb = t;
    a = kTcc ? t : c;
  } else {
    const __m128i p = _mm_srli_epi16(_mm_mullo_epi16(t, c), 7);
    if constexpr (kTfx == TFX_MODULATE) {
      if constexpr (kTcc) return p;
      rgb = p;
      a = c;
    } else {
      const __m128i ca = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
      rgb = _mm_add_epi16(p, ca);
      if constexpr (kTfx == TFX_HIGHLIGHT) a = kTcc ? _mm_add_epi16(t, ca) : c;
      else a = kTcc ? t : c;
    }
  }
  return _mm_or_si128(_mm_andnot_si128(alphaLanes, rgb), _mm_and_si128(alphaLanes, a));
}

template <u32 kTfx, bool kTcc>
void textureFunction(Span& sp) {
  const __m128i zero = _mm_setzero_si128();
  auto four = [&](u32* colour, const u32* texel) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour));
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texel));
    const __m128i lo = textureTwo<kTfx, kTcc>(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(t, zero));
    const __m128i hi = textureTwo<kTfx, kTcc>(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(t, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(colour), _mm_packus_epi16(lo, hi));
  };
  // runSpan fills both arrays' lanes outside the span.
  for (int i = 0; i < sp.n; i += 4) four(sp.colour + i, sp.texel + i);
}

// Fog, four pixels at a time: per colour channel (f C + (255 - f) FOGCOL) >> 8, the two
// products summed exactly by one multiply-add of each channel and the fog colour's with
// f and 255 - f; alpha is kept.
void applyFog(const Setup& s, Span& sp) {
  const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i fogColour = _mm_setr_epi16(static_cast<short>(s.fogR), static_cast<short>(s.fogG),
                                           static_cast<short>(s.fogB), 0, static_cast<short>(s.fogR),
                                           static_cast<short>(s.fogG), static_cast<short>(s.fogB), 0);
  // f and 255 - f of each pixel as the 16-bit halves of a 32-bit lane.
  auto weights = [](__m128i f) { return _mm_or_si128(f, _mm_slli_epi32(_mm_sub_epi32(_mm_set1_epi32(255), f), 16)); };
  // Pixels whose channels are 16-bit lanes c (two pixels), with the weight lanes w0 and w1.
  auto two = [&](__m128i c, __m128i w0, __m128i w1) {
    const __m128i p0 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(c, fogColour), w0), 8);
    const __m128i p1 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(c, fogColour), w1), 8);
    return _mm_packs_epi32(p0, p1);
  };
  const bool one = sp.fogInc == 0;
  const __m128i constant = weights(_mm_set1_epi32(sp.fog[0]));
  for (int i = 0; i < sp.n; i += 4) {
    __m128i w0 = constant, w1 = constant, w2 = constant, w3 = constant;
    if (!one) {
      int f4;
      std::memcpy(&f4, sp.fog + i, 4);
      const __m128i w = weights(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(f4), zero), zero));
      w0 = _mm_shuffle_epi32(w, 0x00), w1 = _mm_shuffle_epi32(w, 0x55);
      w2 = _mm_shuffle_epi32(w, 0xAA), w3 = _mm_shuffle_epi32(w, 0xFF);
    }
    const __m128i c = loadFour(sp.colour + i);
    const __m128i lo = two(_mm_unpacklo_epi8(c, zero), w0, w1), hi = two(_mm_unpackhi_epi8(c, zero), w2, w3);
    storeFour(sp.colour + i, _mm_or_si128(_mm_andnot_si128(top, _mm_packus_epi16(lo, hi)), _mm_and_si128(c, top)));
  }
}

// ---------------------------------------------------------------------------------------
// Tests, blending and writes, on aligned groups of four pixels

// Unsigned 32-bit lanes compare as signed ones with their top bits flipped.
inline __m128i flipSign(__m128i v) { return _mm_xor_si128(v, _mm_set1_epi32(INT32_MIN)); }
inline __m128i unsignedGreater(__m128i a, __m128i b) { return _mm_cmpgt_epi32(flipSign(a), flipSign(b)); }

inline __m128i alphaPasses(u32 atst, __m128i a, __m128i ref) {
  const __m128i ones = _mm_set1_epi32(-1);
  switch (atst) {
    case ATST_NEVER: return _mm_setzero_si128();
    case ATST_ALWAYS: return ones;
    case ATST_LESS: return _mm_cmplt_epi32(a, ref);
    case ATST_LEQUAL: return _mm_xor_si128(_mm_cmpgt_epi32(a, ref), ones);
    case ATST_EQUAL: return _mm_cmpeq_epi32(a, ref);
    case ATST_GEQUAL: return _mm_xor_si128(_mm_cmplt_epi32(a, ref), ones);
    case ATST_GREATER: return _mm_cmpgt_epi32(a, ref);
    default: return _mm_xor_si128(_mm_cmpeq_epi32(a, ref), ones);
  }
}

// How a primitive blends: not at all, or ((A - B) C >> 7) + D in one of the forms with a
// kernel of their own ((Cs - Cd) As + Cd, Cs As + Cd, (Cs - Cd) FIX + Cd, Cs FIX + Cd), or
// any other. Constant is Cs As + Cd or Cs FIX + Cd of a colour that is the same at every
// pixel (untextured, flat, no fog, no PABE): Cd plus one constant per channel.
enum class Blend : u8 { Off, Alpha, Add, Fix, AddFix, Any, Constant };

// (((A - B) C) >> 7) + D on the colour channels of four pixels, with PABE and COLCLAMP; the
// alpha bytes come out as garbage.
struct Blender {
  __m128i aCs, aCd, bCs, bCd, dCs, dCd, cAs, cAd, cFix, fix32;
  bool pabe, colclamp, fb24;
  explicit Blender(const Setup& s) {
    const BlendSelect& m = s.select;
    auto set = [](int v) { return _mm_set1_epi16(static_cast<short>(v)); };
    aCs = set(m.aCs), aCd = set(m.aCd), bCs = set(m.bCs), bCd = set(m.bCd), dCs = set(m.dCs), dCd = set(m.dCd);
    cAs = set(m.cAs), cAd = set(m.cAd), cFix = set(m.cFix), fix32 = set(m.cFix << 5);
    pabe = s.pabe, colclamp = s.colclamp, fb24 = s.fbBits == 24;
  }
  // PABE and COLCLAMP on a blended result v of source cs (as: the source alpha on every lane).
  [[gnu::always_inline]] __m128i finish(__m128i v, __m128i cs, __m128i as) const {
    if (pabe) {
      const __m128i off = _mm_cmpeq_epi16(_mm_and_si128(as, _mm_set1_epi16(0x80)), _mm_setzero_si128());
      v = _mm_or_si128(_mm_andnot_si128(off, v), _mm_and_si128(off, cs));
    }
    if (!colclamp) v = _mm_and_si128(v, _mm_set1_epi16(0xFF));
    return v;
  }
  // Two pixels as 16-bit lanes.
  template <Blend kBlend>
  [[gnu::always_inline]] __m128i two(__m128i cs, __m128i cd) const {
    const __m128i as = _mm_shufflehi_epi16(_mm_shufflelo_epi16(cs, 0xFF), 0xFF);
    // (A - B) lies in -255..255 and C in 0..255: with (A - B) 16 and C 32 times larger
    // both still fit 16 bits, and the high half of their product is ((A - B) C) >> 7.
    if constexpr (kBlend == Blend::Alpha) {
      return finish(_mm_add_epi16(_mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(cs, cd), 4), _mm_slli_epi16(as, 5)), cd), cs, as);
    } else if constexpr (kBlend == Blend::Add) {
      return finish(_mm_add_epi16(_mm_mulhi_epi16(_mm_slli_epi16(cs, 4), _mm_slli_epi16(as, 5)), cd), cs, as);
    } else if constexpr (kBlend == Blend::Fix) {
      return finish(_mm_add_epi16(_mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(cs, cd), 4), fix32), cd), cs, as);
    } else if constexpr (kBlend == Blend::AddFix) {
      return finish(_mm_add_epi16(_mm_mulhi_epi16(_mm_slli_epi16(cs, 4), fix32), cd), cs, as);
    } else {
      const __m128i ad = fb24 ? _mm_set1_epi16(0x80) : _mm_shufflehi_epi16(_mm_shufflelo_epi16(cd, 0xFF), 0xFF);
      const __m128i k = _mm_or_si128(_mm_or_si128(_mm_and_si128(as, cAs), _mm_and_si128(ad, cAd)), cFix);
      auto pick = [&](__m128i fromCs, __m128i fromCd) {
        return _mm_or_si128(_mm_and_si128(cs, fromCs), _mm_and_si128(cd, fromCd));
      };
      const __m128i diff = _mm_slli_epi16(_mm_sub_epi16(pick(aCs, aCd), pick(bCs, bCd)), 4);
      return finish(_mm_add_epi16(_mm_mulhi_epi16(diff, _mm_slli_epi16(k, 5)), pick(dCs, dCd)), cs, as);
    }
  }
  template <Blend kBlend>
  [[gnu::always_inline]] __m128i four(__m128i source, __m128i destination) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i sl = _mm_unpacklo_epi8(source, zero), dl = _mm_unpacklo_epi8(destination, zero);
    const __m128i sh = _mm_unpackhi_epi8(source, zero), dh = _mm_unpackhi_epi8(destination, zero);
    return _mm_packus_epi16(two<kBlend>(sl, dl), two<kBlend>(sh, dh));  // saturates to 0..255
  }
};

// Unit address of pixel x of a row of a frame or depth buffer (every such layout is 64
// pixels a page across); kUnitShift is 5 for 32-bit units, 4 for 16-bit ones.
template <u32 kUnitShift>
[[gnu::always_inline]] inline u32 unitAt(const RowAddress& r, u32 x) {
  constexpr u32 kPageUnitsShift = 16 - kUnitShift;
  constexpr u32 kMask = static_cast<u32>((LocalMemory::kBytes * 8) >> kUnitShift) - 1;
  return (r.base + ((x >> 6) << kPageUnitsShift) + r.offsets[x & 63]) & kMask;
}
// The base and offsets of row y of a frame or depth buffer (LocalMemory::rowAddress with
// the layout's constants: 64 pixels a page across, 32 rows of 32-bit units or 64 of 16-bit
// ones a page down), for unitAt.
template <u32 kUnitShift>
[[gnu::always_inline]] inline RowAddress lineOf(const PageLayout& layout, u32 bp, u32 bw, u32 y) {
  constexpr u32 kBlockShift = 11 - kUnitShift, kHeightShift = kUnitShift == 5 ? 5 : 6;
  RowAddress r;
  r.base = (bp << kBlockShift) + (((y >> kHeightShift) * bw) << (kBlockShift + 5));
  r.offsets = layout.offsets + ((y & ((1u << kHeightShift) - 1)) << 6);
  return r;
}
inline u32 load16(const u8* bytes, u32 i) {
  u16 v;
  std::memcpy(&v, bytes + std::size_t{i} * 2, 2);
  return v;
}
inline void store16(u8* bytes, u32 i, u16 v) { std::memcpy(bytes + std::size_t{i} * 2, &v, 2); }

// The four 32-bit pixels of an aligned group of a PSMCT32/PSMZ32 row, from the unit of its
// first: in a block's column the group is two pairs of words four words apart, all inside
// the block.
inline __m128i loadGroup(const u8* bytes, u32 unit) {
  const u8* p = bytes + std::size_t{unit} * 4;
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16)));
}
inline void storeGroup(u8* bytes, u32 unit, __m128i v) {
  u8* p = bytes + std::size_t{unit} * 4;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm_unpackhi_epi64(v, v));
}

// The tests, blending and writes of a span's rows, four pixels at a time. Lanes of a
// row's groups outside its pixels are read and written back unchanged.
// kZBits 0: the depth buffer is neither read nor written; kAte: the alpha test is on;
// kDate: the destination-alpha test is on. keepRgb keeps the colour bytes as well as what
// FBMSK keeps (a blend that gives the destination back).
template <Blend kBlend, u32 kZBits, bool kAte, bool kDate>
void outputRows(const Setup& s, Span& sp, bool keepRgb);

// The output kernel: outputRows in the simplest form that gives the same bytes.
template <Blend kBlend, u32 kZBits, bool kAte, bool kDate>
void output(const Setup& s, Span& sp) {
  // A depth test that never passes draws nothing.
  if (kZBits != 0 && s.zRead && s.ztst == ZTST_NEVER) return;
  // An untextured sprite has one alpha at every pixel (fog keeps it).
  if (sp.zInc == 0 && !s.tex && sp.rowCount > 0) {
    const u32 alpha = sp.colour[sp.rows[0].first] >> 24;
    if constexpr (kAte) {
      // The alpha test passes everywhere and changes nothing, or fails everywhere: then
      // KEEP writes nothing, and FB_ONLY the frame as without the test, no depth.
      if (laneBits(alphaPasses(s.atst, _mm_set1_epi32(static_cast<int>(alpha)), s.spans.aref)) == 0xF)
        return output<kBlend, kZBits, false, kDate>(s, sp);
      if (s.afail == AFAIL_KEEP) return;
      if (s.afail == AFAIL_FB_ONLY && !s.zRead) return output<kBlend, 0, false, kDate>(s, sp);
    } else if constexpr (kBlend == Blend::Alpha) {
      // Blended by a source alpha of 0, Cs - Cd weighs nothing: Cd comes back as it was.
      // (With PABE a source alpha below 0x80 is not blended at all.)
      if (alpha < 0x80 && s.pabe) return outputRows<Blend::Off, kZBits, false, kDate>(s, sp, false);
      if (alpha == 0) return outputRows<Blend::Off, kZBits, false, kDate>(s, sp, true);
    }
  }
  outputRows<kBlend, kZBits, kAte, kDate>(s, sp, false);
}

template <Blend kBlend, u32 kZBits, bool kAte, bool kDate>
void outputRows(const Setup& s, Span& sp, bool keepRgb) {
  const SpanPipeline& c = s.spans;
  u8* const bytes = s.mem->unstampedBytes();  // the walker stamps the rectangle drawn
  constexpr u32 kZUnit = kZBits == 16 ? 4 : 5;
  const __m128i ones = _mm_set1_epi32(-1), top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const bool zRead = s.zRead, zWrite = s.zWriteEnabled, geq = s.ztst == ZTST_GEQUAL;
  const bool overwrites = kBlend == Blend::Off && c.frameOverwrites && !keepRgb;
  const __m128i fbMask = keepRgb ? _mm_or_si128(c.fbMask, _mm_set1_epi32(0x00FFFFFF)) : c.fbMask;
  const u32 atst = s.atst;
  // Constant: (Cs C) >> 7 of the span's colour in each colour byte, which Cd saturates or
  // wraps with (a product above 255 saturates to 255 as its sum would).
  [[maybe_unused]] __m128i addend = _mm_setzero_si128();
  if constexpr (kBlend == Blend::Constant) {
    const u32 cs = sp.colour[sp.rows[0].first];
    const u32 k = s.select.cAs ? cs >> 24 : static_cast<u32>(s.select.cFix);
    u32 bytes3 = 0;
    for (u32 sh = 0; sh < 24; sh += 8) {
      const u32 product = (((cs >> sh) & 0xFF) * k) >> 7;
      bytes3 |= (s.colclamp ? std::min<u32>(product, 255) : product & 0xFF) << sh;
    }
    addend = _mm_set1_epi32(static_cast<int>(bytes3));
  }
  if constexpr (kZBits != 0)
    if (sp.zInc == 0) std::fill_n(sp.z + 1, ((sp.n + 3) & ~3) - 1, sp.z[0]);
  const Blender blender(s);

  for (int r = 0; r < sp.rowCount; ++r) {
    const Span::Row& row = sp.rows[r];
    const u32 x0 = static_cast<u32>(row.x0), y = static_cast<u32>(row.y);
    [[maybe_unused]] RowAddress zRow;
    if constexpr (kZBits != 0) zRow = lineOf<kZUnit>(*s.zLayout, s.zBlock, s.fbw, y);
    const RowAddress fbRow = lineOf<5>(*s.fbLayout, s.fbBlock, s.fbw, y);

    // A group's lanes of the row's pixels: all four but in its first and last groups.
    auto group = [&](int g, __m128i inside) __attribute__((always_inline)) {
      const u32 x = x0 + static_cast<u32>(g - row.base);
      const __m128i colour = loadFour(sp.colour + g);
      __m128i frameOn = inside, zOn = inside, alphaOn = ones;
      if constexpr (kAte) {
        const __m128i pass = alphaPasses(atst, _mm_srli_epi32(colour, 24), c.aref);
        frameOn = _mm_and_si128(frameOn, _mm_or_si128(pass, c.failFrame));
        zOn = _mm_and_si128(zOn, _mm_or_si128(pass, c.failZ));
        alphaOn = _mm_or_si128(pass, c.failAlpha);
      }
      const u32 fa = unitAt<5>(fbRow, x);
      // The frame is read here only when the tests or the writes need it.
      __m128i dst = _mm_setzero_si128();
      if (!overwrites) dst = loadGroup(bytes, fa);
      if constexpr (kDate) {
        const __m128i ok = _mm_cmpeq_epi32(_mm_srli_epi32(dst, 31), c.datm);
        frameOn = _mm_and_si128(frameOn, ok);
        zOn = _mm_and_si128(zOn, ok);
      }
      if constexpr (kZBits != 0) {
        const __m128i z = loadFour(sp.z + g);  // the walkers clamped it to the format's range
        [[maybe_unused]] u32 za = 0;
        [[maybe_unused]] alignas(16) u32 zUnits[4];
        __m128i zd;
        if constexpr (kZBits == 16) {
          alignas(16) u32 old[4];
          for (u32 k = 0; k < 4; ++k) zUnits[k] = unitAt<4>(zRow, x + k), old[k] = load16(bytes, zUnits[k]);
          zd = loadFour(old);
        } else {
          za = unitAt<5>(zRow, x);
          // Written whole without a test, a 32-bit depth group needs no read.
          zd = kZBits == 32 && !zRead && laneBits(zOn) == 0xF ? z : loadGroup(bytes, za);
        }
        if (zRead) {
          const __m128i held = kZBits == 24 ? _mm_andnot_si128(top, zd) : zd;
          // GEQUAL passes z >= zd, GREATER z > zd. Depths of 16 and 24 bits compare as
          // signed lanes.
          auto greater = [](__m128i a, __m128i b) { return kZBits == 32 ? unsignedGreater(a, b) : _mm_cmpgt_epi32(a, b); };
          const __m128i pass = geq ? _mm_xor_si128(greater(held, z), ones) : greater(z, held);
          frameOn = _mm_and_si128(frameOn, pass);
          zOn = _mm_and_si128(zOn, pass);
        }
        if (zWrite) {
          if constexpr (kZBits == 32) {
            const int on = laneBits(zOn);
            if (on == 0xF) storeGroup(bytes, za, z);
            else if (on) storeGroup(bytes, za, selectLanes(zOn, z, zd));
          } else if constexpr (kZBits == 16) {
            const int on = laneBits(zOn);
            alignas(16) u32 value[4];
            storeFour(value, z);
            for (u32 k = 0; k < 4; ++k)
              if (on >> k & 1) store16(bytes, zUnits[k], static_cast<u16>(value[k]));
          } else if (laneBits(zOn)) {
            const __m128i value = kZBits == 24 ? _mm_or_si128(_mm_and_si128(zd, top), z) : z;
            storeGroup(bytes, za, selectLanes(zOn, value, zd));
          }
        }
      }
      const int frameLanes = laneBits(frameOn);
      if (!frameLanes) return;
      if (overwrites) {
        if (frameLanes == 0xF) {
          storeGroup(bytes, fa, _mm_or_si128(colour, c.fbaBit));
          return;
        }
        dst = loadGroup(bytes, fa);
      }
      __m128i out;
      if constexpr (kBlend == Blend::Constant) {
        const __m128i rgb = _mm_andnot_si128(top, s.colclamp ? _mm_adds_epu8(dst, addend) : _mm_add_epi8(dst, addend));
        out = _mm_or_si128(_mm_or_si128(rgb, _mm_and_si128(colour, top)), c.fbaBit);
      } else if constexpr (kBlend != Blend::Off) {
        const __m128i rgb = _mm_andnot_si128(top, blender.four<kBlend>(colour, dst));
        out = _mm_or_si128(_mm_or_si128(rgb, _mm_and_si128(colour, top)), c.fbaBit);
      } else {
        out = _mm_or_si128(colour, c.fbaBit);
      }
      __m128i keep = _mm_or_si128(fbMask, kAte ? selectLanes(alphaOn, c.alphaKeep, top) : c.alphaKeep);
      keep = _mm_or_si128(keep, _mm_xor_si128(frameOn, ones));
      storeGroup(bytes, fa, selectLanes(keep, dst, out));
    };
    const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
    const int last = row.base + ((row.end - 1 - row.base) & ~3);
    const __m128i firstIn = _mm_cmpgt_epi32(lane, _mm_set1_epi32(row.first - row.base - 1));
    const __m128i lastIn = _mm_cmplt_epi32(lane, _mm_set1_epi32(row.end - last));
    if (last == row.base) {
      group(row.base, _mm_and_si128(firstIn, lastIn));
      continue;
    }
    group(row.base, firstIn);
    for (int g = row.base + 4; g < last; g += 4) group(g, ones);
    group(last, lastIn);
  }
}

// ---------------------------------------------------------------------------------------
// Kernel tables

template <std::size_t... I>
constexpr auto spriteRowTable(std::index_sequence<I...>) {
  return std::array{&spriteRow<(I >> 2) != 0, static_cast<u32>(I & 3)>...};
}
template <std::size_t... I>
constexpr auto sampleTable(std::index_sequence<I...>) {
  return std::array{&sampleCoords<(I >> 4) != 0, static_cast<u32>((I >> 2) & 3), static_cast<u32>(I & 3)>...};
}
template <std::size_t... I>
constexpr auto textureFunctionTable(std::index_sequence<I...>) {
  return std::array{&textureFunction<static_cast<u32>(I >> 1), (I & 1) != 0>...};
}

template <std::size_t... I>
constexpr auto outputTable(std::index_sequence<I...>) {
  constexpr u32 kZ[4] = {0, 16, 24, 32};
  return std::array{&output<static_cast<Blend>(I / 16), kZ[I / 4 % 4], (I & 2) != 0, (I & 1) != 0>...};
}

}  // namespace

void chooseSpans(Setup& s) {
  SpanPipeline& p = s.spans;
  p = {};
  if (s.reference || s.fbBits == 16 || s.fbw == 0) return;
  p.on = true;
  if (s.tex) {
    static constexpr auto rows = spriteRowTable(std::make_index_sequence<8>{});
    static constexpr auto samplers = sampleTable(std::make_index_sequence<32>{});
    static constexpr auto functions = textureFunctionTable(std::make_index_sequence<8>{});
    const u32 b = s.bilinear ? 1 : 0;
    p.spriteRow = rows[b << 2 | (s.clamp.wms & 3)];
    p.sample = samplers[b << 4 | (s.clamp.wms & 3) << 2 | (s.clamp.wmt & 3)];
    p.textureFunction = functions[(s.tfx & 3) << 1 | (s.tcc ? 1 : 0)];
  }
  const bool z = s.zRead || s.zWriteEnabled;
  const u32 zBits = z ? s.zBits : 0;
  const BlendSelect& m = s.select;
  // A = Cs and D = Cd in every form with a kernel of its own.
  const bool csOverCd = m.aCs && !m.aCd && !m.dCs && m.dCd;
  const bool bCd = !m.bCs && m.bCd, bZero = !m.bCs && !m.bCd, cAs = m.cAs && !m.cAd, cFix = !m.cAs && !m.cAd;
  Blend blend = Blend::Any;
  if (!s.blend) blend = Blend::Off;
  else if (csOverCd && bCd && cAs) blend = Blend::Alpha;
  else if (csOverCd && bZero && cAs) blend = Blend::Add;
  else if (csOverCd && bCd && cFix) blend = Blend::Fix;
  else if (csOverCd && bZero && cFix) blend = Blend::AddFix;
  if ((blend == Blend::Add || blend == Blend::AddFix) && !s.tex && !s.fog && !s.attr.iip && !s.pabe) blend = Blend::Constant;
  static constexpr auto outputs = outputTable(std::make_index_sequence<112>{});
  const __m128i ones = _mm_set1_epi32(-1), none = _mm_setzero_si128();
  auto lanes = [](u32 v) { return _mm_set1_epi32(static_cast<int>(v)); };
  p.failFrame = p.failZ = p.failAlpha = none;
  switch (s.afail) {
    case AFAIL_KEEP: break;
    case AFAIL_FB_ONLY: p.failFrame = p.failAlpha = ones; break;
    case AFAIL_ZB_ONLY: p.failZ = p.failAlpha = ones; break;
    default: p.failFrame = ones; break;
  }
  p.aref = lanes(s.aref);
  p.date = s.date && s.fbBits != 24;
  p.datm = lanes(s.datm);
  // The stored alpha is the source alpha, with FBA setting its bit 7; 24-bit frames keep
  // their top byte, and FBMSK keeps its bits.
  p.fbaBit = lanes(s.fba << 31);
  p.alphaKeep = s.fbBits == 32 ? none : lanes(0xFF000000u);
  p.fbMask = lanes(s.fbMask);
  p.frameOverwrites = !s.blend && !s.ate && !p.date && s.fbMask == 0 && s.fbBits == 32;
  p.output = outputs[((static_cast<u32>(blend) * 4 + (zBits == 16 ? 1 : zBits == 24 ? 2 : zBits == 32 ? 3 : 0)) * 2 + (s.ate ? 1 : 0)) * 2 +
                     (p.date ? 1 : 0)];
}

bool spansSafe(const Setup& s, int x0, int x1, int y0, int y1) {
  if (!s.zRead && !s.zWriteEnabled) return true;
  // The blocks under the rectangle in the frame and in the depth buffer, as intervals that
  // contain them; a span writes its whole depth row before its frame row.
  auto blocks = [&](const PageLayout& l, u32 bp, u64& first, u64& count) {
    auto page = [&](int x, int y) {
      return u64{static_cast<u32>(y) >> l.pageHeightShift} * s.fbw + (static_cast<u32>(x) >> l.pageWidthShift);
    };
    first = bp + page(x0, y0) * 32;
    count = (page(x1, y1) - page(x0, y0)) * 32 + 32;
  };
  u64 f, fn, z, zn;
  blocks(*s.fbLayout, s.fbBlock, f, fn);
  blocks(*s.zLayout, s.zBlock, z, zn);
  constexpr u64 kMask = LocalMemory::kBlocks - 1;
  if (fn >= LocalMemory::kBlocks || zn >= LocalMemory::kBlocks) return false;
  return ((z - f) & kMask) >= fn && ((f - z) & kMask) >= zn;
}

void prefetchRow(const Setup& s, int x0, int y, int count) {
  const u8* bytes = s.mem->unstampedBytes();
  const u32 ux0 = static_cast<u32>(x0), xLast = ux0 + static_cast<u32>(count) - 1, uy = static_cast<u32>(y);
  const RowAddress frame = lineOf<5>(*s.fbLayout, s.fbBlock, s.fbw, uy);
  for (u32 x = ux0; x <= xLast; x += 8) __builtin_prefetch(bytes + (std::size_t{unitAt<5>(frame, x)} << 2), 1, 3);
  if (!s.zRead && !s.zWriteEnabled) return;
  if (s.zBits == 16) {
    const RowAddress depth = lineOf<4>(*s.zLayout, s.zBlock, s.fbw, uy);
    for (u32 x = ux0; x <= xLast; x += 8) __builtin_prefetch(bytes + (std::size_t{unitAt<4>(depth, x)} << 1), 1, 3);
  } else {
    const RowAddress depth = lineOf<5>(*s.zLayout, s.zBlock, s.fbw, uy);
    for (u32 x = ux0; x <= xLast; x += 8) __builtin_prefetch(bytes + (std::size_t{unitAt<5>(depth, x)} << 2), 1, 3);
  }
}

namespace {

// hiddenByDepth for 32-bit depth units (PSMZ32, PSMZ24) and one test: GEQUAL when kGeq,
// else GREATER. 24-bit depths compare as signed lanes.
template <bool k24, bool kGeq>
bool hiddenRow(const Setup& s, u32 first, u32 last, u32 y, u32 z) {
  const u8* bytes = s.mem->unstampedBytes();
  // Groups of four from the aligned one holding the first pixel; lanes outside the pixels
  // (in the first and the last group only) do not count. Eight pixels a step.
  const RowAddress depth = lineOf<5>(*s.zLayout, s.zBlock, s.fbw, y);
  const __m128i zz = k24 ? _mm_set1_epi32(static_cast<int>(z)) : flipSign(_mm_set1_epi32(static_cast<int>(z)));
  const __m128i ones = _mm_set1_epi32(-1);
  auto held = [&](u32 g) {
    const __m128i zd = loadGroup(bytes, unitAt<5>(depth, g));
    return k24 ? _mm_and_si128(zd, _mm_set1_epi32(0x00FFFFFF)) : flipSign(zd);
  };
  // The lanes whose depth fails (GEQUAL: zd > z) or passes (GREATER: z > zd), as all ones.
  auto compared = [&](u32 g) { return kGeq ? _mm_cmpgt_epi32(held(g), zz) : _mm_cmpgt_epi32(zz, held(g)); };
  auto passes = [&](u32 g) { return kGeq ? _mm_xor_si128(compared(g), ones) : compared(g); };
  const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
  auto within = [&](u32 g) {
    const __m128i at = _mm_add_epi32(lane, _mm_set1_epi32(static_cast<int>(g)));
    return _mm_and_si128(_mm_cmpgt_epi32(at, _mm_set1_epi32(static_cast<int>(first) - 1)),
                         _mm_cmplt_epi32(at, _mm_set1_epi32(static_cast<int>(last) + 1)));
  };
  const u32 g0 = first & ~3u, gLast = last & ~3u;
  if (laneBits(_mm_and_si128(passes(g0), within(g0)))) return false;
  if (gLast == g0) return true;
  if (laneBits(_mm_and_si128(passes(gLast), within(gLast)))) return false;
  u32 g = g0 + 4;
  // Whole groups: some lane passes unless every lane fails. From a multiple of 8, the
  // two groups of a block row lie eight units apart: one address for both.
  if ((g & 7) && g < gLast) {
    if (laneBits(passes(g))) return false;
    g += 4;
  }
  auto comparedAt = [&](u32 unit) {
    const __m128i zd = loadGroup(bytes, unit);
    const __m128i h = k24 ? _mm_and_si128(zd, _mm_set1_epi32(0x00FFFFFF)) : flipSign(zd);
    return kGeq ? _mm_cmpgt_epi32(h, zz) : _mm_cmpgt_epi32(zz, h);
  };
  for (; g + 8 <= gLast; g += 8) {
    const u32 unit = unitAt<5>(depth, g);
    if constexpr (kGeq) {
      if (laneBits(_mm_and_si128(comparedAt(unit), comparedAt(unit + 8))) != 0xF) return false;
    } else if (laneBits(_mm_or_si128(comparedAt(unit), comparedAt(unit + 8)))) {
      return false;
    }
  }
  for (; g < gLast; g += 4)
    if (laneBits(passes(g))) return false;
  return true;
}

}  // namespace

bool hiddenByDepth(const Setup& s, int x, int y, int count, u32 z) {
  const u8* bytes = s.mem->unstampedBytes();
  const u32 first = static_cast<u32>(x), last = first + static_cast<u32>(count) - 1, uy = static_cast<u32>(y);
  const bool geq = s.ztst == ZTST_GEQUAL;
  if (s.zBits == 16) {
    const RowAddress depth = lineOf<4>(*s.zLayout, s.zBlock, s.fbw, uy);
    for (u32 px = first; px <= last; ++px) {
      const u32 zd = load16(bytes, unitAt<4>(depth, px));
      if (geq ? z >= zd : z > zd) return false;
    }
    return true;
  }
  const u32 zBits = s.zBits;
  if (zBits == 24) return geq ? hiddenRow<true, true>(s, first, last, uy, z) : hiddenRow<true, false>(s, first, last, uy, z);
  return geq ? hiddenRow<false, true>(s, first, last, uy, z) : hiddenRow<false, false>(s, first, last, uy, z);
}

void stampBounds(const Setup& s, const Bounds& b) {
  if (b.empty()) return;
  LocalMemory& mem = *s.mem;
  const u32 ux0 = static_cast<u32>(b.x0), ux1 = static_cast<u32>(b.x1), uy0 = static_cast<u32>(b.y0), uy1 = static_cast<u32>(b.y1);
  mem.touchRect(*s.fbLayout, s.fbBlock, s.fbw, ux0, ux1, uy0, uy1);
  if (s.zWriteEnabled) mem.touchRect(*s.zLayout, s.zBlock, s.fbw, ux0, ux1, uy0, uy1);
}

void runSpan(const Setup& s, Span& sp) {
  if (sp.rowCount == 0) return;
  if (s.tex && !sp.textured) s.spans.textureFunction(sp);
  if (s.fog) applyFog(s, sp);
  s.spans.output(s, sp);
  sp.rowCount = 0;
  sp.n = 0;
}

}  // namespace console::gs::raster
