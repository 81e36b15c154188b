#include "main/render/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "console/vu0/vu0.h"

namespace math_test {

constexpr float kHalfPi = 1.57079632679f;

u32 bitsOf(float f) {
  u32 b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

VECTOR apply(const MATRIX& m, const VECTOR& v) {
  alignas(16) float out[4];
  sceVu0ApplyMatrix(out, m.mat, v.data());
  return VECTOR(out[0], out[1], out[2], out[3]);
}

void expectNear(const float (*got)[4], const float (*want)[4], float tol) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(got[i][j], want[i][j], tol) << "[" << i << "][" << j << "]";
}

void expectIdentity(const float (*m)[4], float tol) {
  MATRIX unit;
  unit.Unit();
  expectNear(m, unit.mat, tol);
}

MATRIX product(const float (*a)[4], const float (*b)[4]) {
  MATRIX r;
  sceVu0MulMatrix(r.mat, a, b);
  return r;
}

// Scale, rotate (z, y, x) and translate: a general affine transform.
MATRIX sampleAffine() {
  MATRIX m;
  m.Scale(2.0f, 0.5f, 3.0f);
  alignas(16) float rot[4] = {0.4f, -0.9f, 1.3f, 0.0f};
  LU_Vu0RotMatrix(m.mat, m.mat, rot);
  VECTOR t(10.0f, -4.0f, 7.5f, 0.0f);
  m += t;
  return m;
}

// ---- Vectors and small functions --------------------------------------------------------

TEST(RenderMath, EdgeCasesOfTheSmallFunctions) {
  VECTOR n = VECTOR(0, 0, 0, 1).Normalize();
  EXPECT_EQ(n.x, 0.0f);
  EXPECT_EQ(n.y, 0.0f);
  EXPECT_EQ(n.z, 0.0f);
  EXPECT_EQ(n.w, 1.0f);
  VECTOR u = VECTOR(0, -5, 12, 2).Normalize();
  EXPECT_FLOAT_EQ(u.y, -5.0f / 13.0f);
  EXPECT_FLOAT_EQ(u.z, 12.0f / 13.0f);
  EXPECT_EQ(u.w, 2.0f);

  VECTOR s = VECTOR(1, -2, 3, 4) * -0.5f;
  EXPECT_EQ(s.x, -0.5f);
  EXPECT_EQ(s.w, -2.0f);

  EXPECT_EQ(LU_Sqrt(-4.0f), 2.0f);
  EXPECT_EQ(LU_Sqrt(0.0f), 0.0f);

  const float a[4] = {0, 0, 5, 0}, b[4] = {3, 4, -5, 0};
  EXPECT_EQ(LU_VectorLen2D(a, b), 5.0f);  // z ignored
  const float c[4] = {1, 2, 3, 9}, d[4] = {3, 5, 9, -9};
  EXPECT_EQ(LU_VectorLen(c, d), 7.0f);  // (2, 3, 6), w ignored

  const float zero[4] = {0, 0, 0, 0}, negZero[4] = {-0.0f, 0, 0, 0}, otherW[4] = {0, 0, 0, 1};
  EXPECT_EQ(LU_VectorCmp(zero, negZero), 1);
  EXPECT_EQ(LU_VectorCmp(zero, otherW), 0);

  float col[4];
  ItoFColor(col, 0x80402010u);  // memory order: 10 20 40 80
  EXPECT_EQ(col[0], 16.0f);
  EXPECT_EQ(col[1], 32.0f);
  EXPECT_EQ(col[2], 64.0f);
  EXPECT_EQ(col[3], 128.0f);
}

// ---- MATRIX members -----------------------------------------------------------------------

TEST(RenderMath, ScaleDiscardsAndProductAppliesRightFirst) {
  MATRIX m = sampleAffine();
  m.Scale(2, 3, 4);
  const float want[4][4] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}};
  expectNear(m.mat, want, 0.0f);

  MATRIX t;
  t.Unit();
  VECTOR shift(1, 0, 0, 0);
  MATRIX returned = (t += shift);
  EXPECT_EQ(returned.mat[3][0], 1.0f);
  EXPECT_EQ(t.mat[3][0], 1.0f);
  EXPECT_EQ(t.mat[3][3], 1.0f);

  // (t x m) scales first: (1, 1, 1) -> (2, 3, 4) -> (3, 3, 4).
  VECTOR p = apply(t * m, VECTOR(1, 1, 1, 1));
  EXPECT_EQ(p.x, 3.0f);
  EXPECT_EQ(p.y, 3.0f);
  EXPECT_EQ(p.z, 4.0f);
  p = apply(m * t, VECTOR(1, 1, 1, 1));
  EXPECT_EQ(p.x, 4.0f);
}

