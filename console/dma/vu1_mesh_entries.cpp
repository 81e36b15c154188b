// The mesh entries of program "MicroCode00" (docs/vu1.md "Programs"). One vertex is one pass
// through four-wide vector arithmetic in the unit's order (x·row 0 + y·row 1 + z·row 2 +
// w·row 3), under the unit's float rules: overflow stops at the largest float, a NaN of
// overflowed values and a denormal result are 0, a division by zero gives the largest float.
#include "console/dma/vu1_mesh_entries.h"

#include <array>

#include "console/dma/vu1_mesh_internal.h"

namespace console::vu1 {

using namespace detail;

namespace {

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
[[gnu::noinline]] void drawSpecular(const u8* b, u8* out, u32 n, const State& s, Marks& m) {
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

// The entries, by MSCAL 2n. Entry 2 takes the clip box; 7 is not built.
constexpr std::array<BlockDraw, 16> kEntries = {{
    litDraw<Shapes::one, 0>(0),                                                 // 0 DRAW_00
    litDraw<Shapes::one, 0>(1),                                                 // 1 DRAW_01
    {},                                                                         // 2 SetRegister
    litDraw<Shapes::one, 2>(0),                                                 // 3 DRAW_02
    {4, 0, 0, true, &lightMapVertices<false>, &lightMapVertices<true>},         // 4 DRAW_10
    {4, 0, 0, true, &groundShadowVertices<false>, &groundShadowVertices<true>}, // 5 DRAW_11
    {4, 0, 0, true, &drawSpecular<false>, &drawSpecular<true>},                 // 6 DRAW_Phong
    {},                                                                         // 7
    litDraw<Shapes::one, 0>(2),                                                 // 8 DRAW_03
    litDraw<Shapes::one, 4>(0),                                                 // 9 DRAW_Pl4
    litDraw<Shapes::one, 0>(0),                                                 // 10 DRAW_SHADOW
    litDraw<Shapes::two, 0>(0),                                                 // 11 DRAW_MIME0
    litDraw<Shapes::one, 2>(1),                                                 // 12 DRAW_PLClip0
    litDraw<Shapes::one, 2>(2),                                                 // 13 DRAW_PLClip1
    litDraw<Shapes::two, 0>(1),                                                 // 14 DRAW_MCLIP0
    litDraw<Shapes::two, 0>(2),                                                 // 15 DRAW_MCLIP1
}};

const BlockDraw& entryDraw(u32 entry) {
  static constexpr BlockDraw kNone{};
  return entry < kEntries.size() ? kEntries[entry] : kNone;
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

namespace detail {

void drawBlock(std::span<u8> data, const BlockDraw& d, u32 top, const Kick& kick) {
  if (data.size() != std::size_t{kDataQwords} * 16) return;
  if (!d.draws()) {
    countSkip(data);
    return;
  }
  top &= kDataQwords - 1;
  const u8* tag = qwordAt(data, top + kBlockTag);
  const u32 n = le::load32(tag) & 0x7FFF;
  const u32 w1 = le::load32(tag + 4), w3 = le::load32(tag + 12);
  const u32 qwords = 1 + d.arrays * n + 1 + 3 * n;  // tag, arrays, output tag, output vertices
  if (kBlockTag + qwords > kBufferQwords || top + kBlockTag + qwords > kLights) {
    countSkip(data);
    return;
  }
  const u32 type = (w1 >> 15) & 7;
  if (n == 0 || (type != 3 && type != 4)) return;

  const State s = latched(data, d.lights);
  const u32 first = top + kBlockTag + 1;
  const u32 outAt = first + d.arrays * n;
  const u8* b = qwordAt(data, first);
  u8* out = qwordAt(data, outAt);
  Marks m;
  // Every operation of the block lies between the reads of the host's flags: the vertex
  // functions are not inlined here.
  const unsigned csr = _mm_getcsr();
  _mm_setcsr(csr & ~0x3Fu);
  d.fast(b, out, n, s, m);
  const bool unusual = (_mm_getcsr() & kUnusual) != 0;
  _mm_setcsr(csr);
  if (unusual) d.exact(b, out, n, s, m);
  dropTriangles(out, n, type, d.cull, m);

  // The packet's tag: NLOOP n, EOP, the stream's PRE and PRIM (context-1 entries: the copy in
  // the tag's fourth word), PACKED, NREG 3 with ST, RGBAQ, XYZF2.
  const u32 prim = (d.contextOne ? w3 : w1) & 0x03FFC000u;
  le::store32(out, n | 0x8000u);
  le::store32(out + 4, prim | 3u << 28);
  le::store32(out + 8, 0x412);
  le::store32(out + 12, 0);
  if (kick) kick(outAt);
}

}  // namespace detail

bool isMeshEntry(u32 entry) { return entry == 2 || entryDraw(entry).draws(); }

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

void block(std::span<u8> data, u32 entry, u32 top, const Kick& kick) { drawBlock(data, entryDraw(entry), top, kick); }

u32 skippedBlocks(std::span<const u8> data) {
  if (data.size() != std::size_t{kDataQwords} * 16) return 0;
  return le::load32(data.data() + std::size_t{kState} * 16);
}

}  // namespace console::vu1
