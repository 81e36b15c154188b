// The model program "ObjectDraw_Vu1Code" (docs/vu1.md "Model program"). Matrices are applied
// as rows: v.x*r0 + v.y*r1 + v.z*r2 (+ v.w*r3).
#include "console/dma/vu1_object.h"

#include <cmath>
#include <cstring>

#include <emmintrin.h>

#include "console/dma/dma.h"

namespace console::vu1obj {

namespace {

constexpr u32 kMaxStrip = 80;  // vertices a strip may hold: 2 + 3n quadwords in one buffer
constexpr u32 kOutQwords = 2 * kBufferQwords;  // the packet area: both buffers
// Bit 15 of an XYZF2 quadword's fourth word: the GS takes the vertex into its queue but draws no
// triangle for it.
constexpr u32 kAdc = 0x8000;

// Four lanes x, y, z, w; the arithmetic is lane by lane, as the unit's.
typedef float F4 __attribute__((vector_size(16)));
struct V4 {
  F4 v;  // left as it is by default construction; V4{} is zero
  V4() = default;
  V4(F4 f) : v(f) {}
  V4(float x, float y, float z, float w) : v{x, y, z, w} {}
  float x() const { return v[0]; }
  float y() const { return v[1]; }
  float z() const { return v[2]; }
  float w() const { return v[3]; }
};

V4 operator+(V4 a, V4 b) { return a.v + b.v; }
// Both products scale all four lanes, w included, so callers that need w to be 1 or 0 set it again
// afterwards.
V4 operator*(V4 a, float s) { return a.v * s; }
V4 operator*(V4 a, V4 b) { return a.v * b.v; }
float dot3(V4 a, V4 b) { return a.x() * b.x() + a.y() * b.y() + a.z() * b.z(); }

struct M4 {
  V4 r[4];
  // v.x*r0 + v.y*r1 + v.z*r2 + v.w*r3.
  V4 apply(V4 v) const { return r[0] * v.x() + r[1] * v.y() + r[2] * v.z() + r[3] * v.w(); }
  // Row 3 and v.w take no part, so directions are turned but not moved.
  V4 apply3(V4 v) const { return r[0] * v.x() + r[1] * v.y() + r[2] * v.z(); }
};

// Quadword view of the data memory. Addresses wrap at kDataQwords, which keeps an access inside
// the span only when the span holds the whole memory; strip() checks that first.
struct Mem {
  std::span<u8> d;
  const u8* q(u32 qw) const { return d.data() + 16 * (qw & (kDataQwords - 1)); }
  u8* q(u32 qw) { return d.data() + 16 * (qw & (kDataQwords - 1)); }
  u32 word(u32 qw, int k) const {
    u32 v;
    std::memcpy(&v, q(qw) + 4 * k, 4);
    return v;
  }
  V4 vec(u32 qw) const {
    V4 v;
    std::memcpy(&v.v, q(qw), 16);
    return v;
  }
  V4 ivec(u32 qw) const {  // four signed integers as floats
    typedef s32 I4 __attribute__((vector_size(16)));
    I4 i;
    std::memcpy(&i, q(qw), 16);
    return __builtin_convertvector(i, F4);
  }
  M4 mat(u32 qw) const { return {{vec(qw), vec(qw + 1), vec(qw + 2), vec(qw + 3)}}; }
  void put(u32 qw, u32 a, u32 b, u32 c, u32 e) {
    const u32 w[4] = {a, b, c, e};
    std::memcpy(q(qw), w, 16);
  }
  void putF(u32 qw, float a, float b, float c, float e) {
    const float w[4] = {a, b, c, e};
    std::memcpy(q(qw), w, 16);
  }
  void copy(u32 to, u32 from) { std::memmove(q(to), q(from), 16); }
};

// Saturating float-to-integer conversion with `frac` fraction bits, truncating; NaN gives 0.
s32 toInt(float x, int frac) {
  // toInt(1.5, 4) gives 24. NaN must be caught before the cast, as it would pass both range tests
  // and the cast would be undefined.
  const float v = x * static_cast<float>(1 << frac);
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return 0x7FFFFFFF;
  if (v <= -2147483648.0f) return static_cast<s32>(0x80000000u);
  return static_cast<s32>(v);
}
// toInt of four lanes (x 16 when `fixed`) into out.
void toInt4(F4 v, bool fixed, u32 out[4]) {
  __m128 x = static_cast<__m128>(v);
  if (fixed) x = _mm_mul_ps(x, _mm_set1_ps(16.0f));
  __m128i i = _mm_cvttps_epi32(x);  // 0x80000000 for NaN and out of range
  const __m128i big = _mm_castps_si128(_mm_cmpge_ps(x, _mm_set1_ps(2147483648.0f)));
  const __m128i nan = _mm_castps_si128(_mm_cmpunord_ps(x, x));
  // The conversion's 0x80000000 is already the right limit for large negative values, so only the
  // large positive lanes are replaced.
  i = _mm_or_si128(_mm_andnot_si128(big, i), _mm_and_si128(big, _mm_set1_epi32(0x7FFFFFFF)));
  i = _mm_andnot_si128(nan, i);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), i);
}
u32 colourByte(float c) {
  const s32 i = toInt(c, 0);
  return static_cast<u32>(i < 0 ? 0 : i > 255 ? 255 : i);
}

