// Skeletal models and motion: the entry points start-up calls, and the pose element with
// the draw pass's scratch array (minimal until built).
#pragma once

#include <cstddef>

#include "console/ee/types.h"

void PaInit();  // the skeletal model library, once at boot after the renderer

// A rotation quaternion (x, y, z, w; w the scalar part); the identity when made.
struct PaFQuat {
  float fv[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  void Init() {
    fv[0] = fv[1] = fv[2] = 0.0f;
    fv[3] = 1.0f;
  }
};

// The pose of one skeleton element. Arrays of them come from the element heap.
struct PaElem {
  PaFQuat qrot;
  float trans[4];
  float scale[4];
  float global_scale[4];
  u8 flipno = 0;
  u8 flipaxis = 0;
  u8 is_disable_calc = 0;
  u8 pad1 = 0;
  u16 pad[6] = {};

  PaElem() { Init(); }
  // Identity rotation, no translation, unit scales; the flip fields are left as they are.
  void Init();

  static void* operator new[](std::size_t size) noexcept;
  static void operator delete[](void* p) noexcept;
};
static_assert(sizeof(PaElem) == 80);

// The draw pass's scratch poses (128 elements) while the sorted elements draw; null
// otherwise.
inline constexpr int kElemBufBldLaySize = 128;
extern PaElem* ElemBufBldLay;
void PaCreateElemBufBldLay();   // at the start of the sorted elements' draw
void PaDestroyElemBufBldLay();  // at its end
