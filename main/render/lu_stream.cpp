/*
 * Decodes packed vertex data into floats for the main-processor renderer and tests byte ranges of
 * a resource body for overlap. The position decoders go through rawPosition and apply, handing
 * back both the unscaled vertex and its transform by M, while the ST, colour and normal decoders
 * fill three consecutive vertices per call. A LU_BodyRanges is filled first, then sorted and
 * tested by Disjoint, and only then queried with Clear.
 */
#include "main/render/lu_stream.h"

#include <algorithm>

namespace {

void apply(const float M[4][4], const float v[4], float out[4]) {
  for (int k = 0; k < 4; ++k) out[k] = v[0] * M[0][k] + v[1] * M[1][k] + v[2] * M[2][k] + v[3] * M[3][k];
}

void rawPosition(const u8* p, float raw[4]) {
  raw[0] = static_cast<float>(le::loadS16(p));
  raw[1] = static_cast<float>(le::loadS16(p + 2));
  raw[2] = static_cast<float>(le::loadS16(p + 4));
  raw[3] = 1.0f;  // the fourth half-word is the collision attribute, not a coordinate
}

}  // namespace

void UnpackVertex(const u8* pos, const float M[4][4], float raw[4], float out[4]) {
  rawPosition(pos, raw);
  apply(M, raw, out);
}

void UnpackST(const u8* st, float out[3][4]) {
  for (int i = 0; i < 3; ++i) {
    // Read unsigned with 4096 as one: a stored 6144 becomes 1.5, and negative coordinates cannot
    // occur.
    out[i][0] = static_cast<float>(le::load16(st + 4 * i)) / 4096.0f;
    out[i][1] = static_cast<float>(le::load16(st + 4 * i + 2)) / 4096.0f;
    out[i][2] = 1.0f;
    out[i][3] = 0.0f;
  }
}

void UnpackColor(const u8* col, float out[3][4]) {
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) out[i][k] = static_cast<float>(col[4 * i + k]);
}

void UnpackNormal(const u8* nrm, float out[3][4]) {
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) out[i][k] = static_cast<float>(le::loadS8(nrm + 4 * i + k)) / 4096.0f;
    out[i][3] = 0.0f;
  }
}

void UnpackVertexMIME(const u8* a, const u8* b, const float W[4], const float M[4][4], float raw[4],
                      float out[4]) {
  float pa[4], pb[4];
  rawPosition(a, pa);
  rawPosition(b, pb);
  // Only W[0] and W[1] are used. They are not normalised, so weights that don't sum to 1 also
  // scale the vertex.
  for (int k = 0; k < 3; ++k) raw[k] = pa[k] * W[0] + pb[k] * W[1];
  raw[3] = 1.0f;
  apply(M, raw, out);
}

void UnpackVertexMMD(const u8* p0, u32 stride, const float W[4], const float M[4][4], float raw[4],
                     float out[4]) {
  raw[0] = raw[1] = raw[2] = 0.0f;
  for (u32 s = 0; s < 4; ++s) {
    float p[4];
    rawPosition(p0 + s * stride, p);
    for (int k = 0; k < 3; ++k) raw[k] += p[k] * W[s];
  }
  raw[3] = 1.0f;
  apply(M, raw, out);
}

bool LU_BodyRanges::Disjoint() {
  std::sort(r_.begin(), r_.end(), [](const Range& x, const Range& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
  // Duplicates collapse only when both are shared; an unshared repeat stays and fails the overlap
  // test below.
  r_.erase(std::unique(r_.begin(), r_.end(),
                       [](const Range& x, const Range& y) { return x.a == y.a && x.b == y.b && x.shared && y.shared; }),
           r_.end());
  for (std::size_t i = 1; i < r_.size(); ++i)
    if (r_[i].a < r_[i - 1].b) return false;
  return true;
}

bool LU_BodyRanges::Clear(u64 start, u64 bytes) const {
  const u64 end = start + bytes;
  // Binary search for the first range ending after start, valid only on sorted, disjoint ranges.
  // With [0,16) and [32,48), Clear(16, 16) lands on the second and succeeds, since touching is no
  // overlap.
  auto it = std::upper_bound(r_.begin(), r_.end(), start, [](u64 v, const Range& x) { return v < x.b; });
  return it == r_.end() || it->a >= end;
}
