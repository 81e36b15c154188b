// Renderer math on vector unit 0's rules.
#include "main/render/math.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "console/vu0/vu0.h"

namespace vu = console::vu0;

// ---- VECTOR -----------------------------------------------------------------------------

VECTOR VECTOR::operator*(float s) const {
  alignas(16) float r[4];
  sceVu0ScaleVector(r, data(), s);
  return VECTOR(r[0], r[1], r[2], r[3]);
}

VECTOR VECTOR::Normalize() const {
  alignas(16) float r[4];
  sceVu0Normalize(r, data());
  return VECTOR(r[0], r[1], r[2], r[3]);
}

// ---- MATRIX -----------------------------------------------------------------------------

void MATRIX::Unit() { sceVu0UnitMatrix(mat); }

// Starting from the identity keeps row 3 at (0, 0, 0, 1), so the matrix scales without moving.
void MATRIX::Scale(float x, float y, float z) {
  sceVu0UnitMatrix(mat);
  mat[0][0] = vu::in(x);
  mat[1][1] = vu::in(y);
  mat[2][2] = vu::in(z);
}

void MATRIX::Transpose() { sceVu0TransposeMatrix(mat, mat); }

// Holds only for a rotation with a translation: the transpose undoes a rotation but not a scale.
// With no rotation, a translation of (5, 0, 0) becomes (-5, 0, 0).
void MATRIX::Invers() {
  // The translation and w are saved first because the transpose moves them into column 3, which
  // the next loop clears.
  float t[3] = {mat[3][0], mat[3][1], mat[3][2]};
  float w = mat[3][3];
  sceVu0TransposeMatrix(mat, mat);
  for (int i = 0; i < 3; ++i) mat[i][3] = 0.0f;
  for (int j = 0; j < 3; ++j) {
    float s = vu::mul(t[0], mat[0][j]);
    s = vu::add(s, vu::mul(t[1], mat[1][j]));
    s = vu::add(s, vu::mul(t[2], mat[2][j]));
    mat[3][j] = -s;
  }
  mat[3][3] = w;
}

MATRIX MATRIX::operator*(const MATRIX& b) const {
  MATRIX r;
  sceVu0MulMatrix(r.mat, mat, b.mat);
  return r;
}

MATRIX MATRIX::operator+=(const VECTOR& v) {
  for (int j = 0; j < 3; ++j) mat[3][j] = vu::add(mat[3][j], v.data()[j]);
  return *this;
}

MATRIX MATRIX::RotX(float a) const {
  MATRIX r;
  sceVu0RotMatrixX(r.mat, mat, a);
  return r;
}

// With n = 1 and f = 3, mat[2][2] is 4 / 2 = 2 and mat[3][2] is -6 / 2 = -3. A point at z 1 gives
// (2 - 3) / 1 = -1 and one at z 3 gives (6 - 3) / 3 = 1.
void MATRIX::SetViewClip(float sx, float sy, float d, float n, float f) {
  Unit();
  float d2 = vu::mul(2.0f, d);
  float range = vu::sub(f, n);
  mat[0][0] = vu::div(d2, sx);
  mat[1][1] = vu::div(d2, sy);
  mat[2][2] = vu::div(vu::add(f, n), range);
  mat[2][3] = 1.0f;
  mat[3][2] = vu::div(-vu::mul(vu::mul(2.0f, f), n), range);
  mat[3][3] = 0.0f;
}

void MATRIX::SetLightColor(const VECTOR& c0, const VECTOR& c1, const VECTOR& c2,
                           const VECTOR& c3) {
  const VECTOR* c[4] = {&c0, &c1, &c2, &c3};
  for (int i = 0; i < 4; ++i) std::memcpy(mat[i], c[i]->data(), sizeof mat[i]);
}

void MATRIX::SetNormalLight(const VECTOR& l0, const VECTOR& l1, const VECTOR& l2) {
  const VECTOR* l[3] = {&l0, &l1, &l2};
  for (int i = 0; i < 3; ++i) {
    // The factor -1 turns the direction light travels into the direction towards it, so a surface
    // facing the light gets a positive cosine.
    VECTOR n = ((*l[i]) * -1.0f).Normalize();
    std::memcpy(mat[i], n.data(), sizeof mat[i]);
  }
  // The lights are written as rows and become columns in the transpose, so row 3 is cleared here
  // to end up as the zero column 3.
  for (int j = 0; j < 4; ++j) mat[3][j] = 0.0f;
  Transpose();
}

