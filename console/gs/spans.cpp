// The span pipeline: the rasterizer's path for sprites and triangles into 32- and 24-bit
// frames. The primitive walker hands a row over in spans of up to kSpanMax pixels; each
// stage runs over the whole span, chosen once per primitive from kernels specialised on
// their features (filter and wrap modes, texture function, blending, depth format), and
// texturing and blending work on two or four pixels per SIMD operation. The results are the
// per-pixel pipeline's (rasterizer.cpp) to the bit; the tests compare the two.
#include <emmintrin.h>

#include <algorithm>
#include <array>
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

inline __m128i widen(u64 twoPixels) {
  return _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(twoPixels)), _mm_setzero_si128());
}
inline u64 pair(u32 a, u32 b) { return a | u64{b} << 32; }

// bilinear() for two pixels at once: texels a.. and weights fua/fva of the first, b.. and
// fub/fvb of the second.
[[gnu::always_inline]] inline u64 bilinear2(u32 a00, u32 a10, u32 a01, u32 a11, u32 fua, u32 fva,
                                            u32 b00, u32 b10, u32 b01, u32 b11, u32 fub, u32 fvb) {
  // Each weight repeated over its pixel's four lanes.
  auto spread = [](u32 a, u32 b) {
    const __m128i w = _mm_unpacklo_epi16(_mm_cvtsi32_si128(static_cast<int>(a | b << 16)), _mm_setzero_si128());
    const __m128i twice = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    return _mm_unpacklo_epi32(twice, twice);
  };
  const __m128i full = _mm_set1_epi16(256);
  const __m128i wu1 = spread(fua, fub), wv1 = spread(fva, fvb);
  const __m128i wu0 = _mm_sub_epi16(full, wu1), wv0 = _mm_sub_epi16(full, wv1);
  const __m128i top = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(widen(pair(a00, b00)), wu0),
                                                   _mm_mullo_epi16(widen(pair(a10, b10)), wu1)), 8);
  const __m128i bottom = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(widen(pair(a01, b01)), wu0),
                                                      _mm_mullo_epi16(widen(pair(a11, b11)), wu1)), 8);
  const __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wv0), _mm_mullo_epi16(bottom, wv1)), 8);
  return static_cast<u64>(_mm_cvtsi128_si64(_mm_packus_epi16(v, v)));
}

inline void storePair(u32* out, u64 v) { std::memcpy(out, &v, 8); }

inline s32 clipCoord(s64 c) { return static_cast<s32>(std::clamp<s64>(c >> 16, -kCoordLimit, kCoordLimit)); }

// ---------------------------------------------------------------------------------------
// Texels

