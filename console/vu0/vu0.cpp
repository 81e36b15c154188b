// Vector unit 0 macro-mode library. Every call reads its inputs as the unit reads them
// (no infinities or NaNs), works on local copies so outputs may alias inputs, and stores
// results that keep to the unit's float rules.
#include "console/vu0/vu0.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Also changes nothing when applied twice: a value that already keeps to the rules passes through
// unaltered, so store() may run it over finished results.
inline float fix(float x) { return console::vu0::detail::result(x); }

}  // namespace

namespace console::vu0 {

namespace {
// Built with vf0 already at (0, 0, 0, 1), so registers() is usable before the first reset().
Registers g_regs = [] {
  Registers r{};
  r.vf[0][3] = 1.0f;
  return r;
}();
}  // namespace

float div(float a, float b) {
  a = in(a);
  b = in(b);
  // The test follows in(), so a denormal divisor counts as zero too. Signs come from signbit,
  // which also sees the sign of a zero: 1 / -0 gives -kMaxFloat, and 0 / 0 gives +kMaxFloat.
  if (b == 0.0f) return (std::signbit(a) != std::signbit(b)) ? -kMaxFloat : kMaxFloat;
  return fix(a / b);
}

// Needs no fix(): the root of a finite, non-negative, non-denormal float is always an ordinary
// number or zero.
float sqrt(float x) { return std::sqrt(std::fabs(in(x))); }

float rsqrt(float x) { return div(1.0f, sqrt(x)); }

s32 ftoi(float x, int fraction) {
  // Worked in double, where a float times a power of two is exact, so only the truncation loses
  // anything: 1.99 with 4 fraction bits is 31.84 and gives 31, -1.5 with 0 bits gives -1.
  double d = std::trunc(static_cast<double>(in(x)) * static_cast<double>(1 << fraction));
  // Both limits are checked before the cast, because casting an out-of-range double to an integer
  // is undefined in C++.
  if (d >= 2147483647.0) return std::numeric_limits<s32>::max();
  if (d <= -2147483648.0) return std::numeric_limits<s32>::min();
  return static_cast<s32>(d);
}

Registers& registers() { return g_regs; }

// Leaves the lent data memories alone; only the registers go back to their starting values.
void reset() {
  g_regs = Registers{};
  g_regs.vf[0][3] = 1.0f;
}

// The random register: a 23-bit shift register fed back with XNOR of bits 22 and 17
// (x^23 + x^18 + 1, maximal length). Its one stuck state, all ones, steps to 0 instead,
// so no seed freezes the sequence.
void randInit(u32 bits) { g_regs.r = bits & 0x7FFFFFu; }

float randGet() {
  // The exponent bits of 1.0 with R as the mantissa: R = 0x400000 gives 1.5.
  u32 bits = 0x3F800000u | (g_regs.r & 0x7FFFFFu);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

float randNext() {
  u32 r = g_regs.r & 0x7FFFFFu;
  if (r == 0x7FFFFFu) {
    r = 0;
  } else {
    // From R = 0 both tapped bits are 0, the XNOR feeds in a 1 and R becomes 1. All ones would
    // feed in another 1 and shift back to all ones, hence the separate branch above.
    u32 feed = (~((r >> 22) ^ (r >> 17))) & 1u;
    r = ((r << 1) | feed) & 0x7FFFFFu;
  }
  g_regs.r = r;
  return randGet();
}

namespace {
// Views only, empty until lent. The lender keeps ownership and has to lend an empty span before
// its memory goes away, since nothing here can notice that.
std::span<u8> g_dataMemory[2];
}  // namespace

void lendDataMemory(int unit, std::span<u8> memory) {
  // Any other unit number is ignored, matching dataMemory(), which answers it with an empty span.
  if (unit == 0 || unit == 1) g_dataMemory[unit] = memory;
}

std::span<u8> dataMemory(int unit) { return unit == 0 || unit == 1 ? g_dataMemory[unit] : std::span<u8>{}; }

u8* dataQword(int unit, u32 index) {
  const std::span<u8> m = dataMemory(unit);
  const u32 qwords = static_cast<u32>(m.size() / 16);
  // Covers an unlent memory and one shorter than 16 bytes, and keeps the modulo below from
  // dividing by zero. With 4 KiB lent there are 256 quadwords, so index 300 wraps to 44.
  if (qwords == 0) return nullptr;
  return m.data() + (index % qwords) * 16;
}

}  // namespace console::vu0

namespace vu = console::vu0;

namespace {

struct Vec {
  float v[4];
};
struct Mat {
  float m[4][4];
};

// Returning a copy is what lets outputs alias inputs: callers load everything first and store
// last.
inline Vec load(const float* p) { return Vec{{vu::in(p[0]), vu::in(p[1]), vu::in(p[2]), vu::in(p[3])}}; }

inline Mat load(const float (*p)[4]) {
  Mat r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = vu::in(p[i][j]);
  return r;
}

inline void store(float* dst, const Vec& s) {
  for (int j = 0; j < 4; ++j) dst[j] = fix(s.v[j]);
}

}  // namespace

namespace {

inline void store(float (*dst)[4], const Mat& s) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) dst[i][j] = fix(s.m[i][j]);
}

