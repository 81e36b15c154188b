// The mesh entries of program "MicroCode00" (docs/vu1.md "Programs"). One vertex is one pass
// through four-wide vector arithmetic in the unit's order (x·row 0 + y·row 1 + z·row 2 +
// w·row 3), under the unit's float rules: overflow stops at the largest float, a NaN of
// overflowed values and a denormal result are 0, a division by zero gives the largest float.
#include "console/dma/vu1_mesh_entries.h"

#include <emmintrin.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "console/bytes/bytes.h"

namespace console::vu1 {

namespace {

namespace le = console::le;

constexpr float kMax = 3.40282347e+38f;
constexpr float kMinNormal = 1.17549435e-38f;
constexpr float kFixed12 = 1.0f / 4096.0f;

// Largest vertex count whose block (tag, arrays, output packet) fits one buffer half: the
// plain layout's four arrays and three output quadwords a vertex.
constexpr u32 kMaxVertices = (kBufferQwords - kBlockTag - 2) / 7;
static_assert(kMaxVertices == 66);

u8* qwordAt(std::span<u8> d, u32 q) { return d.data() + std::size_t{q & (kDataQwords - 1)} * 16; }

// ---- The unit's float rules --------------------------------------------------------------
//
// A block is first computed with the host's arithmetic alone. When the host raised none of
// invalid, denormal, division by zero, overflow or underflow, every value was an ordinary float
// and the unit's rules change nothing; otherwise the block is computed again with each
// operation held to those rules (Exact).

// An input as the unit reads it: exponent 255 is the largest magnitude, a denormal is zero.
float unitIn(float x) {
  const u32 b = std::bit_cast<u32>(x);
  const u32 e = (b >> 23) & 0xFF;
  if (e == 0xFF) return std::bit_cast<float>((b & 0x80000000u) | 0x7F7FFFFFu);
  if (e == 0) return 0.0f;
  return x;
}

template <bool Exact>
inline float fixS(float x) {
  if constexpr (!Exact) return x;
  if (std::isnan(x)) return 0.0f;
  if (std::fabs(x) < kMinNormal) return 0.0f;
  return std::fmin(std::fmax(x, -kMax), kMax);
}

// 1/x: the largest float (sign of x) for zero.
template <bool Exact>
inline float recip(float x) {
  if constexpr (!Exact) return 1.0f / x;
  return x == 0.0f ? std::copysign(kMax, x) : fixS<true>(1.0f / x);
}

template <bool Exact>
inline __m128 fix(__m128 v) {
  if constexpr (!Exact) return v;
  const __m128 mag = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)));
  v = _mm_and_ps(v, _mm_cmpge_ps(mag, _mm_set1_ps(kMinNormal)));  // NaN, denormal: 0
  return _mm_max_ps(_mm_min_ps(v, _mm_set1_ps(kMax)), _mm_set1_ps(-kMax));
}

// MXCSR exception flags: invalid, denormal, division by zero, overflow, underflow.
constexpr unsigned kUnusual = 0x1F;

// Float to integer, truncated toward zero and saturated.
inline __m128i ftoi(__m128 v) {
  const __m128i t = _mm_cvttps_epi32(v);
  return _mm_xor_si128(t, _mm_castps_si128(_mm_cmpge_ps(v, _mm_set1_ps(2147483648.0f))));
}

template <int I>
inline __m128 splat(__m128 v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(I, I, I, I));
}

inline float lane0(__m128 v) { return _mm_cvtss_f32(v); }
template <int I>
inline float lane(__m128 v) {
  return _mm_cvtss_f32(splat<I>(v));
}

// ---- Memory ------------------------------------------------------------------------------

__m128 loadF(const u8* p) {
  return _mm_setr_ps(unitIn(le::loadF32(p)), unitIn(le::loadF32(p + 4)),
                     unitIn(le::loadF32(p + 8)), unitIn(le::loadF32(p + 12)));
}