TEST(RenderMath, RotXRotatesAfterAndLeavesThisAlone) {
  MATRIX m;
  m.Unit();
  VECTOR t(0, 2, 0, 0);
  m += t;
  MATRIX r = m.RotX(kHalfPi);
  EXPECT_EQ(m.mat[1][1], 1.0f);  // unchanged
  EXPECT_NEAR(r.mat[1][1], 0.0f, 1e-6f);
  EXPECT_NEAR(r.mat[1][2], 1.0f, 1e-6f);   // y axis -> z
  EXPECT_NEAR(r.mat[3][2], 2.0f, 1e-6f);   // the translation is turned too
}

TEST(RenderMath, RigidInversKeepsRowThreeW) {
  MATRIX m;
  m.Unit();
  alignas(16) float rot[4] = {0.2f, 1.1f, -0.7f, 0.0f};
  LU_Vu0RotMatrix(m.mat, m.mat, rot);
  VECTOR t(3, -8, 12, 0);
  m += t;
  MATRIX inv = m;
  inv.Invers();
  expectIdentity(product(inv.mat, m.mat).mat, 1e-5f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(inv.mat[i][3], 0.0f);

  m.mat[3][3] = 0.5f;  // w of row 3 is carried over, not recomputed
  inv = m;
  inv.Invers();
  EXPECT_EQ(inv.mat[3][3], 0.5f);
}

TEST(RenderMath, ViewClipMapsNearToMinusOneAndFarToOne) {
  MATRIX clip = sampleAffine();  // overwritten entirely
  clip.SetViewClip(640, 448, 500, 0.1f, 4095);
  struct Case {
    VECTOR view;
    int axis;
    float want;
  } cases[] = {
      {VECTOR(0, 0, 0.1f, 1), 2, -1.0f},
      {VECTOR(0, 0, 4095, 1), 2, 1.0f},
      {VECTOR(320, 0, 500, 1), 0, 1.0f},    // edge of the 640-wide window at d
      {VECTOR(0, -224, 500, 1), 1, -1.0f},  // edge of the 448-high window
  };
  for (const Case& c : cases) {
    VECTOR s = apply(clip, c.view);
    EXPECT_FLOAT_EQ(s.w, c.view.z);
    EXPECT_NEAR(s.data()[c.axis] / s.w, c.want, 1e-5f) << "view z " << c.view.z;
  }

  // Equal near and far planes stay finite.
  clip.SetViewClip(640, 448, 500, 10.0f, 10.0f);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(clip.mat[i][j]));
}