// Four lanes of the unit's float rules at once (the same operations lane by lane as add/mul,
// so the same bits): an input's exponent 255 is the largest magnitude and 0 a signed zero; a
// result's NaN is 0, infinity the largest float, a denormal a signed zero.
typedef float F4 __attribute__((vector_size(16)));
// Comparing U4 values yields all ones or all zeros in each lane, and ?: on such a mask selects
// lane by lane, so the functions below need no branches.
typedef u32 U4 __attribute__((vector_size(16)));

inline U4 bits4(F4 x) { return std::bit_cast<U4>(x); }
inline F4 float4(U4 x) { return std::bit_cast<F4>(x); }

inline F4 in4(F4 x) {
  const U4 b = bits4(x), e = b & 0x7F800000u, sign = b & 0x80000000u;
  const U4 special = (e == 0u) ? sign : (sign | std::bit_cast<u32>(vu::kMaxFloat));
  // One unsigned compare catches both special exponents: e = 0 wraps round to 0xFF800000 and
  // exponent 255 gives exactly 0x7F000000, so neither is below the limit.
  return float4(((e - 0x00800000u) < 0x7F000000u) ? b : special);
}

inline F4 result4(F4 x) {
  const U4 b = bits4(x), e = b & 0x7F800000u, sign = b & 0x80000000u;
  // This is where a result differs from an input: exponent 255 with a non-zero mantissa is a NaN
  // and becomes +0, whereas in4 reads the same pattern as the largest magnitude.
  const U4 top = ((b & 0x007FFFFFu) != 0u) ? U4{} : (sign | std::bit_cast<u32>(vu::kMaxFloat));
  const U4 special = (e == 0u) ? sign : top;
  return float4(((e - 0x00800000u) < 0x7F000000u) ? b : special);
}

inline F4 row4(const float* p) {
  F4 r;
  // memcpy because Mat and Vec guarantee only float alignment, not the 16 bytes an F4 has.
  std::memcpy(&r, p, 16);
  return r;
}
inline F4 splat4(float x) { return F4{x, x, x, x}; }
inline F4 mul4(F4 a, F4 b) { return result4(in4(a) * in4(b)); }
inline F4 add4(F4 a, F4 b) { return result4(in4(a) + in4(b)); }
inline F4 sub4(F4 a, F4 b) { return result4(in4(a) - in4(b)); }

// v through m: v.x*m0 + v.y*m1 + v.z*m2 + v.w*m3, summed in that order as the unit's
// multiply-accumulate does.
inline Vec apply(const Mat& m, const Vec& v) {
  // Each product and partial sum is clamped separately, so the order of the terms affects the
  // result: max + max - max stops at max and then gives 0, while max - max + max gives max. Fusing
  // or reordering these steps would change the bits.
  F4 acc = mul4(splat4(v.v[0]), row4(m.m[0]));
  acc = add4(acc, mul4(splat4(v.v[1]), row4(m.m[1])));
  acc = add4(acc, mul4(splat4(v.v[2]), row4(m.m[2])));
  acc = add4(acc, mul4(splat4(v.v[3]), row4(m.m[3])));
  Vec r;
  std::memcpy(r.v, &acc, 16);
  return r;
}

