/*
 * Simulates a cloth part as a net of linked points and emits its draw packets. Draw runs the whole
 * frame in a fixed order: skin the fixed vertices, bring the free ones from the net into a scratch
 * buffer, compute normals, step the simulation, then write the packets. The buffers are filled
 * before the step, so a frame shows the net as the previous step left it. Fixed vertices anchor
 * the net and are skinned again each frame, while free ones are skinned once and then live on in
 * the part's own memory as a current and a previous position.
 */
#include "main/motion/cloth.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "console/ee/ee.h"
#include "console/gs/packets.h"
#include "main/core/hooks.h"
#include "main/core/mcb.h"
#include "main/core/util.h"
#include "main/motion/pa_object.h"
#include "main/motion/skd.h"
#include "main/render/texture.h"
#include "main/render/vmem.h"
#include "main/zone/zone.h"

namespace {

// Draw calls indoor_flag and UpdateVertex calls model_object with no null test, so both slots have
// to be filled before either method runs.
PaClothActorHooks g_hooks;

using Vec = float[4];

inline void load4(const u8* p, float v[4]) {
  for (int i = 0; i < 4; ++i) v[i] = le::loadF32(p + 4 * i);
}
inline void store4(u8* p, const float v[4]) {
  for (int i = 0; i < 4; ++i) le::storeF32(p + 4 * i, v[i]);
}
// The fourth component is set to 0, which makes the result a direction; add3 leaves the fourth
// component alone, so a point moved by it keeps its own.
inline void sub3(float o[4], const float a[4], const float b[4]) {
  o[0] = a[0] - b[0];
  o[1] = a[1] - b[1];
  o[2] = a[2] - b[2];
  o[3] = 0.0f;
}
inline float dot3(const float a[4], const float b[4]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline float len3(const float a[4]) { return std::sqrt(dot3(a, a)); }
// a / |a| (xyz); a zero vector stays zero instead of dividing by zero.
inline void unit3(float o[4], const float a[4]) {
  const float l = len3(a);
  const float k = l > 0.0f ? 1.0f / l : 0.0f;
  o[0] = a[0] * k;
  o[1] = a[1] * k;
  o[2] = a[2] * k;
  o[3] = 0.0f;
}
inline void add3(float* p, const float d[4]) {
  p[0] += d[0];
  p[1] += d[1];
  p[2] += d[2];
}
// The point v mapped by the rows of m, four components.
inline void apply(float o[4], const float m[4][4], const float v[4]) {
  for (int j = 0; j < 4; ++j) o[j] = v[0] * m[0][j] + v[1] * m[1][j] + v[2] * m[2][j] + v[3] * m[3][j];
}

// The push of a segment end: from the sphere's centre along g, out to the surface.
inline void pushOut(float push[4], const float g[4], float r) {
  float u[4];
  unit3(u, g);
  const float k = r - len3(g);
  push[0] = u[0] * k;
  push[1] = u[1] * k;
  push[2] = u[2] * k;
  push[3] = 0.0f;
}

// One end inside the sphere at c, the other (`out`) outside; `in_rel` is the inside end minus
// c. Projects c on the line from the inside end toward the outside one: 1 with the push of the
// inside end, 0 when the line passes farther than r (the result's "no contact").
bool pushInsideEnd(float r, const float c[4], const float in[4], const float out[4], const float in_rel[4],
                   float push[4]) {
  // Example: r = 2, c at the origin, the inside end at (1,0,0) and the outside end at (5,0,0). The
  // centre projects to (0,0,0), behind the inside end, so the push is taken from that end itself:
  // (1,0,0) * (2 - 1), which puts it on the surface at (2,0,0).
  float d[4], e[4];
  sub3(d, out, in);
  unit3(e, d);
  float cp[4];
  sub3(cp, c, in);
  const float t = dot3(cp, e);
  const float proj[4] = {in[0] + e[0] * t, in[1] + e[1] * t, in[2] + e[2] * t, 0.0f};
  float v[4], uv[4];
  sub3(v, proj, in);
  unit3(uv, v);
  // Tests the projection's side of the inside end. uv is a unit vector parallel to e or zero, so
  // the dot product is near 1, -1 or 0; the last two mean the segment leads away from the centre
  // and its nearest point is the inside end.
  if (dot3(uv, e) < 0.0001f) {
    pushOut(push, in_rel, r);
    return true;
  }
  float g[4];
  sub3(g, proj, c);
  // g is at right angles to the segment's line, so from here the end is moved sideways out of the
  // sphere and not along the edge.
  if (dot3(g, g) > r * r) return false;
  pushOut(push, g, r);
  return true;
}

}  // namespace

namespace {
const char* clothHooksGap() {
  return QeFirstEmptySlot({{"indoor_flag", g_hooks.indoor_flag != nullptr},
                           {"model_object", g_hooks.model_object != nullptr}});
}
// Exists for its side effect: initialising it registers the table's check at program start.
[[maybe_unused]] const bool g_clothHooksListed = QeRegisterHookTable("PaClothActorHooks", clothHooksGap);
}  // namespace

void PaSetClothActorHooks(const PaClothActorHooks& hooks) { g_hooks = hooks; }
const PaClothActorHooks& PaGetClothActorHooks() { return g_hooks; }

// Returns 0 when there is no texture, no GS data or the data is not valid. TBW counts units of 64
// pixels and CLD = 1 makes the GS load the palette whenever this value is written to TEX0.
u64 PaMakeTex0(QeTexInfoRes* t) {
  QeTexInfoRes::Gs* g = t ? t->GetGs() : nullptr;
  if (!g || !g->valid) return 0;
  const QeVMem& tex = g->tex;
  const QeVMem& clut = g->clut;
  const u32 tw = static_cast<u32>(num2beki(max2beki(static_cast<int>(tex.w))));
  const u32 th = static_cast<u32>(num2beki(max2beki(static_cast<int>(tex.h))));
  return console::gs::Tex0{.tbp0 = tex.addr * 2u, .tbw = tex.w / 64u, .psm = tex.mode, .tw = tw, .th = th,
                           .tcc = 1, .cbp = clut.addr * 2u, .cpsm = clut.mode, .cld = 1}
      .pack();
}

// ---- Reading the part ---------------------------------------------------------------------

u8* PaCloth::At(u32 field) {
  const u32 a = le::load32(bytes() + field);
  return a ? ee::ptr<u8>(a) : nullptr;
}

// A record starts with 4-byte links: the other vertex's index (u8), flags (u8) and rest length
// (u16, 4096 = 1.0). Byte 44 is the link count and byte 45 is non-zero for a vertex the simulation
// must not move.
u8* PaCloth::Vertex(int i) {
  u8* v = At(L::kVtx);
  if (!v || i < 0 || i >= GetNbVtx()) return nullptr;
  return v + L::kVertexSize * static_cast<u32>(i);
}

// The positions form a second array directly behind all the vertex records. Each entry holds the
// current position at 0 and the previous one at 16.
u8* PaCloth::VertexPos(int i) {
  u8* v = At(L::kVtx);
  if (!v || i < 0 || i >= GetNbVtx()) return nullptr;
  return v + L::kVertexSize * static_cast<u32>(GetNbVtx()) + L::kVertexPosSize * static_cast<u32>(i);
}

// An index outside the net leaves `out` as it was, so the caller must not rely on it being
// written.
void PaCloth::GetPos(int i, float out[4]) {
  const u8* p = VertexPos(i);
  if (p) load4(p, out);
}

void PaCloth::GetPosPrev(int i, float out[4]) {
  const u8* p = VertexPos(i);
  if (p) load4(p + 16, out);
}

void PaCloth::Open(unsigned int top) { PaClothLayout::Relocate(bytes(), top, true); }
void PaCloth::Close(unsigned int top) { PaClothLayout::Relocate(bytes(), top, false); }

// Walks both skin tables, fixed and free, and flags each element they name together with the one
// GetFlipNo gives for it, so the elements skinning reads are marked as in use.
void PaCloth::SetupActiveFlg(unsigned char* aflg, PaSKD* skd) {
  for (u32 hd : {L::kAsignHdFix, L::kAsignHd}) {
    const int nb1 = le::loadS16(bytes() + hd);
    const int nb2 = le::loadS16(bytes() + hd + 2);
    const u8* a1 = At(hd + 4);
    const u8* a2 = At(hd + 8);
    auto mark = [&](int e) {
      SetActiveFlg(aflg, skd, e);
      SetActiveFlg(aflg, skd, skd->GetFlipNo(e));
    };
    for (int g = 0; a1 && g < nb1; ++g) mark(le::loadS16(a1 + L::kAsign1Size * g + 2));
    for (int g = 0; a2 && g < nb2; ++g) {
      mark(le::loadS16(a2 + L::kAsign2Size * g + 4));
      mark(le::loadS16(a2 + L::kAsign2Size * g + 6));
    }
  }
}

// ---- Skinning ------------------------------------------------------------------------------

// The skin groups of one table, vertices counted from `first`: into vbuf, and with `place`
// also into pos and posprev of each vertex (the free net's rest placement).
void PaCloth::SkinGroups(u32 hd, int first, const PaElemRef* eref, int nbelem, float (*vbuf)[4],
                         bool place) {
  const int nbvtx = GetNbVtx();
  const int nb1 = le::loadS16(bytes() + hd);
  const int nb2 = le::loadS16(bytes() + hd + 2);
  const u8* a1 = At(hd + 4);
  const u8* a2 = At(hd + 8);
  // Runs on through both loops: a vertex's number follows from the order of the groups,
  // one-element groups first, so reordering them would attach vertices to other elements.
  int v = first;
  // An element the skeleton does not have reads as element 0.
  auto mat = [&](int e) { return eref[e >= 0 && e < nbelem ? e : 0].ma.mat; };
  auto put = [&](int i, const float r[4]) {
    vbuf[i][0] = r[0];
    vbuf[i][1] = r[1];
    vbuf[i][2] = r[2];
    vbuf[i][3] = r[3];
    // Placing overwrites pos and posprev, including whichever of them held the local position. The
    // free vertices can therefore be skinned this way only once, whereas the fixed ones are
    // skinned without `place` and keep their local positions for the next frame.
    if (place) {
      u8* p = VertexPos(i);
      store4(p, r);
      store4(p + 16, r);
    }
  };
  for (int g = 0; a1 && g < nb1; ++g) {
    const int n = le::loadS16(a1 + L::kAsign1Size * g);
    const int eno = le::loadS16(a1 + L::kAsign1Size * g + 2);
    for (int k = 0; k < n && v < nbvtx; ++k, ++v) {
      float local[4], r[4];
      load4(VertexPos(v) + 16, local);  // a one-element vertex keeps its local position in posprev
      apply(r, mat(eno), local);
      put(v, r);
    }
  }
  for (int g = 0; a2 && g < nb2; ++g) {
    const u8* rec = a2 + L::kAsign2Size * g;
    const int n = le::loadS16(rec);
    // The weight has 12 fraction bits and belongs to the first element; the second gets the rest.
    // A stored 1024 gives w = 0.25, hence a quarter of e0 and three quarters of e1.
    const float w = static_cast<float>(le::load16(rec + 2)) / 4096.0f;
    const int e0 = le::loadS16(rec + 4), e1 = le::loadS16(rec + 6);
    for (int k = 0; k < n && v < nbvtx; ++k, ++v) {
      float local[4], a[4], b[4];
      load4(VertexPos(v), local);  // a two-element vertex keeps it in pos
      apply(a, mat(e0), local);
      apply(b, mat(e1), local);
      const float r[4] = {a[0] * w + b[0] * (1.0f - w), a[1] * w + b[1] * (1.0f - w),
                          a[2] * w + b[2] * (1.0f - w), 1.0f};
      put(v, r);
    }
  }
}

// Every link of every free vertex active, then the link back of each active pair cleared, so
// each pair is relaxed once a pass.
void PaCloth::MarkLinks() {
  // The top two flag bits mark a link as active and the low six are kept, since bit 0 selects the
  // spring. If free vertices 5 and 7 link to each other, visiting 5 clears the link in 7 that
  // points to 5; when 7 is visited that link is skipped, so 5 keeps its own.
  const int nbvtx = GetNbVtx(), nbfix = GetNbFixVtx();
  for (int i = nbfix; i < nbvtx; ++i) {
    u8* v = Vertex(i);
    for (u32 j = 0; j < L::kMaxLinks; ++j) {
      u8* f = v + 4 * j + 1;
      le::store8(f, static_cast<u8>((le::load8(f) & 0x3F) | 0x40));
    }
  }
  for (int i = nbfix; i < nbvtx; ++i) {
    u8* v = Vertex(i);
    const int nb = std::min<int>(le::loadS8(v + 44), L::kMaxLinks);
    for (int j = 0; j < nb; ++j) {
      if ((le::load8(v + 4 * j + 1) & 0xC0) == 0) continue;
      u8* vk = Vertex(le::load8(v + 4 * j));
      if (!vk) continue;
      const int nbk = std::min<int>(le::loadS8(vk + 44), L::kMaxLinks);
      for (int m = 0; m < nbk; ++m) {
        if (le::load8(vk + 4 * m) != i) continue;
        u8* f = vk + 4 * m + 1;
        le::store8(f, static_cast<u8>(le::load8(f) & 0x3F));
        break;
      }
    }
  }
}

// The fixed vertices are skinned into vbuf on each call. The free ones are skinned and placed on
// the first call only; later calls leave their vbuf entries unwritten, and Draw fills those from
// the net.
void PaCloth::TransformVertex(const float* vec, const PaElemRef* eref, int nbelem, float (*vbuf)[4]) {
  SkinGroups(L::kAsignHdFix, 0, eref, nbelem, vbuf, false);
  const int nbvtx = GetNbVtx(), nbfix = GetNbFixVtx();
  if (!IsTrans()) {
    le::store8(bytes() + L::kIsTrans, 1);
    // The free vertices continue the numbering after the fixed groups.
    int first = 0;
    const u8* a1 = At(L::kAsignHdFix + 4);
    const u8* a2 = At(L::kAsignHdFix + 8);
    for (int g = 0; a1 && g < le::loadS16(bytes() + L::kAsignHdFix); ++g) first += le::loadS16(a1 + L::kAsign1Size * g);
    for (int g = 0; a2 && g < le::loadS16(bytes() + L::kAsignHdFix + 2); ++g)
      first += le::loadS16(a2 + L::kAsign2Size * g);
    SkinGroups(L::kAsignHd, first, eref, nbelem, vbuf, true);
    MarkLinks();
    return;
  }
  if (!vec) return;
  // The net is carried along by part of `vec`, and pos gets less of it than posprev, so pos -
  // posprev changes by -vec * mass and the cloth trails behind. With mass 0.25 and vec.x = 4, pos
  // moves by 2 and posprev by 3, which leaves a pull of -1.
  const float k = 0.75f - GetMass();
  for (int i = nbfix; i < nbvtx; ++i) {
    u8* p = VertexPos(i);
    for (int c = 0; c < 3; ++c) {
      le::storeF32(p + 4 * c, le::loadF32(p + 4 * c) + vec[c] * k);
      le::storeF32(p + 16 + 4 * c, le::loadF32(p + 16 + 4 * c) + vec[c] * 0.75f);
    }
  }
}

// Shifts pos and posprev by the same vector, so the net moves as a whole and gains no speed from
// it. Before the first placement there is nothing to shift, as the entries still hold local
// positions.
void PaCloth::UpdateVertex(VmActor* actor) {
  if (!IsTrans() || !At(L::kVtx)) return;
  PaObject* obj = g_hooks.model_object(actor);
  if (!obj) return;
  for (int i = GetNbFixVtx(); i < GetNbVtx(); ++i) {
    u8* p = VertexPos(i);
    for (int c = 0; c < 3; ++c) {
      le::storeF32(p + 4 * c, le::loadF32(p + 4 * c) + obj->vec[c]);
      le::storeF32(p + 16 + 4 * c, le::loadF32(p + 16 + 4 * c) + obj->vec[c]);
    }
  }
}

// ---- Simulation ----------------------------------------------------------------------------

namespace {
constexpr float kStillAir[4] = {-1.0f, 0.0f, 0.0f, 1.0f};  // no zone: no wind
}  // namespace

// One step of the net: each free vertex is moved by its last displacement, gravity and wind, then
// the links are relaxed, then the spheres push. Collision comes last so that the springs cannot
// pull a vertex back into a sphere within the same step. vbuf supplies the fixed vertices and is
// not changed.
void PaCloth::Idle(int indoor, PaObject* obj, const float (*vbuf)[4], const float (*nbuf)[4]) {
  const int nbvtx = GetNbVtx(), nbfix = GetNbFixVtx();
  const float dumper = GetDumper(), gravity = GetGravity();
  const float* wind = (zone ? zone->wind_vec : kStillAir);
  const float power = (zone ? zone->wind_power : 0.0f);
  for (int i = nbfix; i < nbvtx; ++i) {
    u8* p = VertexPos(i);
    float pos[4], prev[4];
    load4(p, pos);
    load4(p + 16, prev);
    float d[4];
    // Speed is not stored: it is the difference between the two positions, scaled by the damping
    // factor. The old pos must go into posprev before pos is changed, or the next step would find
    // no movement.
    for (int c = 0; c < 4; ++c) d[c] = (pos[c] - prev[c]) * dumper;
    store4(p + 16, pos);
    add3(pos, d);
    pos[1] += 0.1f * gravity;
    if (indoor == 0) {
      const float* n = nbuf[i];
      float f[4] = {n[0] + wind[0], n[1] + wind[1], n[2] + wind[2], 0.0f};
      // When the normal nearly cancels the wind, the sum has no usable direction, so the normal is
      // subtracted instead. Wind (1,0,0) and normal (-1,0,0) add up to zero; the difference
      // (2,0,0) still pushes along the wind.
      if (dot3(f, f) < 0.01f) sub3(f, wind, n);
      // A vertex with fewer than six links takes only 80 % of the wind.
      if (le::loadS8(Vertex(i) + 44) < 6) {
        f[0] *= 0.8f;
        f[1] *= 0.8f;
        f[2] *= 0.8f;
      }
      const float k = power * 0.1f;
      pos[0] += f[0] * k;
      pos[1] += f[1] * k;
      pos[2] += f[2] * k;
    }
    store4(p, pos);
  }

  const float spring[2] = {GetSpring(0), GetSpring(1)};
  // Each correction is written back at once and read by the links after it, so the result depends
  // on link order; repeating the pass spreads corrections further through the net.
  for (int pass = 0; pass < 4; ++pass) {
    for (int i = nbfix; i < nbvtx; ++i) {
      u8* vi = Vertex(i);
      u8* pi = VertexPos(i);
      const bool fix_i = le::loadS8(vi + 45) != 0;
      const int nb = std::min<int>(le::loadS8(vi + 44), L::kMaxLinks);
      for (int j = 0; j < nb; ++j) {
        const u8* link = vi + 4 * j;
        const u8 flags = le::load8(link + 1);
        if ((flags & 0xC0) == 0) continue;
        const int k = le::load8(link);
        u8* vk = Vertex(k);
        if (!vk) continue;
        u8* pk = VertexPos(k);
        const float rest = static_cast<float>(le::load16(link + 2)) / 4096.0f;
        float posi[4], posk[4];
        load4(pi, posi);
        // A fixed vertex must be read from vbuf, because its entry in the net holds the local
        // skinning position and not where it is this frame.
        if (k < nbfix) {
          for (int c = 0; c < 4; ++c) posk[c] = vbuf[k][c];
        } else {
          load4(pk, posk);
        }
        float delta[4];
        sub3(delta, posk, posi);
        const float len = len3(delta);
        if (len == 0.0f) continue;  // coincident ends have no direction to pull along
        // Bit 0 of the flags set selects spring 0, clear selects spring 1.
        const float s = spring[((flags & 0x0F) & 1) ^ 1];
        // Each movable end takes the share s of the length error. With rest 1, length 2 and s =
        // 0.25, m is -0.125 and each end moves 0.25 toward the other, leaving 1.5. A share of 0.5
        // would close the gap at once when both ends are free.
        const float m = s * (rest - len) / len;
        for (int c = 0; c < 3; ++c) delta[c] *= m;
        if (!fix_i) {
          for (int c = 0; c < 3; ++c) le::storeF32(pi + 4 * c, posi[c] - delta[c]);
        }
        if (le::loadS8(vk + 45) == 0) {
          float cur[4];
          load4(pk, cur);
          for (int c = 0; c < 3; ++c) le::storeF32(pk + 4 * c, cur[c] + delta[c]);
        }
      }
    }
  }
  CollisionProc(obj, vbuf);
}

// Tests the segment p0-p1 against the sphere at c. Returns 0 when both ends are inside, 1 when p1
// has to move, 2 when p0 has to, 3 when both do and 4 for no contact. `push` is written only for
// 1, 2 and 3.
int PaCloth::GetIntersectionCollision(float r, const float c[4], const float p0[4], const float p1[4],
                                      float push[4]) {
  float a[4], b[4];
  sub3(a, p0, c);
  sub3(b, p1, c);
  const float rr = r * r;
  const bool out0 = dot3(a, a) > rr;
  const bool out1 = dot3(b, b) > rr;
  if (!out0 && !out1) return 0;
  if (out0 && !out1) return pushInsideEnd(r, c, p1, p0, b, push) ? 1 : 4;
  if (!out0 && out1) return pushInsideEnd(r, c, p0, p1, a, push) ? 2 : 4;
  // Both ends are outside, so only the stretch between them can touch. With r = 2, c at the origin
  // and ends (-3,1,0) and (3,1,0), the nearest point is (0,1,0) and the push is (0,1,0): moving
  // both ends by it lays the edge on the surface.
  float d[4], e[4];
  sub3(d, p1, p0);
  unit3(e, d);
  float cp[4];
  sub3(cp, c, p0);
  const float t = dot3(cp, e);
  const float proj[4] = {p0[0] + e[0] * t, p0[1] + e[1] * t, p0[2] + e[2] * t, 0.0f};
  float v0[4], u0[4], v1[4], u1[4];
  sub3(v0, proj, p0);
  unit3(u0, v0);
  if (dot3(u0, e) < 0.0001f) return 4;  // before p0
  sub3(v1, proj, p1);
  unit3(u1, v1);
  if (dot3(u1, e) > 0.0f) return 4;  // beyond p1
  float g[4];
  sub3(g, proj, c);
  if (dot3(g, g) > rr) return 4;
  pushOut(push, g, r);
  return 3;
}

// Pushes the net's active edges out of the character's collision spheres listed for this part.
// Each sphere is swept from its centre at the last run to its centre now, so that a fast one does
// not jump across an edge.
void PaCloth::CollisionProc(PaObject* obj, const float (*vbuf)[4]) {
  PaSKD* skd = obj ? obj->GetSkdp() : nullptr;
  if (!skd) return;
  const u8* tab = At(L::kCobjNoTab);
  const int nbcobj = GetNbCobj();
  const int nbvtx = GetNbVtx(), nbfix = GetNbFixVtx();
  for (int n = 0; tab && n < nbcobj; ++n) {
    const int cno = le::loadS8(tab + n);
    if (cno < 0 || cno >= PaObject::kColliObjNum) continue;
    const float r = skd->GetColliObjTab(cno).r;
    alignas(16) float c1[4];
    obj->GetColliObjPos(cno, c1);
    float s[4] = {obj->colli_posprev[cno][0], obj->colli_posprev[cno][1], obj->colli_posprev[cno][2],
                  obj->colli_posprev[cno][3]};
    // A sphere without a positive radius pushes nothing (its sweep would never advance).
    for (int i = nbfix; r > 0.0f && i < nbvtx; ++i) {
      u8* vi = Vertex(i);
      u8* pi = VertexPos(i);
      float posi[4];
      load4(pi, posi);
      float dc[4];
      sub3(dc, posi, c1);
      // Cheap rejection by the sphere's present position: with r = 2 the limit on the squared
      // distance is 6, so a vertex more than about 2.45 away is skipped with its links.
      if (dot3(dc, dc) > 1.5f * r * r) continue;
      const bool fix_i = le::loadS8(vi + 45) != 0;
      const int nb = std::min<int>(le::loadS8(vi + 44), L::kMaxLinks);
      for (int j = 0; j < nb; ++j) {
        const u8* link = vi + 4 * j;
        if ((le::load8(link + 1) & 0xC0) == 0) continue;
        const int k = le::load8(link);
        u8* vk = Vertex(k);
        if (!vk) continue;
        u8* pk = VertexPos(k);
        const bool fix_k = le::loadS8(vk + 45) != 0;
        // The edge's bound over this step.
        float q0[4], q1[4], q2[4], q3[4];
        load4(pi + 16, q0);
        load4(pi, q2);
        if (fix_k) {
          // A vertex marked as fixed has no usable previous position in the net, so it counts as
          // standing still over the step.
          for (int c = 0; c < 4; ++c) q1[c] = q3[c] = vbuf[k][c];
        } else {
          load4(pk + 16, q1);
          load4(pk, q3);
        }
        float d1[4], d2[4], ec[4];
        sub3(d1, q2, q1);
        sub3(d2, q3, q0);
        float r1;
        // The edge's old and new positions span a quadrilateral. Its longer diagonal gives the
        // centre of the bound, and half that diagonal's squared length serves as the squared
        // extent, so a diagonal of 2 gives r1 = 2.
        if (dot3(d1, d1) > dot3(d2, d2)) {
          for (int c = 0; c < 3; ++c) ec[c] = q1[c] + d1[c] * 0.5f;
          r1 = dot3(d1, d1) * 0.5f;
        } else {
          for (int c = 0; c < 3; ++c) ec[c] = q0[c] + d2[c] * 0.5f;
          r1 = dot3(d2, d2) * 0.5f;
        }
        // The sphere's bound from the sweep centre to its centre now.
        float sv[4], sc[4];
        sub3(sv, c1, s);
        for (int c = 0; c < 3; ++c) sc[c] = s[c] + sv[c] * 0.5f;
        const float sl2 = dot3(sv, sv);
        const float r0 = sl2 < 0.000001f ? r * r : sl2 + r * r;
        float between[4];
        sub3(between, ec, sc);
        // Compares squared quantities throughout, so the rejection needs no square root.
        if (dot3(between, between) > r0 + r1) continue;
        // Sweep the sphere from s toward c1 in steps of r while it pushes.
        float len = std::sqrt(sl2);
        float dir[4];
        unit3(dir, sv);
        for (;;) {
          float a[4], b[4], push[4];
          // Both ends are loaded again for each step, so a step sees the pushes of the one before.
          load4(pi, a);
          if (k < nbfix) {
            for (int c = 0; c < 4; ++c) b[c] = vbuf[k][c];
          } else {
            load4(pk, b);
          }
          const int res = GetIntersectionCollision(r, s, a, b, push);
          // Without a push there is nothing more to follow, so the sweep of this edge ends, also
          // when the edge lies wholly inside.
          if (res == 0 || res == 4) break;
          // Only pos is changed. As posprev stays behind, the push also acts as speed in the next
          // Idle.
          if ((res == 1 || res == 3) && !fix_k) {
            float cur[4];
            load4(pk, cur);
            add3(cur, push);
            store4(pk, cur);
          }
          if ((res == 2 || res == 3) && !fix_i) {
            float cur[4];
            load4(pi, cur);
            add3(cur, push);
            store4(pi, cur);
          }
          // With a distance of 5 and r = 2 the sphere is tested at 0, 2 and 4; then len is -1, s
          // is set to exactly c1 and the loop ends.
          len -= r;
          if (len < 0.000001f) {
            for (int c = 0; c < 3; ++c) s[c] = c1[c];
          } else {
            for (int c = 0; c < 3; ++c) s[c] += dir[c] * r;
          }
          if (len <= 0.0f) break;
        }
      }
    }
    // Stored after the vertices are done, because the next run starts its sweep from here.
    for (int c = 0; c < 4; ++c) obj->colli_posprev[cno][c] = c1[c];
  }
}

// ---- Normals -------------------------------------------------------------------------------

void PaCloth::CalcVertexNormal(float (*nbuf)[4], const float (*vbuf)[4]) {
  // Sums the cross products of the triangles around each vertex without normalising them first, so
  // larger triangles weigh more. A vertex that belongs to no triangle here ends with (0, 0, 0, 1).
  const int nbvtx = GetNbVtx();
  for (int i = 0; i < nbvtx; ++i) nbuf[i][0] = nbuf[i][1] = nbuf[i][2] = nbuf[i][3] = 0.0f;
  const int groups = Header()->GetNbGroup();
  for (int g = 0; g < groups; ++g) {
    const u32 rec = L::kGroups + L::kGroupSize * static_cast<u32>(g);
    for (int list : {0, 2}) {  // triStrip and quadStrip
      const int count = le::loadS16(bytes() + rec + 4 + 2 * list);
      const u8* s = At(rec + 12 + 4 * list);
      for (int r = 0; s && r < count; ++r) {
        // A strip starts with one word: the vertex count in the high half and the winding of its
        // first triangle in bit 2. Four bytes per vertex follow: s, t and a 16-bit value whose low
        // 12 bits are the index.
        const u32 head = le::load32(s);
        const int n = static_cast<int>(head >> 16);
        int flag = (head >> 2) & 1;
        // Winding alternates along a strip, so flag flips with every triangle, including those
        // skipped for a bad index; otherwise the normals after a skipped one would point the wrong
        // way.
        for (int t = 0; t + 2 < n; ++t, flag ^= 1) {
          const int i0 = le::load16(s + 4 + 4 * t + 2) & 0xFFF;
          const int i1 = le::load16(s + 4 + 4 * (t + 1) + 2) & 0xFFF;
          const int i2 = le::load16(s + 4 + 4 * (t + 2) + 2) & 0xFFF;
          if (i0 >= nbvtx || i1 >= nbvtx || i2 >= nbvtx) continue;
          float u[4], w[4], nv[4];
          sub3(u, vbuf[i1], vbuf[i0]);
          sub3(w, vbuf[i2], vbuf[i0]);
          const float* x = flag == 0 ? w : u;
          const float* y = flag == 0 ? u : w;
          nv[0] = x[1] * y[2] - x[2] * y[1];
          nv[1] = x[2] * y[0] - x[0] * y[2];
          nv[2] = x[0] * y[1] - x[1] * y[0];
          for (int i : {i0, i1, i2}) add3(nbuf[i], nv);
        }
        s += 4 + 4 * static_cast<u32>(n);
      }
    }
  }
  for (int i = 0; i < nbvtx; ++i) {
    float u[4];
    unit3(u, nbuf[i]);
    nbuf[i][0] = u[0];
    nbuf[i][1] = u[1];
    nbuf[i][2] = u[2];
    nbuf[i][3] = 1.0f;
  }
}

// ---- Packets -------------------------------------------------------------------------------

namespace {

// VIF codes, the DMA tag id and PRIM bits. kStcycl31 writes one quadword and then skips two; kFlg
// makes an UNPACK address relative to the current VU buffer; kUsn extends bytes with zeros.
constexpr u32 kNop = 0, kFlusha = 0x13000000, kMscnt = 0x17000000;
constexpr u32 kStcycl11 = 0x01000101, kStcycl31 = 0x01000103;
constexpr u32 kDirect = 0x50000000, kMscal = 0x14000000;
constexpr u32 kUnpackV4_32 = 0x6C000000, kUnpackV4_8 = 0x6E000000, kUsn = 0x4000, kFlg = 0x8000;
constexpr u32 kDmaCnt = 0x10000000;
constexpr u64 kPrimIip = 0x08, kPrimTme = 0x10, kPrimFge = 0x20, kPrimAbe = 0x40, kPrimCtxt = 0x200;
namespace gsreg = console::gs::reg;
namespace gsgif = console::gs::gif;

inline void put(PaObjectDrawInfo* info, u32 w0, u32 w1, u32 w2, u32 w3) {
  info->pack[info->cnt++] = QeQword{{w0, w1, w2, w3}};
}
inline void put64(PaObjectDrawInfo* info, u64 lo, u64 hi) { info->pack[info->cnt++] = QeQword::Make(lo, hi); }
inline u32 fbits(float f) { return std::bit_cast<u32>(f); }

}  // namespace

// Emits one strip as VIF data with three quadwords per vertex, interleaved as texture, normal and
// position from address 2 on, behind two GIF tags at 0 and 1. Returns the address just past the
// strip, where the next one begins.
const u8* PaCloth::MakePacket(PaObjectDrawInfo* info, const u8* strip, u32 primcode, const float (*vbuf)[4],
                              const float (*nbuf)[4]) {
  const u32 head = le::load32(strip);
  const u32 n = head >> 16;
  const u8* vtx = strip + 4;
  const int nbvtx = GetNbVtx();
  // An index beyond the net is drawn as vertex 0, so the buffers are not read past their end.
  auto index = [&](u32 j) {
    const int i = le::load16(vtx + 4 * j + 2) & 0xFFF;
    return i < nbvtx ? i : 0;
  };
  // The two output tags: the lit strip and the shadow (second context).
  put(info, kNop, kNop, kStcycl11, kUnpackV4_32 | kFlg | 2u << 16 | 0);
  put64(info, sceGifTag::make(n, true, true, primcode | kPrimIip | kPrimTme | kPrimFge | kPrimAbe, SCE_GIF_PACKED, 3, 0).tag,
        gsgif::regList({gsreg::ST, gsreg::RGBAQ, gsreg::XYZF2}));
  put64(info, sceGifTag::make(n, true, true, primcode | kPrimCtxt, SCE_GIF_PACKED, 1, 0).tag, gsreg::XYZF2);
  // Texture bytes, one word a vertex, into the first of each vertex's three quadwords.
  put(info, kNop, kNop, kStcycl31, kUnpackV4_8 | kUsn | kFlg | (n & 0xFF) << 16 | 2);
  // The last quadword is filled up with zero words. UNPACK consumes exactly n words and the VIF
  // reads the rest as NOPs: five vertices take two quadwords with three NOPs.
  for (u32 j = 0; j < n; j += 4) {
    u32 w[4] = {0, 0, 0, 0};
    for (u32 m = 0; m < 4 && j + m < n; ++m) w[m] = le::load16(vtx + 4 * (j + m));  // s, t
    put(info, w[0], w[1], w[2], w[3]);
  }
  // The write cycle set for the texture bytes is still in force, so normals land at 3, 6, 9 and
  // positions at 4, 7, 10.
  put(info, kNop, kNop, kNop, kUnpackV4_32 | kFlg | (n & 0xFF) << 16 | 3);
  for (u32 j = 0; j < n; ++j) {
    const float* v = nbuf[index(j)];
    put(info, fbits(v[0]), fbits(v[1]), fbits(v[2]), fbits(v[3]));
  }
  put(info, kNop, kNop, kNop, kUnpackV4_32 | kFlg | (n & 0xFF) << 16 | 4);
  for (u32 j = 0; j < n; ++j) {
    const float* v = vbuf[index(j)];
    put(info, fbits(v[0]), fbits(v[1]), fbits(v[2]), fbits(v[3]));
  }
  // Resumes the microprogram where it last stopped, so the group's MSCAL has to come before its
  // strips.
  put(info, kMscnt, kNop, kNop, kNop);
  return vtx + 4 * n;
}

void PaCloth::MakeGroupPacket(PaObjectDrawInfo* info, const u8* group) {
  // Reserves the DMA tag's slot; its quadword count is known only at the end. The tag then covers
  // 9 quadwords, or 13 with a texture.
  const s32 tagpos = info->cnt++;
  const int tno = le::loadS16(group);
  QeTexInfoRes* t = tno >= 0 && tno < PaModelHd::kMaxTex ? Header()->GetTexRes(tno) : nullptr;
  const u64 tex0 = t ? PaMakeTex0(t) : 0;
  // A group without a texture leaves this block out, and TEX0 keeps the value set before.
  if (t) {
    put(info, kNop, kNop, kFlusha, kDirect | 3);
    put64(info, sceGifTag::make(2, true, false, 0, SCE_GIF_PACKED, 1, 0).tag, gsgif::AD);
    put64(info, tex0, gsreg::TEX0_1);
    put64(info, 0, gsreg::TEXFLUSH);
  }
  put(info, kNop, kNop, kFlusha, kDirect | 4);
  put64(info, sceGifTag::make(3, true, false, 0, SCE_GIF_PACKED, 1, 0).tag, gsgif::AD);
  put64(info, 0x0000008000000064ull, gsreg::ALPHA_1);
  put64(info, 0x5030B, gsreg::TEST_1);
  put64(info, 0, gsreg::FBA_1);
  // These addresses are absolute, unlike those of the strips, so scale and colour go to fixed
  // places in VU memory outside the relative buffer addressing.
  put(info, kNop, kNop, kStcycl11, kUnpackV4_32 | 1u << 16 | 2);
  PaModelHd* hd = Header();
  put(info, fbits(hd->GetScale(0)), fbits(hd->GetScale(1)), fbits(hd->GetScale(2)), fbits(1.0f));
  put(info, kUnpackV4_8 | kUsn | 1u << 16 | 3, 0x80808080u, kNop, kNop);
  put(info, kMscal | 4, kNop, kNop, kNop);
  info->pack[tagpos] = QeQword{{kDmaCnt | static_cast<u32>(info->cnt - tagpos - 1), 0, 0, 0}};
}

// Does nothing without vertices, a skeleton or element matrices. Both buffers are temporary and
// are released before returning; the net itself stays in the part.
void PaCloth::Draw(PaObjectDrawInfo* info) {
  const int nbvtx = GetNbVtx();
  PaObject* obj = info->object;
  PaSKD* skd = obj ? obj->GetSkdp() : nullptr;
  const int nbelem = skd ? skd->GetNbElem() : 0;
  if (nbvtx == 0 || !At(L::kVtx) || nbelem == 0 || !info->eref) return;
  const u32 bytes_needed = 16u * static_cast<u32>(nbvtx);
  auto* vbuf = static_cast<float(*)[4]>(QeGetMem(bytes_needed, MEM_UPPER, "ClothVertexBuffer"));
  auto* nbuf = static_cast<float(*)[4]>(QeGetMem(bytes_needed, MEM_UPPER, "ClothNormalBuffer"));
  if (!vbuf || !nbuf) {  // no room this frame: the part is not drawn, its net waits
    if (vbuf) QeFreeMem(vbuf);
    if (nbuf) QeFreeMem(nbuf);
    return;
  }
  TransformVertex(obj->vec, info->eref, nbelem, vbuf);
  // Has to follow TransformVertex, which may just have shifted the net, and precede the normals,
  // which need all vertices in vbuf.
  for (int i = GetNbFixVtx(); i < nbvtx; ++i) GetPos(i, vbuf[i]);
  CalcVertexNormal(nbuf, vbuf);
  const int indoor = g_hooks.indoor_flag(info->actor);
  // Needs the finished normals for the wind. It changes the net and not vbuf, so the packets below
  // still match the normals they are sent with.
  Idle(indoor, obj, vbuf, nbuf);

  const u32 groups = PaClothLayout::GroupCount(Header());
  static constexpr u32 kPrim[4] = {4, 3, 4, 4};  // triStrip, tri, quadStrip, quad
  for (u32 g = 0; g < groups; ++g) {
    const u32 rec = L::kGroups + L::kGroupSize * g;
    MakeGroupPacket(info, bytes() + rec);
    const s32 tagpos = info->cnt++;
    for (int list = 0; list < 4; ++list) {
      const int count = le::loadS16(bytes() + rec + 4 + 2 * list);
      const u8* s = At(rec + 12 + 4 * static_cast<u32>(list));
      // Strips of a list lie back to back and vary in length, so the next one is found only
      // through MakePacket's return value.
      for (int r = 0; s && r < count; ++r) s = MakePacket(info, s, kPrim[list], vbuf, nbuf);
    }
    info->pack[tagpos] = QeQword{{kDmaCnt | static_cast<u32>(info->cnt - tagpos - 1), 0, 0, 0}};
  }
  QeFreeMem(nbuf);
  QeFreeMem(vbuf);
}
