#include "console/vu0/vu0.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

namespace vu = console::vu0;

constexpr float kMax = vu::kMaxFloat;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kHalfPi = 1.57079632679f;

u32 bitsOf(float f) {
  u32 b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

void expectMatrixNear(const float (*got)[4], const float (*want)[4], float tol) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(got[i][j], want[i][j], tol) << "[" << i << "][" << j << "]";
}

void expectAllFinite(const float* v, int n) {
  for (int i = 0; i < n; ++i) EXPECT_TRUE(std::isfinite(v[i])) << "element " << i << " = " << v[i];
}

void affine(sceVu0FMATRIX m, float sx, float sy, float sz, const sceVu0FVECTOR rot,
            const sceVu0FVECTOR t) {
  sceVu0UnitMatrix(m);
  m[0][0] = sx;
  m[1][1] = sy;
  m[2][2] = sz;
  sceVu0RotMatrix(m, m, rot);
  sceVu0TransMatrix(m, m, t);
}

// ---- The unit's float rules ---------------------------------------------------------------

TEST(Vu0Float, DivisionByZeroAndProductsWithZeroStayFinite) {
  struct Case {
    const char* what;
    float got;
    float want;
  } cases[] = {
      {"1/0", vu::div(1.0f, 0.0f), kMax},
      {"-1/0", vu::div(-1.0f, 0.0f), -kMax},
      {"1/-0", vu::div(1.0f, -0.0f), -kMax},
      {"0/0", vu::div(0.0f, 0.0f), kMax},
      {"6/3", vu::div(6.0f, 3.0f), 2.0f},
      {"0*max", vu::mul(0.0f, kMax), 0.0f},
      {"0*inf input", vu::mul(0.0f, kInf), 0.0f},
      {"max*2 overflows to max", vu::mul(kMax, 2.0f), kMax},
      {"-max-max", vu::sub(-kMax, kMax), -kMax},
      {"inf input reads as max", vu::in(kInf), kMax},
      {"-inf input", vu::in(-kInf), -kMax},
      {"sqrt(-4)", vu::sqrt(-4.0f), 2.0f},
      {"rsqrt(0)", vu::rsqrt(0.0f), kMax},
      {"rsqrt(4)", vu::rsqrt(4.0f), 0.5f},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_TRUE(std::isfinite(vu::in(std::numeric_limits<float>::quiet_NaN())));
}

TEST(Vu0Float, FloatToIntegerTruncatesAndSaturates) {
  struct Case {
    float x;
    int fraction;
    s32 want;
  } cases[] = {
      {1.9f, 0, 1},
      {-1.9f, 0, -1},
      {1.5f, 4, 24},
      {-0.03f, 4, 0},  // -0.48 truncates toward zero
      {2047.9375f, 4, 32767},
      {0.5f, 12, 2048},
      {0.5f, 15, 16384},
      {3.0e9f, 0, std::numeric_limits<s32>::max()},
      {-3.0e9f, 0, std::numeric_limits<s32>::min()},
      {134217728.0f, 4, std::numeric_limits<s32>::max()},  // 2^27 * 16 = 2^31
      {-134217728.0f, 4, std::numeric_limits<s32>::min()},
      {kMax, 0, std::numeric_limits<s32>::max()},
      {kInf, 4, std::numeric_limits<s32>::max()},
      {-kInf, 4, std::numeric_limits<s32>::min()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vu::ftoi(c.x, c.fraction), c.want) << c.x << " with " << c.fraction << " fraction bits";

  alignas(16) sceVu0FVECTOR f = {1.75f, -2.5f, 4.0e10f, -0.0625f};
  alignas(16) sceVu0IVECTOR i;
  sceVu0FTOI0Vector(i, f);
  EXPECT_EQ(i[0], 1);
  EXPECT_EQ(i[1], -2);
  EXPECT_EQ(i[2], std::numeric_limits<s32>::max());
  EXPECT_EQ(i[3], 0);
  sceVu0FTOI4Vector(i, f);
  EXPECT_EQ(i[0], 28);
  EXPECT_EQ(i[1], -40);
  EXPECT_EQ(i[3], -1);

  alignas(16) sceVu0IVECTOR n = {24, -4096, 1, 0};
  alignas(16) sceVu0FVECTOR back;
  sceVu0ITOF4Vector(back, n);
  EXPECT_EQ(back[0], 1.5f);
  EXPECT_EQ(back[1], -256.0f);
  sceVu0ITOF12Vector(back, n);
  EXPECT_EQ(back[1], -1.0f);
  EXPECT_EQ(back[2], 1.0f / 4096.0f);
  sceVu0ITOF0Vector(back, n);
  EXPECT_EQ(back[0], 24.0f);
}

// ---- Vectors ------------------------------------------------------------------------------

TEST(Vu0Vector, NormalizeKeepsWAndTurnsZeroIntoZero) {
  alignas(16) sceVu0FVECTOR v = {3.0f, 0.0f, -4.0f, 7.0f};
  sceVu0Normalize(v, v);  // in place
  EXPECT_FLOAT_EQ(v[0], 0.6f);
  EXPECT_FLOAT_EQ(v[1], 0.0f);
  EXPECT_FLOAT_EQ(v[2], -0.8f);
  EXPECT_EQ(v[3], 7.0f);

  alignas(16) sceVu0FVECTOR z = {0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) sceVu0FVECTOR out;
  sceVu0Normalize(out, z);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[2], 0.0f);
  EXPECT_EQ(out[3], 1.0f);
}

TEST(Vu0Vector, ProductsAndArithmetic) {
  alignas(16) sceVu0FVECTOR x = {1, 0, 0, 5}, y = {0, 1, 0, 6}, out;
  sceVu0OuterProduct(out, x, y);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[2], 1.0f);  // x cross y = z
  EXPECT_EQ(out[3], 0.0f);

  alignas(16) sceVu0FVECTOR a = {1, 2, 3, 100}, b = {4, -5, 6, 100};
  EXPECT_EQ(sceVu0InnerProduct(a, b), 12.0f);  // w not counted

  sceVu0InterVectorXYZ(out, a, b, 0.25f);  // a t + b (1 - t)
  EXPECT_EQ(out[0], 3.25f);
  EXPECT_EQ(out[1], -3.25f);
  EXPECT_EQ(out[2], 5.25f);

  sceVu0SubVector(out, a, b);
  EXPECT_EQ(out[1], 7.0f);
  EXPECT_EQ(out[3], 0.0f);
  sceVu0ScaleVector(out, a, -2.0f);
  EXPECT_EQ(out[3], -200.0f);
  sceVu0DivVector(out, a, 0.0f);  // by zero: the largest float, no infinity
  EXPECT_EQ(out[0], kMax);
  sceVu0ClampVector(out, b, -1.0f, 5.0f);
  EXPECT_EQ(out[0], 4.0f);
  EXPECT_EQ(out[1], -1.0f);
  EXPECT_EQ(out[2], 5.0f);
  EXPECT_EQ(out[3], 5.0f);
}

