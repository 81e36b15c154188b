// The software rasterizer: primitive set-up, texture sampling and the pixel pipeline
// (texture function, fog, alpha test, destination-alpha test, depth test, blending,
// dithering, frame and Z writes).
//
// Sprites and triangles hand their rows to the span kernels (spans.cpp) where they can; the
// per-pixel pipeline here draws everything else and is the reference the kernels match.
//
// Sampling rules: a pixel (X, Y) is covered when its integer window position lies inside
// the primitive. Triangles follow the top-left rule; sprites and lines cover their start
// and exclude their end. Texel i spans texture coordinates [i, i + 1), so bilinear
// sampling weighs the texels around (u - 0.5, v - 0.5).
#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "console/gs/gs.h"
#include "console/gs/raster.h"

namespace console::gs {

using namespace raster;

namespace {

// Rows v0..v1 of texels u0..u1 of the set-up's texture (all in one page column of it) as
// RGBA, TEXA and the CLUT applied, texel (x, y) at rgba + ((y - origin.v) << widthShift) +
// x - origin.u; with `shares` above 1, only the rows of share `share` (rows dealt round the
// shares in fours). A row's page arithmetic is done once for it. (Without kOrigin, the
// origin is 0,0: the texels' addresses take no subtraction.)
template <bool kOrigin = false>
void decodeTexelRect(const Setup& s, const TexelRect& r, u32* rgba, u32 widthShift, u32 share, u32 shares, raster::TexelOrigin origin = {}) {
  const PageLayout& layout = *s.texLayout;
  const LocalMemory& mem = *s.mem;
  const u32 x0 = r.u0, x1 = r.u1 + 1;
  // LocalMemory::rowAddress for the rect's page column, its constants found once.
  const RowAddress first = LocalMemory::rowAddress(layout, s.tbp, s.tbw, 0);
  const u32 pw = layout.pageWidthShift, ph = layout.pageHeightShift, wmask = (1u << pw) - 1;
  const u32 pageColumns = pw == 7 ? s.tbw >> 1 : s.tbw, mask = first.mask;
  const u32 columnBase = first.base + (((x0 & 2047) >> pw) << first.pageUnitsShift);
  for (u32 y = r.v0; y <= r.v1; ++y) {
    if (shares > 1 && (y >> 2) % shares != share) continue;
    u32* const row = rgba + (std::size_t{kOrigin ? y - origin.v : y} << widthShift);
    auto out = [row, u = origin.u](u32 x) { return kOrigin ? row + (x - u) : row + x; };
    const u32 ry = y & 2047;
    const u32 base = columnBase + (((ry >> ph) * pageColumns) << first.pageUnitsShift);
    const u32* offsets = layout.offsets + ((ry & ((1u << ph) - 1)) << pw);
    // 32-bit texels by block rows (the 32-bit arrangements are 64 pixels a page across, so a
    // row of one page column has one base): eight texels from a multiple of 8 are four pairs
    // of words four words apart, the block row's address found once for them.
    auto direct32 = [&] {
      static constexpr u8 kInBlockRow[8] = {0, 1, 4, 5, 8, 9, 12, 13};
      const u8* bytes = mem.rawBytes();
      auto blockRow = [&](u32 x) { return bytes + std::size_t{(base + offsets[x & wmask & ~7u]) & mask} * 4; };
      // Texels x..end - 1 of one block row, its address found once.
      auto some = [&](u32 x, u32 end) {
        const u8* p = blockRow(x);
        for (; x < end; ++x) std::memcpy(out(x), p + kInBlockRow[x & 7] * 4, 4);
      };
      u32 x = x0;
      if (x & 7) {
        const u32 end = std::min((x | 7) + 1, x1);
        some(x, end);
        x = end;
      }
      for (; x + 8 <= x1; x += 8) {
        const u8* p = blockRow(x);
        auto pair = [&](int at) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at)); };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out(x)), _mm_unpacklo_epi64(pair(0), pair(16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out(x + 4)), _mm_unpacklo_epi64(pair(32), pair(48)));
      }
      if (x < x1) some(x, x1);
    };
    switch (s.texKind) {
      case TexKind::Direct32: direct32(); break;
      case TexKind::Direct24:
        direct32();
        for (u32 x = x0; x < x1; ++x) *out(x) = expand24(*out(x), s.texa);
        break;
      case TexKind::Direct16:
        for (u32 x = x0; x < x1; ++x) *out(x) = expand16(mem.half((base + offsets[x & wmask]) & mask), s.texa);
        break;
      case TexKind::Indexed:
      default: {
        const u32 unitShift = layout.unitShift;
        for (u32 x = x0; x < x1; ++x)
          *out(x) = s.clut[(mem.readUnit(unitShift, (base + offsets[x & wmask]) & mask) >> s.texShift) & s.texFieldMask];
        break;
      }
    }
  }
}

[[gnu::always_inline]] inline u32 fetchTexel(const Setup& s, int iu, int iv) {
  iu = wrapCoord(iu, s.clamp.wms, s.tw, static_cast<int>(s.clamp.minu), static_cast<int>(s.clamp.maxu));
  iv = wrapCoord(iv, s.clamp.wmt, s.th, static_cast<int>(s.clamp.minv), static_cast<int>(s.clamp.maxv));
  return s.cache[(static_cast<u32>(iv) << s.twShift) + static_cast<u32>(iu)];
}

// U and V are texture coordinates in texels, 16.16 fixed point. Bilinear weights have
// eight fractional bits, applied across then down.
template <bool kBilinear>
inline u32 sampleTexture(const Setup& s, s32 U, s32 V) {
  if constexpr (!kBilinear) {
    return fetchTexel(s, U >> 16, V >> 16);
  } else {
    const s32 u = U - 0x8000, v = V - 0x8000;
    const int iu = u >> 16, iv = v >> 16;
    const u32 fu = (static_cast<u32>(u) >> 8) & 0xFF, fv = (static_cast<u32>(v) >> 8) & 0xFF;
    {
      const Clamp& c = s.clamp;
      const int lu = static_cast<int>(c.minu), hu = static_cast<int>(c.maxu);
      const int lv = static_cast<int>(c.minv), hv = static_cast<int>(c.maxv);
      const u32 u0 = static_cast<u32>(wrapCoord(iu, c.wms, s.tw, lu, hu));
      const u32 u1 = static_cast<u32>(wrapCoord(iu + 1, c.wms, s.tw, lu, hu));
      const u32* row0 = s.cache + (static_cast<u32>(wrapCoord(iv, c.wmt, s.th, lv, hv)) << s.twShift);
      const u32* row1 = s.cache + (static_cast<u32>(wrapCoord(iv + 1, c.wmt, s.th, lv, hv)) << s.twShift);
      return bilinear(row0[u0], row0[u1], row1[u0], row1[u1], fu, fv);
    }
  }
}

inline bool alphaPasses(u32 atst, int a, int ref) {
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

struct Fragment {
  int r, g, b, a;
  u32 z;
  int f;
  s32 u, v;  // texels, 16.16
  // What the alpha test leaves written (fogAndAlphaTest); keep: nothing.
  bool keep = false, writeFrame = true, writeZ = true, writeAlpha = true;
};

// Fog, then the alpha test's outcome, on a textured (or untextured) fragment.
[[gnu::always_inline]] inline void fogAndAlphaTest(const Setup& s, Fragment& c) {
  if (s.fog) {
    c.r = (c.f * c.r + (255 - c.f) * s.fogR) >> 8;
    c.g = (c.f * c.g + (255 - c.f) * s.fogG) >> 8;
    c.b = (c.f * c.b + (255 - c.f) * s.fogB) >> 8;
  }
  if (s.ate && !alphaPasses(s.atst, c.a, static_cast<int>(s.aref))) {
    switch (s.afail) {
      case AFAIL_KEEP: c.keep = true; break;
      case AFAIL_FB_ONLY: c.writeZ = false; break;
      case AFAIL_ZB_ONLY: c.writeFrame = false; break;
      default: c.writeZ = false; c.writeAlpha = false; break;
    }
  }
}

// Colour channels in 32-bit lanes (R, G, B, unused), blended and dithered: wrapped without
// COLCLAMP, saturated to 0..255, as RGB bytes.
[[gnu::always_inline]] inline u32 saturatedRgb(const Setup& s, __m128i v) {
  if (!s.colclamp) v = _mm_and_si128(v, _mm_set1_epi32(0xFF));
  v = _mm_packs_epi32(v, v);  // then saturate to 0..255
  return static_cast<u32>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))) & 0xFFFFFF;
}

// A 16-bit frame pixel of RGB bytes and alpha a (FBA applied).
inline u32 pixel16(const Setup& s, u32 rgb, int a) {
  const u32 r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb >> 16;
  return r >> 3 | (g >> 3) << 5 | (b >> 3) << 10 | ((static_cast<u32>(a >> 7) | s.fba) & 1) << 15;
}

