#include "main/motion/motion.h"

#include "main/core/mcb.h"

PaElem* ElemBufBldLay = nullptr;

void PaInit() {}

void PaElem::Init() {
  qrot.Init();
  for (int i = 0; i < 4; ++i) {
    trans[i] = i == 3 ? 1.0f : 0.0f;
    scale[i] = 1.0f;
    global_scale[i] = 1.0f;
  }
  is_disable_calc = 0;
}

void* PaElem::operator new[](std::size_t size) noexcept {
  return size > kQeMaxRequest ? nullptr : QeGetMem(static_cast<u32>(size), MEM_ELEM, "PaElem");
}

void PaElem::operator delete[](void* p) noexcept { QeFreeMem(p); }

void PaCreateElemBufBldLay() {
  PaDestroyElemBufBldLay();
  ElemBufBldLay = new PaElem[kElemBufBldLaySize];
}

void PaDestroyElemBufBldLay() {
  delete[] ElemBufBldLay;
  ElemBufBldLay = nullptr;
}