// Four little-endian words (the host is little-endian, dma.h).
inline __m128i loadI(const u8* p) {
  __m128i v;
  std::memcpy(&v, p, 16);
  return v;
}
inline void storeI(u8* p, __m128i v) { std::memcpy(p, &v, 16); }

inline __m128 loadVec(const u8* p) { return _mm_cvtepi32_ps(loadI(p)); }

// ---- Matrices ----------------------------------------------------------------------------

struct Mat {
  __m128 r[4];
};

Mat loadMat(const u8* p) { return {{loadF(p), loadF(p + 16), loadF(p + 32), loadF(p + 48)}}; }

// v.x·row 0 + v.y·row 1 + v.z·row 2 + v.w·row 3.
template <bool Exact>
inline __m128 apply(const Mat& m, __m128 v) {
  __m128 a = _mm_mul_ps(splat<0>(v), m.r[0]);
  a = _mm_add_ps(a, _mm_mul_ps(splat<1>(v), m.r[1]));
  a = _mm_add_ps(a, _mm_mul_ps(splat<2>(v), m.r[2]));
  a = _mm_add_ps(a, _mm_mul_ps(splat<3>(v), m.r[3]));
  return fix<Exact>(a);
}

// Rows 0-2 only (a direction).
template <bool Exact>
inline __m128 apply3(const Mat& m, __m128 v) {
  __m128 a = _mm_mul_ps(splat<0>(v), m.r[0]);
  a = _mm_add_ps(a, _mm_mul_ps(splat<1>(v), m.r[1]));
  a = _mm_add_ps(a, _mm_mul_ps(splat<2>(v), m.r[2]));
  return fix<Exact>(a);
}

// ---- Entries -----------------------------------------------------------------------------

enum class Layout : u8 { none, plain, morph, specular };

struct Kind {
  Layout layout = Layout::none;
  int cull = 0;    // 0 none; 1 drops cross >= 0, 2 drops cross < 0 (swapped on odd strip triangles)
  int lights = 0;  // point-light slots applied
};

constexpr std::array<Kind, 16> kKinds = {{
    {Layout::plain, 0, 0},     // 0
    {Layout::plain, 1, 0},     // 1
    {},                        // 2 takes the clip box
    {Layout::plain, 0, 2},     // 3
    {},                        // 4
    {},                        // 5
    {Layout::specular, 0, 0},  // 6
    {},                        // 7
    {Layout::plain, 2, 0},     // 8
    {Layout::plain, 0, 4},     // 9
    {Layout::plain, 0, 0},     // 10
    {Layout::morph, 0, 0},     // 11
    {Layout::plain, 1, 2},     // 12
    {Layout::plain, 2, 2},     // 13
    {Layout::morph, 1, 0},     // 14
    {Layout::morph, 2, 0},     // 15
}};

Kind kindOf(u32 entry) { return entry < kKinds.size() ? kKinds[entry] : Kind{}; }

struct State {
  Mat model, rot, lcol, lvec;
  __m128 fog, offset, blend, clipMax, clipMin;
  __m128 lightPos[4], lightCol[4];
};

State latched(std::span<u8> d, int lights) {
  State s;
  const auto at = [&](u32 q) { return qwordAt(d, kLatch + q); };
  s.model = loadMat(at(0));
  s.rot = loadMat(at(4));
  s.lcol = loadMat(at(8));
  s.lvec = loadMat(at(12));
  s.fog = loadF(at(16));
  s.offset = loadF(at(17));
  s.blend = loadF(at(18));
  s.clipMax = loadF(qwordAt(d, kClipMax));
  s.clipMin = loadF(qwordAt(d, kClipMin));
  for (int j = 0; j < lights; ++j) {
    s.lightPos[j] = loadF(qwordAt(d, kLights + 2 * j));
    s.lightCol[j] = loadF(qwordAt(d, kLights + 2 * j + 1));
  }
  return s;
}

void countSkip(std::span<u8> d) {
  u8* p = qwordAt(d, kState);
  le::store32(p, le::load32(p) + 1);
}