// One pixel through the pipeline; t is the sampled texel when kTex. Writes are not stamped
// here: the Gs stamps the primitive's rectangle when it hands the primitive over.
template <bool kTex, bool kBlend, bool kFb16>
[[gnu::always_inline]] inline void shadeT(const Setup& s, int x, int y, const RowAddress& fbRow,
                                          const RowAddress& zRow, Fragment c, u32 t) {
  LocalMemory& mem = *s.mem;
  if constexpr (kTex) {
    const int tr = t & 0xFF, tg = (t >> 8) & 0xFF, tb = (t >> 16) & 0xFF, ta = t >> 24;
    switch (s.tfx) {
      case TFX_MODULATE:
        c.r = std::min(255, (tr * c.r) >> 7);
        c.g = std::min(255, (tg * c.g) >> 7);
        c.b = std::min(255, (tb * c.b) >> 7);
        if (s.tcc) c.a = std::min(255, (ta * c.a) >> 7);
        break;
      case TFX_DECAL:
        c.r = tr, c.g = tg, c.b = tb;
        if (s.tcc) c.a = ta;
        break;
      case TFX_HIGHLIGHT:
        c.r = std::min(255, ((tr * c.r) >> 7) + c.a);
        c.g = std::min(255, ((tg * c.g) >> 7) + c.a);
        c.b = std::min(255, ((tb * c.b) >> 7) + c.a);
        if (s.tcc) c.a = std::min(255, ta + c.a);
        break;
      default:  // HIGHLIGHT2
        c.r = std::min(255, ((tr * c.r) >> 7) + c.a);
        c.g = std::min(255, ((tg * c.g) >> 7) + c.a);
        c.b = std::min(255, ((tb * c.b) >> 7) + c.a);
        if (s.tcc) c.a = ta;
        break;
    }
  }
  fogAndAlphaTest(s, c);
  if (c.keep) return;
  const bool writeFrame = c.writeFrame, writeZ = c.writeZ, writeAlpha = c.writeAlpha;

  const u32 fa = fbRow.at(static_cast<u32>(x));
  constexpr bool fb16 = kFb16;
  const u32 dst = fb16 ? mem.half(fa) : mem.word(fa);

  if (s.date && s.fbBits != 24) {
    const u32 bit = fb16 ? (dst >> 15) & 1 : (dst >> 31) & 1;
    if (bit != s.datm) return;
  }

  u32 za = 0;
  if (s.zRead) {
    za = zRow.at(static_cast<u32>(x));
    const u32 zd = s.zBits == 16 ? mem.half(za) : (mem.word(za) & s.zMax);
    const u32 z = std::min(c.z, s.zMax);
    switch (s.ztst) {
      case ZTST_NEVER: return;
      case ZTST_ALWAYS: break;
      case ZTST_GEQUAL: if (z < zd) return; break;
      default: if (z <= zd) return; break;
    }
  }
  if (writeZ && s.zWriteEnabled) {
    if (!s.zRead) za = zRow.at(static_cast<u32>(x));
    const u32 z = std::min(c.z, s.zMax);
    if (s.zBits == 16) mem.setHalfUnstamped(za, static_cast<u16>(z));
    else if (s.zBits == 24) mem.setWordUnstamped(za, (mem.word(za) & 0xFF000000u) | z);
    else mem.setWordUnstamped(za, z);
  }
  if (!writeFrame) return;

  int dr, dg, db, da;
  if (fb16) {
    dr = (dst & 0x1F) << 3, dg = ((dst >> 5) & 0x1F) << 3, db = ((dst >> 10) & 0x1F) << 3;
    da = (dst & 0x8000) ? 0x80 : 0;
  } else {
    dr = dst & 0xFF, dg = (dst >> 8) & 0xFF, db = (dst >> 16) & 0xFF;
    da = s.fbBits == 24 ? 0x80 : static_cast<int>(dst >> 24);
  }

  // Colour channels in 32-bit lanes (R, G, B, unused).
  __m128i v = _mm_setr_epi32(c.r, c.g, c.b, 0);
  if (kBlend && (!s.pabe || (c.a & 0x80))) {
    const BlendSelect& m = s.select;
    const int k = (c.a & m.cAs) | (da & m.cAd) | m.cFix;
    const __m128i cd = _mm_setr_epi32(dr, dg, db, 0);
    auto pick = [&](int fromCs, int fromCd) {
      return _mm_or_si128(_mm_and_si128(v, _mm_set1_epi32(fromCs)),
                          _mm_and_si128(cd, _mm_set1_epi32(fromCd)));
    };
    // (A - B) lies in -255..255 and k in 0..255: a 16-bit multiply-add gives the product.
    const __m128i product = _mm_madd_epi16(_mm_sub_epi32(pick(m.aCs, m.aCd), pick(m.bCs, m.bCd)),
                                           _mm_set1_epi32(k));
    v = _mm_add_epi32(_mm_srai_epi32(product, 7), pick(m.dCs, m.dCd));
  }
  if (s.dither) v = _mm_add_epi32(v, _mm_set1_epi32(s.dimx[y & 3][x & 3]));
  const u32 rgb = saturatedRgb(s, v);

  u32 out, keep;
  if (fb16) {
    out = pixel16(s, rgb, c.a);
    keep = s.fbMask | (writeAlpha ? 0 : 0x8000);
    mem.setHalfUnstamped(fa, static_cast<u16>((out & ~keep) | (dst & keep)));
  } else {
    out = rgb | static_cast<u32>((c.a & 0xFF) | static_cast<int>(s.fba << 7)) << 24;
    keep = s.fbMask | (writeAlpha && s.fbBits == 32 ? 0 : 0xFF000000u);
    mem.setWordUnstamped(fa, (out & ~keep) | (dst & keep));
  }
}

template <bool kTex, bool kBilinear, bool kBlend, bool kFb16>
[[gnu::always_inline]] inline void plotT(const Setup& s, int x, int y, const RowAddress& fbRow,
                                         const RowAddress& zRow, Fragment c) {
  u32 t = 0;
  if constexpr (kTex) t = sampleTexture<kBilinear>(s, c.u, c.v);
  shadeT<kTex, kBlend, kFb16>(s, x, y, fbRow, zRow, c, t);
}

// The pipeline variants, chosen once per primitive.
inline u32 variant(const Setup& s) {
  return (s.tex ? 8u : 0u) | (s.tex && s.bilinear ? 4u : 0u) | (s.blend ? 2u : 0u) |
         (s.fbBits == 16 ? 1u : 0u);
}
template <template <bool, bool, bool, bool> class F, std::size_t... I>
constexpr auto variantTable(std::index_sequence<I...>) {
  return std::array{&F<(I >> 3 & 1) != 0, (I >> 2 & 1) != 0, (I >> 1 & 1) != 0, (I & 1) != 0>::run...};
}
inline RowAddress frameRow(const Setup& s, int y) {
  return LocalMemory::rowAddress(*s.fbLayout, s.fbBlock, s.fbw, static_cast<u32>(y));
}
inline RowAddress depthRow(const Setup& s, int y) {
  return LocalMemory::rowAddress(*s.zLayout, s.zBlock, s.fbw, static_cast<u32>(y));
}
template <bool A, bool B, bool C, bool D>
struct PlotVariant {
  static void run(const Setup& s, int x, int y, Fragment c) {
    const RowAddress fbRow = frameRow(s, y), zRow = depthRow(s, y);
    plotT<A, B, C, D>(s, x, y, fbRow, zRow, c);
  }
};
void plot(const Setup& s, int x, int y, Fragment c) {
  static constexpr auto table = variantTable<PlotVariant>(std::make_index_sequence<16>{});
  table[variant(s)](s, x, y, c);
}

inline int ceil16(int v) { return (v + 15) >> 4; }
void markAlphaZero(const Setup& s, const DrawnPrimitive& p);
bool liveTexels(const Setup& s, const DrawnPrimitive& p, TexelRect& live);

}  // namespace

// ---------------------------------------------------------------------------------------

