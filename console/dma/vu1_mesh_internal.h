// Internal: the vertex arithmetic of vector unit 1's drawing entries and the block loop they
// share (console/dma/vu1_mesh_entries.cpp drives it; console/dma/vu1_effect.cpp adds the effect
// entries). docs/vu1.md "Programs".
#pragma once

#include <emmintrin.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>

#include "console/bytes/bytes.h"
#include "console/dma/vu1_mesh_entries.h"

namespace console::vu1::detail {

namespace le = console::le;

inline constexpr float kMax = 3.40282347e+38f;
inline constexpr float kMinNormal = 1.17549435e-38f;
inline constexpr float kFixed12 = 1.0f / 4096.0f;

// Largest vertex count whose block (tag, arrays, output packet) fits one buffer half: the
// plain layout's four arrays and three output quadwords a vertex.
inline constexpr u32 kMaxVertices = (kBufferQwords - kBlockTag - 2) / 7;
static_assert(kMaxVertices == 66);

inline u8* qwordAt(std::span<u8> d, u32 q) { return d.data() + std::size_t{q & (kDataQwords - 1)} * 16; }

// ---- The unit's float rules --------------------------------------------------------------
//
// A block is first computed with the host's arithmetic alone. When the host raised none of
// invalid, denormal, division by zero, overflow or underflow, every value was an ordinary float
// and the unit's rules change nothing; otherwise the block is computed again with each
// operation held to those rules (Exact).

// An input as the unit reads it: exponent 255 is the largest magnitude, a denormal is zero.
inline float unitIn(float x) {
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
inline constexpr unsigned kUnusual = 0x1F;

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

inline __m128 loadF(const u8* p) {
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

inline Mat loadMat(const u8* p) { return {{loadF(p), loadF(p + 16), loadF(p + 32), loadF(p + 48)}}; }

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

// ---- Latched inputs and per-vertex marks -------------------------------------------------

struct State {
  Mat model, rot, lcol, lvec;
  __m128 fog, offset, blend, clipMax, clipMin;
  __m128 lightPos[4], lightCol[4];
};

inline State latched(std::span<u8> d, int lights) {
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

inline void countSkip(std::span<u8> d) {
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

// ---- Vertex layouts -----------------------------------------------------------------------

// How many positions a vertex carries: the plain layout one, the two-target morph two
// (ST, colour, A, B, normal), the key-shape blend five (ST, colour, normal, positions 0-4).
enum class Shapes : u8 { one, two, five };

template <Shapes S>
inline constexpr u32 kArrays = S == Shapes::one ? 4 : S == Shapes::two ? 5 : 8;
template <Shapes S>
inline constexpr u32 kNormalArray = S == Shapes::one ? 3 : S == Shapes::two ? 4 : 2;
template <Shapes S>
inline constexpr u32 kPositionArray = S == Shapes::five ? 3 : 2;

// Vertex i's model position p = (raw / 4096, 1), raw blended from the layout's positions: the
// two-target morph A·Blend.x + B·Blend.y; the key-shape blend Blend.x·P0 + Blend.y·P1 +
// Blend.z·P2 + Blend.w·P3 + Offset.w·P4.
template <bool Exact, Shapes S>
inline __m128 position(const u8* arrays, u32 n, u32 i, const State& s) {
  const u8* pos = arrays + 16 * (std::size_t{kPositionArray<S>} * n + i);
  const auto at = [&](u32 k) { return loadVec(pos + 16 * std::size_t{k} * n); };
  __m128 raw;
  if constexpr (S == Shapes::one) {
    raw = at(0);
  } else if constexpr (S == Shapes::two) {
    raw = fix<Exact>(_mm_add_ps(_mm_mul_ps(at(0), splat<0>(s.blend)), _mm_mul_ps(at(1), splat<1>(s.blend))));
  } else {
    __m128 a = _mm_mul_ps(at(0), splat<0>(s.blend));
    a = _mm_add_ps(a, _mm_mul_ps(at(1), splat<1>(s.blend)));
    a = _mm_add_ps(a, _mm_mul_ps(at(2), splat<2>(s.blend)));
    a = _mm_add_ps(a, _mm_mul_ps(at(3), splat<3>(s.blend)));
    raw = fix<Exact>(_mm_add_ps(a, _mm_mul_ps(at(4), splat<3>(s.offset))));
  }
  return withW(fix<Exact>(_mm_mul_ps(raw, _mm_set1_ps(kFixed12))), _mm_setr_ps(0, 0, 0, 1));
}

// Vertex i's normal bytes / 4096 (w 0).
template <Shapes S>
inline __m128 normal(const u8* arrays, u32 n, u32 i) {
  return _mm_mul_ps(loadVec(arrays + 16 * (std::size_t{kNormalArray<S>} * n + i)), _mm_set1_ps(kFixed12));
}

// Vertex i's colour bytes (0-255) and whether its alpha is 0.
inline __m128i colourBytes(const u8* arrays, u32 n, u32 i) { return loadI(arrays + 16 * (std::size_t{n} + i)); }
inline bool clearAlpha(__m128i c) { return _mm_cvtsi128_si32(_mm_shuffle_epi32(c, _MM_SHUFFLE(3, 3, 3, 3))) == 0; }

// The fog of a vertex at depth w: w·FogValue.z + FogValue.w, within 0..FogValue.x.
template <bool Exact>
inline float fogAt(float w, const State& s) {
  const float f = fixS<Exact>(fixS<Exact>(w * lane<2>(s.fog)) + lane<3>(s.fog));
  return std::fmax(std::fmin(f, lane0(s.fog)), 0.0f);
}

// ST of the texture array plus Offset.xy, Q 1.
template <bool Exact>
inline __m128 meshSt(const u8* arrays, u32 i, const State& s) {
  const __m128 xy = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0));
  const __m128 st = fix<Exact>(_mm_add_ps(_mm_mul_ps(loadVec(arrays + 16 * i), _mm_set1_ps(kFixed12)), _mm_and_ps(s.offset, xy)));
  return _mm_or_ps(_mm_and_ps(st, xy), _mm_setr_ps(0, 0, 1, 0));
}

// s.z + Offset.z.
template <bool Exact>
inline __m128 withDepthOffset(__m128 sv, const State& s) {
  return fix<Exact>(_mm_add_ps(sv, _mm_and_ps(s.offset, _mm_castsi128_ps(_mm_setr_epi32(0, 0, -1, 0)))));
}

// The lit entries: s = ModelMat × RotTransMat × p; the colour lit by the parallel lights of
// the record and `Lights` point-light slots; the stream's ST plus Offset.xy; the fog; Offset.z
// added to the depth.
template <bool Exact, Shapes S, int Lights>
[[gnu::noinline]] void litVertices(const u8* b, u8* out, u32 n, const State& s, Marks& m) {
  for (u32 i = 0; i < n; ++i) {
    const __m128 p = position<Exact, S>(b, n, i, s);
    const __m128 sv = apply<Exact>(s.model, apply<Exact>(s.rot, p));
    const __m128i ci = colourBytes(b, n, i);
    const __m128 c = lit<Exact, Lights>(_mm_cvtepi32_ps(ci), normal<S>(b, n, i), p, s);
    m.inside[i] = inWindow(sv, s);
    m.clear[i] = clearAlpha(ci);
    emit<Exact>(out + 16 * (1 + 3 * i), withDepthOffset<Exact>(sv, s), fogAt<Exact>(lane<3>(sv), s), meshSt<Exact>(b, i, s), c, m, i);
  }
}

// ---- The block loop ----------------------------------------------------------------------

// Computes a block's vertices (arrays from `arrays`, output vertices from `out` + 16) and their
// marks; one instance under the host's arithmetic, one under the unit's rules.
using DrawVertices = void (*)(const u8* arrays, u8* out, u32 n, const State& s, Marks& m);

// How one entry draws a block.
struct BlockDraw {
  bool draws() const { return fast != nullptr; }
  u32 arrays = 4;          // stream arrays a vertex takes
  int cull = 0;            // 0 none; 1 drops cross >= 0, 2 drops cross < 0
  int lights = 0;          // point-light slots latched
  bool contextOne = false; // PRIM from the tag's fourth word (the second pass's copy)
  DrawVertices fast = nullptr, exact = nullptr;
};

// The block at top + kBlockTag drawn by `d` and kicked as one packet; a block past its half
// or the light record is skipped and counted, one of another primitive type skipped silently.
void drawBlock(std::span<u8> data, const BlockDraw& d, u32 top, const Kick& kick);

template <Shapes S, int Lights>
constexpr BlockDraw litDraw(int cull) {
  return {kArrays<S>, cull, Lights, false, &litVertices<false, S, Lights>, &litVertices<true, S, Lights>};
}

// "MicroCode00" entries 4 (light-map projection) and 5 (ground shadow), console/dma/vu1_effect.cpp.
template <bool Exact>
void lightMapVertices(const u8* b, u8* out, u32 n, const State& s, Marks& m);
template <bool Exact>
void groundShadowVertices(const u8* b, u8* out, u32 n, const State& s, Marks& m);

}  // namespace console::vu1::detail
