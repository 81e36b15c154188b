// Vector unit 0 in macro mode: the console's VU0 math library as the game calls it
// (sceVu0...), the unit's float rules, and the register state that outlives a call
// (vector registers preloaded for hand-written unit code, the random register R).
//
// Conventions (docs/vu0.md):
//  - A matrix is four rows; a vector v transforms as v.x*row0 + v.y*row1 + v.z*row2 + v.w*row3.
//    sceVu0MulMatrix(out, a, b) applies b first, then a (row i of out = b's row i through a).
//  - The unit has no infinities or NaNs: a division by zero gives the largest float with the
//    sign of the quotient, zero times anything is zero, overflow stops at the largest float,
//    float-to-integer conversions saturate. Every call here keeps to that, whatever the input.
//  - sceVu0RotMatrix turns about z first, then about y, then about x.
//  - Outputs may alias inputs (sceVu0Normalize(v, v), sceVu0MulMatrix(m, m, n), ...).
#pragma once

#include <bit>
#include <cstdint>
#include <span>

#include "console/ee/types.h"

typedef float sceVu0FMATRIX[4][4] __attribute__((aligned(16)));
typedef float sceVu0FVECTOR[4] __attribute__((aligned(16)));
typedef int sceVu0IVECTOR[4] __attribute__((aligned(16)));

static_assert(sizeof(sceVu0FMATRIX) == 64);
static_assert(sizeof(sceVu0FVECTOR) == 16);
static_assert(sizeof(sceVu0IVECTOR) == 16);
static_assert(alignof(sceVu0FMATRIX) == 16);

// ---- Matrices ---------------------------------------------------------------------------
void sceVu0UnitMatrix(sceVu0FMATRIX m);
void sceVu0CopyMatrix(sceVu0FMATRIX dst, const sceVu0FMATRIX src);
void sceVu0TransposeMatrix(sceVu0FMATRIX dst, const sceVu0FMATRIX src);
// out = a x b: b applied first, then a.
void sceVu0MulMatrix(sceVu0FMATRIX out, const sceVu0FMATRIX a, const sceVu0FMATRIX b);
// out = m with row 3's x, y, z increased by t's x, y, z (m, then the translation).
void sceVu0TransMatrix(sceVu0FMATRIX out, const sceVu0FMATRIX m, const sceVu0FVECTOR t);
// Inverse of an affine matrix (rows 0-2 linear part, row 3 translation): rows 0-2 of the
// result carry w 0, row 3 w 1. For a rigid matrix this is the transposed rotation.
void sceVu0InversMatrix(sceVu0FMATRIX out, const sceVu0FMATRIX m);
// out = R x m for a rotation R by `angle` radians about one axis (m first, then R).
void sceVu0RotMatrixX(sceVu0FMATRIX out, const sceVu0FMATRIX m, float angle);
void sceVu0RotMatrixY(sceVu0FMATRIX out, const sceVu0FMATRIX m, float angle);
void sceVu0RotMatrixZ(sceVu0FMATRIX out, const sceVu0FMATRIX m, float angle);
// out = Rx(rot.x) x Ry(rot.y) x Rz(rot.z) x m: about z first, then y, then x.
void sceVu0RotMatrix(sceVu0FMATRIX out, const sceVu0FMATRIX m, const sceVu0FVECTOR rot);
// World-to-camera matrix for a camera at p looking along zd with vertical direction yd:
// camera axes x = normalise(yd x zd), z = normalise(zd), y = z x x; the result is the
// inverse of the frame whose rows are those axes and the origin p.
void sceVu0CameraMatrix(sceVu0FMATRIX out, const sceVu0FVECTOR p, const sceVu0FVECTOR zd,
                        const sceVu0FVECTOR yd);
// View-to-screen projection: screen x = cx + ax*scrz*x/z, y = cy + ay*scrz*y/z, and depth
// zmax at z = nearz, zmin at z = farz (w of the result is the view z).
void sceVu0ViewScreenMatrix(sceVu0FMATRIX out, float scrz, float ax, float ay, float cx, float cy,
                            float zmin, float zmax, float nearz, float farz);

