// The renderer's vector and matrix types and the math the renderer, the effects and the
// camera share, computed with vector unit 0's rules (console/vu0).
//
// A point p transforms as p.x*row0 + p.y*row1 + p.z*row2 + p.w*row3: rows 0-2 are the images
// of the axes, row 3 the translation. A x B applies B first, then A. The unit has no
// infinities or NaNs: division by zero gives the largest float, so the zero vector
// normalises to zero and a root is taken of the absolute value.
#pragma once

#include "console/ee/types.h"

struct VECTOR {
  alignas(16) float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  VECTOR() = default;
  constexpr VECTOR(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  float* data() { return &x; }
  const float* data() const { return &x; }

  // (x*s, y*s, z*s, w*s).
  VECTOR operator*(float s) const;
  // (x, y, z)/length with w unchanged; the zero vector gives the zero vector.
  VECTOR Normalize() const;
};
static_assert(sizeof(VECTOR) == 16 && alignof(VECTOR) == 16);

struct MATRIX {
  alignas(16) float mat[4][4] = {};

  // Sets the identity.
  void Unit();
  // Sets diag(x, y, z, 1); the previous content is discarded.
  void Scale(float x, float y, float z);
  void Transpose();
  // In place as a rigid transform: rows 0-2 the transposed 3x3 part with w 0, row 3
  // -(t.x*R0 + t.y*R1 + t.z*R2) with the old row-3 w.
  void Invers();
  // this x b: b first, then this.
  MATRIX operator*(const MATRIX& b) const;
  // Adds v's x, y, z to the translation (w unchanged); returns a copy of the result.
  MATRIX operator+=(const VECTOR& v);
  // Rx(a) x this; this is not changed.
  MATRIX RotX(float a) const;
  // Perspective projection for a view window sx x sy at distance d, near n, far f:
  // clip w = view z, z/w = -1 at n and +1 at f.
  void SetViewClip(float sx, float sy, float d, float n, float f);
  // Rows 0-3 = c0-c3.
  void SetLightColor(const VECTOR& c0, const VECTOR& c1, const VECTOR& c2, const VECTOR& c3);
  // Column i = Normalize(li * -1) (so its w is -li.w) for i = 0-2, column 3 zero: applied
  // to a unit normal it gives the cosines towards the three lights.
  void SetNormalLight(const VECTOR& l0, const VECTOR& l1, const VECTOR& l2);
};
static_assert(sizeof(MATRIX) == 64 && alignof(MATRIX) == 16);

// sqrt(|x|).
float LU_Sqrt(float x);
// Distance over x, y, z / over x, y only.
float LU_VectorLen(const float* a, const float* b);
float LU_VectorLen2D(const float* a, const float* b);
// 1 when all four components are equal (+0 equals -0), else 0.
int LU_VectorCmp(const float* a, const float* b);
// out = the four bytes of rgba in memory order (red first) as floats 0-255.
void ItoFColor(float* out, u32 rgba);
void LU_CopyMatrix(void* dst, const void* src);  // 64 bytes
void LU_CopyVector(void* dst, const void* src);  // 16 bytes
// Local-to-world frame of an object at pos whose z axis points along dir:
// r0 = normalise(up x dir), r2 = normalise(dir), r1 = r2 x r0 (w 0), r3 = (pos, 1).
void LU_LookAt(float out[4][4], const float* pos, const float* dir, const float* up);
// out = Rx(rot.x) x Ry(rot.y) x Rz(rot.z) x in; a zero angle skips its factor.
void LU_Vu0RotMatrix(float out[4][4], const float in[4][4], const float* rot);
// In-place Gauss-Jordan inverse without pivoting (a zero pivot gives a meaningless result).
void LU_CalcInvMat(float m[4][4]);
// LU decomposition with scaled partial pivoting in place; returns the determinant.
float lu_det(float a[4][4], int ip[4]);
// General inverse through lu_det; destroys a; out untouched when a is singular.
void LU_CalcInvMat2(float out[4][4], float a[4][4]);

// Vector unit 0's random register: seed from the float's 23 mantissa bits; each draw is in
// [1, 2).
void VuRandInit(float seed);
float VuRand();

// Vector-unit 0 preloads for the game's own unit code (registers of console::vu0):
// Vu0SetMatrix: a -> vf1-vf4, rows 0-2 of b -> vf5-vf7, c -> vf8-vf11.
// Vu0SetViewVolume: lo -> vf12, hi -> vf13.
inline constexpr int kVu0RegMatrixA = 1;
inline constexpr int kVu0RegMatrixB = 5;
inline constexpr int kVu0RegMatrixC = 8;
inline constexpr int kVu0RegViewLo = 12;
inline constexpr int kVu0RegViewHi = 13;
void Vu0SetMatrix(const float a[4][4], const float b[4][4], const float c[4][4]);
void Vu0SetViewVolume(const float* lo, const float* hi);
// The view-volume test of the preloaded bounds on x, y and w (z is not tested): bit 0 x,
// bit 1 y, bit 3 w set when that component is <= lo or >= hi; 0 = inside.
int Vu0ViewVolumeTest(const float* v);
