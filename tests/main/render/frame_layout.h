// The frame the render tests and benchmarks draw into: frame_0 at block 0 (32-bit), frame_1 at
// 4480 (24-bit), the Z buffer at 8960 (24-bit) and a_buff at 13440 (32-bit), each w x h.
#pragma once

#include "console/dma/dma.h"
#include "main/render/vmem.h"

namespace rendertest {

inline void setFrameLayout(int w = 640, int h = 448) {
  QeInitVMem();
  auto set = [w, h](QeVMem& a, u32 block, int psm) {
    a.addr = block / 2;
    a.size = 2240;
    a.w = static_cast<u32>(w);
    a.h = static_cast<u32>(h);
    a.mode = static_cast<u32>(psm);
  };
  set(QeVMem::frame_0, 0, SCE_GS_PSMCT32);
  set(QeVMem::frame_1, 4480, SCE_GS_PSMCT24);
  set(QeVMem::z_buff, 8960, SCE_GS_PSMZ24);
  set(QeVMem::a_buff, 13440, SCE_GS_PSMCT32);
}

}  // namespace rendertest