// What the triangle pass needs of each vertex.
struct Marks {
  std::array<s32, kMaxVertices> x{}, y{};
  std::array<bool, kMaxVertices> inside{}, clear{};
};

inline __m128 withW(__m128 v, __m128 w) {
  const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  return _mm_or_ps(_mm_and_ps(v, xyz), _mm_andnot_ps(xyz, w));
}

// The window test: ClipMin.w <= w <= ClipMax.w and x/w, y/w within ClipMin..ClipMax.
inline bool inWindow(__m128 s, const State& st) {
  const __m128 p = _mm_div_ps(s, splat<3>(s));
  const int xy = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(p, st.clipMin), _mm_cmple_ps(p, st.clipMax)));
  const int w = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(s, st.clipMin), _mm_cmple_ps(s, st.clipMax)));
  return ((xy & 3) | (w & 8)) == 11;
}

// Writes one vertex's ST, RGBAQ and XYZF2 quadwords: q = 1/w; ST and Q times q; colour
// truncated; x, y, z times q and the fog, times 16 and truncated (12.4 fixed point).
template <bool Exact>
inline void emit(u8* o, __m128 s, float fogF, __m128 stq1, __m128 colour, Marks& m, u32 i) {
  const __m128 qv = _mm_set1_ps(recip<Exact>(lane<3>(s)));
  storeI(o, _mm_castps_si128(fix<Exact>(_mm_mul_ps(stq1, qv))));
  storeI(o + 16, ftoi(colour));
  const __m128 xyz = withW(fix<Exact>(_mm_mul_ps(s, qv)), _mm_set1_ps(fogF));
  __m128i fixed = ftoi(fix<Exact>(_mm_mul_ps(xyz, _mm_set1_ps(16.0f))));
  // Bits above the fog byte stay clear so that the fog never reaches the ADC bit.
  fixed = _mm_and_si128(fixed, _mm_setr_epi32(-1, -1, -1, 0x7FFF));
  storeI(o + 32, fixed);
  m.x[i] = _mm_cvtsi128_si32(fixed);
  m.y[i] = _mm_cvtsi128_si32(_mm_shuffle_epi32(fixed, _MM_SHUFFLE(1, 1, 1, 1)));
}

// Parallel lights, then point lights, then the channel clamp (alpha unclamped).
template <bool Exact, int Lights>
inline __m128 lit(__m128 u, __m128 nrm, __m128 p, const State& s) {
  __m128 d = apply3<Exact>(s.lvec, nrm);
  d = _mm_max_ps(d, _mm_setzero_ps());
  __m128 l = _mm_mul_ps(splat<0>(d), s.lcol.r[0]);
  l = _mm_add_ps(l, _mm_mul_ps(splat<1>(d), s.lcol.r[1]));
  l = _mm_add_ps(l, _mm_mul_ps(splat<2>(d), s.lcol.r[2]));
  l = fix<Exact>(_mm_add_ps(l, s.lcol.r[3]));
  __m128 c = fix<Exact>(_mm_mul_ps(u, l));
  for (int j = 0; j < Lights; ++j) {
    const __m128 lp = s.lightPos[j], lc = s.lightCol[j];
    const __m128 diff = fix<Exact>(_mm_sub_ps(p, lp));
    const __m128 sq = fix<Exact>(_mm_mul_ps(diff, diff));
    const float len = std::sqrt(fixS<Exact>(fixS<Exact>(lane0(sq) + lane<1>(sq)) + lane<2>(sq)));
    if (len == 0.0f) continue;  // a light at the vertex adds nothing
    const float r = recip<Exact>(len);
    if (r <= lane<3>(lc)) continue;  // beyond the light's range
    const __m128 dir = fix<Exact>(_mm_mul_ps(fix<Exact>(_mm_sub_ps(lp, p)), _mm_set1_ps(r)));
    const __m128 prod = fix<Exact>(_mm_mul_ps(dir, fix<Exact>(_mm_add_ps(nrm, nrm))));
    float e = fixS<Exact>(fixS<Exact>(lane0(prod) + lane<1>(prod)) + lane<2>(prod));
    e = fixS<Exact>(e * fixS<Exact>(r * r));
    if (e < 0.0f) e = 0.0f;
    const __m128 add = fix<Exact>(_mm_mul_ps(fix<Exact>(_mm_mul_ps(lc, _mm_set1_ps(e))), u));
    const __m128 rgb = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    c = fix<Exact>(_mm_add_ps(c, _mm_and_ps(add, rgb)));
  }
  return _mm_min_ps(c, _mm_setr_ps(255.0f, 255.0f, 255.0f, kMax));
}