template <bool kBilinear, u32 kWms>
void spriteRow(const Setup& s, const u32* row0, const u32* row1, u32 fv, s64 u, s64 du, int n,
               u32* out) {
  const int tw = s.tw, lo = static_cast<int>(s.clamp.minu), hi = static_cast<int>(s.clamp.maxu);
  if constexpr (!kBilinear) {
    for (int i = 0; i < n; ++i, u += du) out[i] = row0[wrap<kWms>(clipCoord(u) >> 16, tw, lo, hi)];
  } else {
    int i = 0;
    for (; i + 2 <= n; i += 2) {
      const s32 ua = clipCoord(u) - 0x8000;
      u += du;
      const s32 ub = clipCoord(u) - 0x8000;
      u += du;
      const u32 a0 = wrap<kWms>(ua >> 16, tw, lo, hi), a1 = wrap<kWms>((ua >> 16) + 1, tw, lo, hi);
      const u32 b0 = wrap<kWms>(ub >> 16, tw, lo, hi), b1 = wrap<kWms>((ub >> 16) + 1, tw, lo, hi);
      storePair(out + i, bilinear2(row0[a0], row0[a1], row1[a0], row1[a1], (static_cast<u32>(ua) >> 8) & 0xFF, fv,
                                   row0[b0], row0[b1], row1[b0], row1[b1], (static_cast<u32>(ub) >> 8) & 0xFF, fv));
    }
    if (i < n) {
      const s32 ua = clipCoord(u) - 0x8000;
      const u32 a0 = wrap<kWms>(ua >> 16, tw, lo, hi), a1 = wrap<kWms>((ua >> 16) + 1, tw, lo, hi);
      out[i] = bilinear(row0[a0], row0[a1], row1[a0], row1[a1], (static_cast<u32>(ua) >> 8) & 0xFF, fv);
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
  const int n = sp.n;
  if constexpr (!kBilinear) {
    for (int i = 0; i < n; ++i)
      sp.texel[i] = cache[(wrap<kWmt>(sp.v[i] >> 16, th, lv, hv) << shift) + wrap<kWms>(sp.u[i] >> 16, tw, lu, hu)];
  } else {
    struct Taps {
      u32 c00, c10, c01, c11, fu, fv;
    };
    auto taps = [&](int i) {
      const s32 u = sp.u[i] - 0x8000, v = sp.v[i] - 0x8000;
      const int iu = u >> 16, iv = v >> 16;
      const u32 u0 = wrap<kWms>(iu, tw, lu, hu), u1 = wrap<kWms>(iu + 1, tw, lu, hu);
      const u32* r0 = cache + (wrap<kWmt>(iv, th, lv, hv) << shift);
      const u32* r1 = cache + (wrap<kWmt>(iv + 1, th, lv, hv) << shift);
      return Taps{r0[u0], r0[u1], r1[u0], r1[u1], (static_cast<u32>(u) >> 8) & 0xFF, (static_cast<u32>(v) >> 8) & 0xFF};
    };
    int i = 0;
    for (; i + 2 <= n; i += 2) {
      const Taps a = taps(i), b = taps(i + 1);
      storePair(sp.texel + i, bilinear2(a.c00, a.c10, a.c01, a.c11, a.fu, a.fv, b.c00, b.c10, b.c01, b.c11, b.fu, b.fv));
    }
    if (i < n) {
      const Taps a = taps(i);
      sp.texel[i] = bilinear(a.c00, a.c10, a.c01, a.c11, a.fu, a.fv);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Texture function: colour products (Ct Cf) >> 7, saturated, four pixels at a time.

template <u32 kTfx, bool kTcc>
[[gnu::always_inline]] inline __m128i textureTwo(__m128i c, __m128i t) {
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i max = _mm_set1_epi16(255);
  __m128i rgb, a;
  if constexpr (kTfx == TFX_DECAL) {
    rgb = t;
    a = kTcc ? t : c;
  } else {
    const __m128i p = _mm_srli_epi16(_mm_mullo_epi16(t, c), 7);
    if constexpr (kTfx == TFX_MODULATE) {
      rgb = _mm_min_epi16(p, max);
      a = kTcc ? rgb : c;
    } else {
      const __m128i ca = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
      rgb = _mm_min_epi16(_mm_add_epi16(p, ca), max);
      if constexpr (kTfx == TFX_HIGHLIGHT) a = kTcc ? _mm_min_epi16(_mm_add_epi16(t, ca), max) : c;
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
  // runSpan pads both arrays to a multiple of four.
  for (int i = 0; i < sp.n; i += 4) four(sp.colour + i, sp.texel + i);
}

void applyFog(const Setup& s, Span& sp) {
  for (int i = 0; i < sp.n; ++i) {
    const int f = sp.fog[i * sp.fogInc];
    const u32 c = sp.colour[i];
    const u32 r = static_cast<u32>((f * static_cast<int>(c & 0xFF) + (255 - f) * s.fogR) >> 8);
    const u32 g = static_cast<u32>((f * static_cast<int>((c >> 8) & 0xFF) + (255 - f) * s.fogG) >> 8);
    const u32 b = static_cast<u32>((f * static_cast<int>((c >> 16) & 0xFF) + (255 - f) * s.fogB) >> 8);
    sp.colour[i] = r | g << 8 | b << 16 | (c & 0xFF000000u);
  }
}

// ---------------------------------------------------------------------------------------
// Tests, blending and writes

inline bool alphaPasses(u32 atst, u32 a, u32 ref) {
  switch (atst) {
    case ATST_NEVER: return false;
    case ATST_ALWAYS: return true;
    case ATST_LESS: return a < ref;
    case ATST_LEQUAL: return a <= ref;
    case ATST_EQUAL: return a == ref;
    case ATST_GEQUAL: return a >= ref;
    case ATST_GREATER: return a > ref;
    default: return a != ref;
  }
}

constexpr u8 kWriteFrame = 1, kWriteZ = 2, kWriteAlpha = 4, kWriteAll = 7;

// (((A - B) C) >> 7) + D on the colour channels of two pixels (16-bit lanes), with PABE and
// COLCLAMP; the alpha lanes come out as garbage.
struct Blender {
  __m128i aCs, aCd, bCs, bCd, dCs, dCd, cAs, cAd, cFix;
  bool pabe, colclamp, fb24;
  explicit Blender(const Setup& s) {
    const BlendSelect& m = s.select;
    auto set = [](int v) { return _mm_set1_epi16(static_cast<short>(v)); };
    aCs = set(m.aCs), aCd = set(m.aCd), bCs = set(m.bCs), bCd = set(m.bCd), dCs = set(m.dCs), dCd = set(m.dCd);
    cAs = set(m.cAs), cAd = set(m.cAd), cFix = set(m.cFix);
    pabe = s.pabe, colclamp = s.colclamp, fb24 = s.fbBits == 24;
  }
  [[gnu::always_inline]] u64 two(u64 source, u64 destination) const {
    const __m128i cs = widen(source), cd = widen(destination);
    const __m128i as = _mm_shufflehi_epi16(_mm_shufflelo_epi16(cs, 0xFF), 0xFF);
    const __m128i ad = fb24 ? _mm_set1_epi16(0x80) : _mm_shufflehi_epi16(_mm_shufflelo_epi16(cd, 0xFF), 0xFF);
    const __m128i k = _mm_or_si128(_mm_or_si128(_mm_and_si128(as, cAs), _mm_and_si128(ad, cAd)), cFix);
    auto pick = [&](__m128i fromCs, __m128i fromCd) {
      return _mm_or_si128(_mm_and_si128(cs, fromCs), _mm_and_si128(cd, fromCd));
    };
    // (A - B) lies in -255..255 and C in 0..255: the products need 32 bits.
    const __m128i diff = _mm_sub_epi16(pick(aCs, aCd), pick(bCs, bCd));
    const __m128i lo = _mm_mullo_epi16(diff, k), hi = _mm_mulhi_epi16(diff, k);
    const __m128i p0 = _mm_srai_epi32(_mm_unpacklo_epi16(lo, hi), 7);
    const __m128i p1 = _mm_srai_epi32(_mm_unpackhi_epi16(lo, hi), 7);
    __m128i v = _mm_add_epi16(_mm_packs_epi32(p0, p1), pick(dCs, dCd));
    if (pabe) {
      const __m128i off = _mm_cmpeq_epi16(_mm_and_si128(as, _mm_set1_epi16(0x80)), _mm_setzero_si128());
      v = _mm_or_si128(_mm_andnot_si128(off, v), _mm_and_si128(off, cs));
    }
    if (!colclamp) v = _mm_and_si128(v, _mm_set1_epi16(0xFF));
    return static_cast<u64>(_mm_cvtsi128_si64(_mm_packus_epi16(v, v)));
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
inline u32 load32(const u8* bytes, u32 i) {
  u32 v;
  std::memcpy(&v, bytes + std::size_t{i} * 4, 4);
  return v;
}
inline u32 load16(const u8* bytes, u32 i) {
  u16 v;
  std::memcpy(&v, bytes + std::size_t{i} * 2, 2);
  return v;
}
inline void store32(u8* bytes, u32 i, u32 v) { std::memcpy(bytes + std::size_t{i} * 4, &v, 4); }
inline void store16(u8* bytes, u32 i, u16 v) { std::memcpy(bytes + std::size_t{i} * 2, &v, 2); }

template <bool kBlend, u32 kZBits>  // kZBits 0: the depth buffer is neither read nor written
void output(const Setup& s, Span& sp) {
  LocalMemory& mem = *s.mem;
  u8* const bytes = mem.unstampedBytes();  // the rows written are stamped at the end
  const int n = sp.n;
  const u32 x0 = static_cast<u32>(sp.x0), y = static_cast<u32>(sp.y);
  const u32 xLast = x0 + static_cast<u32>(n) - 1;
  constexpr u32 kZUnit = kZBits == 16 ? 4 : 5;
  alignas(16) u8 flags[kSpanMax];
  alignas(16) u32 fa[kSpanMax], dst[kSpanMax], out[kSpanMax];

  // A depth test that never passes draws nothing.
  if (kZBits != 0 && s.zRead && s.ztst == ZTST_NEVER) return;

  if (s.ate) {
    u8 failed = 0;
    switch (s.afail) {
      case AFAIL_KEEP: failed = 0; break;
      case AFAIL_FB_ONLY: failed = kWriteFrame | kWriteAlpha; break;
      case AFAIL_ZB_ONLY: failed = kWriteZ | kWriteAlpha; break;
      default: failed = kWriteFrame; break;
    }
    for (int i = 0; i < n; ++i) flags[i] = alphaPasses(s.atst, sp.colour[i] >> 24, s.aref) ? kWriteAll : failed;
  } else {
    std::fill_n(flags, n, u8{kWriteAll});
  }

  // A block's columns hold two rows each: on the second row of a pair of a long span, ask
  // for the next pair's frame and depth lines, which the rows that follow will read and
  // write. The depth lines of this row are asked for before the frame is read.
  if ((y & 1) && n >= 16) {
    const RowAddress ahead = LocalMemory::rowAddress(*s.fbLayout, s.fbBlock, s.fbw, y + 1);
    for (u32 x = x0; x <= xLast; x += 8)
      __builtin_prefetch(bytes + (std::size_t{unitAt<5>(ahead, x)} << 2), 1, 3);
    if constexpr (kZBits != 0) {
      const RowAddress zAhead = LocalMemory::rowAddress(*s.zLayout, s.zBlock, s.fbw, y + 1);
      for (u32 x = x0; x <= xLast; x += 8)
        __builtin_prefetch(bytes + (std::size_t{unitAt<kZUnit>(zAhead, x)} << (kZUnit - 3)), 1, 3);
    }
  }
  [[maybe_unused]] RowAddress zRow;
  if constexpr (kZBits != 0) {
    zRow = LocalMemory::rowAddress(*s.zLayout, s.zBlock, s.fbw, y);
    for (u32 x = x0; x <= xLast; x += 4)
      __builtin_prefetch(bytes + (std::size_t{unitAt<kZUnit>(zRow, x)} << (kZUnit - 3)), 1, 3);
    if (sp.zInc == 0) std::fill_n(sp.z + 1, n - 1, sp.z[0]);
  }

  // Destination-alpha and depth tests and the depth writes, pixel by pixel in one pass.
  const RowAddress fbRow = LocalMemory::rowAddress(*s.fbLayout, s.fbBlock, s.fbw, y);
  const bool date = s.date && s.fbBits != 24, zRead = s.zRead, zWrite = s.zWriteEnabled;
  const u32 datm = s.datm, zMax = s.zMax;
  const u64 geq = s.ztst == ZTST_GEQUAL ? 1 : 0;  // GEQUAL: z >= zd, GREATER: z > zd, as z + geq > zd
  const u32* z = sp.z;
  for (int i = 0; i < n; ++i) {
    const u32 x = x0 + static_cast<u32>(i);
    const u32 a = unitAt<5>(fbRow, x);
    const u32 d = load32(bytes, a);
    fa[i] = a;
    dst[i] = d;
    u8 f = flags[i];
    if (date && (d >> 31) != datm) f = 0;
    if constexpr (kZBits != 0) {
      const u32 zAddress = unitAt<kZUnit>(zRow, x);
      const u32 v = std::min(z[i], zMax);
      if (zRead) {
        const u32 zd = kZBits == 16 ? load16(bytes, zAddress) : (load32(bytes, zAddress) & zMax);
        if (u64{v} + geq <= zd) f = 0;
      }
      if (zWrite && (f & kWriteZ)) {
        if constexpr (kZBits == 16) store16(bytes, zAddress, static_cast<u16>(v));
        else if constexpr (kZBits == 24) store32(bytes, zAddress, (load32(bytes, zAddress) & 0xFF000000u) | v);
        else store32(bytes, zAddress, v);
      }
    }
    flags[i] = f;
  }
  if constexpr (kZBits != 0)
    if (zWrite) mem.touchRow(zRow, x0, xLast);

  // The stored alpha is the source alpha, with FBA setting its bit 7.
  const u32 fbaBit = s.fba << 31;
  if constexpr (kBlend) {
    const Blender blender(s);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
      u64 source, destination;
      std::memcpy(&source, sp.colour + i, 8);
      std::memcpy(&destination, dst + i, 8);
      const u64 rgb = blender.two(source, destination) & 0x00FFFFFF00FFFFFFu;
      storePair(out + i, rgb | (source & 0xFF000000FF000000u) | (u64{fbaBit} << 32 | fbaBit));
    }
    if (i < n) {
      const u64 rgb = blender.two(sp.colour[i], dst[i]) & 0x00FFFFFFu;
      out[i] = static_cast<u32>(rgb) | (sp.colour[i] & 0xFF000000u) | fbaBit;
    }
  } else {
    for (int i = 0; i < n; ++i) out[i] = sp.colour[i] | fbaBit;
  }

  const u32 alphaKeep = s.fbBits == 32 ? 0 : 0xFF000000u;
  const u32 mask = s.fbMask;
  for (int i = 0; i < n; ++i) {
    if (!(flags[i] & kWriteFrame)) continue;
    const u32 keep = mask | ((flags[i] & kWriteAlpha) ? alphaKeep : 0xFF000000u);
    store32(bytes, fa[i], (out[i] & ~keep) | (dst[i] & keep));
  }
  mem.touchRow(fbRow, x0, xLast);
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
  if (s.blend) {
    p.output = zBits == 16 ? &output<true, 16> : zBits == 24 ? &output<true, 24> : zBits == 32 ? &output<true, 32> : &output<true, 0>;
  } else {
    p.output = zBits == 16 ? &output<false, 16> : zBits == 24 ? &output<false, 24> : zBits == 32 ? &output<false, 32> : &output<false, 0>;
  }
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

void runSpan(const Setup& s, Span& sp) {
  if (s.tex) {
    for (int i = sp.n; i & 3; ++i) sp.colour[i] = sp.texel[i] = 0;
    s.spans.textureFunction(sp);
  }
  if (s.fog) applyFog(s, sp);
  s.spans.output(s, sp);
}

}  // namespace console::gs::raster