TEST(Vu0Vector, InfiniteInputsGiveNoNaN) {
  // The host would make 0 * inf = NaN in every off-diagonal term.
  alignas(16) sceVu0FMATRIX m;
  sceVu0UnitMatrix(m);
  alignas(16) sceVu0FVECTOR v = {kInf, 0.0f, -kInf, 1.0f}, out;
  sceVu0ApplyMatrix(out, m, v);
  EXPECT_EQ(out[0], kMax);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[2], -kMax);
  EXPECT_EQ(out[3], 1.0f);
}

// ---- Matrices -----------------------------------------------------------------------------

TEST(Vu0Matrix, RotationOrderIsZThenYThenX) {
  // Worked by hand, quarter turns about all three axes (z first):
  // x axis: Rz -> (0,1,0), Ry -> (0,1,0), Rx -> (0,0,1)
  // y axis: Rz -> (-1,0,0), Ry -> (0,0,1), Rx -> (0,-1,0)
  // z axis: Rz -> (0,0,1), Ry -> (1,0,0), Rx -> (1,0,0)
  // Any other order gives a different image of the x axis.
  alignas(16) sceVu0FMATRIX m;
  sceVu0UnitMatrix(m);
  alignas(16) sceVu0FVECTOR rot = {kHalfPi, kHalfPi, kHalfPi, 0.0f};
  sceVu0RotMatrix(m, m, rot);
  const float want[4][4] = {{0, 0, 1, 0}, {0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}};
  expectMatrixNear(m, want, 1e-6f);
}