// Plain and morph entries. Arrays from `b`: ST, colour, positions (morph: A and B), normals.
template <bool Exact, bool Morph, int Lights>
void drawVertices(const u8* b, u8* out, u32 n, const State& s, Marks& m) {
  const __m128 scale = _mm_set1_ps(kFixed12);
  const __m128 oneW = _mm_setr_ps(0, 0, 0, 1);
  const __m128 oneZ = _mm_setr_ps(0, 0, 1, 0);
  const __m128 xyMask = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0));
  const __m128 stOffset = _mm_and_ps(s.offset, xyMask);
  const __m128 zOffset = _mm_and_ps(s.offset, _mm_castsi128_ps(_mm_setr_epi32(0, 0, -1, 0)));
  const float fogMax = lane0(s.fog), fogSlope = lane<2>(s.fog), fogBase = lane<3>(s.fog);
  const u8* st = b;
  const u8* col = b + 16 * n;
  const u8* pos = b + 32 * n;
  const u8* nrm = b + 16 * n * (Morph ? 4 : 3);
  for (u32 i = 0; i < n; ++i) {
    __m128 raw;
    if constexpr (Morph) {
      const __m128 a = loadVec(pos + 16 * i), bb = loadVec(pos + 16 * (n + i));
      raw = fix<Exact>(_mm_add_ps(_mm_mul_ps(a, splat<0>(s.blend)), _mm_mul_ps(bb, splat<1>(s.blend))));
    } else {
      raw = loadVec(pos + 16 * i);
    }
    raw = withW(fix<Exact>(_mm_mul_ps(raw, scale)), oneW);
    const __m128 sv = apply<Exact>(s.model, apply<Exact>(s.rot, raw));

    const __m128i ci = loadI(col + 16 * i);
    const __m128 u = _mm_cvtepi32_ps(ci);
    const __m128 nv = _mm_mul_ps(loadVec(nrm + 16 * i), scale);
    const __m128 c = lit<Exact, Lights>(u, nv, raw, s);

    __m128 stq = fix<Exact>(_mm_add_ps(_mm_mul_ps(loadVec(st + 16 * i), scale), stOffset));
    stq = _mm_or_ps(_mm_and_ps(stq, xyMask), oneZ);

    float fog = fixS<Exact>(fixS<Exact>(lane<3>(sv) * fogSlope) + fogBase);
    fog = std::fmax(std::fmin(fog, fogMax), 0.0f);

    m.inside[i] = inWindow(sv, s);
    m.clear[i] = _mm_cvtsi128_si32(_mm_shuffle_epi32(ci, _MM_SHUFFLE(3, 3, 3, 3))) == 0;
    emit<Exact>(out + 16 * (1 + 3 * i), fix<Exact>(_mm_add_ps(sv, zOffset)), fog, stq, c, m, i);
  }
}

template <bool Exact>
float dot3(__m128 a, __m128 b) {
  const __m128 p = fix<Exact>(_mm_mul_ps(a, b));
  return fixS<Exact>(fixS<Exact>(lane0(p) + lane<1>(p)) + lane<2>(p));
}