// a x b: b first, then a.
inline Mat multiply(const Mat& a, const Mat& b) {
  Mat r;
  for (int i = 0; i < 4; ++i) {
    Vec row = apply(a, Vec{{b.m[i][0], b.m[i][1], b.m[i][2], b.m[i][3]}});
    for (int j = 0; j < 4; ++j) r.m[i][j] = row.v[j];
  }
  return r;
}

inline Mat unit() {
  Mat r{};
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
  return r;
}

// Rotation rows about one axis (0 x, 1 y, 2 z) by `angle` radians.
inline Mat rotation(int axis, float angle) {
  // Reading the angle through in() turns an infinity or NaN into a finite number, so cos and sin
  // cannot return NaN.
  float c = std::cos(vu::in(angle));
  float s = std::sin(vu::in(angle));
  Mat r = unit();
  switch (axis) {
    case 0:
      r.m[1][1] = c; r.m[1][2] = s;
      r.m[2][1] = -s; r.m[2][2] = c;
      break;
    case 1:
      // The minus sign sits in row 0 here, opposite to the other two axes, so that a positive
      // quarter turn takes z to x, as the z rotation takes x to y.
      r.m[0][0] = c; r.m[0][2] = -s;
      r.m[2][0] = s; r.m[2][2] = c;
      break;
    default:
      r.m[0][0] = c; r.m[0][1] = s;
      r.m[1][0] = -s; r.m[1][1] = c;
      break;
  }
  return r;
}

inline Vec cross(const Vec& a, const Vec& b) {
  return Vec{{vu::sub(vu::mul(a.v[1], b.v[2]), vu::mul(a.v[2], b.v[1])),
              vu::sub(vu::mul(a.v[2], b.v[0]), vu::mul(a.v[0], b.v[2])),
              vu::sub(vu::mul(a.v[0], b.v[1]), vu::mul(a.v[1], b.v[0])), 0.0f}};
}

// (x, y, z) scaled by 1/length, w kept: the reciprocal root of 0 is the largest float and
// 0 times it is 0, so the zero vector stays zero.
inline Vec normalize(const Vec& v) {
  float len2 = vu::add(vu::add(vu::mul(v.v[0], v.v[0]), vu::mul(v.v[1], v.v[1])),
                       vu::mul(v.v[2], v.v[2]));
  // For (3, 4, 0) len2 is 25 and q is 0.2, giving (0.6, 0.8, 0).
  float q = vu::rsqrt(len2);
  return Vec{{vu::mul(v.v[0], q), vu::mul(v.v[1], q), vu::mul(v.v[2], q), v.v[3]}};
}

