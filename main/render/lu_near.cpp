// Near-plane polygon splitting and lighting.
#include "main/render/lu_near.h"

#include <cmath>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/render/chain.h"
#include "main/render/colour.h"
#include "main/render/lu_scis.h"

// Cuts triangles that the vector unit cannot draw whole, and writes what remains as GS triangle
// fans into scis_buf. _drawTriFan leads: it tests the triangle on the screen, clips it against
// five planes while alternating between two scratchpad buffers, then projects, culls and commits
// the result. Each cut goes through _divide_line, which raises div_flag, and a triangle that was
// never cut is not drawn here. CalcColor and CalcLightMap work out vertex colours and light-map
// coordinates separately from the clipping.
int div_flag = 0;

namespace {

namespace vu = console::vu0;

// Row vector times matrix, with the translation in row 3. out must not be v, since each component
// of v is read again for every k.
void apply(const float M[4][4], const float v[4], float out[4]) {
  for (int k = 0; k < 4; ++k) out[k] = v[0] * M[0][k] + v[1] * M[1][k] + v[2] * M[2][k] + v[3] * M[3][k];
}

// Four arrays of kScisPolyMax vectors lie back to back from offset. Without a scratchpad all
// pointers are null, which _drawTriFan checks through pos.
LU_ScisPoly bufferAt(u32 offset) {
  u8* sp = ee::scratchpad();
  if (!sp) return {};
  auto arr = [&](u32 k) { return reinterpret_cast<float(*)[4]>(sp + offset + k * kScisPolyMax * 16); };
  return {arr(0), arr(1), arr(2), arr(3)};
}

void copyVertex(const LU_ScisPoly& to, int i, const LU_ScisPoly& from, int j) {
  for (int k = 0; k < 4; ++k) {
    to.pos[i][k] = from.pos[j][k];
    to.st[i][k] = from.st[j][k];
    to.col[i][k] = from.col[j][k];
    to.nrm[i][k] = from.nrm[j][k];
  }
}

// Strict, so a vertex exactly on the plane counts as outside.
bool inside(const float* c, int axis, bool plus) { return plus ? c[axis] > -c[3] : c[axis] < c[3]; }

// Clips a closed polygon against one plane and returns the new vertex count, without the closing
// copy. It writes that copy into in[m], so the input needs a spare slot. A triangle with only
// vertex 1 outside gives vertex 0, the cut on 0-1, the cut on 1-2 and vertex 2: four vertices.
int dividePass(const LU_ScisPoly& out, const LU_ScisPoly& in, int m, int axis, bool plus, const float P[4][4],
               const float C[4][4]) {
  if (m < 1 || m >= kScisPolyMax) return 0;
  float c[kScisPolyMax][4];
  for (int i = 0; i < m; ++i) apply(C, in.pos[i], c[i]);
  for (int k = 0; k < 4; ++k) c[m][k] = c[0][k];
  copyVertex(in, m, in, 0);
  int o = 0;
  bool prev_out = !inside(c[0], axis, plus);
  if (!prev_out) copyVertex(out, o++, in, 0);
  for (int i = 1; i <= m; ++i) {
    // A convex polygon gains at most one vertex a pass; the bound keeps a closing slot free.
    if (o >= kScisPolyMax - 2) break;
    if (inside(c[i], axis, plus)) {
      if (prev_out) _divide_line(out, o++, in, i - 1, i, c[i - 1], c[i], axis, plus, P);
      // At i == m the vertex is vertex 0 again, already emitted before the loop if inside.
      if (i != m) copyVertex(out, o++, in, i);
      prev_out = false;
    } else {
      if (!prev_out) _divide_line(out, o++, in, i - 1, i, c[i - 1], c[i], axis, plus, P);
      prev_out = true;
    }
  }
  copyVertex(out, o, out, 0);
  return o;
}

float len2D(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1];
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

LU_ScisPoly LU_ScisBufferA() { return bufferAt(kScisWorkOffset); }
LU_ScisPoly LU_ScisBufferB() { return bufferAt(kScisWorkOffset + kScisWorkBytes / 2); }

// Returns 1 only when the triangle straddles a plane. It returns 0 both when no vertex is beyond
// any plane and when all three are beyond the same one. The far side is not tested.
int CheckScisClip(const float* c0, const float* c1, const float* c2) {
  int count[5] = {};
  for (const float* c : {c0, c1, c2}) {
    const float w = c[3];
    count[0] += c[0] < -w;
    count[1] += c[0] > w;
    count[2] += c[1] < -w;
    count[3] += c[1] > w;
    count[4] += c[2] < -w;
  }
  bool any = false;
  for (int n : count) {
    if (n == 3) return 0;
    any = any || n != 0;
  }
  return any ? 1 : 0;
}

void CalcColor(const float pos[3][4], float col[3][4], const float nrm[3][4]) {
  const auto& L = LU_local_light.mat;
  const auto& LC = LU_local_color.mat;
  const float* lights = PointLightNum > 0 ? LU_GetLastLightData() : nullptr;
  const int points = lights ? (PointLightNum < 4 ? PointLightNum : 4) : 0;
  for (int i = 0; i < 3; ++i) {
    const float* N = nrm[i];
    float u[4];
    // The point lights below scale the unlit colour, so it is saved before the directional lights
    // multiply col.
    for (int k = 0; k < 4; ++k) u[k] = col[i][k];
    float d[3];
    for (int k = 0; k < 3; ++k) {
      d[k] = N[0] * L[0][k] + N[1] * L[1][k] + N[2] * L[2][k];
      if (d[k] < 0.0f) d[k] = 0.0f;
    }
    for (int k = 0; k < 4; ++k) {
      const float l = d[0] * LC[0][k] + d[1] * LC[1][k] + d[2] * LC[2][k] + LC[3][k];
      col[i][k] *= l;
    }
    // Brings the position to the unit of the light data, in which distance and cut-off are
    // measured.
    const float p[3] = {pos[i][0] / 4096.0f, pos[i][1] / 4096.0f, pos[i][2] / 4096.0f};
    for (int j = 0; j < points; ++j) {
      const float* Lp = lights + 8 * j;
      const float* Lc = Lp + 4;
      const float k = Lp[7];
      const float dx = Lp[0] - p[0], dy = Lp[1] - p[1], dz = Lp[2] - p[2];
      const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
      // A light at the vertex itself has no direction: it adds nothing.
      if (len == 0.0f) continue;
      const float r = 1.0f / len;
      // k is the inverse of the light's reach: 0.5 stops it at distance 2.
      if (r <= k) continue;
      // Twice the cosine times the inverse square of the distance. A light 2 away along a unit
      // normal gives 2 * 0.25 = 0.5.
      float e = (dx * r * 2.0f * N[0] + dy * r * 2.0f * N[1] + dz * r * 2.0f * N[2]) * r * r;
      if (e < 0.0f) e = 0.0f;
      for (int c = 0; c < 3; ++c) col[i][c] += Lc[c] * e * u[c];
    }
    for (int c = 0; c < 3; ++c)
      if (col[i][c] > 255.0f) col[i][c] = 255.0f;
  }
}

void CalcLightMap(const float pos[3][4], float out[3][4], const float M[4][4]) {
  for (int i = 0; i < 3; ++i) {
    // Forces w to 1 so that the matrix's translation applies. The result is not divided by w.
    const float v[4] = {pos[i][0], pos[i][1], pos[i][2], 1.0f};
    apply(M, v, out[i]);
  }
}

// Writes vertex o of out where edge a-b meets the plane. The ends must lie on different sides,
// which keeps da - db from being zero: signed distances 3 and -1 give t = 0.75.
void _divide_line(const LU_ScisPoly& out, int o, const LU_ScisPoly& in, int a, int b, const float* ca,
                  const float* cb, int axis, bool plus, const float P[4][4]) {
  const float da = plus ? ca[axis] + ca[3] : ca[axis] - ca[3];
  const float db = plus ? cb[axis] + cb[3] : cb[axis] - cb[3];
  const float t = std::fabs(da / (da - db));
  for (int k = 0; k < 3; ++k) {
    out.pos[o][k] = in.pos[a][k] + t * (in.pos[b][k] - in.pos[a][k]);
    out.nrm[o][k] = in.nrm[a][k] + t * (in.nrm[b][k] - in.nrm[a][k]);
  }
  out.pos[o][3] = 1.0f;
  out.nrm[o][3] = 0.0f;
  for (int k = 0; k < 2; ++k) out.st[o][k] = in.st[a][k] + t * (in.st[b][k] - in.st[a][k]);
  out.st[o][2] = 1.0f;
  out.st[o][3] = 0.0f;
  // Colour by the split's place on the screen, measured with the nearer end at w = 1.
  float sa[4], sb[4], sn[4];
  apply(P, in.pos[a], sa);
  apply(P, in.pos[b], sb);
  apply(P, out.pos[o], sn);
  // Shifts every w so that the nearer end has 1, which avoids dividing by a zero or negative w:
  // 0.25 and 5 become 1 and 5.75. The GS shades linearly across the screen, so the colour follows
  // screen distance and not t.
  const float s = (sa[3] < sb[3] ? sa[3] : sb[3]) - 1.0f;
  for (float* v : {sa, sb, sn}) {
    v[3] -= s;
    v[0] /= v[3];
    v[1] /= v[3];
  }
  const float la = len2D(sa, sn), lb = len2D(sb, sn);
  // Both ends on the same screen point: the split takes the middle colour.
  const float u = la + lb > 0.0f ? la / (la + lb) : 0.5f;
  for (int k = 0; k < 4; ++k) out.col[o][k] = in.col[a][k] + u * (in.col[b][k] - in.col[a][k]);
  div_flag = 1;
}

int DivideTriFan_Plus(const LU_ScisPoly& out, const LU_ScisPoly& in, int m, int axis, const float P[4][4],
                      const float C[4][4]) {
  return dividePass(out, in, m, axis, true, P, C);
}

int DivideTriFan_Minus(const LU_ScisPoly& out, const LU_ScisPoly& in, int m, int axis, const float P[4][4],
                       const float C[4][4]) {
  return dividePass(out, in, m, axis, false, P, C);
}

// Projects one vertex into three quadwords: ST with Q, colour, then position with fog. Returns
// false before writing anything if the point falls outside the GS coordinate range, and the caller
// then drops the whole polygon.
bool MyRotTransPers2(u8* out, const LU_ScisPoly& poly, int i, const float* V, const float* c,
                     const float P[4][4]) {
  const float k = c[3];
  float p[4];
  // Scales the polygon about its centre c; a factor of 1 leaves it as it is.
  for (int j = 0; j < 3; ++j) p[j] = c[j] + (poly.pos[i][j] - c[j]) * k;
  p[3] = 1.0f;
  float s[4];
  apply(P, p, s);
  float F = s[3] * LU_fog_value.z + LU_fog_value.w;
  if (F > LU_fog_value.x) F = LU_fog_value.x;
  if (F < 0.0f) F = 0.0f;
  const float S = poly.st[i][0] + V[0], T = poly.st[i][1] + V[1];
  s[2] += V[2];
  const float q = vu::div(1.0f, s[3]);
  const s32 X = vu::ftoi(s[0] * q, 4), Y = vu::ftoi(s[1] * q, 4);
  if (X < 0 || X > 0x10000 || Y < 0 || Y > 0x10000) return false;
  le::storeF32(out + 0, S * q);
  le::storeF32(out + 4, T * q);
  le::storeF32(out + 8, poly.st[i][2] * q);
  le::store32(out + 12, 0);
  for (int j = 0; j < 4; ++j) le::store32(out + 16 + 4 * j, static_cast<u32>(vu::ftoi(poly.col[i][j], 0)));
  le::store32(out + 32, static_cast<u32>(X));
  le::store32(out + 36, static_cast<u32>(Y));
  // In the packed format Z and fog start at bit 4 of their words, so the four extra bits place the
  // field, while for X and Y they are the fraction.
  le::store32(out + 40, static_cast<u32>(vu::ftoi(s[2] * q, 4)));
  le::store32(out + 44, static_cast<u32>(vu::ftoi(F, 4)));
  return true;
}

// tri must have room for a fourth vertex, as the closing copy is written into it. V holds the
// texture offset and the depth offset.
void _drawTriFan(const LU_ScisPoly& tri, int n, const float P[4][4], const float C[4][4], const float* V,
                 bool odd) {
  if (n != 3) return;
  // Triangles the vector-unit path draws whole stay there.
  bool split = false;
  for (int i = 0; i < 3 && !split; ++i) {
    float s[4];
    apply(P, tri.pos[i], s);
    if (s[3] < 0.1f) {
      split = true;
      break;
    }
    const float x = s[0] / s[3], y = s[1] / s[3];
    split = x < 0.0f || x > 4095.0f || y < 0.0f || y > 4095.0f;
  }
  if (!split) return;
  const LU_ScisPoly A = LU_ScisBufferA(), B = LU_ScisBufferB();
  if (!A.pos || !scis_buf) return;
  copyVertex(tri, 3, tri, 0);
  div_flag = 0;
  int m = 3;
  // The near plane comes first, so the side planes see only what lies in front of it. Five passes
  // alternate A, B, A, B, A and the result is read from A; another pass would move it to B.
  m = DivideTriFan_Plus(A, tri, m, 2, P, C);
  if (m >= 3) m = DivideTriFan_Plus(B, A, m, 0, P, C);
  if (m >= 3) m = DivideTriFan_Minus(A, B, m, 0, P, C);
  if (m >= 3) m = DivideTriFan_Minus(B, A, m, 1, P, C);
  if (m >= 3) m = DivideTriFan_Plus(A, B, m, 1, P, C);
  // Fewer than three vertices left is no polygon.
  if (m < 3 || !div_flag) return;
  // In quadwords, one tag and three per vertex: five vertices need 16.
  if (!LU_ScisRoom(1 + 3 * m)) return;

  u8* tag = scis_buf + 16 * buff_count;
  // Shaded, fogged, blended triangle fan in context 2; bit 4 of isTex adds texturing.
  const u64 prim = 0x26Du | static_cast<u64>(isTex & 0x10);
  le::store64(tag, static_cast<u64>(m) | 1ull << 15 | 1ull << 46 | prim << 47 | 3ull << 60);
  le::store64(tag + 8, 0x412);

  float c[4] = {0.0f, 0.0f, 0.0f, CorrectScale};
  for (int i = 0; i < m; ++i)
    for (int k = 0; k < 3; ++k) c[k] += A.pos[i][k];
  for (int k = 0; k < 3; ++k) c[k] /= static_cast<float>(m);
  for (int i = 0; i < m; ++i)
    if (!MyRotTransPers2(tag + 16 + 48 * i, A, i, V, c, P)) return;

  int sense = BackFaceCulling == 1 || BackFaceCulling == 2 ? BackFaceCulling : 0;
  // Flips the side for odd triangles, whose winding is reversed.
  if (sense != 0 && odd) sense = 3 - sense;
  if (sense != 0) {
    auto xy = [&](int i, int k) { return s64{le::loadS32(tag + 16 + 48 * i + 32 + 4 * k)}; };
    // 64-bit because two differences of up to 0x10000 multiply to 2^32. Screen points (0,0),
    // (16,0), (0,16) give -256, which sense 1 keeps and sense 2 drops.
    const s64 cross = (xy(1, 0) - xy(0, 0)) * (xy(1, 1) - xy(2, 1)) - (xy(1, 0) - xy(2, 0)) * (xy(1, 1) - xy(0, 1));
    if (sense == 1 ? cross >= 0 : cross < 0) return;
  }

  // A full cache only skips the caching; the polygon is still drawn.
  if (scis_cache_enable && scis_cache_num + 2 * m < kScisCacheQwords) {
    const int first = scis_cache_num;
    for (int i = 0; i < m; ++i) {
      const float nv[4] = {A.nrm[i][0], A.nrm[i][1], A.nrm[i][2], 0.0f};
      const float pv[4] = {A.pos[i][0], A.pos[i][1], A.pos[i][2], 1.0f};
      apply(scis_lw_mat12.mat, pv, scis_cache[scis_cache_num++]);
      apply(scis_lw_mat12.mat, nv, scis_cache[scis_cache_num++]);
    }
    const s32 count = m;
    static_assert(sizeof(float) == sizeof(s32));
    // The first entry's w holds the vertex count as raw integer bits, so it must not be read as a
    // float. Position and normal entries alternate from there, 2 * m in all.
    std::memcpy(&scis_cache[first][3], &count, 4);
  }
  // Only this commits the packet. Every earlier return leaves buff_count alone, so the next
  // polygon overwrites the unfinished one.
  buff_count += 1 + 3 * m;
  IsScissored = 1;
}