// x, y, z scaled to unit length (w kept); the zero vector stays zero.
template <bool Exact>
__m128 normalise(__m128 v) {
  const float len2 = dot3<Exact>(v, v);
  const float r = len2 == 0.0f ? kMax : fixS<Exact>(1.0f / std::sqrt(len2));
  return withW(fix<Exact>(_mm_mul_ps(v, _mm_set1_ps(r))), v);
}

// Entry 6: the eye's reflection in the normal, turned by LightVectorMat, gives the texture
// coordinate; the colour is LightColorMat row 0; no fog, no offsets.
template <bool Exact>
void drawSpecular(const u8* b, u8* out, u32 n, const State& s, Marks& m) {
  const __m128 scale = _mm_set1_ps(kFixed12);
  const __m128 oneW = _mm_setr_ps(0, 0, 0, 1);
  const __m128 zero = _mm_setzero_ps();
  const __m128 eye = withW(s.offset, zero);
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 shift = s.lcol.r[2];
  const __m128 colour = s.lcol.r[0];
  const __m128 xyMask = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0));
  const u8* col = b + 16 * n;
  const u8* pos = b + 32 * n;
  const u8* nrm = b + 48 * n;
  for (u32 i = 0; i < n; ++i) {
    const __m128 raw = withW(fix<Exact>(_mm_mul_ps(loadVec(pos + 16 * i), scale)), oneW);
    const __m128 sv = apply<Exact>(s.model, apply<Exact>(s.rot, raw));
    const __m128 nv = normalise<Exact>(withW(_mm_mul_ps(loadVec(nrm + 16 * i), scale), zero));
    const __m128 v = normalise<Exact>(fix<Exact>(_mm_sub_ps(withW(raw, zero), eye)));
    const float t = fixS<Exact>(2.0f * dot3<Exact>(nv, v));
    const __m128 r = fix<Exact>(_mm_sub_ps(v, fix<Exact>(_mm_mul_ps(nv, _mm_set1_ps(t)))));
    const __m128 turned = apply3<Exact>(s.lvec, r);
    __m128 stq = fix<Exact>(_mm_add_ps(fix<Exact>(_mm_add_ps(half, fix<Exact>(_mm_mul_ps(half, turned)))), shift));
    stq = _mm_or_ps(_mm_and_ps(stq, xyMask), _mm_setr_ps(0, 0, 1, 0));
    m.inside[i] = inWindow(sv, s);
    m.clear[i] = le::load32(col + 16 * i + 12) == 0;
    emit<Exact>(out + 16 * (1 + 3 * i), sv, 0.0f, stq, colour, m, i);
  }
}

// Not inlined, so that every operation of the block lies between the reads of the host's flags.
template <bool Exact>
[[gnu::noinline]] void drawBlock(Layout layout, int lights, const u8* b, u8* out, u32 n, const State& s, Marks& m) {
  switch (layout) {
    case Layout::morph:
      drawVertices<Exact, true, 0>(b, out, n, s, m);
      break;
    case Layout::specular:
      drawSpecular<Exact>(b, out, n, s, m);
      break;
    default:
      if (lights == 4)
        drawVertices<Exact, false, 4>(b, out, n, s, m);
      else if (lights == 2)
        drawVertices<Exact, false, 2>(b, out, n, s, m);
      else
        drawVertices<Exact, false, 0>(b, out, n, s, m);
      break;
  }
}