TEST(RenderMath, NormalLightGivesCosinesTowardsTheLights) {
  MATRIX l;
  l.SetNormalLight(VECTOR(0, -4, 0, 0),    // from above, pointing down
                   VECTOR(0, 0, 0, 0),     // no light: zero column
                   VECTOR(2, 0, 0, 0.5f)); // pointing along +x
  VECTOR up = apply(l, VECTOR(0, 1, 0, 0));
  EXPECT_FLOAT_EQ(up.x, 1.0f);
  EXPECT_EQ(up.y, 0.0f);
  EXPECT_EQ(up.z, 0.0f);
  EXPECT_EQ(up.w, 0.0f);
  VECTOR facing = apply(l, VECTOR(-1, 0, 0, 0));
  EXPECT_FLOAT_EQ(facing.z, 1.0f);
  EXPECT_EQ(facing.x, 0.0f);
  EXPECT_EQ(l.mat[3][2], -0.5f);  // -w of the light
  for (int i = 0; i < 4; ++i) EXPECT_EQ(l.mat[i][3], 0.0f);

  MATRIX colors;
  colors.SetLightColor(VECTOR(1, 2, 3, 4), VECTOR(5, 6, 7, 8), VECTOR(9, 10, 11, 12),
                       VECTOR(13, 14, 15, 16));
  EXPECT_EQ(colors.mat[2][1], 10.0f);
  EXPECT_EQ(colors.mat[3][3], 16.0f);
}

// ---- Free functions -----------------------------------------------------------------------

TEST(RenderMath, LookAtBuildsTheFrameOfAnObject) {
  const float pos[4] = {1, 2, 3, 7}, dir[4] = {0, 0, 2, 5}, up[4] = {0, 1, 0, 9};
  alignas(16) float m[4][4];
  LU_LookAt(m, pos, dir, up);
  const float want[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
  expectNear(m, want, 1e-6f);

  const float along[4] = {1, 0, 0, 0};  // z axis along +x: x axis = up x dir = (0, 0, -1)
  LU_LookAt(m, pos, along, up);
  const float want2[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 2, 3, 1}};
  expectNear(m, want2, 1e-6f);
}

TEST(RenderMath, Vu0RotMatrixOrderAndZeroAngles) {
  MATRIX in = sampleAffine();
  in.mat[0][3] = 0.25f;  // even non-affine entries are copied untouched
  MATRIX out;
  const float none[4] = {0, 0, 0, 0};
  LU_Vu0RotMatrix(out.mat, in.mat, none);
  EXPECT_EQ(std::memcmp(out.mat, in.mat, sizeof in.mat), 0);

  // Quarter turns about z, then y, then x: x axis -> (0, 0, 1), y -> (0, -1, 0), z -> (1, 0, 0).
  MATRIX unit;
  unit.Unit();
  const float quarter[4] = {kHalfPi, kHalfPi, kHalfPi, 0};
  LU_Vu0RotMatrix(out.mat, unit.mat, quarter);
  const float want[4][4] = {{0, 0, 1, 0}, {0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}};
  expectNear(out.mat, want, 1e-6f);
}

TEST(RenderMath, GaussJordanInverse) {
  MATRIX m = sampleAffine();
  MATRIX inv = m;
  LU_CalcInvMat(inv.mat);
  expectIdentity(product(inv.mat, m.mat).mat, 5e-5f);
  expectIdentity(product(m.mat, inv.mat).mat, 5e-5f);

  // Without pivoting a zero on the diagonal gives nonsense, but never infinities or NaNs.
  MATRIX swap;
  swap.Unit();
  swap.mat[0][0] = swap.mat[1][1] = 0.0f;
  swap.mat[0][1] = swap.mat[1][0] = 1.0f;
  LU_CalcInvMat(swap.mat);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(swap.mat[i][j]));
}

