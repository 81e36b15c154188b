/*
 * Pushes a moving sphere out of the background triangles near its path. LU_StartSpCorrect empties
 * the candidate buffer, CollisionDetect sends a stream's blocks to VU0 and appends the triangles
 * it reports, and LU_ExecSpCorrect then tests the sphere against them. These steps share globals
 * (buffer pointers, _inv_mat, newpos, contact flags), so one correction must finish before the
 * next starts. Candidates are stored in the sweep's space, where the move runs along z; _inv_mat
 * takes them to the space of the result and must be set beforehand.
 */
#include "main/render/lu_collision.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/core/diag.h"
#include "main/render/chain.h"
#include "main/render/lu_stream.h"

// End of the stored candidates, with poly_buf_top their start. Both are null without a scratchpad,
// and then nothing is collected.
u8* poly_buf = nullptr;
u8* poly_buf_top = nullptr;
s32 spad_flip = 0;
s32 flip_flag = 0;
MATRIX _inv_mat;
VECTOR newpos;
// Squared distances of the nearest wall (min_len) and nearest floor (min_len2) within one pass,
// kept apart so that a wall cannot hide a floor.
float min_len = 0.0f, min_len2 = 0.0f;
s32 BackClip = 0;
s32 IsTouch = 0;
s32 IsTouchAnyone = 0;
s32 IsTouchAnyoneUnder = 0;
u32 GroundMaterial = 0;
VECTOR GroundNormal;
s32 IsFail = 0;
float GroundHeight = 0.0f;
LU_CollisionStats lu_col_stats;