TEST(Vu0Matrix, SingleAxisRotationsApplyAfterTheMatrix) {
  // Rz(90) maps x to y; the translation row of the input is turned too (R x m, m first).
  alignas(16) sceVu0FMATRIX m;
  sceVu0UnitMatrix(m);
  alignas(16) sceVu0FVECTOR t = {1, 2, 3, 0};
  sceVu0TransMatrix(m, m, t);
  alignas(16) sceVu0FMATRIX r;
  sceVu0RotMatrixZ(r, m, kHalfPi);
  const float wantZ[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {-2, 1, 3, 1}};
  expectMatrixNear(r, wantZ, 1e-6f);

  sceVu0RotMatrixX(r, m, kHalfPi);  // y -> z
  EXPECT_NEAR(r[1][2], 1.0f, 1e-6f);
  EXPECT_NEAR(r[3][1], -3.0f, 1e-6f);
  EXPECT_NEAR(r[3][2], 2.0f, 1e-6f);
  sceVu0RotMatrixY(r, m, kHalfPi);  // z -> x
  EXPECT_NEAR(r[2][0], 1.0f, 1e-6f);
  EXPECT_NEAR(r[3][0], 3.0f, 1e-6f);
  EXPECT_NEAR(r[3][2], -1.0f, 1e-6f);
}

TEST(Vu0Matrix, ProductAppliesTheRightOperandFirst) {
  alignas(16) sceVu0FMATRIX translate, scale, ab, ba;
  sceVu0UnitMatrix(translate);
  alignas(16) sceVu0FVECTOR t = {1, 0, 0, 0};
  sceVu0TransMatrix(translate, translate, t);
  sceVu0UnitMatrix(scale);
  scale[0][0] = 2.0f;
  sceVu0MulMatrix(ab, translate, scale);  // scale, then translate
  sceVu0MulMatrix(ba, scale, translate);  // translate, then scale
  alignas(16) sceVu0FVECTOR p = {1, 0, 0, 1}, out;
  sceVu0ApplyMatrix(out, ab, p);
  EXPECT_EQ(out[0], 3.0f);
  sceVu0ApplyMatrix(out, ba, p);
  EXPECT_EQ(out[0], 4.0f);

  sceVu0MulMatrix(scale, translate, scale);  // output aliasing an input
  expectMatrixNear(scale, ab, 0.0f);
}