namespace {

// The pixels a primitive can touch: its bounds inside the scissor (a line's longer side).
u64 boundsArea(const Setup& s, const DrawnPrimitive& p) {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  for (int i = 0; i < p.vertexCount; ++i) {
    const int x = (static_cast<int>(p.v[i].x) - s.ofx) >> 4, y = (static_cast<int>(p.v[i].y) - s.ofy) >> 4;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  x0 = std::max(x0, s.sx0), x1 = std::min(x1, s.sx1), y0 = std::max(y0, s.sy0), y1 = std::min(y1, s.sy1);
  if (x0 > x1 || y0 > y1) return 0;
  const u64 w = static_cast<u64>(x1 - x0) + 1, h = static_cast<u64>(y1 - y0) + 1;
  switch (p.type) {
    case PrimType::Point: return 1;
    case PrimType::Line:
    case PrimType::LineStrip: return std::max(w, h);
    default: return w * h;
  }
}

}  // namespace

// Every walker's pixels lie within floor(min / 16) .. ceil(max / 16) of the vertices'
// window positions (points and lines round to the nearest pixel, triangles and sprites take
// pixels inside).
Bounds raster::bounds(const Setup& s, const DrawnPrimitive& p) {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  for (int i = 0; i < p.vertexCount; ++i) {
    const int x = static_cast<int>(p.v[i].x) - s.ofx, y = static_cast<int>(p.v[i].y) - s.ofy;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  return {std::max(x0 >> 4, s.sx0), std::min(ceil16(x1), s.sx1), std::max(y0 >> 4, s.sy0), std::min(ceil16(y1), s.sy1)};
}

void raster::decodeTexels(const Setup& s, const TexelRect& r, u32* rgba, u32 widthShift, u32 share, u32 shares, TexelOrigin first) {
  if (first.u != 0 || first.v != 0) decodeTexelRect<true>(s, r, rgba, widthShift, share, shares, first);
  else decodeTexelRect(s, r, rgba, widthShift, share, shares, first);
}

// Rows of the cache's size, read for texels u0..u1 of each as the walker first asks for
// them in this call (a band of one primitive). Texels outside those are not read: the
// lanes that sample them are written nowhere, as with the cache.
const u32* Span::inPlaceTexels(const Setup& s, u32 u0, u32 u1) {
  const std::size_t size = std::size_t{s.inPlaceHeight} << s.twShift;
  if (ownSize < size) ownTexels.reset(new u32[ownSize = size]);
  if (rowRead.size() < s.inPlaceHeight) rowRead.resize(s.inPlaceHeight, 0);
  ++inPlaceUse;
  inPlaceU0 = u0, inPlaceU1 = u1;
  return ownTexels.get();
}

const u32* Span::inPlaceRow(const Setup& s, u32 row) {
  u32* const texels = ownTexels.get();
  if (rowRead[row] != inPlaceUse) {
    rowRead[row] = inPlaceUse;
    if (snapshot) {
      // The texels as they were when the sprite was handed over. Those outside its copy
      // lie outside what it samples: like the cache's undecoded texels, nothing drawn
      // depends on them.
      const TexelRect& r = snapshot->rect;
      const u32 u0 = std::max(inPlaceU0, r.u0), u1 = std::min(inPlaceU1, r.u1);
      if (row >= r.v0 && row <= r.v1 && u0 <= u1)
        std::memcpy(texels + (std::size_t{row} << s.twShift) + u0, snapshot->texels + (std::size_t{row - r.v0} << snapshot->widthShift) + (u0 - r.u0), (u1 - u0 + 1) * 4);
      return texels + (std::size_t{row} << s.twShift);
    }
    // A page column (64 texels) at a time.
    for (u32 u = inPlaceU0; u <= inPlaceU1;) {
      const u32 end = std::min(inPlaceU1, u | 63);
      decodeTexelRect(s, {u, end, row, row}, texels, s.twShift, 0, 1);
      u = end + 1;
    }
  }
  return texels + (std::size_t{row} << s.twShift);
}

void Gs::drawPrimitive(const DrawnPrimitive& p) {
  const PrimAttributes& at = p.attr;
  work_ += kPrimitiveWork;
  // The set-up follows from the registers and the primitive's attributes alone: it is kept
  // while neither changes, one for each set of attributes. The texture's decoded copy and
  // the filter (which can depend on the last vertex's Q) are looked at for every primitive.
  auto fits = [&](const KeptSetup& k) {
    return k.valid && k.gen == stateGen_ && std::memcmp(&k.setup->attr, &at, sizeof at) == 0;
  };
  KeptSetup* k = &kept_[setupIndex_];
  bool fresh = false;
  if (!fits(*k)) {
    KeptSetup* other = nullptr;
    for (KeptSetup& e : kept_)
      if (fits(e)) other = &e;
    if (other) {
      // Taken again as it was made: its CLUT is the one in use, its texture looked up anew.
      k = other;
      std::copy_n(k->clut.begin(), k->clutEntries, clutRgba_.begin());
      k->lastTexture = nullptr;
      setupVersion_ = k->version;
    } else {
      for (KeptSetup& e : kept_)
        if (!e.valid || e.gen != stateGen_ || e.lastUse < k->lastUse) k = &e;
      fresh = true;
    }
    setupIndex_ = static_cast<int>(k - kept_.data());
  }
  k->lastUse = ++setupUses_;
  DrawSetup& s = *k->setup;
  if (fresh) {
    k->valid = false;
    k->lastTexture = nullptr;
    s = DrawSetup{};
    if (!prepareSetup(s, at)) return;
    k->valid = true;
    k->gen = stateGen_;
    k->clutEntries = s.tex && s.texKind == TexKind::Indexed ? (s.texFieldMask == 0xFF ? 256 : 16) : 0;
    std::copy_n(clutRgba_.begin(), k->clutEntries, k->clut.begin());
  }
  const auto changed = [&] { setupVersion_ = k->version = ++setupVersions_; };
  if (fresh) changed();
  // Nothing to draw (a layout whose own drawing is masked off, as the movie's is): the
  // texture is neither decoded nor sampled, the GS's time is counted as drawn.
  if (s.writesNothing) {
    work_ += boundsArea(s, p);
    return;
  }
  if (s.tex) {
    const Context& cx = ctx_[at.ctxt];
    const u32* const cache = s.cache;
    const u32 twShift = s.twShift, height = s.inPlaceHeight;
    const bool inPlace = readsInPlace(s, p, cx.tex0);
    if (!inPlace) s.cache = textureCache(s, p, cx.tex0, s.twShift);
    if (s.cache != cache || s.twShift != twShift || inPlace != s.inPlace || s.inPlaceHeight != height) {
      s.inPlace = inPlace;
      changed();
    }
    // Level of detail picks the magnification or minification filter (level 0 only).
    const Tex1& t1 = cx.tex1;
    float lod = static_cast<float>(t1.k) / 16.0f;
    if (!t1.lcm && !at.fst) {
      const float q = std::fabs(p.v[p.vertexCount - 1].q);
      if (q > 0.0f) lod += std::log2(1.0f / q) * static_cast<float>(1 << t1.l);
    }
    const bool minLinear = t1.mmin == 1 || t1.mmin == 4 || t1.mmin == 5;
    const bool bilinear = lod <= 0.0f ? t1.mmag != 0 : minLinear;
    if (fresh || bilinear != s.bilinear) {
      s.bilinear = bilinear;
      chooseSpans(s);
      changed();
    }
    if (s.alphaGated) {
      TexelRect live{};
      const bool clip = p.type == PrimType::Sprite && !s.bilinear && liveTexels(s, p, live);
      if (clip != s.alphaClip || (clip && std::memcmp(&live, &s.alphaLive, sizeof live) != 0)) {
        s.alphaClip = clip;
        s.alphaLive = live;
        changed();
      }
    }
  } else if (fresh) {
    chooseSpans(s);
  }
  work_ += boundsArea(s, p);

  submit(s, p);
  if (s.writesAlphaZero && p.type == PrimType::Sprite && p.v[1].a == 0) markAlphaZero(s, p);
}

// Everything of a primitive's set-up that follows from the registers; false (with
// lastError set) when the frame or texture format is unusable.
bool Gs::prepareSetup(DrawSetup& s, const PrimAttributes& at) {
  const Context& cx = ctx_[at.ctxt];
  s.mem = mem_.get();
  s.reference = referenceRasterizer_;
  s.attr = at;
  s.ofx = static_cast<int>(cx.xyoffset.ofx);
  s.ofy = static_cast<int>(cx.xyoffset.ofy);
  s.sx0 = static_cast<int>(cx.scissor.x0);
  s.sx1 = static_cast<int>(cx.scissor.x1);
  s.sy0 = static_cast<int>(cx.scissor.y0);
  s.sy1 = static_cast<int>(cx.scissor.y1);

  const FormatInfo* ff = formatInfo(cx.frame.psm);
  if (!ff || (ff->bitsPerPixel != 32 && ff->bitsPerPixel != 24 && ff->bitsPerPixel != 16)) {
    fail("drawing to a frame buffer of an unusable pixel format");
    return false;
  }
  s.fbLayout = ff->layout;
  s.fbBlock = cx.frame.fbp * 32;
  s.fbw = cx.frame.fbw;
  s.fbBits = ff->bitsPerPixel;
  s.fbMask = s.fbBits == 16 ? mask32To16(cx.frame.fbmsk) : cx.frame.fbmsk;
  s.fba = cx.fba;

  const FormatInfo* zf = formatInfo(cx.zbuf.psm);
  const Test& t = cx.test;
  s.zLayout = zf ? zf->layout : ff->layout;
  s.zBlock = cx.zbuf.zbp * 32;
  s.zBits = zf ? zf->bitsPerPixel : 32;
  s.zMax = s.zBits == 32 ? 0xFFFFFFFFu : (1u << s.zBits) - 1;
  s.zRead = zf && t.zte && t.ztst != ZTST_ALWAYS;
  s.ztst = t.ztst;
  s.zWriteEnabled = zf && !cx.zbuf.zmsk;
  const u32 frameBits = s.fbBits == 32 ? 0xFFFFFFFFu : s.fbBits == 24 ? 0x00FFFFFFu : 0xFFFFu;
  s.writesNothing = (s.fbMask & frameBits) == frameBits && !s.zWriteEnabled;
  s.ate = t.ate;
  s.atst = t.atst;
  s.aref = t.aref;
  s.afail = t.afail;
  s.date = t.date;
  s.datm = t.datm;

  if (at.tme) {
    const Tex0& t0 = cx.tex0;
    const FormatInfo* tf = formatInfo(t0.psm);
    if (!tf) {
      fail("texture of an unknown pixel format");
      return false;
    }
    s.tex = true;
    s.texLayout = tf->layout;
    s.tbp = t0.tbp0;
    s.tbw = t0.tbw;
    s.texShift = tf->fieldShift;
    s.texFieldMask = tf->fieldMask;
    s.tw = 1 << std::min<u32>(t0.tw, 10);
    s.th = 1 << std::min<u32>(t0.th, 10);
    s.tfx = t0.tfx;
    s.tcc = t0.tcc;
    s.clamp = cx.clamp;
    s.texa = texa_;
    switch (tf->bitsPerPixel) {
      case 32: s.texKind = TexKind::Direct32; break;
      case 24: s.texKind = TexKind::Direct24; break;
      case 16: s.texKind = TexKind::Direct16; break;
      default: {
        s.texKind = TexKind::Indexed;
        // Resolve the CLUT to RGBA once per primitive.
        const bool is32 = t0.cpsm == PSMCT32 || t0.cpsm == PSMCT24;
        const bool eight = tf->bitsPerPixel == 8;
        const u32 first = eight ? 0 : (is32 ? (t0.csa & 15) : t0.csa) * 16;
        const u32 n = eight ? 256 : 16;
        for (u32 i = 0; i < n; ++i) {
          if (is32) {
            const u32 slot = (first + i) & 255;
            clutRgba_[i] = clut_[slot] | static_cast<u32>(clut_[256 + slot]) << 16;
          } else {
            clutRgba_[i] = expand16(clut_[(first + i) & 511], texa_);
          }
        }
        s.clut = clutRgba_.data();
      }
    }
  }

  s.fog = at.fge;
  s.fogR = static_cast<int>(fogcol_ & 0xFF);
  s.fogG = static_cast<int>((fogcol_ >> 8) & 0xFF);
  s.fogB = static_cast<int>((fogcol_ >> 16) & 0xFF);
  s.blend = at.abe;
  s.pabe = pabe_;
  s.select = BlendSelect::of(cx.alpha);
  s.colclamp = colclamp_;
  s.dither = dthe_ && s.fbBits == 16;
  for (int yy = 0; yy < 4 && s.dither; ++yy)
    for (int xx = 0; xx < 4; ++xx) {
      const u32 v = bits(dimx_, static_cast<unsigned>(yy * 16 + xx * 4), 3);
      s.dimx[yy][xx] = static_cast<s8>(v & 4 ? static_cast<int>(v) - 8 : static_cast<int>(v));
    }
  // Alpha 0 at a pixel and the alpha test: where it fails, FB_ONLY writes the frame only.
  const bool zeroFails = s.ate && !alphaPasses(s.atst, 0, static_cast<int>(s.aref));
  const bool depthWritten = s.zWriteEnabled && !(zeroFails && s.afail == AFAIL_FB_ONLY);
  s.writesAlphaZero = !s.tex && cx.frame.psm == PSMCT32 && (s.fbMask >> 24) == 0 && s.fba == 0 && !s.date &&
                      !s.zRead && !depthWritten && (!zeroFails || s.afail == AFAIL_FB_ONLY);
  s.alphaGated = s.tex && !s.reference && cx.tex0.psm == PSMCT32 && s.tcc && s.tfx != TFX_HIGHLIGHT && zeroFails &&
                 s.afail == AFAIL_KEEP;
  s.alphaClip = false;
  return true;
}

namespace {

// The texels of a texture of w x h (its cache's size) that a primitive can sample, after
// wrapping: the vertices' texture coordinates bound the primitive's (linearly interpolated,
// or projectively with Q of one sign, whose extremes are at the vertices), widened by two
// texels for the bilinear neighbours and the walkers' rounding.

TexelRect sampledTexels(const Setup& s, const DrawnPrimitive& p, u32 w, u32 h) {
  double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
  bool whole = false;
  int sign = 0;
  for (int i = 0; i < p.vertexCount; ++i) {
    const Vertex& v = p.v[i];
    double c[2];
    if (s.attr.fst) {
      c[0] = v.u / 16.0, c[1] = v.v / 16.0;
    } else {
      // A Q of 0 reads as 1 at a vertex; Q of both signs (or 0 at one vertex only)
      // passes through 0 inside, where anything can be reached.
      const double q = v.q == 0.0f ? 1.0 : v.q;
      const int si = v.q == 0.0f ? 2 : (q > 0 ? 1 : -1);
      if (sign == 0) sign = si;
      if (si != sign) whole = true;
      c[0] = v.s / q * s.tw, c[1] = v.t / q * s.th;
    }
    for (int k = 0; k < 2; ++k) {
      if (!std::isfinite(c[k])) whole = true;
      lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    }
  }
  auto axis = [&](int k, u32 mode, u32 size, u32 minC, u32 maxC, u32 cacheSize, u32& r0, u32& r1) {
    r0 = 0, r1 = cacheSize - 1;
    if (whole || mode == WM_REGION_REPEAT) return;
    // Coordinates saturate at +-16384 texels (kCoordLimit).
    const s64 a = static_cast<s64>(std::floor(std::clamp(lo[k], -16385.0, 16385.0))) - 2;
    const s64 b = static_cast<s64>(std::floor(std::clamp(hi[k], -16385.0, 16385.0))) + 2;
    switch (mode) {
      case WM_REPEAT:
        if (b - a + 1 < size && (a & (size - 1)) <= (b & (size - 1))) r0 = static_cast<u32>(a & (size - 1)), r1 = static_cast<u32>(b & (size - 1));
        else r1 = size - 1;
        break;
      case WM_CLAMP:
        r0 = static_cast<u32>(std::clamp<s64>(a, 0, size - 1)), r1 = static_cast<u32>(std::clamp<s64>(b, 0, size - 1));
        break;
      default:  // region clamp: within MIN..MAX (only those two when MIN > MAX)
        if (minC <= maxC) r0 = static_cast<u32>(std::clamp<s64>(a, minC, maxC)), r1 = static_cast<u32>(std::clamp<s64>(b, minC, maxC));
        else r0 = maxC, r1 = minC;
        break;
    }
  };
  TexelRect r;
  axis(0, s.clamp.wms, static_cast<u32>(s.tw), s.clamp.minu, s.clamp.maxu, w, r.u0, r.u1);
  axis(1, s.clamp.wmt, static_cast<u32>(s.th), s.clamp.minv, s.clamp.maxv, h, r.v0, r.v1);
  return r;
}

}  // namespace

namespace {

// The size of a texture's cache entry: the texture rectangle widened to what region modes
// can reach, rounded up to powers of two.
void cacheSize(const Setup& s, u32& w, u32& h) {
  const Clamp& c = s.clamp;
  auto reach = [](u32 mode, u32 lo, u32 hi, u32 size) {
    if (mode == WM_REGION_CLAMP) return std::max(size, std::max(lo, hi) + 1);
    if (mode == WM_REGION_REPEAT) return std::max(size, (lo | hi) + 1);
    return size;
  };
  w = std::bit_ceil(reach(c.wms, c.minu, c.maxu, static_cast<u32>(s.tw)));
  h = std::bit_ceil(reach(c.wmt, c.minv, c.maxv, static_cast<u32>(s.th)));
}

// The pages a cache entry of w x h texels at the texture's place covers: a range of
// whole pages from its first, in page-sized cells of cellsX x cellsY.
struct EntryPages {
  u32 cellsX, cellsY, cols, first, count;
};
EntryPages entryPages(const PageLayout& l, const Tex0& t, u32 w, u32 h) {
  EntryPages e;
  e.cellsX = (w + (1u << l.pageWidthShift) - 1) >> l.pageWidthShift;
  e.cellsY = (h + (1u << l.pageHeightShift) - 1) >> l.pageHeightShift;
  e.cols = l.pageWidthShift == 7 ? t.tbw >> 1 : t.tbw;
  const u32 lastBlock = t.tbp0 + ((e.cellsY - 1) * e.cols + e.cellsX - 1) * 32 + 31;
  e.first = t.tbp0 >> 5;
  e.count = (lastBlock >> 5) - e.first + 1;
  return e;
}

}  // namespace

namespace {

// The pages of a PSMCT32 frame that a flat sprite of alpha 0 (writesAlphaZero) covered
// whole, marked as holding alpha 0 once the primitive's stamps are made.
void markAlphaZero(const Setup& s, const DrawnPrimitive& p) {
  int x0 = static_cast<int>(p.v[0].x) - s.ofx, x1 = static_cast<int>(p.v[1].x) - s.ofx;
  int y0 = static_cast<int>(p.v[0].y) - s.ofy, y1 = static_cast<int>(p.v[1].y) - s.ofy;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  // The sprite walker's pixels.
  const int px0 = std::max(ceil16(x0), s.sx0), px1 = std::min(ceil16(x1) - 1, s.sx1);
  const int py0 = std::max(ceil16(y0), s.sy0), py1 = std::min(ceil16(y1) - 1, s.sy1);
  if (px0 > px1 || py0 > py1 || s.fbw == 0 || static_cast<u32>(px1) >= s.fbw * 64 || py1 >= 2048) return;
  // PSMCT32 pages are 64 x 32 pixels; the frame starts on a page.
  const u32 c0 = (static_cast<u32>(px0) + 63) >> 6, c1 = (static_cast<u32>(px1) + 1) >> 6;
  const u32 r0 = (static_cast<u32>(py0) + 31) >> 5, r1 = (static_cast<u32>(py1) + 1) >> 5;
  for (u32 r = r0; r < r1; ++r)
    for (u32 c = c0; c < c1; ++c) s.mem->markAlphaZero((s.fbBlock >> 5) + r * s.fbw + c);
}

// The texels a sprite of an alphaGated set-up can sample that lie in pages not known to
// hold alpha 0, as a rectangle that holds them (empty: u0 > u1); false when it cannot tell.
bool liveTexels(const Setup& s, const DrawnPrimitive& p, TexelRect& live) {
  u32 w, h;
  cacheSize(s, w, h);
  const TexelRect need = sampledTexels(s, p, w, h);
  if (need.u1 >= 2048 || need.v1 >= 2048) return false;
  const LocalMemory& mem = *s.mem;
  bool any = false;
  live = {1, 0, 1, 0};
  // A PSMCT32 texture's page of 64 x 32 texels is 32 blocks from TBP on: two pages of
  // memory when TBP is not on a page.
  for (u32 r = need.v0 >> 5; r <= need.v1 >> 5; ++r) {
    for (u32 c = need.u0 >> 6; c <= need.u1 >> 6; ++c) {
      const u32 block = (s.tbp + (r * s.tbw + c) * 32) & (LocalMemory::kBlocks - 1);
      if (mem.alphaZero(block >> 5) && mem.alphaZero((block + 31) >> 5)) continue;
      const TexelRect t{std::max(c << 6, need.u0), std::min((c << 6) + 63, need.u1), std::max(r << 5, need.v0),
                        std::min((r << 5) + 31, need.v1)};
      live = any ? TexelRect{std::min(live.u0, t.u0), std::max(live.u1, t.u1), std::min(live.v0, t.v0), std::max(live.v1, t.v1)} : t;
      any = true;
    }
  }
  return true;
}

}  // namespace

// A 32-bit texture a sprite samples is read in place when none of the texels it can reach
// lies in a page it draws into (its frame, and its depth buffer where it reads or writes
// one) and the cache holds it but written since: then what it samples is memory as it was
// when it started, whoever draws it. (The passes that resample the frame they draw, and
// triangles, go through the cache.) With threads, the queue orders it after what draws into
// those pages and before what draws into them next (submit).
bool Gs::readsInPlace(DrawSetup& s, const DrawnPrimitive& p, const Tex0& t) {
  if (p.type != PrimType::Sprite || s.texKind != TexKind::Direct32 || s.reference) return false;
  u32 w, h;
  cacheSize(s, w, h);
  const TexelRect need = sampledTexels(s, p, w, h);
  const raster::Bounds b = raster::bounds(s, p);
  if (b.empty()) return false;
  PageSet texture, drawn;
  texture.addRect(*s.texLayout, t.tbp0, t.tbw, need.u0, need.u1, need.v0, need.v1);
  const u32 x0 = static_cast<u32>(b.x0), x1 = static_cast<u32>(b.x1), y0 = static_cast<u32>(b.y0), y1 = static_cast<u32>(b.y1);
  drawn.addRect(*s.fbLayout, s.fbBlock, s.fbw, x0, x1, y0, y1);
  if (s.zRead || s.zWriteEnabled) drawn.addRect(*s.zLayout, s.zBlock, s.fbw, x0, x1, y0, y1);
  if (texture.intersects(drawn)) return false;
  // Only where the cache would decode again what it holds of the texture: it changes from
  // one use to the next (the frame just drawn). A texture met for the first time goes
  // through the cache, and one the cache holds unchanged is taken from there.
  const TextureCache* entry = nullptr;
  for (const TextureCache& e : texCaches_)
    if (e.holds(t, w, h, texa_)) entry = &e;
  if (!entry) return false;
  const EntryPages pages = entryPages(*s.texLayout, t, w, h);
  if (entry->checkedAt != 0 && mem_->rangeStamp(pages.first, pages.count) <= entry->checkedAt) return false;
  inPlacePages_ = texture;
  inPlaceNeed_ = need;
  s.twShift = static_cast<u32>(std::countr_zero(w));
  s.inPlaceHeight = h;
  work_ += u64{need.u1 - need.u0 + 1} * (need.v1 - need.v0 + 1);
  return true;
}

// The cache covers the texture rectangle, widened to what region modes can reach, rounded
// up to powers of two; of it, only the texels primitives can sample are decoded. The rest
// of an entry is left as it was allocated, and nothing drawn depends on it: the texels of a
// primitive's pixels lie within sampledTexels (their coordinates lie between the vertices',
// the bilinear neighbour and the walkers' rounding within the two texels added, and the
// range wraps as the samplers wrap), every cell under those is decoded before the
// primitive samples, and the lanes of a span outside its pixels, which may read any texel
// of the entry (wrapped coordinates stay within it), are written nowhere.
const u32* Gs::textureCache(const DrawSetup& s, const DrawnPrimitive& p, const Tex0& t, u32& widthShift) {
  u32 w, h;
  cacheSize(s, w, h);
  const bool indexed = s.texKind == TexKind::Indexed;
  const TexelRect need = sampledTexels(s, p, w, h);

  // The look-up's key follows from the set-up (the registers, the primitive's context and
  // the CLUT resolved with them): while the set-up is kept, it finds the entry it found last.
  // Whatever found it, an entry is decoded into only at the place and size it was made
  // for: its rows and cell stamps are sized by them.
  TextureCache*& lastTexture = kept_[setupIndex_].lastTexture;
  TextureCache* tc = lastTexture && lastTexture->placed(t, w, h) ? lastTexture : nullptr;
  for (TextureCache& e : texCaches_) {
    if (tc) break;
    if (e.holds(t, w, h, texa_) && (!indexed || e.clut == clutRgba_)) tc = &e;
  }
  const FormatInfo& f = *formatInfo(t.psm);
  const u32 pwShift = f.layout->pageWidthShift, phShift = f.layout->pageHeightShift;
  const EntryPages pages = entryPages(*f.layout, t, w, h);
  const u32 cellsX = pages.cellsX, cellsY = pages.cellsY, cols = pages.cols;
  if (!tc) {
    // Take the least recently used place, once the queued primitives that sample it and the
    // queued decode into it are drawn.
    tc = &texCaches_[0];
    for (TextureCache& e : texCaches_)
      if (!e.used || e.lastUse < tc->lastUse) tc = &e;
    waitForItems(std::max(tc->queuedUntil, tc->decodedUntil));
    tc->used = true;
    tc->checkedAt = 0;
    tc->tbp = t.tbp0, tc->tbw = t.tbw, tc->psm = t.psm, tc->width = w, tc->height = h;
    tc->texa = texa_;
    tc->clut = clutRgba_;
    tc->widthShift = static_cast<u32>(std::countr_zero(w));
    // Not cleared: no texel is sampled before it is decoded.
    if (tc->rgba.size() != std::size_t{w} * h) tc->rgba.clear(), tc->rgba.resize(std::size_t{w} * h);
    tc->cells.assign(std::size_t{cellsX} * cellsY, TextureCache::Cell{});
  }
  tc->lastUse = ++texUse_;
  lastTexture = tc;

  const u64 now = mem_->stamp();
  // Nothing written near the texture since the last check, and nothing new sampled.
  const bool unwritten = tc->checkedAt != 0 && mem_->rangeStamp(pages.first, pages.count) <= tc->checkedAt;
  if (!(unwritten && need.inside(tc->current))) {
    // The cells under the texels needed, and what of each is to be decoded.
    const u32 cx0 = need.u0 >> pwShift, cx1 = need.u1 >> pwShift, cy0 = need.v0 >> phShift, cy1 = need.v1 >> phShift;
    auto stale = [&](const TextureCache::Cell& cell, u32 block, const TexelRect& part) {
      if (cell.stamp == ~u64{0}) return true;
      if (mem_->pageStamp(block >> 5) > cell.stamp || mem_->pageStamp((block + 31) >> 5) > cell.stamp) return true;
      return !part.inside(cell.rect);
    };
    auto cellPart = [&](u32 cx, u32 cy) {
      return TexelRect{std::max(need.u0, cx << pwShift), std::min(need.u1, ((cx + 1) << pwShift) - 1),
                       std::max(need.v0, cy << phShift), std::min(need.v1, ((cy + 1) << phShift) - 1)};
    };
    bool any = false;
    for (u32 cy = cy0; cy <= cy1 && !any; ++cy)
      for (u32 cx = cx0; cx <= cx1 && !any; ++cx)
        any = stale(tc->cells[cy * cellsX + cx], t.tbp0 + (cy * cols + cx) * 32, cellPart(cx, cy));
    if (any) {
      std::vector<TexelRect>& parts = decodeParts_;
      parts.clear();
      u64 texels = 0;
      for (u32 cy = cy0; cy <= cy1; ++cy)
        for (u32 cx = cx0; cx <= cx1; ++cx) {
          TextureCache::Cell& cell = tc->cells[cy * cellsX + cx];
          const u32 block = t.tbp0 + (cy * cols + cx) * 32;
          TexelRect part = cellPart(cx, cy);
          if (!stale(cell, block, part)) continue;
          // A current cell grows to hold both parts; a stale one takes the new part only.
          const bool current = cell.stamp != ~u64{0} && mem_->pageStamp(block >> 5) <= cell.stamp &&
                               mem_->pageStamp((block + 31) >> 5) <= cell.stamp;
          if (current)
            part = {std::min(part.u0, cell.rect.u0), std::max(part.u1, cell.rect.u1), std::min(part.v0, cell.rect.v0),
                    std::max(part.v1, cell.rect.v1)};
          // 32-bit texels are decoded from and to whole block rows (eight texels of the same
          // cell, as current as the rest: rewritten with the same values, or outside what
          // the cell holds); the work counted is that of the texels needed.
          TexelRect decoded = part;
          if (s.texKind == TexKind::Direct32 || s.texKind == TexKind::Direct24)
            decoded.u0 &= ~7u, decoded.u1 = std::min({part.u1 | 7u, ((cx + 1) << pwShift) - 1, w - 1});
          parts.push_back(decoded);
          texels += u64{part.u1 - part.u0 + 1} * (part.v1 - part.v0 + 1);
          cell.stamp = now;
          cell.rect = part;
        }
      work_ += texels;
      PageSet texturePages;
      texturePages.addRect(*f.layout, t.tbp0, t.tbw, need.u0, need.u1, need.v0, need.v1);
      // Many texels (a strip of a pass over the frame it samples) are decoded by the drawing
      // threads together, in order with the primitives: after those handed over so far have
      // drawn into the pages and sampled the copy, before the next samples it. So are the
      // texels of a copy queued primitives still sample or a queued decode still writes,
      // however few: the queue orders them without waiting for it.
      constexpr u64 kTexelsForThreads = 4096;
      const bool queuedUse = !drawn(tc->queuedUntil) || !drawn(tc->decodedUntil);
      if (const u64 queued = texels >= kTexelsForThreads || queuedUse ? queueDecode(s, tc->rgba.data(), tc->widthShift, parts, texturePages) : 0) {
        tc->decodedUntil = queued;
      } else {
        // The texels are read once the primitives drawing into their pages are drawn.
        flushIfPending(texturePages, false);
        for (const TexelRect& part : parts) decodeTexelRect(s, part, tc->rgba.data(), tc->widthShift, 0, 1);
      }
    }
    tc->current = unwritten && need.inside(tc->current) ? tc->current : need;
  }
  tc->checkedAt = now;
  tc->queuedUntil = handedOver() + 1;
  widthShift = tc->widthShift;
  return tc->rgba.data();
}

namespace {

// Texture coordinates of a vertex in texels (16.16) for UV or STQ addressing.
struct TexCoord {
  double u, v;
};

TexCoord texCoord(const Setup& s, const Vertex& v) {
  if (s.attr.fst) return {v.u * 4096.0, v.v * 4096.0};
  const double q = v.q == 0.0f ? 1.0 : v.q;
  return {v.s / q * s.tw * 65536.0, v.t / q * s.th * 65536.0};
}

// Texture coordinates (16.16 texels) are kept within +-2^30, which leaves room for the
// bilinear half-texel offset. STQ coordinates can be infinite or not numbers (any register
// bits are a float); those saturate or become 0 rather than overflow a conversion.
constexpr s32 kCoordLimit = 1 << 30;
inline s32 toFixed(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<s32>(std::clamp(std::floor(v), -double{kCoordLimit}, double{kCoordLimit}));
}
// toFixed of both lanes, in lanes 0 and 1: not a number becomes 0, the rest is clamped to
// the limits (whole numbers, so clamping before the floor gives the same), then floored by
// truncating and stepping down where that rounded up.
inline __m128i toFixed2(__m128d v) {
  const __m128d limit = _mm_set1_pd(double{kCoordLimit});
  v = _mm_and_pd(v, _mm_cmpord_pd(v, v));
  v = _mm_min_pd(_mm_max_pd(v, _mm_sub_pd(_mm_setzero_pd(), limit)), limit);
  const __m128i t = _mm_cvttpd_epi32(v);
  const __m128i up = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(t), v));  // 64-bit lanes
  return _mm_add_epi32(t, _mm_shuffle_epi32(up, _MM_SHUFFLE(3, 3, 2, 0)));
}


void drawPoint(const Setup& s, const DrawnPrimitive& p, const Rows& rows) {
  const Vertex& v = p.v[0];
  const int x = (static_cast<int>(v.x) - s.ofx + 8) >> 4;
  const int y = (static_cast<int>(v.y) - s.ofy + 8) >> 4;
  if (x < s.sx0 || x > s.sx1 || y < std::max(s.sy0, rows.y0) || y > std::min(s.sy1, rows.y1)) return;
  const TexCoord tc = s.tex ? texCoord(s, v) : TexCoord{0, 0};
  plot(s, x, y, {v.r, v.g, v.b, v.a, v.z, static_cast<int>(v.f), toFixed(tc.u), toFixed(tc.v)});
}

void drawLine(const Setup& s, const Vertex& a, const Vertex& b, const Vertex& flat, const Rows& rows) {
  const int sy0 = std::max(s.sy0, rows.y0), sy1 = std::min(s.sy1, rows.y1);
  const int x0 = static_cast<int>(a.x) - s.ofx, y0 = static_cast<int>(a.y) - s.ofy;
  const int x1 = static_cast<int>(b.x) - s.ofx, y1 = static_cast<int>(b.y) - s.ofy;
  const int dx = x1 - x0, dy = y1 - y0;
  if (dx == 0 && dy == 0) return;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int m0 = xMajor ? x0 : y0, m1 = xMajor ? x1 : y1;
  const int lo = ceil16(std::min(m0, m1)), hi = ceil16(std::max(m0, m1)) - 1;
  const TexCoord ta = s.tex ? texCoord(s, a) : TexCoord{0, 0};
  const TexCoord tb = s.tex ? texCoord(s, b) : TexCoord{0, 0};
  const bool gouraud = s.attr.iip;
  for (int m = lo; m <= hi; ++m) {
    const double t = (m * 16.0 - m0) / (m1 - m0);
    const double minor = xMajor ? y0 + t * dy : x0 + t * dx;
    const int n = (static_cast<int>(std::floor(minor)) + 8) >> 4;
    const int x = xMajor ? m : n, y = xMajor ? n : m;
    if (x < s.sx0 || x > s.sx1 || y < sy0 || y > sy1) continue;
    auto lerp = [t](double p, double q) { return p + (q - p) * t; };
    Fragment f;
    if (gouraud) {
      f.r = static_cast<int>(lerp(a.r, b.r));
      f.g = static_cast<int>(lerp(a.g, b.g));
      f.b = static_cast<int>(lerp(a.b, b.b));
      f.a = static_cast<int>(lerp(a.a, b.a));
    } else {
      f.r = flat.r, f.g = flat.g, f.b = flat.b, f.a = flat.a;
    }
    f.z = static_cast<u32>(std::clamp(lerp(a.z, b.z), 0.0, 4294967295.0));
    f.f = static_cast<int>(lerp(a.f, b.f));
    if (s.tex && !s.attr.fst) {
      const double q = lerp(a.q, b.q);
      const double ss = lerp(a.s, b.s) / (q == 0 ? 1 : q), tt = lerp(a.t, b.t) / (q == 0 ? 1 : q);
      f.u = toFixed(ss * s.tw * 65536.0);
      f.v = toFixed(tt * s.th * 65536.0);
    } else {
      f.u = toFixed(lerp(ta.u, tb.u));
      f.v = toFixed(lerp(ta.v, tb.v));
    }
    plot(s, x, y, f);
  }
}


constexpr double kScale = 65536.0;
// Sprite texture coordinates and steps (16.16 texels with 16 more bits of fraction) are
// kept within 2^51, that is 2^19 texels, far beyond where coordinates saturate, so that a
// start plus the 2048 steps of a whole row or column (and the look-ahead of a group of
// four) stays within 64 bits.
constexpr double kLimit = 2251799813685248.0;

template <bool kTex, bool kBilinear, bool kBlend, bool kFb16>
struct SpriteVariant {
  static void run(const Setup& s, const DrawnPrimitive& p, Span& span, const Rows& rows) {
    const Vertex& v0 = p.v[0];
    const Vertex& v1 = p.v[1];
    int x0 = static_cast<int>(v0.x) - s.ofx, x1 = static_cast<int>(v1.x) - s.ofx;
    int y0 = static_cast<int>(v0.y) - s.ofy, y1 = static_cast<int>(v1.y) - s.ofy;
    TexCoord t0 = kTex ? texCoord(s, v0) : TexCoord{0, 0};
    TexCoord t1 = kTex ? texCoord(s, v1) : TexCoord{0, 0};
    if (x0 > x1) std::swap(x0, x1), std::swap(t0.u, t1.u);
    if (y0 > y1) std::swap(y0, y1), std::swap(t0.v, t1.v);
    int px0 = std::max(ceil16(x0), s.sx0), px1 = std::min(ceil16(x1) - 1, s.sx1);
    int py0 = std::max(ceil16(y0), s.sy0), py1 = std::min(ceil16(y1) - 1, s.sy1);
    if (px0 > px1 || py0 > py1) return;

    // Texture coordinates step in 16.16 texels with 16 more bits of fraction.
    const double dudx = x1 > x0 ? (t1.u - t0.u) * 16.0 / (x1 - x0) : 0.0;
    const double dvdy = y1 > y0 ? (t1.v - t0.v) * 16.0 / (y1 - y0) : 0.0;
    const double u0 = t0.u + dudx * (px0 * 16 - x0) / 16.0;
    const double v0d = t0.v + dvdy * (py0 * 16 - y0) / 16.0;
    auto fixed = [](double v) {
      if (std::isnan(v)) return s64{0};
      return static_cast<s64>(std::clamp(std::floor(v * kScale), -kLimit, kLimit));
    };
    const s64 du = fixed(dudx), dv = fixed(dvdy);
    s64 uStart = fixed(u0);
    s64 v = fixed(v0d);
    auto clip = [](s64 c) { return static_cast<s32>(std::clamp<s64>(c >> 16, -kCoordLimit, kCoordLimit)); };
    Fragment f{v1.r, v1.g, v1.b, v1.a, v1.z, static_cast<int>(v1.f), 0, 0};
    const Clamp& cl = s.clamp;
    auto wrapU = [&](int c) { return static_cast<u32>(wrapCoord(c, cl.wms, s.tw, static_cast<int>(cl.minu), static_cast<int>(cl.maxu))); };
    auto wrapV = [&](int c) { return static_cast<u32>(wrapCoord(c, cl.wmt, s.th, static_cast<int>(cl.minv), static_cast<int>(cl.maxv))); };
    // Pixels whose texel lies outside alphaLive sample alpha 0 and write nothing: the
    // columns and rows at the sprite's edges that reach only those are left out.
    if constexpr (kTex && !kBilinear) {
      if (s.alphaClip) {
        const TexelRect& live = s.alphaLive;
        if (live.u0 > live.u1) return;
        auto uAt = [&](int x) { return wrapU(clip(uStart + du * (x - px0)) >> 16); };
        auto vAt = [&](int y) { return wrapV(clip(v + dv * (y - py0)) >> 16); };
        int a = px0, b = px1;
        while (a <= b && (uAt(a) < live.u0 || uAt(a) > live.u1)) ++a;
        while (b > a && (uAt(b) < live.u0 || uAt(b) > live.u1)) --b;
        int c = py0, d = py1;
        while (c <= d && (vAt(c) < live.v0 || vAt(c) > live.v1)) ++c;
        while (d > c && (vAt(d) < live.v0 || vAt(d) > live.v1)) --d;
        if (a > b || c > d) return;
        uStart += du * (a - px0), v += dv * (c - py0);
        px0 = a, px1 = b, py0 = c, py1 = d;
      }
    }
    // The kernels' choice and the texture's V follow from the whole primitive; the rows
    // drawn are those of the band asked for.
    const bool spans = s.spans.on && spansSafe(s, px0, px1, py0, py1);
    const int ry0 = std::max(py0, rows.y0), ry1 = std::min(py1, rows.y1);
    if (ry0 > ry1) return;
    v += dv * (ry0 - py0);
    // Texels read in place: the columns the pixels reach across (with their bilinear
    // neighbours), wrapped; each row of them is read as it is first sampled.
    const u32* texels = kTex ? s.cache : nullptr;
    const bool inPlace = kTex && s.inPlace;
    const u32 twShift = s.twShift;
    if (inPlace) {
      const s32 ua = clip(uStart) - (kBilinear ? 0x8000 : 0), ub = clip(uStart + du * (px1 - px0)) - (kBilinear ? 0x8000 : 0);
      const int a = std::min(ua, ub) >> 16, b = (std::max(ua, ub) >> 16) + (kBilinear ? 1 : 0);
      u32 lo = 0, hi = (1u << s.twShift) - 1;
      if (cl.wms == WM_REPEAT) {
        if (b - a + 1 < s.tw && (a & (s.tw - 1)) <= (b & (s.tw - 1))) lo = static_cast<u32>(a & (s.tw - 1)), hi = static_cast<u32>(b & (s.tw - 1));
      } else if (cl.wms != WM_REGION_REPEAT) {
        lo = std::min(wrapU(a), wrapU(b)), hi = std::max(wrapU(a), wrapU(b));
      }
      texels = span.inPlaceTexels(s, lo, hi);
    }
    auto textureRow = [&](u32 r) { return inPlace ? span.inPlaceRow(s, r) : texels + (r << twShift); };
    span.rowCount = 0, span.n = 0;
    span.zInc = 0, span.fogInc = 0;
    if constexpr (kBilinear) span.forgetAcross();
    span.z[0] = std::min(v1.z, s.zMax);
    span.fog[0] = static_cast<u8>(v1.f);
    const u32 colour = v1.r | v1.g << 8 | v1.b << 16 | u32{v1.a} << 24;
    // Modulating by 0x80 in every channel, with the texture's alpha, gives the texel itself
    // ((t 0x80) >> 7 = t): the texels are the colours.
    span.textured = kTex && s.tfx == TFX_MODULATE && s.tcc && colour == 0x80808080u;
    // A depth test against the sprite's one depth: pieces of rows wholly behind the depth
    // buffer write nothing and are skipped before they are sampled.
    const bool depthTested = spans && s.zRead && (s.ztst == ZTST_GEQUAL || s.ztst == ZTST_GREATER);
    // A flat, untextured, unblended sprite into a 16-bit frame, without dithering, depth or
    // the destination-alpha test, writes one value at every pixel (under the frame mask).
    if constexpr (kFb16 && !kTex && !kBlend) {
      if (!s.reference && !s.dither && !s.date && !s.zRead && !s.zWriteEnabled) {
        Fragment c = f;
        fogAndAlphaTest(s, c);
        if (c.keep || !c.writeFrame) return;
        const u32 keep = s.fbMask | (c.writeAlpha ? 0 : 0x8000);
        const u32 out = pixel16(s, saturatedRgb(s, _mm_setr_epi32(c.r, c.g, c.b, 0)), c.a) & ~keep;
        LocalMemory& mem = *s.mem;
        for (int y = ry0; y <= ry1; ++y) {
          const RowAddress fbRow = frameRow(s, y);
          for (int x = px0; x <= px1; ++x) {
            const u32 fa = fbRow.at(static_cast<u32>(x));
            mem.setHalfUnstamped(fa, static_cast<u16>(out | (mem.half(fa) & keep)));
          }
        }
        return;
      }
    }
    for (int y = ry0; y <= ry1; ++y, v += dv) {
      // V is constant along a row: the texture rows are found once.
      const s32 vr = clip(v) - (kBilinear ? 0x8000 : 0);
      const u32 fv = (static_cast<u32>(vr) >> 8) & 0xFF;
      const u32* row0 = kTex ? textureRow(wrapV(vr >> 16)) : nullptr;
      const u32* row1 = kTex && kBilinear ? textureRow(wrapV((vr >> 16) + 1)) : nullptr;
      s64 u = uStart;
      if (spans) {
        // Rows in pieces of up to kSpanMax lanes from an aligned start; short rows share a
        // span.
        for (int x = px0 & ~3; x <= px1; x += kSpanMax) {
          const int lead = std::max(px0 - x, 0), count = std::min(x + kSpanMax - 1, px1) - (x + lead) + 1;
          if (depthTested && hiddenByDepth(s, x + lead, y, count, span.z[0])) {
            u += du * count;
            continue;
          }
          if (span.room(lead) < count) runSpan(s, span);
          const int at = span.addRow(x, y, x + lead, count);
          if (!(y & 1) || y == ry0) prefetchRow(s, x, y, lead + count);
          KeptAcross* const kept = span.kept((x - (px0 & ~3)) / kSpanMax);
          if (span.textured) {
            s.spans.spriteRow(s, row0, row1, fv, u, du, count, span.colour + at, kept);
          } else {
            std::fill_n(span.colour + at - lead, lead + count, colour);
            if constexpr (kTex) s.spans.spriteRow(s, row0, row1, fv, u, du, count, span.texel + at, kept);
          }
          u += du * count;
        }
        continue;
      }
      const RowAddress fbRow = frameRow(s, y), zRow = depthRow(s, y);
      for (int x = px0; x <= px1; ++x, u += du) {
        u32 t = 0;
        if constexpr (kTex) {
          if constexpr (kBilinear) {
            const s32 ur = clip(u) - 0x8000;
            const u32 fu = (static_cast<u32>(ur) >> 8) & 0xFF;
            const u32 u0 = wrapU(ur >> 16), u1 = wrapU((ur >> 16) + 1);
            t = bilinear(row0[u0], row0[u1], row1[u0], row1[u1], fu, fv);
          } else {
            t = row0[wrapU(clip(u) >> 16)];
          }
        }
        shadeT<kTex, kBlend, kFb16>(s, x, y, fbRow, zRow, f, t);
      }
    }
    if (spans) runSpan(s, span);
  }
};


void drawSprite(const Setup& s, const DrawnPrimitive& p, Span& span, const Rows& rows) {
  static constexpr auto table = variantTable<SpriteVariant>(std::make_index_sequence<16>{});
  table[variant(s)](s, p, span, rows);
}


template <bool kTex, bool kBilinear, bool kBlend, bool kFb16>
struct TriangleVariant {
  static void run(const Setup& s, const DrawnPrimitive& p, Span& span, const Rows& rows) {
    // Window positions in 1/16 pixels.
    const Vertex* v[3] = {&p.v[0], &p.v[1], &p.v[2]};
    s64 X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
      X[i] = static_cast<s64>(v[i]->x) - s.ofx;
      Y[i] = static_cast<s64>(v[i]->y) - s.ofy;
    }
    s64 area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    if (area < 0) {
      std::swap(v[1], v[2]);
      std::swap(X[1], X[2]);
      std::swap(Y[1], Y[2]);
      area = -area;
    }
    const Vertex& flat = p.v[2];