// Affine inverse: linear part through its adjugate, translation -t * inverse. Row i of the
// result holds cofactors c[0][i], c[1][i], c[2][i] (each a 2x2 determinant of rows 0-2,
// negated where its sign is odd) times 1/det, w 0.
inline Mat inverse(const Mat& a) {
  const auto& m = a.m;
  auto col = [&](int c) {  // lane j: the rows the cofactors of row j of the adjugate use
    return std::pair<F4, F4>{F4{m[1][c], m[0][c], m[0][c], 0.0f}, F4{m[2][c], m[2][c], m[1][c], 0.0f}};
  };
  const auto [x0, y0] = col(0);
  const auto [x1, y1] = col(1);
  const auto [x2, y2] = col(2);
  auto det2 = [](F4 xa, F4 yb, F4 xb, F4 ya) { return sub4(mul4(xa, yb), mul4(xb, ya)); };
  // Flipping the top bit negates a lane. Lane j of column i is negated when i + j is odd: lane 1
  // for columns 0 and 2, lanes 0 and 2 for column 1.
  const U4 odd = {0, 0x80000000u, 0, 0}, even = {0x80000000u, 0, 0x80000000u, 0};
  const F4 c0 = float4(bits4(det2(x1, y2, x2, y1)) ^ odd);   // c[j][0]
  const F4 c1 = float4(bits4(det2(x0, y2, x2, y0)) ^ even);  // c[j][1]
  const F4 c2 = float4(bits4(det2(x0, y1, x1, y0)) ^ odd);   // c[j][2]
  // Expansion along row 0, reusing the signed cofactors in lane 0 of each column.
  float det = vu::add(vu::add(vu::mul(m[0][0], c0[0]), vu::mul(m[0][1], c1[0])), vu::mul(m[0][2], c2[0]));
  // A singular matrix has det 0, so q becomes the largest float and the result is finite but not
  // an inverse; callers get no error.
  const F4 q = splat4(vu::div(1.0f, det));
  // Lane 3 of the products is zero but turns into -0 when q is negative; the mask makes it +0.
  const U4 xyz = {~0u, ~0u, ~0u, 0};  // w = +0
  const F4 r0 = float4(bits4(mul4(c0, q)) & xyz), r1 = float4(bits4(mul4(c1, q)) & xyz),
           r2 = float4(bits4(mul4(c2, q)) & xyz);
  // Uses the finished inverse rows: with a scale of 2 and a translation of 10 in x, r0 is (0.5, 0,
  // 0, 0) and the new x translation is -5.
  F4 t = mul4(splat4(m[3][0]), r0);
  t = add4(t, mul4(splat4(m[3][1]), r1));
  t = add4(t, mul4(splat4(m[3][2]), r2));
  // Negates all four lanes, so w has to be set to 1 after this step, not before.
  t = float4(bits4(t) ^ 0x80000000u);
  t[3] = 1.0f;
  Mat r;
  std::memcpy(r.m[0], &r0, 16);
  std::memcpy(r.m[1], &r1, 16);
  std::memcpy(r.m[2], &r2, 16);
  std::memcpy(r.m[3], &t, 16);
  return r;
}

// Six clip flags of s against its own |w|.
inline int clipFlags(const Vec& s) {
  // With |w| as the limit at most one flag of each pair can be set, and a point exactly on a plane
  // sets none. s = (5, 0, -3, 2) gives 0x01 | 0x20 = 0x21.
  float w = std::fabs(s.v[3]);
  int f = 0;
  if (s.v[0] > w) f |= 0x01;
  if (s.v[0] < -w) f |= 0x02;
  if (s.v[1] > w) f |= 0x04;
  if (s.v[1] < -w) f |= 0x08;
  if (s.v[2] > w) f |= 0x10;
  if (s.v[2] < -w) f |= 0x20;
  return f;
}

inline Vec point(const float* p) { return Vec{{vu::in(p[0]), vu::in(p[1]), vu::in(p[2]), 1.0f}}; }

inline bool offScreen(const float* p) {
  // z takes no part in the test, and the bounds themselves count as off: x = 0 and x = 4096 are
  // both rejected.
  Vec v = load(p);
  return v.v[0] <= 0.0f || v.v[0] >= 4096.0f || v.v[1] <= 0.0f || v.v[1] >= 4096.0f ||
         v.v[3] <= 0.0f;
}

}  // namespace

// ---- Matrices ---------------------------------------------------------------------------

void sceVu0UnitMatrix(sceVu0FMATRIX m) { store(m, unit()); }

void sceVu0CopyMatrix(sceVu0FMATRIX dst, const sceVu0FMATRIX src) {
  // A raw byte copy, without the float rules: bit patterns that load() and store() would change
  // arrive intact.
  if (dst != src) std::memmove(dst, src, sizeof(sceVu0FMATRIX));
}

void sceVu0TransposeMatrix(sceVu0FMATRIX dst, const sceVu0FMATRIX src) {
  Mat s = load(src), r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = s.m[j][i];
  store(dst, r);
}

void sceVu0MulMatrix(sceVu0FMATRIX out, const sceVu0FMATRIX a, const sceVu0FMATRIX b) {
  store(out, multiply(load(a), load(b)));
}

void sceVu0TransMatrix(sceVu0FMATRIX out, const sceVu0FMATRIX m, const sceVu0FVECTOR t) {
  Mat r = load(m);
  Vec v = load(t);
  // Only x, y and z are added; t's w is ignored and row 3 keeps its own w.
  for (int j = 0; j < 3; ++j) r.m[3][j] = vu::add(r.m[3][j], v.v[j]);
  store(out, r);
}

void sceVu0InversMatrix(sceVu0FMATRIX out, const sceVu0FMATRIX m) { store(out, inverse(load(m))); }