enum class Pass { Base, Cloth, Spec, Emap, Dist, Mask };

Pass passOf(u32 entry) {
  switch (entry) {
    case kObjectDrawHalf: case kObjectDraw: return Pass::Base;
    case kObjectDrawCloth: return Pass::Cloth;
    case kObjectDrawHalf_Spec: case kObjectDraw_Spec: return Pass::Spec;
    case kObjectDrawHalf_Emap: case kObjectDraw_Emap: return Pass::Emap;
    case kObjectDrawHalf_Dist: case kObjectDraw_Dist: return Pass::Dist;
    default: return Pass::Mask;
  }
}
// From 6 on, the half entries are 6, 10, 14 and so on. A half entry makes draw() emit the strip
// twice, the second time mirrored.
bool isHalf(u32 entry) { return entry == kObjectDrawHalf || (entry >= 6 && entry % 4 == 2); }

// What a strip's vertices need of the parameters, read once a strip.
struct Params {
  V4 mirror, scale;
  float col[3];
  M4 ws, lc, ll, ss;
  V4 cmax, cmin;
  float lightFactor, specFactor, fog;
  V4 eye;
  // The meaning depends on the pass: Spec takes matrix rows from 2-4; Emap a colour from 1, rows
  // from 2-4 and an offset from 5; Dist an offset from 0, a scale from 1 and a matrix from 2-5;
  // Mask a height from 0.
  V4 pass[6];  // 0x3F1-0x3F6
};

Params readParams(const Mem& m) {
  Params p;
  p.mirror = m.vec(kMirror);
  p.scale = m.vec(kScale);
  // The colour is stored as integers, unlike the other parameters.
  for (int k = 0; k < 3; ++k) p.col[k] = static_cast<float>(static_cast<s32>(m.word(kColour, k)));
  p.ws = m.mat(kWs);
  p.lc = m.mat(kLc);
  p.ll = m.mat(kLl);
  p.ss = m.mat(kSs);
  p.cmax = m.vec(kClipMax);
  p.cmin = m.vec(kClipMin);
  p.lightFactor = m.vec(kLightFactor).x();
  p.specFactor = m.vec(kSpecular).x();
  // Lighting uses only rows 0-2 of this matrix, so the w lane of its fourth row is free to carry
  // the fog.
  p.fog = p.ll.r[3].w();
  p.eye = m.vec(kEye);
  for (int k = 0; k < 6; ++k) p.pass[k] = m.vec(kPassData + static_cast<u32>(k));
  return p;
}

// One vertex as skinned (or, for cloth, as given in the world).
struct Skinned {
  V4 pos, nrm;
  float s, t;
};

// The three quadwords of one vertex and the output it yields.
struct Out {
  // shadow is filled by the Base and Cloth passes alone, the same two for which draw() reads it.
  u32 st[4], rgba[4], xyz[4], shadow[4];
};

// Clip history of one side of a strip: ADC unless the vertex and the two before it are inside.
struct History {
  int run = 0;  // consecutive inside vertices
  bool next(bool inside) {
    // Inside, inside, inside, outside, inside gives runs 1, 2, 3, 0, 1, so only the third vertex
    // draws. The first two of a strip always carry ADC.
    run = inside ? run + 1 : 0;
    return run < 3;
  }
};


// Draws one strip and is then discarded, since parameters and matrices are read from memory once
// and kept. draw() computes every vertex into out_ before it writes the packet, because the packet
// area covers the buffers the strip may be read from.
class StripDrawer {
 public:
  StripDrawer(Mem& m, u32 entry) : m_(m), pass_(passOf(entry)), half_(isHalf(entry)), p_(readParams(m)) {
    std::memset(loaded_, 0, sizeof loaded_);
  }

