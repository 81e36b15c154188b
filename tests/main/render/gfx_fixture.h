// Graphics-foundation tests: the fixed GS areas of a known frame-buffer layout, a GS core
// behind the DMA path, and the texture and shape-file operations installed in the resource
// layer for the duration of a run.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/dma/dma.h"
#include "console/gs/gs.h"
#include "main/core/diag.h"
#include "main/render/chain.h"
#include "main/render/colour.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/render/texture.h"
#include "main/render/vmem.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/render/warnings.h"

namespace gfxtest {

// Blocks of the test layout: 640 x 448 draw (32-bit) and display (24-bit) buffers, a Z
// buffer, then the alpha work buffer; the texture space runs from kTexSpace to the font page.
constexpr int kFrameBlocks = 4480;
constexpr int kFrame1 = 4480;
constexpr int kZBuff = 8960;
constexpr int kABuff = 13440;
constexpr int kFont = 16352;

// Sets the fixed areas for a layout whose alpha buffer ends at block a_end.
inline void layout(int a_end = kABuff + 1024) {
  // The display as at program start: tests of other fixtures set up frame buffers of their own.
  QeGfxDisp() = QeGfxDisplay{};
  QeInitVMem();
  QeVMem::frame_0.addr = 0;
  QeVMem::frame_0.size = kFrameBlocks / 2;
  QeVMem::frame_1.addr = kFrame1 / 2;
  QeVMem::frame_1.size = kFrameBlocks / 2;
  QeVMem::z_buff.addr = kZBuff / 2;
  QeVMem::z_buff.size = kFrameBlocks / 2;
  QeVMem::a_buff.addr = kABuff / 2;
  QeVMem::a_buff.size = static_cast<u32>((a_end - kABuff) / 2);
  QeVMem::z_buff.AllocSamePlace();
  QeVMem::alloc_cnt = 1;
}

// Names of the linked areas from head to tail.
inline std::vector<const QeVMem*> linked() {
  std::vector<const QeVMem*> out;
  for (const QeVMem* a = QeVMem::head; a; a = a->next) out.push_back(a);
  return out;
}

using rendertest::warnings;

inline void resetGfx() {
  for (u32 t : {QeResource::Mtx, QeResource::Ysh, QeResource::Anm}) QeRegisterResClass(t, nullptr);
  QeSetMenuPacket(nullptr);
  QeYshRes::file = nullptr;
  moji_tex = font_tex = name_font_tex = name_font_tex2 = nullptr;
  QeGfxDisp() = QeGfxDisplay{};
  rendertest::releaseWarnings();
}

// The renderer's DMA channel handles, which name channels of the controller of the console
// that acquired them (InitDMA, LU_EnableGifTagTransfer), and the draw chain, which lived in
// its memory: a new controller's channels are asked for again, and there is no chain.
inline void forgetDmaChannels() {
  dma_vif = dmaVif0 = dmaVif1 = dmaGif = dmaSPR = nullptr;
  chain_top = LU_DmaChain{};
}

// A GS core behind the DMA path; runs bodies on the full heaps with the layout set up.
class GfxTest : public ::testing::Test {
 protected:
  GfxTest() {
    forgetDmaChannels();
    dmac.setTrace(&trace);
    sceDmaReset(1);
  }
  ~GfxTest() override {
    forgetDmaChannels();
    resetGfx();
    LU_fog_value = fog_found;  // the shared vectors the drawing writes, as the case found them
    LU_offset = offset_found;
  }

  void run(const std::function<void()>& body) {
    restest::run([&] {
      rendertest::captureWarnings();
      layout();
      body();
      resetGfx();
    });
  }

  // A pixel of GS memory.
  u32 texel(int psm, int block, int bw, int x, int y) const {
    return gs.memory().readPixel(static_cast<u32>(psm), static_cast<u32>(block), static_cast<u32>(bw),
                                 static_cast<u32>(x), static_cast<u32>(y));
  }

  console::gs::Gs gs;
  console::dma::Controller dmac{&gs};
  console::dma::Trace trace;
  const VECTOR fog_found = LU_fog_value, offset_found = LU_offset;
};

}  // namespace gfxtest