// ---- Vectors ----------------------------------------------------------------------------
void sceVu0CopyVector(sceVu0FVECTOR dst, const sceVu0FVECTOR src);
void sceVu0CopyVectorXYZ(sceVu0FVECTOR dst, const sceVu0FVECTOR src);  // dst.w kept
void sceVu0ApplyMatrix(sceVu0FVECTOR out, const sceVu0FMATRIX m, const sceVu0FVECTOR v);
void sceVu0AddVector(sceVu0FVECTOR out, const sceVu0FVECTOR a, const sceVu0FVECTOR b);
void sceVu0SubVector(sceVu0FVECTOR out, const sceVu0FVECTOR a, const sceVu0FVECTOR b);
void sceVu0MulVector(sceVu0FVECTOR out, const sceVu0FVECTOR a, const sceVu0FVECTOR b);
void sceVu0ScaleVector(sceVu0FVECTOR out, const sceVu0FVECTOR v, float s);
void sceVu0ScaleVectorXYZ(sceVu0FVECTOR out, const sceVu0FVECTOR v, float s);  // w = v.w
void sceVu0DivVector(sceVu0FVECTOR out, const sceVu0FVECTOR v, float q);
void sceVu0DivVectorXYZ(sceVu0FVECTOR out, const sceVu0FVECTOR v, float q);  // w = v.w
// out = a*t + b*(1 - t), all four components / x, y, z only (w = a.w).
void sceVu0InterVector(sceVu0FVECTOR out, const sceVu0FVECTOR a, const sceVu0FVECTOR b, float t);
void sceVu0InterVectorXYZ(sceVu0FVECTOR out, const sceVu0FVECTOR a, const sceVu0FVECTOR b,
                          float t);
float sceVu0InnerProduct(const sceVu0FVECTOR a, const sceVu0FVECTOR b);  // x, y, z
// out = a x b = (ay bz - az by, az bx - ax bz, ax by - ay bx, 0).
void sceVu0OuterProduct(sceVu0FVECTOR out, const sceVu0FVECTOR a, const sceVu0FVECTOR b);
// out = (x, y, z) / |(x, y, z)|, w = v.w; the zero vector gives the zero vector.
void sceVu0Normalize(sceVu0FVECTOR out, const sceVu0FVECTOR v);
// Each of the four components clamped to [lo, hi].
void sceVu0ClampVector(sceVu0FVECTOR out, const sceVu0FVECTOR v, float lo, float hi);

// Float <-> integer, four components: FTOI truncates toward zero and saturates;
// the number is the count of fraction bits (0, 4, 12, 15).
void sceVu0FTOI0Vector(sceVu0IVECTOR out, const sceVu0FVECTOR v);
void sceVu0FTOI4Vector(sceVu0IVECTOR out, const sceVu0FVECTOR v);
void sceVu0ITOF0Vector(sceVu0FVECTOR out, const sceVu0IVECTOR v);
void sceVu0ITOF4Vector(sceVu0FVECTOR out, const sceVu0IVECTOR v);
void sceVu0ITOF12Vector(sceVu0FVECTOR out, const sceVu0IVECTOR v);

// ---- Projection and clipping ------------------------------------------------------------
// s = m applied to v; x, y, z multiplied by 1/s.w (w itself is not divided). mode 0: all four
// as 12.4 fixed point; any other mode: x, y in 12.4, z and w as plain integers.
void sceVu0RotTransPers(sceVu0IVECTOR out, const sceVu0FMATRIX m, const sceVu0FVECTOR v,
                        int mode);
void sceVu0RotTransPersN(sceVu0IVECTOR* out, const sceVu0FMATRIX m, const sceVu0FVECTOR* v, int n,
                         int mode);
// Non-zero when a screen-space vector lies off the drawable square: x or y <= 0 or >= 4096,
// or w <= 0. ClipScreen3 is non-zero when any of the three is off.
int sceVu0ClipScreen(const sceVu0FVECTOR v);
int sceVu0ClipScreen3(const sceVu0FVECTOR v0, const sceVu0FVECTOR v1, const sceVu0FVECTOR v2);
// Outcode box test: each of the n points (w taken as 1) is transformed by m and its six
// clip flags (bit 0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z: beyond +|w| or -|w|) are ANDed into a
// mask starting at 0x3F. Returns 0 as soon as the mask clears, else the common mask.
int sceVu0ClipBBox(const sceVu0FMATRIX m, const sceVu0FVECTOR* v, int n);
// out.w = min(out.w, smallest transformed w of the eight points, w taken as 1).
void sceVu0ClipFarBBox(const sceVu0FMATRIX m, const sceVu0FVECTOR* v, sceVu0FVECTOR out);