  bool draw(u32 top, const Kick& kick) {
    const u32 tag0 = top, tag1 = top + 1;
    // The low 15 bits of a GIF tag are its loop count; bit 15 is EOP.
    const u32 n = m_.word(tag0, 0) & 0x7FFF;
    if (n == 0 || n > kMaxStrip || top + 2 + 3 * n > kDataQwords) return false;
    const bool shadows = pass_ == Pass::Base || pass_ == Pass::Cloth;
    const u32 sides = half_ ? 2 : 1;
    // Each side takes a tag and three quadwords a vertex; shadows add two for the colour reset,
    // then a tag and one quadword a vertex for each side. One side of 10 vertices with shadows
    // takes 31 + 2 + 11 = 44.
    const u32 outQwords = sides * (1 + 3 * n) + (shadows ? 2 + sides * (1 + n) : 0);
    if (outQwords > kOutQwords) return false;

    // Copied out now because writing the packet may overwrite them.
    u32 tags[2][4];
    for (int k = 0; k < 4; ++k) {
      tags[0][k] = m_.word(tag0, k);
      tags[1][k] = m_.word(tag1, k);
    }
    for (u32 side = 0; side < sides; ++side) {
      // Each side is a strip of its own, so its clip history starts afresh.
      History h;
      for (u32 i = 0; i < n; ++i) vertex(top + 2 + 3 * i, side == 1, h, out_[side][i]);
    }

    // The packet, from kBuffers: lit outputs, then (base and cloth) the colour reset and the
    // shadow outputs. Every tag but the last loses its EOP (its first word becomes n).
    u32 at = kBuffers;
    u32 lastTag = 0;
    auto putTag = [&](const u32* t) {
      lastTag = at;
      m_.put(at++, n, t[1], t[2], t[3]);
    };
    for (u32 side = 0; side < sides; ++side) {
      putTag(tags[0]);
      for (u32 i = 0; i < n; ++i) {
        const Out& o = out_[side][i];
        m_.put(at++, o.st[0], o.st[1], o.st[2], o.st[3]);
        m_.put(at++, o.rgba[0], o.rgba[1], o.rgba[2], o.rgba[3]);
        m_.put(at++, o.xyz[0], o.xyz[1], o.xyz[2], o.xyz[3]);
      }
    }
    if (shadows) {
      m_.copy(at++, kColourTag);
      m_.copy(at++, kColourTag + 1);
      for (u32 side = 0; side < sides; ++side) {
        putTag(tags[1]);
        for (u32 i = 0; i < n; ++i) {
          const Out& o = out_[side][i];
          m_.put(at++, o.shadow[0], o.shadow[1], o.shadow[2], o.shadow[3]);
        }
      }
    }
    const u32* last = shadows ? tags[1] : tags[0];
    // Puts back the stream's own first word, and with it the EOP bit. That word also holds the
    // loop count, so the second tag must carry the same count as the first when shadows are drawn.
    m_.put(lastTag, last[0], last[1], last[2], last[3]);
    return kick(kBuffers);
  }

 private:
  Skinned skin(u32 vq, bool mirrored) const {
    Skinned v;
    const V4 st = m_.ivec(vq);
    // Texture coordinates have 8 fraction bits: 128 becomes 0.5.
    v.s = st.x() * (1.0f / 256);
    v.t = st.y() * (1.0f / 256);
    if (pass_ == Pass::Cloth) {
      // World positions and float normals as the cloth code wrote them.
      v.pos = m_.vec(vq + 2);
      v.pos.v[3] = 1.0f;
      v.nrm = m_.vec(vq + 1);
      v.nrm.v[3] = 0.0f;
      return v;
    }
    const V4 nw = m_.ivec(vq + 1);
    // The position's fourth word packs two element numbers, the first in the low byte: 0x0503
    // means elements 3 and 5.
    const u32 pair = m_.word(vq + 2, 3);
    const V4 raw = m_.ivec(vq + 2);
    V4 p = raw * p_.scale;
    p.v[3] = 1.0f;
    V4 nrm = nw * (1.0f / 127);
    // The normal's fourth lane is the first element's weight, 127 standing for 1. It has to be
    // taken before the lane is cleared.
    const float w = nrm.w();
    nrm.v[3] = 0.0f;
    u32 e1 = pair & 0xFF, e2 = (pair >> 8) & 0xFF;
    if (mirrored) {
      p = p * p_.mirror;
      p.v[3] = 1.0f;
      nrm = nrm * p_.mirror;
      nrm.v[3] = 0.0f;
      // The mirrored side follows its own pair of elements, kept in the spare words of the texture
      // quadword.
      e1 = m_.word(vq, 2) & 0xFF;
      e2 = m_.word(vq, 3) & 0xFF;
    }
    const M4& m1 = element(e1);
    const M4& m2 = element(e2);
    // With w = 0.25 the result is a quarter of the first element's position and three quarters of
    // the second's. The normal is blended alike and not brought back to unit length.
    v.pos = m1.apply(p) * w + m2.apply(p) * (1.0f - w);
    v.nrm = m1.apply3(nrm) * w + m2.apply3(nrm) * (1.0f - w);
    return v;
  }