TEST(RenderMath, LuDeterminantAndGeneralInverse) {
  struct Case {
    const char* what;
    float a[4][4];
    float det;
  } cases[] = {
      {"diagonal", {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 5}}, 120.0f},
      {"row swap", {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, -1.0f},
      {"zero row", {{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {1, 0, 0, 1}}, 0.0f},
      {"dependent rows", {{1, 2, 0, 0}, {2, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, 0.0f},
  };
  for (const Case& c : cases) {
    float a[4][4];
    std::memcpy(a, c.a, sizeof a);
    int ip[4];
    EXPECT_FLOAT_EQ(lu_det(a, ip), c.det) << c.what;
  }

  // A projection needs pivoting ([3][3] = 0) and is not affine.
  MATRIX clip;
  clip.SetViewClip(640, 448, 500, 0.1f, 4095);
  MATRIX proj = clip * sampleAffine();
  MATRIX work = proj, inv;
  LU_CalcInvMat2(inv.mat, work.mat);
  expectIdentity(product(inv.mat, proj.mat).mat, 1e-4f);

  // Singular: out untouched, a overwritten by the partial decomposition.
  float sing[4][4] = {{1, 2, 0, 0}, {2, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  float before[4][4];
  std::memcpy(before, sing, sizeof sing);
  MATRIX out = sampleAffine(), keep = out;
  LU_CalcInvMat2(out.mat, sing);
  EXPECT_EQ(std::memcmp(out.mat, keep.mat, sizeof out.mat), 0);
  EXPECT_NE(std::memcmp(sing, before, sizeof sing), 0);
  // Rows 0 and 1 tie as pivots (1/2 and 2/4): the first is kept, so row 0 stays and row 1
  // holds its multiplier 2 and the eliminated 0.
  EXPECT_EQ(sing[0][0], 1.0f);
  EXPECT_EQ(sing[1][0], 2.0f);
  EXPECT_EQ(sing[1][1], 0.0f);
}

TEST(RenderMath, VuRandFromAKnownSeed) {
  // 1.515625 = 0x3FC20000: R = 0x420000 (bits 22 and 17). Feedback is NOT(bit 22 XOR bit 17),
  // shifted in at the bottom, bit 22 falling out at the top:
  // 0x420000 -> 0x040001 -> 0x080003 -> 0x100007 -> 0x20000F -> 0x40001F -> 0x00003E.
  VuRandInit(1.515625f);
  for (u32 r : {0x040001u, 0x080003u, 0x100007u, 0x20000Fu, 0x40001Fu, 0x00003Eu})
    EXPECT_EQ(bitsOf(VuRand()), 0x3F800000u | r);
}

TEST(RenderMath, PreloadsStayInTheUnit) {
  console::vu0::reset();
  MATRIX a, b, c;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a.mat[i][j] = 100.0f + static_cast<float>(4 * i + j);
      b.mat[i][j] = 200.0f + static_cast<float>(4 * i + j);
      c.mat[i][j] = 300.0f + static_cast<float>(4 * i + j);
    }
  Vu0SetMatrix(a.mat, b.mat, c.mat);
  const float lo[4] = {1024, 1024, 0, 0.01f}, hi[4] = {3192, 3192, 0, 3192};
  Vu0SetViewVolume(lo, hi);

  // Library math in between does not disturb them.
  MATRIX scratch = sampleAffine() * sampleAffine();
  scratch.Invers();

  const console::vu0::Registers& r = console::vu0::registers();
  EXPECT_EQ(r.vf[kVu0RegMatrixA + 3][2], 114.0f);
  EXPECT_EQ(r.vf[kVu0RegMatrixB + 2][0], 208.0f);
  EXPECT_EQ(r.vf[kVu0RegMatrixC][0], 300.0f);  // b's row 3 is not loaded
  EXPECT_EQ(r.vf[kVu0RegMatrixC + 3][3], 315.0f);

  struct Case {
    float v[4];
    int want;
  } cases[] = {
      {{2000, 2000, 77, 1}, 0},  // z is not tested
      {{1024, 2000, 0, 1}, 0x1},
      {{2000, 3192, 0, 1}, 0x2},
      {{2000, 2000, 0, 0.01f}, 0x8},
      {{5000, 0, 0, 4000}, 0xB},
  };
  for (const Case& k : cases) EXPECT_EQ(Vu0ViewVolumeTest(k.v), k.want) << k.v[0] << "," << k.v[1];
}

}  // namespace math_test