void sceVu0RotMatrixX(sceVu0FMATRIX out, const sceVu0FMATRIX m, float angle) {
  store(out, multiply(rotation(0, angle), load(m)));
}

void sceVu0RotMatrixY(sceVu0FMATRIX out, const sceVu0FMATRIX m, float angle) {
  store(out, multiply(rotation(1, angle), load(m)));
}

void sceVu0RotMatrixZ(sceVu0FMATRIX out, const sceVu0FMATRIX m, float angle) {
  store(out, multiply(rotation(2, angle), load(m)));
}

void sceVu0RotMatrix(sceVu0FMATRIX out, const sceVu0FMATRIX m, const sceVu0FVECTOR rot) {
  Vec a = load(rot);
  // The same as the Z, Y and X calls in turn, each fed the previous result. rot's w is not used.
  Mat r = multiply(rotation(2, a.v[2]), load(m));
  r = multiply(rotation(1, a.v[1]), r);
  r = multiply(rotation(0, a.v[0]), r);
  store(out, r);
}

void sceVu0CameraMatrix(sceVu0FMATRIX out, const sceVu0FVECTOR p, const sceVu0FVECTOR zd,
                        const sceVu0FVECTOR yd) {
  Vec pos = load(p), z = load(zd), y = load(yd);
  Mat frame = unit();
  // yd need not be perpendicular to zd or of unit length, but must not be parallel to it: the
  // cross product would be zero and the frame singular.
  Vec ax = normalize(cross(y, z));
  Vec az = normalize(z);
  // Not normalised again, because the cross product of two perpendicular unit vectors already has
  // length 1.
  Vec ay = cross(az, ax);
  for (int j = 0; j < 4; ++j) {
    frame.m[0][j] = ax.v[j];
    frame.m[1][j] = ay.v[j];
    // zd's w lands in the frame's last column, which inverse() never reads.
    frame.m[2][j] = az.v[j];
  }
  for (int j = 0; j < 3; ++j) frame.m[3][j] = pos.v[j];
  store(out, inverse(frame));
}

void sceVu0ViewScreenMatrix(sceVu0FMATRIX out, float scrz, float ax, float ay, float cx, float cy,
                            float zmin, float zmax, float nearz, float farz) {
  float range = vu::sub(farz, nearz);
  // With nearz 1, farz 5, zmin 0 and zmax 100, az is 125 and cz is -25. Depth is cz + az / z after
  // the divide: 100 at z = 1 and 0 at z = 5.
  float az = vu::div(vu::mul(vu::mul(farz, nearz), vu::sub(zmax, zmin)), range);
  float cz = vu::div(vu::sub(vu::mul(zmin, farz), vu::mul(zmax, nearz)), range);
  Mat r{};
  r.m[0][0] = vu::mul(ax, scrz);
  r.m[1][1] = vu::mul(ay, scrz);
  r.m[2][0] = vu::in(cx);
  r.m[2][1] = vu::in(cy);
  r.m[2][2] = cz;
  // Copies the view z into w, so the later multiplication by 1/w is the perspective divide.
  r.m[2][3] = 1.0f;
  r.m[3][2] = az;
  store(out, r);
}

// ---- Vectors ----------------------------------------------------------------------------

void sceVu0CopyVector(sceVu0FVECTOR dst, const sceVu0FVECTOR src) {
  if (dst != src) std::memmove(dst, src, sizeof(sceVu0FVECTOR));
}

void sceVu0CopyVectorXYZ(sceVu0FVECTOR dst, const sceVu0FVECTOR src) {
  float t[3] = {src[0], src[1], src[2]};
  std::memcpy(dst, t, sizeof t);
}

void sceVu0ApplyMatrix(sceVu0FVECTOR out, const sceVu0FMATRIX m, const sceVu0FVECTOR v) {
  store(out, apply(load(m), load(v)));
}

void sceVu0AddVector(sceVu0FVECTOR out, const sceVu0FVECTOR a, const sceVu0FVECTOR b) {
  Vec x = load(a), y = load(b), r;
  for (int j = 0; j < 4; ++j) r.v[j] = vu::add(x.v[j], y.v[j]);
  store(out, r);
}