  void vertex(u32 vq, bool mirrored, History& h, Out& o) const {
    const Skinned v = skin(vq, mirrored);
    const V4 c = p_.ws.apply({v.pos.x(), v.pos.y(), v.pos.z(), 1.0f});
    const float q = 1.0f / c.w();
    const float sx = c.x() * q, sy = c.y() * q;
    // The comparisons are strict, so a vertex exactly on the box counts as outside, and so does a
    // NaN.
    const bool inside = p_.cmin.x() < sx && sx < p_.cmax.x() && p_.cmin.y() < sy && sy < p_.cmax.y() &&
                        p_.cmin.w() < c.w() && c.w() < p_.cmax.w();
    const bool adc = h.next(inside);
    toInt4(F4{sx, sy, c.z() * q, p_.fog}, true, o.xyz);
    // The fog sits in bits 4-11 (255 becomes 0xFF0). The mask keeps a larger fog from setting the
    // ADC bit by itself.
    o.xyz[3] = (o.xyz[3] & 0x7FFF) | (adc ? kAdc : 0);

    // S and T are multiplied by q and q is passed along, so that the GS can divide per pixel for
    // perspective.
    float st[3] = {v.s * q, v.t * q, q};
    u32 rgba[4] = {0, 0, 0, 128};
    switch (pass_) {
      case Pass::Base:
      case Pass::Cloth: {
        const V4 d = p_.ll.apply3(v.nrm);
        // Lights behind the surface count as zero instead of darkening it.
        const V4 l{d.x() > 0 ? d.x() : 0, d.y() > 0 ? d.y() : 0, d.z() > 0 ? d.z() : 0, 0};
        const V4 lit = p_.lc.r[0] * l.x() + p_.lc.r[1] * l.y() + p_.lc.r[2] * l.z() + p_.lc.r[3];
        const float f = pass_ == Pass::Cloth ? 1.0f : p_.lightFactor;
        const float lc[3] = {lit.x(), lit.y(), lit.z()};
        for (int k = 0; k < 3; ++k) rgba[k] = colourByte(p_.col[k] * f * lc[k]);
        const V4 s = p_.ss.apply({v.pos.x(), v.pos.y(), v.pos.z(), 1.0f});
        // No division by w here: the matrix result goes out as it is. ADC is then cleared, so the
        // lit strip's clipping never holds back a shadow vertex.
        toInt4(s.v, true, o.shadow);
        o.shadow[3] &= ~kAdc;
        break;
      }
      case Pass::Spec: {
        V4 e{p_.eye.x() - v.pos.x(), p_.eye.y() - v.pos.y(), p_.eye.z() - v.pos.z(), 0};
        const float len = std::sqrt(dot3(e, e));
        // With the eye exactly at the vertex, e stays zero and no division takes place.
        if (len > 0) e = e * (1.0f / len);
        const float en = 2.0f * dot3(e, v.nrm);
        // Half of the reflected eye vector 2(e·n)n - e. For e = n = (0, 0, 1) it is (0, 0, 0.5);
        // the 0.5 added below centres the result in the texture.
        const V4 r{(en * v.nrm.x() - e.x()) * 0.5f, (en * v.nrm.y() - e.y()) * 0.5f, (en * v.nrm.z() - e.z()) * 0.5f, 0};
        const M4 il{{p_.pass[2], p_.pass[3], p_.pass[4], V4{}}};  // 0x3F3-0x3F5
        const V4 uvz = il.apply3(r);
        st[0] = (uvz.x() + 0.5f) * q;
        st[1] = (uvz.y() + 0.5f) * q;
        // Reflections pointing to negative z get black with alpha 0.
        if (uvz.z() < 0) {
          rgba[3] = 0;
        } else {
          const float lc[3] = {p_.lc.r[0].x(), p_.lc.r[0].y(), p_.lc.r[0].z()};
          for (int k = 0; k < 3; ++k) rgba[k] = colourByte(p_.col[k] * p_.specFactor * lc[k]);
        }
        break;
      }
      case Pass::Emap: {
        const M4 cam{{p_.pass[2], p_.pass[3], p_.pass[4], V4{}}};  // 0x3F3-0x3F5
        const V4 uv = cam.apply3(v.nrm);
        const V4 off = p_.pass[5];                                 // 0x3F6
        st[0] = (0.5f * uv.x() + off.x()) * q;
        st[1] = (0.5f * uv.y() + off.y()) * q;
        const V4 col = p_.pass[1];                                 // 0x3F2
        const float cc[4] = {col.x(), col.y(), col.z(), col.w()};
        // Not clamped, unlike the lit colours, and alpha comes from the parameters too.
        for (int k = 0; k < 4; ++k) rgba[k] = static_cast<u32>(toInt(cc[k], 0));
        break;
      }
      case Pass::Dist: {
        const M4 sm{{p_.pass[2], p_.pass[3], p_.pass[4], p_.pass[5]}};  // 0x3F3-0x3F6
        const V4 uv = sm.apply({v.pos.x(), v.pos.y(), v.pos.z(), 1.0f});
        // Projected with the screen's q, then shifted and scaled: 200 at q = 0.01 with offset 1
        // and scale 0.25 gives 0.75. Since the division is done here, Q is sent as 1.
        st[0] = (uv.x() * q + p_.pass[0].x()) * p_.pass[1].x();
        st[1] = (uv.y() * q + p_.pass[0].y()) * p_.pass[1].y();
        st[2] = 1.0f;
        for (int k = 0; k < 3; ++k) rgba[k] = static_cast<u32>(static_cast<s32>(p_.col[k]));
        break;
      }
      case Pass::Mask: {
        st[0] = st[1] = 0.5f;
        st[2] = 1.0f;
        // Every channel is 128 at or above the height and 0 below it, with one fixed texture
        // point.
        const u32 c8 = v.pos.y() >= p_.pass[0].y() ? 128 : 0;
        for (u32& k : rgba) k = c8;
        break;
      }
    }
    std::memcpy(o.st, st, sizeof st);
    o.st[3] = 0;
    std::memcpy(o.rgba, rgba, sizeof rgba);
  }