// ---- Free functions ---------------------------------------------------------------------

float LU_Sqrt(float x) { return vu::sqrt(x); }

float LU_VectorLen(const float* a, const float* b) {
  float dx = vu::sub(a[0], b[0]), dy = vu::sub(a[1], b[1]), dz = vu::sub(a[2], b[2]);
  return vu::sqrt(vu::add(vu::add(vu::mul(dx, dx), vu::mul(dy, dy)), vu::mul(dz, dz)));
}

float LU_VectorLen2D(const float* a, const float* b) {
  float dx = vu::sub(a[0], b[0]), dy = vu::sub(a[1], b[1]);
  return vu::sqrt(vu::add(vu::mul(dx, dx), vu::mul(dy, dy)));
}

int LU_VectorCmp(const float* a, const float* b) {
  for (int j = 0; j < 4; ++j)
    if (!(a[j] == b[j])) return 0;
  return 1;
}

void ItoFColor(float* out, u32 rgba) {
  // 0x80402010 gives 16, 32, 64, 128.
  for (int j = 0; j < 4; ++j) out[j] = static_cast<float>((rgba >> (8 * j)) & 0xFFu);
}

void LU_CopyMatrix(void* dst, const void* src) { std::memmove(dst, src, 64); }

void LU_CopyVector(void* dst, const void* src) { std::memmove(dst, src, 16); }

// Built in r and copied last, so out may overlap the inputs. If up is parallel to dir the cross
// product is zero, and rows 0 and 1 come out as zero.
void LU_LookAt(float out[4][4], const float* pos, const float* dir, const float* up) {
  alignas(16) float d[4] = {dir[0], dir[1], dir[2], 0.0f};
  alignas(16) float u[4] = {up[0], up[1], up[2], 0.0f};
  alignas(16) float r[4][4];
  alignas(16) float x[4];
  sceVu0OuterProduct(x, u, d);
  sceVu0Normalize(r[0], x);
  sceVu0Normalize(r[2], d);
  sceVu0OuterProduct(r[1], r[2], r[0]);
  r[3][0] = vu::in(pos[0]);
  r[3][1] = vu::in(pos[1]);
  r[3][2] = vu::in(pos[2]);
  r[3][3] = 1.0f;
  std::memcpy(out, r, sizeof r);
}

// Each call multiplies its rotation on from the left, so z is applied first and x last. The local
// copy allows out and in to be the same matrix.
void LU_Vu0RotMatrix(float out[4][4], const float in[4][4], const float* rot) {
  alignas(16) float m[4][4];
  std::memcpy(m, in, sizeof m);
  if (rot[2] != 0.0f) sceVu0RotMatrixZ(m, m, rot[2]);
  if (rot[1] != 0.0f) sceVu0RotMatrixY(m, m, rot[1]);
  if (rot[0] != 0.0f) sceVu0RotMatrixX(m, m, rot[0]);
  std::memcpy(out, m, sizeof m);
}

void LU_CalcInvMat(float m[4][4]) {
  for (int k = 0; k < 4; ++k) {
    float p = vu::div(1.0f, m[k][k]);
    for (int j = 0; j < 4; ++j)
      if (j != k) m[k][j] = vu::mul(m[k][j], p);
    m[k][k] = p;
    for (int i = 0; i < 4; ++i) {
      if (i == k) continue;
      // Column k's factor is saved before the row is reduced, as m[i][k] is then replaced by the
      // inverse's own entry. Row k was already divided by its pivot above, and the subtraction
      // relies on that.
      float f = m[i][k];
      for (int j = 0; j < 4; ++j)
        if (j != k) m[i][j] = vu::sub(m[i][j], vu::mul(f, m[k][j]));
      m[i][k] = -vu::mul(f, p);
    }
  }
}