void sceVu0SubVector(sceVu0FVECTOR out, const sceVu0FVECTOR a, const sceVu0FVECTOR b) {
  Vec x = load(a), y = load(b), r;
  for (int j = 0; j < 4; ++j) r.v[j] = vu::sub(x.v[j], y.v[j]);
  store(out, r);
}

void sceVu0MulVector(sceVu0FVECTOR out, const sceVu0FVECTOR a, const sceVu0FVECTOR b) {
  Vec x = load(a), y = load(b), r;
  for (int j = 0; j < 4; ++j) r.v[j] = vu::mul(x.v[j], y.v[j]);
  store(out, r);
}

void sceVu0ScaleVector(sceVu0FVECTOR out, const sceVu0FVECTOR v, float s) {
  Vec x = load(v), r;
  for (int j = 0; j < 4; ++j) r.v[j] = vu::mul(x.v[j], s);
  store(out, r);
}

void sceVu0ScaleVectorXYZ(sceVu0FVECTOR out, const sceVu0FVECTOR v, float s) {
  Vec x = load(v), r = x;
  for (int j = 0; j < 3; ++j) r.v[j] = vu::mul(x.v[j], s);
  store(out, r);
}

void sceVu0DivVector(sceVu0FVECTOR out, const sceVu0FVECTOR v, float q) {
  Vec x = load(v), r;
  // One reciprocal serves all components, so the last bit may differ from a true division. With q
  // = 0 it is the largest float: zero components stay zero and those of magnitude 1 or more
  // saturate with their sign.
  float inv = vu::div(1.0f, q);
  for (int j = 0; j < 4; ++j) r.v[j] = vu::mul(x.v[j], inv);
  store(out, r);
}

void sceVu0DivVectorXYZ(sceVu0FVECTOR out, const sceVu0FVECTOR v, float q) {
  Vec x = load(v), r = x;
  float inv = vu::div(1.0f, q);
  for (int j = 0; j < 3; ++j) r.v[j] = vu::mul(x.v[j], inv);
  store(out, r);
}

void sceVu0InterVector(sceVu0FVECTOR out, const sceVu0FVECTOR a, const sceVu0FVECTOR b, float t) {
  Vec x = load(a), y = load(b), r;
  float u = vu::sub(1.0f, t);
  // t is the weight of a and is not limited to 0..1: a = 10, b = 20, t = 0.25 gives 2.5 + 15 =
  // 17.5.
  for (int j = 0; j < 4; ++j) r.v[j] = vu::add(vu::mul(x.v[j], t), vu::mul(y.v[j], u));
  store(out, r);
}

void sceVu0InterVectorXYZ(sceVu0FVECTOR out, const sceVu0FVECTOR a, const sceVu0FVECTOR b,
                          float t) {
  Vec x = load(a), y = load(b), r = x;
  float u = vu::sub(1.0f, t);
  for (int j = 0; j < 3; ++j) r.v[j] = vu::add(vu::mul(x.v[j], t), vu::mul(y.v[j], u));
  store(out, r);
}

float sceVu0InnerProduct(const sceVu0FVECTOR a, const sceVu0FVECTOR b) {
  Vec x = load(a), y = load(b);
  return vu::add(vu::add(vu::mul(x.v[0], y.v[0]), vu::mul(x.v[1], y.v[1])),
                 vu::mul(x.v[2], y.v[2]));
}

void sceVu0OuterProduct(sceVu0FVECTOR out, const sceVu0FVECTOR a, const sceVu0FVECTOR b) {
  store(out, cross(load(a), load(b)));
}

void sceVu0Normalize(sceVu0FVECTOR out, const sceVu0FVECTOR v) { store(out, normalize(load(v))); }

void sceVu0ClampVector(sceVu0FVECTOR out, const sceVu0FVECTOR v, float lo, float hi) {
  Vec x = load(v), r;
  lo = vu::in(lo);
  hi = vu::in(hi);
  // lo is tested first, so if lo exceeds hi, values below lo become lo and the others become hi.
  for (int j = 0; j < 4; ++j) r.v[j] = x.v[j] < lo ? lo : (x.v[j] > hi ? hi : x.v[j]);
  store(out, r);
}