TEST(Vu0Matrix, InverseOfAnAffineMatrixGivesTheIdentity) {
  alignas(16) sceVu0FMATRIX ident;
  sceVu0UnitMatrix(ident);
  struct Case {
    const char* what;
    float sx, sy, sz;
    float rx, ry, rz;
    float tx, ty, tz;
    float tol;  // float rounding grows with the size of the translation
  } cases[] = {
      {"rigid", 1, 1, 1, 0.3f, -1.2f, 2.5f, 5, -7, 9, 2e-5f},
      {"scaled", 2, 3, 0.5f, 0.7f, 0.1f, -0.4f, -100, 20, 0.25f, 5e-5f},
      {"mirrored", -1, 16, 16, 0, 1.0f, 0, 1000, 0, -1000, 2e-4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alignas(16) sceVu0FVECTOR rot = {c.rx, c.ry, c.rz, 0}, t = {c.tx, c.ty, c.tz, 0};
    alignas(16) sceVu0FMATRIX m, inv, prod;
    affine(m, c.sx, c.sy, c.sz, rot, t);
    sceVu0InversMatrix(inv, m);
    sceVu0MulMatrix(prod, inv, m);
    expectMatrixNear(prod, ident, c.tol);
    sceVu0MulMatrix(prod, m, inv);
    expectMatrixNear(prod, ident, c.tol);
  }

  // A rigid inverse is the transposed rotation.
  alignas(16) sceVu0FVECTOR rot = {0.3f, -1.2f, 2.5f, 0}, t = {5, -7, 9, 0};
  alignas(16) sceVu0FMATRIX m, inv;
  affine(m, 1, 1, 1, rot, t);
  sceVu0InversMatrix(inv, m);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(inv[i][j], m[j][i], 1e-6f);

  // A singular linear part gives a meaningless but finite result.
  alignas(16) sceVu0FMATRIX flat;
  sceVu0UnitMatrix(flat);
  flat[1][1] = 0.0f;
  sceVu0InversMatrix(inv, flat);
  expectAllFinite(&inv[0][0], 16);
}

// The matrix calls keep the float rules in every component: products that overflow stop at
// the largest float and then cancel to 0, an infinite input reads as the largest float, and
// the inverse of a mirroring matrix (negative determinant) still has w = +0 in rows 0-2.
TEST(Vu0Matrix, ProductsAndInverseKeepTheFloatRulesInEveryComponent) {
  alignas(16) sceVu0FMATRIX a = {{kInf, 1, 1, 1}, {-kMax, 2, 2, 2}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  alignas(16) sceVu0FMATRIX b = {{2, 2, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, out;
  sceVu0MulMatrix(out, a, b);
  const float row0[4] = {0.0f, 6.0f, 6.0f, 6.0f};  // 2 * max + 2 * -max
  for (int j = 0; j < 4; ++j) EXPECT_EQ(bitsOf(out[0][j]), bitsOf(row0[j])) << "[0][" << j << "]";
  EXPECT_EQ(out[1][0], -kMax);
  expectAllFinite(&out[0][0], 16);

  alignas(16) sceVu0FMATRIX m = {{-1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 4, 0}, {3, 4, 8, 1}}, inv;
  sceVu0InversMatrix(inv, m);
  const float want[4][4] = {{-1, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.25f, 0}, {3, -2, -2, 1}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(inv[i][j], want[i][j]) << "[" << i << "][" << j << "]";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bitsOf(inv[i][3]), 0u) << "row " << i << " w";
}

TEST(Vu0Matrix, CameraMatrixMapsTheEyeToTheOriginLookingAlongZ) {
  alignas(16) sceVu0FVECTOR eye = {1, 2, 3, 1}, zd = {2, 0, 0, 1}, yd = {0, 1, 0, 1};
  alignas(16) sceVu0FMATRIX cam;
  sceVu0CameraMatrix(cam, eye, zd, yd);
  // Axes by hand: x = y cross z = (0,0,-1), z = (1,0,0), y = z cross x = (0,1,0).
  alignas(16) sceVu0FVECTOR ahead = {6, 2, 3, 1}, above = {1, 4, 3, 1}, side = {1, 2, 2, 1}, out;
  struct {
    const float* p;
    float want[4];
  } cases[] = {
      {eye, {0, 0, 0, 1}}, {ahead, {0, 0, 5, 1}}, {above, {0, 2, 0, 1}}, {side, {1, 0, 0, 1}}};
  for (auto& c : cases) {
    sceVu0ApplyMatrix(out, cam, c.p);
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(out[j], c.want[j], 1e-6f);
  }
}

// ---- Projection ---------------------------------------------------------------------------

TEST(Vu0Projection, RotTransPersFixedPointByHand) {
  // scrz 512, centre (2048, 2048), depth 100 at z = 1 and 0 at z = 101:
  // az = 101 * 1 * 100 / 100 = 101, cz = (0 * 101 - 100 * 1) / 100 = -1.
  alignas(16) sceVu0FMATRIX vs;
  sceVu0ViewScreenMatrix(vs, 512.0f, 1.0f, 1.0f, 2048.0f, 2048.0f, 0.0f, 100.0f, 1.0f, 101.0f);
  const float want[4][4] = {{512, 0, 0, 0}, {0, 512, 0, 0}, {2048, 2048, -1, 1}, {0, 0, 101, 0}};
  expectMatrixNear(vs, want, 1e-4f);

  // (10, -20, 4): s = (13312, -2048, 97, 4); / 4 = (3328, -512, 24.25).
  alignas(16) sceVu0FVECTOR p = {10, -20, 4, 1};
  alignas(16) sceVu0IVECTOR out;
  sceVu0RotTransPers(out, vs, p, 1);
  EXPECT_EQ(out[0], 3328 * 16);
  EXPECT_EQ(out[1], -512 * 16);
  EXPECT_EQ(out[2], 24);
  EXPECT_EQ(out[3], 4);
  sceVu0RotTransPers(out, vs, p, 0);
  EXPECT_EQ(out[0], 3328 * 16);
  EXPECT_EQ(out[1], -512 * 16);
  EXPECT_EQ(out[2], 388);  // 24.25 in 12.4
  EXPECT_EQ(out[3], 64);   // w is not divided

  alignas(16) sceVu0FVECTOR ps[2] = {{10, -20, 4, 1}, {0, 0, 1, 1}};
  alignas(16) sceVu0IVECTOR outs[2];
  sceVu0RotTransPersN(outs, vs, ps, 2, 1);
  EXPECT_EQ(outs[0][2], 24);
  EXPECT_EQ(outs[1][0], 2048 * 16);
  EXPECT_EQ(outs[1][2], 100);

  // On the eye plane w = 0: the quotient is the largest float and saturates; 0 stays 0.
  alignas(16) sceVu0FVECTOR eyePlane = {-1, 0, 0, 1};
  sceVu0RotTransPers(out, vs, eyePlane, 1);
  EXPECT_EQ(out[0], std::numeric_limits<s32>::min());
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], std::numeric_limits<s32>::max());
  EXPECT_EQ(out[3], 0);
}

TEST(Vu0Projection, DegenerateDepthRangeStaysFinite) {
  // Equal near and far planes divide 0 by 0.
  alignas(16) sceVu0FMATRIX vs;
  sceVu0ViewScreenMatrix(vs, 480.0f, 1.0f, 1.0f, 2048.0f, 2048.0f, 10.0f, 10.0f, 10.0f, 10.0f);
  expectAllFinite(&vs[0][0], 16);
  alignas(16) sceVu0FVECTOR p = {1, 1, 2, 1};
  alignas(16) sceVu0IVECTOR out;
  sceVu0RotTransPers(out, vs, p, 1);
  EXPECT_EQ(out[0], (2048 + 240) * 16);  // x and y are unaffected
}

TEST(Vu0Projection, ClipScreen) {
  struct Case {
    float v[4];
    int outside;
  } cases[] = {
      {{100, 100, 0, 1}, 0},    {{4095.9f, 0.5f, 0, 1}, 0}, {{0, 100, 0, 1}, 1},
      {{100, 4096, 0, 1}, 1},   {{-5, 100, 0, 1}, 1},       {{100, 100, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    alignas(16) sceVu0FVECTOR v = {c.v[0], c.v[1], c.v[2], c.v[3]};
    EXPECT_EQ(sceVu0ClipScreen(v) != 0, c.outside != 0) << c.v[0] << "," << c.v[1] << "," << c.v[3];
  }
  alignas(16) sceVu0FVECTOR in = {10, 10, 0, 1}, out = {10, 5000, 0, 1};
  EXPECT_EQ(sceVu0ClipScreen3(in, in, in), 0);
  EXPECT_NE(sceVu0ClipScreen3(in, out, in), 0);
}

TEST(Vu0Projection, ClipBBoxOutcodes) {
  alignas(16) sceVu0FMATRIX ident;
  sceVu0UnitMatrix(ident);
  auto box = [](sceVu0FVECTOR* c, float x0, float x1, float y0, float y1, float z0, float z1) {
    for (int i = 0; i < 8; ++i) {
      c[i][0] = (i & 1) ? x1 : x0;
      c[i][1] = (i & 2) ? y1 : y0;
      c[i][2] = (i & 4) ? z1 : z0;
      c[i][3] = 0.0f;  // the box test takes w as 1 whatever is stored
    }
  };
  struct Case {
    const char* what;
    float b[6];
    int want;
  } cases[] = {
      {"inside", {-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f}, 0},
      {"beyond +x", {2, 3, -0.5f, 0.5f, -0.5f, 0.5f}, 0x01},
      {"beyond -y and +z", {-0.5f, 0.5f, -3, -2, 2, 3}, 0x08 | 0x10},
      {"beyond -z", {-0.5f, 0.5f, -0.5f, 0.5f, -3, -1.5f}, 0x20},
      {"straddles, no corner inside", {-3, 3, -3, 3, 2, 3}, 0x10},
      {"one corner inside", {0.5f, 3, 0.5f, 3, 0.5f, 3}, 0},
      {"on the plane is not beyond", {1, 3, -0.5f, 0.5f, -0.5f, 0.5f}, 0},
  };
  for (const Case& c : cases) {
    alignas(16) sceVu0FVECTOR corners[8];
    box(corners, c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], c.b[5]);
    EXPECT_EQ(sceVu0ClipBBox(ident, corners, 8), c.want) << c.what;
  }

  // A negative w is tested against its magnitude.
  alignas(16) sceVu0FMATRIX flip;
  sceVu0UnitMatrix(flip);
  flip[3][3] = -1.0f;
  alignas(16) sceVu0FVECTOR corners[8];
  box(corners, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
  EXPECT_EQ(sceVu0ClipBBox(flip, corners, 8), 0);

  // The far test takes the smallest w and keeps x, y, z.
  alignas(16) sceVu0FMATRIX depth;  // w = z + 3
  sceVu0UnitMatrix(depth);
  depth[2][3] = 1.0f;
  depth[3][3] = 3.0f;
  box(corners, -1, 1, -1, 1, -2, 50);
  alignas(16) sceVu0FVECTOR far = {7, 8, 9, 100};
  sceVu0ClipFarBBox(depth, corners, far);
  EXPECT_EQ(far[0], 7.0f);
  EXPECT_EQ(far[2], 9.0f);
  EXPECT_EQ(far[3], 1.0f);
  alignas(16) sceVu0FVECTOR near = {0, 0, 0, 0.5f};
  sceVu0ClipFarBBox(depth, corners, near);
  EXPECT_EQ(near[3], 0.5f);
}

// ---- Registers and random numbers ---------------------------------------------------------

TEST(Vu0Registers, LibraryCallsLeavePreloadedRegistersAlone) {
  vu::reset();
  vu::Registers& r = vu::registers();
  EXPECT_EQ(r.vf[0][3], 1.0f);
  EXPECT_EQ(r.vf[0][0], 0.0f);
  for (int i = 1; i < 32; ++i) r.vf[i][0] = static_cast<float>(i);
  alignas(16) sceVu0FMATRIX m;
  alignas(16) sceVu0FVECTOR v = {1, 2, 3, 1}, out;
  alignas(16) sceVu0IVECTOR iv;
  sceVu0UnitMatrix(m);
  sceVu0RotMatrix(m, m, v);
  sceVu0ApplyMatrix(out, m, v);
  sceVu0RotTransPers(iv, m, v, 0);
  sceVu0Normalize(out, v);
  for (int i = 1; i < 32; ++i) EXPECT_EQ(r.vf[i][0], static_cast<float>(i));
  vu::reset();
  EXPECT_EQ(r.vf[5][0], 0.0f);
}

TEST(Vu0Random, SequenceFromAKnownSeed) {
  // Seed 1.0: R = 0. Feedback = NOT(bit 22 XOR bit 17) = 1 while both are 0, so R fills
  // with ones from the bottom: 1, 3, 7, 15.
  vu::randInit(bitsOf(1.0f));
  EXPECT_EQ(vu::randGet(), 1.0f);
  for (u32 want : {0x3F800001u, 0x3F800003u, 0x3F800007u, 0x3F80000Fu})
    EXPECT_EQ(bitsOf(vu::randNext()), want);

  // Only the 23 low bits of the pattern count.
  vu::randInit(0xFFC00000u);
  EXPECT_EQ(bitsOf(vu::randGet()), 0x3FC00000u);

  // The one state a shift register with this feedback would stick in steps to 0.
  vu::randInit(0x7FFFFFu);
  EXPECT_EQ(bitsOf(vu::randNext()), 0x3F800000u);
  EXPECT_EQ(bitsOf(vu::randNext()), 0x3F800001u);

  // Every draw lies in [1, 2); the same seed gives the same sequence.
  vu::randInit(bitsOf(0.123f));
  float first[64];
  for (float& f : first) {
    f = vu::randNext();
    EXPECT_GE(f, 1.0f);
    EXPECT_LT(f, 2.0f);
  }
  vu::randInit(bitsOf(0.123f));
  for (float f : first) EXPECT_EQ(vu::randNext(), f);
}

}  // namespace