namespace console::vu0 {

// ---- The unit's float rules, for code that stands in for unit programs ------------------
constexpr float kMaxFloat = 3.40282347e+38f;

// The float rules are defined here, inline, because the unit-program stand-ins and the matrix
// library spend most of their time in them. Each tests the exponent field once: an ordinary
// number (exponent 1-254) passes straight through, the rare other patterns take a slow path.
namespace detail {
inline bool ordinary(u32 bits) { return (bits & 0x7F800000u) - 0x00800000u < 0x7F000000u; }
inline float signedMax(u32 bits) {
  return std::bit_cast<float>((bits & 0x80000000u) | std::bit_cast<u32>(kMaxFloat));
}
inline float signedZero(u32 bits) { return std::bit_cast<float>(bits & 0x80000000u); }
// A host result as the unit would hold it: overflow stops at the largest float; the only NaNs
// the host can make from unit-legal inputs (max - max after overflow, 0 * max after overflow)
// are 0 on the unit; denormals flush to a signed zero.
inline float result(float x) {
  const u32 b = std::bit_cast<u32>(x);
  if (ordinary(b)) [[likely]] return x;
  if ((b & 0x7F800000u) == 0) return signedZero(b);
  return (b & 0x007FFFFFu) ? 0.0f : signedMax(b);
}
}  // namespace detail

// An input as the unit reads it: exponent 255 is an ordinary (largest) magnitude.
inline float in(float x) {
  const u32 b = std::bit_cast<u32>(x);
  if (detail::ordinary(b)) [[likely]] return x;
  return (b & 0x7F800000u) == 0 ? detail::signedZero(b) : detail::signedMax(b);
}
// Inputs read through in() are finite, so the host's sum, difference and product never make
// a NaN, and a zero factor already gives the zero with the XOR of the signs.
inline float add(float a, float b) { return detail::result(in(a) + in(b)); }
inline float sub(float a, float b) { return detail::result(in(a) - in(b)); }
inline float mul(float a, float b) { return detail::result(in(a) * in(b)); }  // zero times anything is zero
float div(float a, float b);  // x/0 = largest float, sign of a XOR sign of b
float sqrt(float x);          // root of |x|
float rsqrt(float x);         // 1/sqrt(|x|); 1/0 gives the largest float

// Float to integer with `fraction` fraction bits (0, 4, 12, 15): truncated toward zero and
// saturated to the int range; integer to float divides by 2^fraction.
s32 ftoi(float x, int fraction);
inline float itof(s32 x, int fraction) {
  return static_cast<float>(x) * (1.0f / static_cast<float>(1 << fraction));
}

// ---- Register state ---------------------------------------------------------------------
// The unit's registers as far as they outlive a library call: the library calls above do
// not touch them, so values preloaded for the game's own unit code stay until it reads them.
struct Registers {
  alignas(16) float vf[32][4];  // vf0 reads (0, 0, 0, 1)
  s32 vi[16];
  u32 r;                        // random register, 23 bits
};

Registers& registers();
// Reset as the unit's reset does: every register 0, vf0 = (0, 0, 0, 1), R = 0.
void reset();

// ---- The collision program's interface (docs/vu0.md "The collision program") ----------
// The caller loads the transform C (mesh to sweep frame, four rows) and the sweep box's half
// extent E (x, y, z) before the blocks; each block's run leaves the count of candidates it
// wrote, and the count it had no room for, in two integer registers.
inline constexpr int kVu0CollisionMatrix = 16;   // vf16-vf19: C
inline constexpr int kVu0CollisionExtent = 20;   // vf20: E
inline constexpr int kVu0CollisionCount = 1;     // vi1: candidates written
inline constexpr int kVu0CollisionDropped = 2;   // vi2: candidates that found no room
// Data memory: the vertex count in quadword 0, positions from quadword 3, candidates (three
// quadwords each) from quadword 128.
inline constexpr u32 kVu0CollisionPositions = 3;
inline constexpr u32 kVu0CollisionOutput = 128;
inline constexpr u32 kVu0CollisionMaxVertices = 125;
inline constexpr u32 kVu0CollisionMaxCandidates = 42;

// ---- The data memories as the EE maps them ---------------------------------------------
// Vector unit 0's data memory (4 KiB, at 0x11004000 on the EE's bus) and unit 1's (16 KiB, at
// 0x1100C000). The DMA controller that runs the units owns them and lends them here while it
// is the current one, so the game reads what the units left there without the controller.
void lendDataMemory(int unit, std::span<u8> memory);
// The memory of unit 0 or 1; empty while no controller lends it.
std::span<u8> dataMemory(int unit);
// Quadword `index` of the unit's memory (wrapping inside it, as the bus does); null while no
// controller lends it.
u8* dataQword(int unit, u32 index);

// VRINIT: R = the 23 low bits of `bits` (the pattern of a float).
void randInit(u32 bits);
// VRNEXT: advances R one step and returns the float 1.R (sign 0, exponent of 1.0,
// mantissa R), in [1, 2).
float randNext();
// VRGET: the float 1.R without advancing.
float randGet();

}  // namespace console::vu0