void sceVu0FTOI0Vector(sceVu0IVECTOR out, const sceVu0FVECTOR v) {
  for (int j = 0; j < 4; ++j) out[j] = vu::ftoi(v[j], 0);
}

void sceVu0FTOI4Vector(sceVu0IVECTOR out, const sceVu0FVECTOR v) {
  // 100.5 becomes 1608, which sceVu0ITOF4Vector turns back into 100.5.
  for (int j = 0; j < 4; ++j) out[j] = vu::ftoi(v[j], 4);
}

void sceVu0ITOF0Vector(sceVu0FVECTOR out, const sceVu0IVECTOR v) {
  // A float holds 24 significant bits, so larger integers may be rounded: 16777217 becomes
  // 16777216.
  for (int j = 0; j < 4; ++j) out[j] = vu::itof(v[j], 0);
}

void sceVu0ITOF4Vector(sceVu0FVECTOR out, const sceVu0IVECTOR v) {
  for (int j = 0; j < 4; ++j) out[j] = vu::itof(v[j], 4);
}

void sceVu0ITOF12Vector(sceVu0FVECTOR out, const sceVu0IVECTOR v) {
  for (int j = 0; j < 4; ++j) out[j] = vu::itof(v[j], 12);
}

// ---- Projection and clipping ------------------------------------------------------------

void sceVu0RotTransPers(sceVu0IVECTOR out, const sceVu0FMATRIX m, const sceVu0FVECTOR v,
                        int mode) {
  Vec s = apply(load(m), load(v));
  // A w of 0 gives the largest reciprocal instead of a fault, and ftoi then saturates. A negative
  // w is not rejected; it mirrors x and y.
  float q = vu::div(1.0f, s.v[3]);
  s.v[0] = vu::mul(s.v[0], q);
  s.v[1] = vu::mul(s.v[1], q);
  s.v[2] = vu::mul(s.v[2], q);
  // For s = (200, 100, 50, 2), mode 0 stores 1600, 800, 400, 32 and any other mode 1600, 800, 25,
  // 2.
  int zw = mode == 0 ? 4 : 0;
  out[0] = vu::ftoi(s.v[0], 4);
  out[1] = vu::ftoi(s.v[1], 4);
  out[2] = vu::ftoi(s.v[2], zw);
  out[3] = vu::ftoi(s.v[3], zw);
}

void sceVu0RotTransPersN(sceVu0IVECTOR* out, const sceVu0FMATRIX m, const sceVu0FVECTOR* v, int n,
                         int mode) {
  // m is loaded again for each vector, so out must not overlap m here; n <= 0 writes nothing.
  for (int i = 0; i < n; ++i) sceVu0RotTransPers(out[i], m, v[i], mode);
}

int sceVu0ClipScreen(const sceVu0FVECTOR v) { return offScreen(v) ? 1 : 0; }

int sceVu0ClipScreen3(const sceVu0FVECTOR v0, const sceVu0FVECTOR v1, const sceVu0FVECTOR v2) {
  return (offScreen(v0) || offScreen(v1) || offScreen(v2)) ? 1 : 0;
}

int sceVu0ClipBBox(const sceVu0FMATRIX m, const sceVu0FVECTOR* v, int n) {
  Mat mm = load(m);
  // Starts with every flag set, so n <= 0 returns 0x3F. A surviving bit means all points lie
  // beyond that one plane: 0x05 & 0x01 leaves 0x01, while 0x01 & 0x02 leaves 0, which does not
  // prove the box visible.
  int mask = 0x3F;
  for (int i = 0; i < n; ++i) {
    mask &= clipFlags(apply(mm, point(v[i])));
    if (mask == 0) return 0;
  }
  return mask;
}

void sceVu0ClipFarBBox(const sceVu0FMATRIX m, const sceVu0FVECTOR* v, sceVu0FVECTOR out) {
  Mat mm = load(m);
  // out[3] is an input as well: set it before the first call, and pass the same vector on to keep
  // a running minimum over several boxes. out's x, y and z are never touched.
  float w = vu::in(out[3]);
  for (int i = 0; i < 8; ++i) {
    float t = apply(mm, point(v[i])).v[3];
    if (t < w) w = t;
  }
  out[3] = w;
}