// Rows are never moved. ip lists them in pivot order, and the elimination factors stay in a below
// the pivots, where LU_CalcInvMat2 reads them. A row of zeros returns 0 at once, with ip only
// partly filled.
float lu_det(float a[4][4], int ip[4]) {
  float weight[4];
  for (int k = 0; k < 4; ++k) {
    ip[k] = k;
    float u = 0.0f;
    for (int j = 0; j < 4; ++j) {
      float t = std::fabs(vu::in(a[k][j]));
      if (t > u) u = t;
    }
    if (u == 0.0f) return 0.0f;
    // Each row is weighed by its largest element, so a row of large numbers does not win the pivot
    // merely by its scale.
    weight[k] = vu::div(1.0f, u);
  }
  float det = 1.0f;
  for (int k = 0; k < 4; ++k) {
    // Starting below zero makes the first candidate count even when its element is 0. On a tie the
    // earlier row stays.
    float best = -1.0f;
    int j = k;
    for (int i = k; i < 4; ++i) {
      int ii = ip[i];
      float t = vu::mul(std::fabs(vu::in(a[ii][k])), weight[ii]);
      if (t > best) {
        best = t;
        j = i;
      }
    }
    int ik = ip[j];
    if (j != k) {
      ip[j] = ip[k];
      ip[k] = ik;
      // Each exchange of two rows flips the determinant's sign.
      det = -det;
    }
    float u = vu::in(a[ik][k]);
    det = vu::mul(det, u);
    if (u == 0.0f) return det;
    for (int i = k + 1; i < 4; ++i) {
      int ii = ip[i];
      float t = vu::div(a[ii][k], u);
      a[ii][k] = t;
      for (int jj = k + 1; jj < 4; ++jj) a[ii][jj] = vu::sub(a[ii][jj], vu::mul(t, a[ik][jj]));
    }
  }
  return det;
}

// Solves one column of the inverse at a time: down through the lower factors, whose diagonal is an
// implied 1, then up through the upper ones. out is written while a is still being read, so the
// two must be different matrices.
void LU_CalcInvMat2(float out[4][4], float a[4][4]) {
  int ip[4];
  if (lu_det(a, ip) == 0.0f) return;
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 4; ++i) {
      int ii = ip[i];
      // This is column k of the identity, taken in pivot order through ip.
      float t = ii == k ? 1.0f : 0.0f;
      for (int j = 0; j < i; ++j) t = vu::sub(t, vu::mul(a[ii][j], out[j][k]));
      out[i][k] = t;
    }
    for (int i = 3; i >= 0; --i) {
      int ii = ip[i];
      float t = out[i][k];
      for (int j = i + 1; j < 4; ++j) t = vu::sub(t, vu::mul(a[ii][j], out[j][k]));
      out[i][k] = vu::div(t, a[ii][i]);
    }
  }
}

void VuRandInit(float seed) {
  u32 bits;
  std::memcpy(&bits, &seed, sizeof bits);
  vu::randInit(bits);
}

float VuRand() { return vu::randNext(); }

void Vu0SetMatrix(const float a[4][4], const float b[4][4], const float c[4][4]) {
  vu::Registers& r = vu::registers();
  std::memcpy(r.vf[kVu0RegMatrixA], a, 4 * sizeof r.vf[0]);
  // Only three rows are copied: b starts at vf5 and c at vf8, so a fourth would land in c's first
  // register.
  std::memcpy(r.vf[kVu0RegMatrixB], b, 3 * sizeof r.vf[0]);
  std::memcpy(r.vf[kVu0RegMatrixC], c, 4 * sizeof r.vf[0]);
}

void Vu0SetViewVolume(const float* lo, const float* hi) {
  vu::Registers& r = vu::registers();
  std::memcpy(r.vf[kVu0RegViewLo], lo, sizeof r.vf[0]);
  std::memcpy(r.vf[kVu0RegViewHi], hi, sizeof r.vf[0]);
}

int Vu0ViewVolumeTest(const float* v) {
  const vu::Registers& r = vu::registers();
  const float* lo = r.vf[kVu0RegViewLo];
  const float* hi = r.vf[kVu0RegViewHi];
  int out = 0;
  for (int j : {0, 1, 3}) {
    float x = vu::in(v[j]);
    // A component exactly on a bound counts as outside. With x and w both out, the result is 1 | 8
    // = 9.
    if (x <= lo[j] || x >= hi[j]) out |= 1 << j;
  }
  return out;
}