  // Element e's skinning matrix, read once a strip; numbers past the matrices read element 0.
  const M4& element(u32 e) const {
    // Element numbers come from a byte and can exceed the table.
    if (e >= kMaxElem) e = 0;
    // Keeping the matrix is valid because nothing is written to the data memory until all vertices
    // are done.
    if (!loaded_[e]) {
      elems_[e] = m_.mat(kMatrices + 4 * e);
      loaded_[e] = 1;
    }
    return elems_[e];
  }

  Mem& m_;
  mutable M4 elems_[kMaxElem];
  mutable u8 loaded_[kMaxElem];
  Pass pass_;
  bool half_;
  Params p_;
  Out out_[2][kMaxStrip];
};

}  // namespace

bool isEntry(u32 entry) { return entry <= kObjectDraw_Mask && entry % 2 == 0; }

bool strip(std::span<u8> data, u32 entry, u32 top, const Kick& kick) {
  // Mem's wrapping relies on a full-size memory, and passOf() would take an unknown entry for
  // Mask.
  if (!isEntry(entry) || data.size() < 16 * kDataQwords) return false;
  Mem m{data};
  StripDrawer d(m, entry);
  return d.draw(top, kick);
}

}  // namespace console::vu1obj

namespace console::dma {

void registerVu1ObjectProgram(Controller& c) {
  for (u32 e = 0; e <= vu1obj::kObjectDraw_Mask; e += 2) {
    // The starting entry draws nothing; it only sets where the next MSCNT resumes. The loop
    // address registered below then draws one strip at the current TOP.
    c.registerProgram(1, "ObjectDraw_Vu1Code", e,
                      [e](VuRun& run) { run.continueAt = vu1obj::stripLoop(e); });
    c.registerProgram(1, "ObjectDraw_Vu1Code", vu1obj::stripLoop(e), [e](VuRun& run) {
      vu1obj::strip(run.unit.data(), e, run.top, [&run](u32 qw) { return run.xgkick(qw); });
    });
  }
}

}  // namespace console::dma