    const int bx0 = std::max(ceil16(static_cast<int>(std::min({X[0], X[1], X[2]}))), s.sx0);
    const int bx1 = std::min(ceil16(static_cast<int>(std::max({X[0], X[1], X[2]}))), s.sx1);
    const int by0 = std::max(ceil16(static_cast<int>(std::min({Y[0], Y[1], Y[2]}))), s.sy0);
    const int by1 = std::min(ceil16(static_cast<int>(std::max({Y[0], Y[1], Y[2]}))), s.sy1);
    if (bx0 > bx1 || by0 > by1) return;

    // Edge i runs from vertex i+1 to vertex i+2 with E(x, y) = a x + b y + c (x, y in
    // 1/16 pixels), positive inside. Pixels exactly on an edge belong to it only when it is
    // a top or a left edge (bias 0; otherwise -1 excludes them).
    struct Edge {
      s64 a, b, c;
    } e[3];
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3, k = (i + 2) % 3;
      const s64 dx = X[k] - X[j], dy = Y[k] - Y[j];
      const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
      e[i] = {-dy, dx, dy * X[j] - dx * Y[j] + (topLeft ? 0 : -1)};
    }

    // Attribute planes: value = base + gx (x - X0) + gy (y - Y0), x and y in 1/16 pixels.
    enum { R, G, B, A, F, U, V, Q, kAttrs };
    double base[kAttrs] = {}, gx[kAttrs] = {}, gy[kAttrs] = {};
    const double inv = 1.0 / static_cast<double>(area);
    const double e1x = static_cast<double>(X[1] - X[0]), e1y = static_cast<double>(Y[1] - Y[0]);
    const double e2x = static_cast<double>(X[2] - X[0]), e2y = static_cast<double>(Y[2] - Y[0]);
    auto plane = [&](double a0, double a1, double a2, double& b0, double& px, double& py) {
      const double d1 = a1 - a0, d2 = a2 - a0;
      b0 = a0;
      px = (d1 * e2y - d2 * e1y) * inv;
      py = (d2 * e1x - d1 * e2x) * inv;
    };
    auto set = [&](int i, double a0, double a1, double a2) { plane(a0, a1, a2, base[i], gx[i], gy[i]); };
    const bool gouraud = s.attr.iip;
    if (gouraud) {
      set(R, v[0]->r, v[1]->r, v[2]->r);
      set(G, v[0]->g, v[1]->g, v[2]->g);
      set(B, v[0]->b, v[1]->b, v[2]->b);
      set(A, v[0]->a, v[1]->a, v[2]->a);
    }
    set(F, v[0]->f, v[1]->f, v[2]->f);
    double zBase, zgx, zgy;
    plane(v[0]->z, v[1]->z, v[2]->z, zBase, zgx, zgy);
    const bool stq = kTex && !s.attr.fst;
    if constexpr (kTex) {
      if (stq) {
        set(U, v[0]->s, v[1]->s, v[2]->s);
        set(V, v[0]->t, v[1]->t, v[2]->t);
        set(Q, v[0]->q, v[1]->q, v[2]->q);
      } else {
        set(U, v[0]->u * 4096.0, v[1]->u * 4096.0, v[2]->u * 4096.0);
        set(V, v[0]->v * 4096.0, v[1]->v * 4096.0, v[2]->v * 4096.0);
      }
    }
    double step[kAttrs];
    for (int i = 0; i < kAttrs; ++i) step[i] = gx[i] * 16.0;
    const double zStep = zgx * 16.0, zLimit = static_cast<double>(s.zMax);
    const double uScale = s.tw * 65536.0, vScale = s.th * 65536.0;
    [[maybe_unused]] const __m128d uvScale = _mm_setr_pd(uScale, vScale);

