// The value types of the skinned-model library: the rotation quaternion, the pose element of
// one skeleton element, the element matrix, and the intrusive list node of the library's
// list-held objects.
//
// Matrices are four rows: rows 0-2 the images of the x, y and z axes, row 3 the translation;
// a point p maps to p.x*row0 + p.y*row1 + p.z*row2 + p.w*row3, and "A after B" is
// out[i] = sum_j B[i][j]*A[j] (B applied first), as sceVu0MulMatrix(out, A, B) computes.
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/core/core.h"
#include "main/render/math.h"

class PaSKD;
struct PaGlobalSkeleton;

// A rotation quaternion (x, y, z, w; w the scalar part). Made as the identity.
struct PaFQuat {
  alignas(16) float fv[4];

  PaFQuat() { Init(); }
  PaFQuat(float x, float y, float z, float w) : fv{x, y, z, w} {}

  void Init() {
    fv[0] = fv[1] = fv[2] = 0.0f;
    fv[3] = 1.0f;
  }
  // The Hamilton product this * b. (Inline: every element's matrix goes through it.)
  PaFQuat operator*(const PaFQuat& b) const {
    const float* a = fv;
    const float* c = b.fv;
    // xyz = a.xyz x b.xyz + a.w*b.xyz + b.w*a.xyz
    return PaFQuat((a[1] * c[2] - a[2] * c[1]) + a[3] * c[0] + c[3] * a[0],
                   (a[2] * c[0] - a[0] * c[2]) + a[3] * c[1] + c[3] * a[1],
                   (a[0] * c[1] - a[1] * c[0]) + a[3] * c[2] + c[3] * a[2],
                   a[3] * c[3] - (a[0] * c[0] + a[1] * c[1] + a[2] * c[2]));
  }
  // This from the rotation part of m.
  void SetQuatFromMat(const float m[4][4]);
  // The rotation matrix of this (taken as a unit quaternion; not normalised first): rows 0-2,
  // and row 3 = (0, 0, 0, 1).
  void GetMatrix(float m[4][4]) const;
  // Divides the four components by the length. A zero quaternion becomes the identity.
  void normalize();
  // The conjugate (the inverse of a unit quaternion).
  void inverse();
  // The blend toward b: b itself when t is exactly 1.0; otherwise (1 - t)*this + t*b with b
  // negated when the four-component dot product is negative. Not normalised.
  // (Inline: every sampled rotation and every blend goes through it.)
  PaFQuat lerp(const PaFQuat& b, float t) const {
    if (t == 1.0f) return b;
    const float d = fv[0] * b.fv[0] + fv[1] * b.fv[1] + fv[2] * b.fv[2] + fv[3] * b.fv[3];
    const float tb = d < 0.0f ? -t : t;
    const float u = 1.0f - t;
    PaFQuat r;
    for (int i = 0; i < 4; ++i) r.fv[i] = u * fv[i] + tb * b.fv[i];
    return r;
  }
  // The rotation turning direction a toward direction b by the fraction f of the angle between
  // them (a and b taken as unit vectors). Parallel directions give (0, 0, 0, cos h).
  void SetQuatFromVector(const float a[4], const float b[4], float f);
  // The rotation by `angle` radians about a x b.
  void SetQuatFromVector_Rad(const float a[4], const float b[4], float angle);
  // out = conj(this) * (in.xyz, 0) * this, four components: the vector turned by the inverse
  // of the rotation GetMatrix describes.
  void RotVector(float out[4], const float in[4]) const;
};
static_assert(sizeof(PaFQuat) == 16 && alignof(PaFQuat) == 16);

// The pose of one skeleton element. Arrays of them come from the element heap.
struct PaElem {
  PaFQuat qrot;             // rotation relative to the element's rest rotation
  float trans[4];           // added to the rest offset; w 1
  float scale[4];           // the element's own scale
  float global_scale[4];    // own scale times the parent's accumulated scale
  u8 flipno = 0;            // mirror element (not used by the library)
  u8 flipaxis = 0;          // mirror axis (not used by the library)
  u8 is_disable_calc = 0;   // 1: the first matrix pass skips the element
  u8 pad1 = 0;
  u16 pad[6] = {};

  PaElem() { Init(); }
  // Identity rotation, no translation, unit scales, is_disable_calc 0; flipno and flipaxis
  // stay as they are.
  void Init();
  // The local matrix of element `no` of skd: rotation qrot * rest rotation (normalised),
  // translation rest offset * the skeleton's unit + trans. The own scale is not applied.
  void GetMatrix(PaSKD* skd, int no, float m[4][4]) const;

  static void* operator new[](std::size_t size) noexcept;
  static void operator delete[](void* p) noexcept;
};
static_assert(sizeof(PaElem) == 80);

// One element's matrix: its world matrix, then, after MultiInvGlobalMatrix, its skinning
// matrix (bind-pose vertex to world).
struct PaElemRef {
  MATRIX ma;

  PaElemRef() { ma.Unit(); }
  // ma = ma after diag(e.global_scale) after the inverse of g's rest transform.
  void MultiInvGlobalMatrix(PaSKD* skd, const PaGlobalSkeleton* g, const PaElem* e);

  static void* operator new[](std::size_t size) noexcept;
  static void operator delete[](void* p) noexcept;
};
static_assert(sizeof(PaElemRef) == 64);

// An intrusive doubly linked list without a sentinel, reached through a head pointer the
// owner keeps. Each node is an element-heap block.
class PaNode : public QeElemObject {
 public:
  static const QeRuntimeClass classPaNode;
  const QeRuntimeClass* GetRuntimeClass() const override;

  PaNode() = default;
  virtual ~PaNode() = default;  // the block goes back with operator delete

  // Appends this at the end of *head's list (or makes it the head). Its own next is left.
  void Append(PaNode** head);
  // Unlinks this; its own next and prev are left as they were.
  void Delete(PaNode** head);
  // The last node reached from this through next.
  PaNode* GetTail();

  PaNode* next = nullptr;
  PaNode* prev = nullptr;
};

// sqrt(x^2 + y^2 + z^2); w is ignored.
float VectorLength(const float v[4]);