namespace {

namespace vu = console::vu0;

constexpr float kContactR2 = 0.25f;  // radius² of every contact test (radius 0.5)
constexpr float kFar = 9999999.0f;
// Just above the cosine of 45 degrees: a triangle tilted less than that from level counts as
// floor, a steeper one as wall.
constexpr float kFloorNy = 0.708f;
constexpr float kThird = std::bit_cast<float>(0x3EAAAAABu);

// "a block of more than 125 vertices was not sent to the collision unit"
constexpr const char kMsgOversized[] = "collision: a block of %u vertices is larger than the unit holds (not sent)\n";

struct V3 {
  float x, y, z;
};
V3 v3(const float* p) { return {p[0], p[1], p[2]}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// The unit's normalisation: the zero vector stays zero.
V3 normalise(V3 a) {
  const float l2 = dot(a, a);
  if (l2 == 0.0f) return {0.0f, 0.0f, 0.0f};
  return a * vu::rsqrt(l2);
}
// The library's normalisation, which the contact classification (floor or wall) reads.
V3 unitNormal(V3 a) {
  alignas(16) sceVu0FVECTOR v = {a.x, a.y, a.z, 0.0f};
  sceVu0Normalize(v, v);
  return {v[0], v[1], v[2]};
}
// x, y, z of m x (v, 1).
V3 apply1(const MATRIX& m, V3 v) {
  const auto& r = m.mat;
  return {v.x * r[0][0] + v.y * r[1][0] + v.z * r[2][0] + r[3][0],
          v.x * r[0][1] + v.y * r[1][1] + v.z * r[2][1] + r[3][1],
          v.x * r[0][2] + v.y * r[1][2] + v.z * r[2][2] + r[3][2]};
}

sceDmaChan* vif0() { return dmaVif0 ? dmaVif0 : sceDmaGetChan(SCE_DMA_VIF0); }

// The count of the block the unit ran last, read once its program has ended (the transfers
// here finish inside the send), and the candidates copied into the buffer when they fit.
void collect() {
  sceDmaChan* ch = vif0();
  if (ch) sceDmaSync(ch, 0, 0);
  auto& vi = vu::registers().vi;
  const s32 c = std::max<s32>(vi[vu::kVu0CollisionCount], 0);
  lu_col_stats.lost_candidates += static_cast<u32>(std::max<s32>(vi[vu::kVu0CollisionDropped], 0));
  vi[vu::kVu0CollisionDropped] = 0;
  if (c == 0 || console::vu0::dataMemory(0).empty() || !poly_buf) return;
  const u32 used = static_cast<u32>(poly_buf - poly_buf_top);
  // A block's triangles are kept all together or not at all, and one that would exactly fill the
  // buffer is refused too.
  if (used + kColCandidateBytes * static_cast<u32>(c) >= kColPolyBufLimit) {
    ++lu_col_stats.dropped_blocks;
    return;
  }
  for (s32 i = 0; i < c; ++i) {
    const u32 q = vu::kVu0CollisionOutput + 3 * static_cast<u32>(i);
    // A mirrored model reverses the winding, so its vertices are stored last to first. Without
    // this the back-face test in InterpolatePosition would drop the wrong side.
    for (u32 k = 0; k < 3; ++k)
      std::memcpy(poly_buf + 16 * k, console::vu0::dataQword(0, flip_flag ? q + 2 - k : q + k), 16);
    poly_buf += kColCandidateBytes;
  }
}

}  // namespace

// Kinds 0, 2, 3 and 5 collide; a kind of 8 or more counts as not colliding.
int LU_KindCollides(u32 kind) {
  static constexpr u8 kCollides[8] = {1, 0, 1, 1, 0, 1, 0, 0};
  return kind < 8 ? kCollides[kind] : 0;
}

// ---- Coarse test ------------------------------------------------------------------------------

int CollisionDetectGroup(const u8* group, const float M1[4][4], const float M2[4][4], const float* E, float s) {
  MATRIX m1, m2;
  std::memcpy(m1.mat, M1, sizeof m1.mat);
  std::memcpy(m2.mat, M2, sizeof m2.mat);
  const V3 c{le::loadF32(group), le::loadF32(group + 4), le::loadF32(group + 8)};
  const float r = le::loadF32(group + 12) * s;
  const V3 p = apply1(m2, apply1(m1, c));
  const bool inside = -(E[0] + r) < p.x && p.x < E[0] + r && -(E[1] + r) < p.y && p.y < E[1] + r &&
                      -(E[2] + r) < p.z && p.z < E[2] + r;
  return inside ? 0 : 1;
}

// ---- Block hand-off ---------------------------------------------------------------------------

void SetRtsMatrix(const float m[4][4]) {
  auto& vf = vu::registers().vf;
  for (int r = 0; r < 4; ++r) std::memcpy(vf[vu::kVu0CollisionMatrix + r], m[r], 16);
}

// Uses the matrix SetRtsMatrix left in the VU0 registers, so that must run first. The local result
// lets `out` and `in` be the same vector.
void MyApplyMatrix(float* out, const float* in) {
  const auto& vf = vu::registers().vf;
  const float(*m)[4] = &vf[vu::kVu0CollisionMatrix];
  float r[4];
  for (int k = 0; k < 4; ++k) r[k] = in[0] * m[0][k] + in[1] * m[1][k] + in[2] * m[2][k] + in[3] * m[3][k];
  std::memcpy(out, r, sizeof r);
}

void CollisionDetect(u8* stream, const float (*)[4], const float*, const float C[4][4], const float* E, int mirrored,
                     int wpv, int extra) {
  // Set before any block is sent, because collect reads it when it copies the triangles.
  flip_flag = mirrored;
  _collisionDetect(stream, C, E, wpv, extra);
}

void _collisionDetect(u8* stream, const float C[4][4], const float* E, int wpv, int extra) {
  SetRtsMatrix(C);
  float* e = vu::registers().vf[vu::kVu0CollisionExtent];
  e[0] = E[0], e[1] = E[1], e[2] = E[2], e[3] = 0.0f;
  // The first _SendData collects before it sends; a count left from an earlier stream would be
  // appended again.
  vu::registers().vi[vu::kVu0CollisionCount] = 0;
  // Opening checked the stream's own end against its chunk; the walk stays inside it.
  LU_WalkStream(stream, 0xFFFFFFF0u, LU_StreamLayout{wpv, extra}, [](const LU_StreamBlock& b) {
    if (b.type == 4) _SendData(b.d, b.n, 0);
    else if (b.type == 3) _SendData(b.d, b.n, 1);
  });
  // Each send collects the block before it, so the last block's triangles are still waiting here.
  collect();
}

// Builds a VIF packet for one block in the scratchpad, collects the previous block's result, then
// starts this one. The order matters: the new program's output would replace triangles not yet
// copied.
void _SendData(const u8* D, u32 n, int kind) {
  if (n > vu::kVu0CollisionMaxVertices) {
    if (lu_col_stats.oversized_blocks++ == 0) WarningPrintf(kMsgOversized, n);
    return;
  }
  u8* spr = ee::scratchpad();
  if (!spr) return;
  // The halves alternate, so a new packet is not written over the one sent last.
  u8* h = spr + (spad_flip ? kColPacketHalf1 : 0);
  std::memset(h, 0, 52 + 8 * n);
  // The quadword count leaves out the tag and rounds up: n = 4 gives 24 + 32 = 56 bytes, and (32 +
  // 36) / 16 = 4 quadwords. The memset above zeroes the padding, which the VIF reads as NOPs.
  le::store32(h, (8 * n + 36) / 16 | u32{SCE_DMA_ID_END} << 24);
  // The cycle is set before the positions as well as after them, so that the first block
  // after a VIF reset unpacks (a reset leaves the write cycle 0).
  le::store32(h + 12, 0x01000404u);
  // Waits for the running microprogram to end before the unpack overwrites its data.
  le::store32(h + 16, 0x10000000u);  // FLUSHE
  // Keeps the stream's own unpack format and count but redirects the destination to quadword 3,
  // clear of the vertex count at quadword 0.
  le::store32(h + 20, (le::load32(D + 8 * n + 8) & ~0x1FFu) | 3u);
  std::memcpy(h + 24, D + 8 * n + 12, 8 * n);
  le::store32(h + 24 + 8 * n, 0x01000404u);  // STCYCL 4, 4
  le::store32(h + 28 + 8 * n, 0x60010000u);  // UNPACK S-32, one value, to quadword 0
  le::store32(h + 32 + 8 * n, n);
  le::store32(h + 36 + 8 * n, 0x14000000u + 2u * static_cast<u32>(kind));  // MSCAL
  collect();
  if (sceDmaChan* ch = vif0()) sceDmaSend(ch, h);
  spad_flip ^= 1;
}

// ---- Correction -------------------------------------------------------------------------------

void LU_StartSpCorrect() {
  u8* spr = ee::scratchpad();
  poly_buf = poly_buf_top = spr ? spr + kColPolyBuf : nullptr;
}

int LU_CandidateNum() {
  return poly_buf ? static_cast<int>((poly_buf - poly_buf_top) / kColCandidateBytes) : 0;
}

// Returns the squared distance; callers compare it with squared radii.
float _GetLength(const float* a, const float* b) {
  const V3 d = v3(a) - v3(b);
  return dot(d, d);
}

// Tells whether q, a point in the triangle's plane, lies inside it. Each edge forms a triangle
// with q, and inside the three normals agree; outside, one flips, so a component can differ by up
// to 2, far over the 0.1 tolerance. The triangle is first enlarged by 1% about its centroid so
// that points on a shared edge do not slip between neighbours.
int CheckPolygonInnner(const float* a, const float* b, const float* c, const float* q) {
  const V3 g = (v3(a) + v3(b) + v3(c)) * kThird;
  const V3 a1 = g + (v3(a) - g) * 1.01f;
  const V3 b1 = g + (v3(b) - g) * 1.01f;
  const V3 c1 = g + (v3(c) - g) * 1.01f;
  const V3 p = v3(q);
  const V3 n1 = normalise(cross(b1 - a1, b1 - p));
  const V3 n2 = normalise(cross(c1 - b1, c1 - p));
  const V3 n3 = normalise(cross(a1 - c1, a1 - p));
  const float d12[3] = {n1.x - n2.x, n1.y - n2.y, n1.z - n2.z};
  const float d23[3] = {n2.x - n3.x, n2.y - n3.y, n2.z - n3.z};
  for (int k = 0; k < 3; ++k)
    if (std::fabs(d12[k]) > 0.1f || std::fabs(d23[k]) > 0.1f) return 0;
  return 1;
}

// Tests a sphere against the edge a-b, with the squared radius in p[3]. For an edge from 0 to 2 on
// x and a centre at (1, 0.3, 0), t = 1 and the squared distance is 1.09 - 1 = 0.09, within 0.25.
// The foot must fall on the edge itself.
int DoesShpereIntersect(const float* a, const float* b, const float* p) {
  const V3 w = v3(p) - v3(a);
  const V3 ab = v3(b) - v3(a);
  const float t = dot(w, normalise(ab));
  const float e = p[3] - (dot(w, w) - t * t);
  if (e < 0.0f) return 0;
  const float len = LU_Sqrt(dot(ab, ab));
  if (t > len || t < 0.0f) return 0;
  return 1;
}

void InterpolatePosition(float* v0, float* v1, float* v2, const float* p) {
  // The fourth word of v0 carries the surface attribute. It is put back below because pass stores
  // the vertices again and later passes read it.
  const s32 attr = le::loadS32(v0 + 3);
  v0[3] = v1[3] = v2[3] = 1.0f;
  const V3 a = apply1(_inv_mat, v3(v0)), b = apply1(_inv_mat, v3(v1)), c = apply1(_inv_mat, v3(v2));
  le::store32(v0 + 3, static_cast<u32>(attr));

  if (BackClip) {
    const V3 n0 = normalise(cross(v3(v1) - v3(v0), v3(v1) - v3(v2)));
    if (n0.z > 0.0f) return;  // faces away from the move
  }
  const V3 n = unitNormal(cross(b - a, b - c));
  const float nn = dot(n, n);
  if (nn == 0.0f) return;  // degenerate
  const V3 pc = v3(p);
  // q is the foot of the perpendicular from the centre to the plane; dividing by nn absorbs any
  // error in the normal's length.
  const float t = dot(n, a - pc) / nn;
  const V3 q = pc + n * t;
  const float qa[4] = {q.x, q.y, q.z, 0.0f};
  const float fa[4] = {a.x, a.y, a.z, 0.0f}, fb[4] = {b.x, b.y, b.z, 0.0f}, fc[4] = {c.x, c.y, c.z, 0.0f};
  if (!CheckPolygonInnner(fa, fb, fc, qa) && !DoesShpereIntersect(fa, fb, p) && !DoesShpereIntersect(fb, fc, p) &&
      !DoesShpereIntersect(fc, fa, p))
    return;
  const float d2 = _GetLength(qa, p);
  // The margin lets a resting sphere count as free: 0.5 above a level floor d2 is 0.25, which is
  // over 0.249, so LU_ExecSpCorrect can settle.
  if (!(d2 <= p[3] - 0.001f)) return;

  if (n.y > kFloorNy || n.y < -kFloorNy) {
    // Floor: the nearest wins (the earlier of equals); one wholly 0.3 above the centre is not
    // stood on.
    if (min_len2 <= d2) return;
    const float top = p[1] - 0.3f;
    if (a.y <= top && b.y <= top && c.y <= top) return;
    // y grows downwards, so this puts the centre one radius above the floor: a floor at 10 gives
    // 9.5.
    newpos.y = q.y - 0.5f;
    GroundNormal.x = n.x, GroundNormal.y = n.y, GroundNormal.z = n.z;
    GroundMaterial = static_cast<u32>(attr);
    IsTouch = 1;
    IsTouchAnyoneUnder = 1;
    min_len2 = d2;
    return;
  }
  // Wall: one whose vertices all lie no more than 0.02 above the centre is stepped over.
  if (min_len <= d2) return;
  const float step = p[1] - 0.02f;
  if (!(a.y < step || b.y < step || c.y < step)) return;
  const V3 dir = normalise(pc - q);
  // At a distance of 0.4 from the wall the push is sqrt(0.25 - 0.16) = 0.3. Only a fifth of its
  // vertical part is applied, so walls mainly push sideways.
  const float push = LU_Sqrt(p[3] - d2);
  // A centre behind the wall's face is not pushed further through.
  if (dot(dir, n) < 0.0f) return;
  IsTouchAnyone = 1;
  newpos.x = p[0] + dir.x * push;
  newpos.y = p[1] + 0.2f * dir.y * push;
  newpos.z = p[2] + dir.z * push;
  min_len = d2;
}

namespace {
void pass(const float* p) {
  min_len = min_len2 = kFar;
  for (u8* c = poly_buf_top; c && c < poly_buf; c += kColCandidateBytes) {
    float v[3][4];
    std::memcpy(v, c, sizeof v);
    InterpolatePosition(v[0], v[1], v[2], p);
    std::memcpy(c, v, sizeof v);  // the candidate keeps what the test wrote into it
  }
}
}  // namespace

// Walks the sphere along the sweep until a wall is touched or the end is reached, then settles it.
// Returns 1 with the position in `out`, or 0 with `out` untouched. sweep[0] sets the step and
// sweep[2] the end: 0.5 and 0.4 test z = 0, 0.15, 0.3 and 0.4.
int LU_ExecSpCorrect(float* out, const float* sweep) {
  float z = std::min(0.0f, sweep[2]);
  const float step = 0.3f * sweep[0];
  BackClip = 1;
  IsTouchAnyone = IsTouchAnyoneUnder = 0;
  float p[4];
  while (true) {
    const V3 s = apply1(_inv_mat, V3{0.0f, 0.0f, z});
    p[0] = s.x, p[1] = s.y, p[2] = s.z, p[3] = kContactR2;
    newpos.x = p[0];
    // Once a floor has been touched its height is kept for the rest of the walk, since floors do
    // not stop it.
    if (!IsTouchAnyoneUnder) newpos.y = p[1];
    newpos.z = p[2];
    pass(p);
    if (z < sweep[2] && !IsTouchAnyone) {
      // A sweep record without a step radius goes to the end at once (it would never get there).
      z = step > 0.0f ? std::min(z + step, sweep[2]) : sweep[2];
      continue;
    }
    break;
  }
  // While settling there is no direction of travel, so triangles facing either way count.
  BackClip = 0;
  // Moving out of one triangle can lead into another, so the position is tested again, up to four
  // times, until a pass touches nothing.
  for (int k = 0; k < 4; ++k) {
    IsTouchAnyone = IsTouchAnyoneUnder = 0;
    p[0] = newpos.x, p[1] = newpos.y, p[2] = newpos.z, p[3] = kContactR2;
    pass(p);
    if (!IsTouchAnyone && !IsTouchAnyoneUnder) {
      out[0] = newpos.x, out[1] = newpos.y, out[2] = newpos.z;
      return 1;
    }
  }
  return 0;
}
