// The effect entries of "MicroCode01" and the projection entries 4 and 5 of "MicroCode00"
// (docs/vu1.md "Programs"), on the mesh entries' vertex arithmetic and block loop.
#include "console/dma/vu1_effect.h"

#include <array>

#include "console/dma/dma.h"
#include "console/dma/vu1_mesh_internal.h"

namespace console::vu1 {

using namespace detail;

namespace {

// The shadow's depth range: a vertex whose projected t.z lies outside it disables the
// triangle that it closes.
constexpr float kShadowNear = -0.01f;
constexpr float kShadowFar = 1.0f;

// Entries 4 and 5 of "MicroCode00": ST = LightColorMat × p (S, T), Q 1; the colour is
// LightVectorMat row 0 as it stands (no lighting); the fog and depth offset as ever. The
// shadow (entry 5) also sets the ADC bit of every vertex whose t.z leaves the depth range.
template <bool Exact, bool Shadow>
void projectedVertices(const u8* b, u8* out, u32 n, const State& s, Marks& m) {
  const __m128 xy = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0));
  const __m128 oneZ = _mm_setr_ps(0, 0, 1, 0);
  const __m128 colour = s.lvec.r[0];
  for (u32 i = 0; i < n; ++i) {
    const __m128 p = position<Exact, Shapes::one>(b, n, i, s);
    const __m128 sv = apply<Exact>(s.model, apply<Exact>(s.rot, p));
    const __m128 t = apply<Exact>(s.lcol, p);
    m.inside[i] = inWindow(sv, s);
    m.clear[i] = clearAlpha(colourBytes(b, n, i));
    u8* o = out + 16 * (1 + 3 * i);
    emit<Exact>(o, withDepthOffset<Exact>(sv, s), fogAt<Exact>(lane<3>(sv), s), _mm_or_ps(_mm_and_ps(t, xy), oneZ),
                colour, m, i);
    if constexpr (Shadow) {
      const float tz = lane<2>(t);
      if (tz < kShadowNear || tz > kShadowFar) le::store32(o + 44, le::load32(o + 44) | 0x8000u);
    }
  }
}

// Entries 3 and 4 of "MicroCode01", with D the rows of LightColorMat: ST = ((x/w + D1.x)·D2.x +
// v.x·D3.x, (y/w + D1.y)·D2.y + v.y·D3.y), Q 1, where x/w, y/w is the vertex's screen position
// and v the normal turned by RotTransMat's rows 0-2; the colour is the vertex colour times D
// row 0 (red, green and blue stop at 255); the fog and depth offset as ever.
template <bool Exact, Shapes S>
[[gnu::noinline]] void distortionVertices(const u8* b, u8* out, u32 n, const State& s, Marks& m) {
  const __m128 xy = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0));
  const __m128 oneZ = _mm_setr_ps(0, 0, 1, 0);
  const __m128 limit = _mm_setr_ps(255.0f, 255.0f, 255.0f, kMax);
  for (u32 i = 0; i < n; ++i) {
    const __m128 p = position<Exact, S>(b, n, i, s);
    const __m128 sv = apply<Exact>(s.model, apply<Exact>(s.rot, p));
    const __m128 v = apply3<Exact>(s.rot, normal<S>(b, n, i));
    const __m128 screen = fix<Exact>(_mm_mul_ps(sv, _mm_set1_ps(recip<Exact>(lane<3>(sv)))));
    const __m128 shifted = fix<Exact>(_mm_mul_ps(fix<Exact>(_mm_add_ps(screen, s.lcol.r[1])), s.lcol.r[2]));
    const __m128 st = fix<Exact>(_mm_add_ps(shifted, fix<Exact>(_mm_mul_ps(v, s.lcol.r[3]))));
    const __m128i ci = colourBytes(b, n, i);
    const __m128 c = _mm_min_ps(fix<Exact>(_mm_mul_ps(_mm_cvtepi32_ps(ci), s.lcol.r[0])), limit);
    m.inside[i] = inWindow(sv, s);
    m.clear[i] = clearAlpha(ci);
    emit<Exact>(out + 16 * (1 + 3 * i), withDepthOffset<Exact>(sv, s), fogAt<Exact>(lane<3>(sv), s),
                _mm_or_ps(_mm_and_ps(st, xy), oneZ), c, m, i);
  }
}

// The entries of "MicroCode01", by MSCAL 2n; entry 2 takes the clip box.
constexpr std::array<BlockDraw, 5> kEffectEntries = {{
    litDraw<Shapes::one, 0>(0),   // 0: effect
    litDraw<Shapes::five, 0>(0),  // 1: key-shape effect
    {},                           // 2: the clip box
    {kArrays<Shapes::one>, 0, 0, true, &distortionVertices<false, Shapes::one>,
     &distortionVertices<true, Shapes::one>},  // 3: distortion
    {kArrays<Shapes::five>, 0, 0, true, &distortionVertices<false, Shapes::five>,
     &distortionVertices<true, Shapes::five>},  // 4: key-shape distortion
}};

const BlockDraw& effectDraw(u32 entry) {
  static constexpr BlockDraw kNone{};
  return entry < kEffectEntries.size() ? kEffectEntries[entry] : kNone;
}

}  // namespace

namespace detail {

template <bool Exact>
[[gnu::noinline]] void lightMapVertices(const u8* b, u8* out, u32 n, const State& s, Marks& m) {
  projectedVertices<Exact, false>(b, out, n, s, m);
}
template <bool Exact>
[[gnu::noinline]] void groundShadowVertices(const u8* b, u8* out, u32 n, const State& s, Marks& m) {
  projectedVertices<Exact, true>(b, out, n, s, m);
}
template void lightMapVertices<false>(const u8*, u8*, u32, const State&, Marks&);
template void lightMapVertices<true>(const u8*, u8*, u32, const State&, Marks&);
template void groundShadowVertices<false>(const u8*, u8*, u32, const State&, Marks&);
template void groundShadowVertices<true>(const u8*, u8*, u32, const State&, Marks&);

}  // namespace detail

bool isEffectEntry(u32 entry) { return entry == 2 || effectDraw(entry).draws(); }

void effectBlock(std::span<u8> data, u32 entry, u32 top, const Kick& kick) {
  drawBlock(data, effectDraw(entry), top, kick);
}

}  // namespace console::vu1

namespace console::dma {

void registerVu1EffectPrograms(Controller& c) {
  for (u32 n = 0; n < 16; ++n) {
    if (!vu1::isEffectEntry(n)) continue;
    c.registerProgram(1, "MicroCode01", 2 * n,
                      [n](VuRun& run) { run.continueAt = vu1::call(run.unit.data(), n); });
    c.registerProgram(1, "MicroCode01", vu1::blockLoop(n), [n](VuRun& run) {
      vu1::effectBlock(run.unit.data(), n, run.top, [&run](u32 qw) { return run.xgkick(qw); });
    });
  }
}

}  // namespace console::dma