// Sets the ADC bit on the closing vertex of every triangle that is not drawn.
void dropTriangles(u8* out, u32 n, u32 type, int cull, const Marks& m) {
  const auto drawn = [&](u32 a, u32 b, u32 c, int sense) {
    if (!m.inside[a] || !m.inside[b] || !m.inside[c]) return false;
    if (m.clear[a] && m.clear[b] && m.clear[c]) return false;
    if (sense == 0) return true;
    // A clip box wider than the GS's window lets X and Y reach the whole integer range.
    const auto d = [](s32 p, s32 q) { return static_cast<__int128>(s64{p} - q); };
    const __int128 cross =
        d(m.x[b], m.x[a]) * d(m.y[b], m.y[c]) - d(m.x[b], m.x[c]) * d(m.y[b], m.y[a]);
    return sense == 1 ? cross < 0 : cross >= 0;
  };
  const auto drop = [&](u32 k) {
    u8* w3 = out + 16 * (1 + 3 * k + 2) + 12;
    le::store32(w3, le::load32(w3) | 0x8000u);
  };
  if (type == 4) {
    for (u32 k = 2; k < n; ++k) {
      const int sense = cull != 0 && ((k - 2) & 1) ? 3 - cull : cull;
      if (!drawn(k - 2, k - 1, k, sense)) drop(k);
    }
  } else {
    for (u32 k = 2; k < n; k += 3)
      if (!drawn(k - 2, k - 1, k, cull)) drop(k);
  }
}

}  // namespace

bool isMeshEntry(u32 entry) { return entry == 2 || kindOf(entry).layout != Layout::none; }

u32 call(std::span<u8> data, u32 entry) {
  if (data.size() != std::size_t{kDataQwords} * 16) return blockLoop(entry);
  if (entry == 2) {
    std::memcpy(qwordAt(data, kClipMax), qwordAt(data, kRecord), 16);
    std::memcpy(qwordAt(data, kClipMin), qwordAt(data, kRecord + 1), 16);
  } else {
    std::memcpy(qwordAt(data, kLatch), qwordAt(data, kRecord), 16 * kRecordQwords);
  }
  return blockLoop(entry);
}

void block(std::span<u8> data, u32 entry, u32 top, const Kick& kick) {
  if (data.size() != std::size_t{kDataQwords} * 16) return;
  const Kind kind = kindOf(entry);
  if (kind.layout == Layout::none) {
    countSkip(data);
    return;
  }
  top &= kDataQwords - 1;
  const u8* tag = qwordAt(data, top + kBlockTag);
  const u32 n = le::load32(tag) & 0x7FFF;
  const u32 w1 = le::load32(tag + 4), w3 = le::load32(tag + 12);
  const u32 arrays = kind.layout == Layout::morph ? 5 : 4;
  const u32 qwords = 1 + arrays * n + 1 + 3 * n;  // tag, arrays, output tag, output vertices
  if (kBlockTag + qwords > kBufferQwords || top + kBlockTag + qwords > kLights) {
    countSkip(data);
    return;
  }
  const u32 type = (w1 >> 15) & 7;
  if (n == 0 || (type != 3 && type != 4)) return;

  const State s = latched(data, kind.lights);
  const u32 first = top + kBlockTag + 1;
  const u32 outAt = first + arrays * n;
  const u8* b = qwordAt(data, first);
  u8* out = qwordAt(data, outAt);
  Marks m;
  const unsigned csr = _mm_getcsr();
  _mm_setcsr(csr & ~0x3Fu);
  drawBlock<false>(kind.layout, kind.lights, b, out, n, s, m);
  const bool unusual = (_mm_getcsr() & kUnusual) != 0;
  _mm_setcsr(csr);
  if (unusual) drawBlock<true>(kind.layout, kind.lights, b, out, n, s, m);
  dropTriangles(out, n, type, kind.cull, m);

  // The packet's tag: NLOOP n, EOP, the stream's PRE and PRIM (context-1 entries: the copy in
  // the tag's fourth word), PACKED, NREG 3 with ST, RGBAQ, XYZF2.
  const u32 prim = (kind.layout == Layout::specular ? w3 : w1) & 0x03FFC000u;
  le::store32(out, n | 0x8000u);
  le::store32(out + 4, prim | 3u << 28);
  le::store32(out + 8, 0x412);
  le::store32(out + 12, 0);
  if (kick) kick(outAt);
}

u32 skippedBlocks(std::span<const u8> data) {
  if (data.size() != std::size_t{kDataQwords} * 16) return 0;
  return le::load32(data.data() + std::size_t{kState} * 16);
}

}  // namespace console::vu1