    Fragment f{flat.r, flat.g, flat.b, flat.a, 0, 0, 0, 0};
    // The kernels' choice follows from the whole primitive; the rows walked are those of
    // the band asked for (each row's values come from the planes and edges directly).
    const bool spans = s.spans.on && spansSafe(s, bx0, bx1, by0, by1);
    if (std::max(by0, rows.y0) > std::min(by1, rows.y1)) return;
    span.rowCount = 0, span.n = 0;
    span.zInc = 1, span.fogInc = 1;
    span.textured = false;
    auto flush = [&] {
      if constexpr (kTex) s.spans.sample(s, span);
      runSpan(s, span);
    };
    const u32 flatColour = flat.r | flat.g << 8 | flat.b << 16 | u32{flat.a} << 24;
    double val[kAttrs] = {}, z = 0;  // at the pixel a row's walk has reached
    // Clamped to 0..zMax (z is never NaN), then truncated: what the per-pixel path's clamp
    // to 0..2^32 - 1, truncation and clamp to zMax give, as zMax is whole. A signed 64-bit
    // conversion truncates the same, and faster.
    auto zOf = [zLimit](double d) { return static_cast<u32>(static_cast<s64>(std::min(std::max(d, 0.0), zLimit))); };
    auto fogOf = [](double f) { return static_cast<u8>(clampColour(static_cast<int>(f))); };
    // Depth or fog that does not change along a row (adding a step of 0 leaves a value as
    // it is) is found once a row piece rather than once a pixel.
    const bool flatZ = zStep == 0.0, flatFog = step[F] == 0.0;
    // The fragment values of pixels first..n-1 of a span, from the row's values in val
    // and z, which it leaves at pixel n; specialised on Gouraud shading, fog, STQ and depth
    // (the output kernels read no depth values without a depth buffer).
    auto fill = [&](auto flags, int first, int n) {
      constexpr int kFlags = decltype(flags)::value;
      constexpr bool kGouraud = (kFlags & 4) != 0, kFog = (kFlags & 2) != 0, kDepth = (kFlags & 8) != 0;
      [[maybe_unused]] constexpr bool kStq = (kFlags & 1) != 0;
      // The attributes step in pairs (R G, B A, F U, V Q): the same additions as one
      // at a time, with two conversions per instruction.
      __m128d rg = _mm_loadu_pd(val + R), ba = _mm_loadu_pd(val + B);
      __m128d fu = _mm_loadu_pd(val + F), vq = _mm_loadu_pd(val + V);
      const __m128d rgStep = _mm_loadu_pd(step + R), baStep = _mm_loadu_pd(step + B);
      const __m128d fuStep = _mm_loadu_pd(step + F), vqStep = _mm_loadu_pd(step + V);
      // Everything of pixel i but its STQ coordinates, then the step to the next pixel.
      auto pixel = [&](int i) {
        if constexpr (kGouraud) {
          // Truncated, then saturated to 0..255 as clampColour does.
          const __m128i c = _mm_unpacklo_epi64(_mm_cvttpd_epi32(rg), _mm_cvttpd_epi32(ba));
          const __m128i c16 = _mm_packs_epi32(c, c);
          span.colour[i] = static_cast<u32>(_mm_cvtsi128_si32(_mm_packus_epi16(c16, c16)));
          rg = _mm_add_pd(rg, rgStep), ba = _mm_add_pd(ba, baStep);
        } else {
          span.colour[i] = flatColour;
        }
        if constexpr (kDepth) span.z[i] = zOf(z), z += zStep;
        if constexpr (kFog) span.fog[i] = fogOf(_mm_cvtsd_f64(fu));
        if constexpr (kTex && !kStq) {
          span.u[i] = _mm_cvtsi128_si32(_mm_shuffle_epi32(_mm_cvttpd_epi32(fu), 1));
          span.v[i] = _mm_cvtsi128_si32(_mm_cvttpd_epi32(vq));
        }
        fu = _mm_add_pd(fu, fuStep), vq = _mm_add_pd(vq, vqStep);
      };
      int i = first;
      if constexpr (kTex && kStq) {
        // S and T divided by Q (1 where it is 0), scaled and converted for two pixels at a
        // time: the same operations lane by lane as one pixel at a time.
        const __m128d one = _mm_set1_pd(1.0), uScale2 = _mm_set1_pd(uScale), vScale2 = _mm_set1_pd(vScale);
        auto divided = [&](__m128d q) {
          const __m128d zero = _mm_cmpeq_pd(q, _mm_setzero_pd());
          return _mm_or_pd(_mm_andnot_pd(zero, q), _mm_and_pd(zero, one));
        };
        for (; i + 1 < n; i += 2) {
          const __m128d fu0 = fu, vq0 = vq;
          pixel(i);
          const __m128d fu1 = fu, vq1 = vq;
          pixel(i + 1);
          const __m128d q = divided(_mm_unpackhi_pd(vq0, vq1));
          const __m128i u = toFixed2(_mm_mul_pd(_mm_div_pd(_mm_unpackhi_pd(fu0, fu1), q), uScale2));
          const __m128i v = toFixed2(_mm_mul_pd(_mm_div_pd(_mm_unpacklo_pd(vq0, vq1), q), vScale2));
          _mm_storel_epi64(reinterpret_cast<__m128i*>(span.u + i), u);
          _mm_storel_epi64(reinterpret_cast<__m128i*>(span.v + i), v);
        }
        if (i < n) {
          const __m128d st = _mm_shuffle_pd(fu, vq, 1), q = divided(_mm_unpackhi_pd(vq, vq));
          const __m128i uv = toFixed2(_mm_mul_pd(_mm_div_pd(st, q), uvScale));
          span.u[i] = _mm_cvtsi128_si32(uv);
          span.v[i] = _mm_cvtsi128_si32(_mm_shuffle_epi32(uv, 1));
          pixel(i);
        }
      } else {
        for (; i < n; ++i) pixel(i);
      }
      _mm_storeu_pd(val + R, rg), _mm_storeu_pd(val + B, ba);
      _mm_storeu_pd(val + F, fu), _mm_storeu_pd(val + V, vq);
    };
    auto fillAs = [&](int k, int first, int n) {
      [&]<int... K>(std::integer_sequence<int, K...>) {
        ((k == K ? (fill(std::integral_constant<int, K>{}, first, n), true) : false) || ...);
      }(std::make_integer_sequence<int, 16>{});
    };
    // Gouraud shading of three equal colours gives the colour at every pixel (the planes'
    // gradients are 0), as flat shading of the last vertex does.
    const bool shaded = gouraud && !(v[0]->r == v[1]->r && v[0]->r == v[2]->r && v[0]->g == v[1]->g && v[0]->g == v[2]->g &&
                                     v[0]->b == v[1]->b && v[0]->b == v[2]->b && v[0]->a == v[1]->a && v[0]->a == v[2]->a);
    const bool depth = s.zRead || s.zWriteEnabled;
    // Edge i covers pixel x of row y when a 16 x + k >= 0, with k = b 16 y + c: with
    // d = |16 a|, x >= -floor(k / d) when a > 0 (a lower bound) and x <= floor(k / d) when
    // a < 0 (an upper one). floor(k / d) steps from row to row by whole and remainder parts,
    // exactly. A horizontal edge (a = 0) keeps or drops whole rows: it narrows the rows
    // walked. A triangle has one or two edges of each kind; with one, it is taken twice.
    auto floorDiv = [](s64 n, s64 d) { return n / d - ((n % d != 0) && (n < 0)); };
    int yFirst = std::max(by0, rows.y0), yLast = std::min(by1, rows.y1);
    for (const Edge& ed : e) {
      if (ed.a != 0) continue;
      const s64 k = ed.b * yFirst * 16 + ed.c, stepK = ed.b * 16;  // b != 0: the area is not 0
      if (stepK > 0) {
        if (k < 0) yFirst += static_cast<int>(std::min<s64>((-k + stepK - 1) / stepK, s64{yLast} - yFirst + 1));
      } else {
        yLast = k < 0 ? yFirst - 1 : static_cast<int>(std::min<s64>(yLast, yFirst + k / -stepK));
      }
    }
    // The bounds in four 32-bit lanes: the lower ones in lanes 0 and 1, the upper ones in
    // 2 and 3 (an edge alone of its kind taken twice). |k| < 2^35 and d >= 16 keep f within
    // 2^31, r and d within 2^21 and the steps within 2^17.
    alignas(16) s32 f0[4], r0[4], d0[4], stepF0[4], stepR0[4];
    int lowers = 0, uppers = 2;
    for (const Edge& ed : e) {
      if (ed.a == 0) continue;
      const s64 a16 = ed.a * 16, k = ed.b * yFirst * 16 + ed.c, stepK = ed.b * 16;
      const s64 d = a16 < 0 ? -a16 : a16, f = floorDiv(k, d), stepF = floorDiv(stepK, d);
      const int lane = a16 > 0 ? lowers++ : uppers++;
      f0[lane] = static_cast<s32>(f), r0[lane] = static_cast<s32>(k - f * d), d0[lane] = static_cast<s32>(d);
      stepF0[lane] = static_cast<s32>(stepF), stepR0[lane] = static_cast<s32>(stepK - stepF * d);
    }
    for (int from : {lowers == 1 ? 0 : -1, uppers == 3 ? 2 : -1}) {
      if (from < 0) continue;
      f0[from + 1] = f0[from], r0[from + 1] = r0[from], d0[from + 1] = d0[from];
      stepF0[from + 1] = stepF0[from], stepR0[from + 1] = stepR0[from];
    }
    auto lanes = [](const s32* v) { return _mm_load_si128(reinterpret_cast<const __m128i*>(v)); };
    __m128i bf = lanes(f0), br = lanes(r0);
    const __m128i bd = lanes(d0), bdLess = _mm_sub_epi32(bd, _mm_set1_epi32(1));
    const __m128i bStepF = lanes(stepF0), bStepR = lanes(stepR0);
    // -f in the lower lanes, f in the upper ones.
    const __m128i flipLower = _mm_setr_epi32(-1, -1, 0, 0);
    auto nextRow = [&] {
      br = _mm_add_epi32(br, bStepR);
      bf = _mm_add_epi32(bf, bStepF);
      const __m128i carry = _mm_cmpgt_epi32(br, bdLess);  // r >= d
      br = _mm_sub_epi32(br, _mm_and_si128(carry, bd));
      bf = _mm_sub_epi32(bf, carry);
    };
    for (int y = yFirst; y <= yLast; ++y, nextRow()) {
      const s64 py = static_cast<s64>(y) * 16;
      // The row's span: the pixels between the edges' bounds.
      alignas(16) s32 bound[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(bound), _mm_sub_epi32(_mm_xor_si128(bf, flipLower), flipLower));
      const s64 lo = std::max({s64{bx0}, s64{bound[0]}, s64{bound[1]}});
      const s64 hi = std::min({s64{bx1}, s64{bound[2]}, s64{bound[3]}});
      if (lo > hi) continue;
      const double ox = static_cast<double>(lo * 16 - X[0]);
      const double oy = static_cast<double>(py - Y[0]);
      // The row's starting values of the attributes in use, in pairs.
      const __m128d vox = _mm_set1_pd(ox), voy = _mm_set1_pd(oy);
      auto start = [&](int i) {
        _mm_storeu_pd(val + i, _mm_add_pd(_mm_add_pd(_mm_loadu_pd(base + i), _mm_mul_pd(_mm_loadu_pd(gx + i), vox)),
                                          _mm_mul_pd(_mm_loadu_pd(gy + i), voy)));
      };
      if (shaded || !spans) start(R), start(B);
      if (s.fog || kTex || !spans) start(F);
      if (kTex || !spans) start(V);
      z = zBase + zgx * ox + zgy * oy;
      if (spans) {
        // Rows in pieces of up to kSpanMax lanes from an aligned start; short rows share a
        // span.
        for (int x = static_cast<int>(lo) & ~3; x <= static_cast<int>(hi); x += kSpanMax) {
          const int lead = std::max(static_cast<int>(lo) - x, 0);
          const int count = std::min(x + kSpanMax - 1, static_cast<int>(hi)) - (x + lead) + 1;
          if (span.room(lead) < count) flush();
          const int at = span.addRow(x, y, x + lead, count);
          if (!(y & 1) || y == yFirst) prefetchRow(s, x, y, lead + count);
          fillAs((depth && !flatZ ? 8 : 0) | (shaded ? 4 : 0) | (s.fog && !flatFog ? 2 : 0) | (stq ? 1 : 0), at, at + count);
          if (depth && flatZ) std::fill_n(span.z + at, count, zOf(z));
          if (s.fog && flatFog) std::memset(span.fog + at, fogOf(val[F]), static_cast<std::size_t>(count));
        }
        continue;
      }
      const RowAddress fbRow = frameRow(s, y), zRow = depthRow(s, y);
      for (int x = static_cast<int>(lo); x <= static_cast<int>(hi); ++x) {
        if (gouraud) {
          f.r = clampColour(static_cast<int>(val[R]));
          f.g = clampColour(static_cast<int>(val[G]));
          f.b = clampColour(static_cast<int>(val[B]));
          f.a = clampColour(static_cast<int>(val[A]));
        }
        f.z = z <= 0.0 ? 0u : (z >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<u32>(z));
        f.f = clampColour(static_cast<int>(val[F]));
        if constexpr (kTex) {
          if (stq) {
            const double q = val[Q] == 0.0 ? 1.0 : val[Q];
            f.u = toFixed(val[U] / q * uScale);
            f.v = toFixed(val[V] / q * vScale);
          } else {
            f.u = static_cast<s32>(val[U]);
            f.v = static_cast<s32>(val[V]);
          }
        }
        plotT<kTex, kBilinear, kBlend, kFb16>(s, x, y, fbRow, zRow, f);
        for (int i = 0; i < kAttrs; ++i) val[i] += step[i];
        z += zStep;
      }
    }
    if (spans) flush();
  }
};

void drawTriangle(const Setup& s, const DrawnPrimitive& p, Span& span, const Rows& rows) {
  static constexpr auto table = variantTable<TriangleVariant>(std::make_index_sequence<16>{});
  table[variant(s)](s, p, span, rows);
}

}  // namespace

void raster::draw(const Setup& s, const DrawnPrimitive& p, Span& span, const Rows& rows) {
  switch (p.type) {
    case PrimType::Point: drawPoint(s, p, rows); break;
    case PrimType::Line:
    case PrimType::LineStrip: drawLine(s, p.v[0], p.v[1], p.v[1], rows); break;
    case PrimType::Triangle:
    case PrimType::TriangleStrip:
    case PrimType::TriangleFan: drawTriangle(s, p, span, rows); break;
    case PrimType::Sprite: drawSprite(s, p, span, rows); break;
    default: break;
  }
}

}  // namespace console::gs
