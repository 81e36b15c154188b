// Frame-buffer passes: the register packets they put on the chain or send at once, and what
// they leave in GS memory when drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "main/core/core.h"
#include "main/render/chain.h"
#include "main/render/lu_frame.h"
#include "main/render/vmem.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/render/warnings.h"

namespace {

using Regs = std::vector<std::pair<u8, u64>>;

// A console with the heaps, the DMA channels and a 640 x 448 frame layout: frame_0 at block
// 0 (32-bit), the Z buffer at block 8960 (24-bit), a_buff at block 13440.
struct Rig {
  console::gs::Gs gs;
  console::dma::Controller dmac{&gs};
  console::dma::Trace trace;

  Regs regs() const {
    Regs out;
    for (auto& r : trace.registers) out.emplace_back(r.address, r.value);
    return out;
  }
};

void setLayout(int w, int h) {
  QeInitVMem();
  auto set = [](QeVMem& a, u32 block, int w_, int h_, int psm) {
    a.addr = block / 2;
    a.size = 2240;
    a.w = static_cast<u32>(w_);
    a.h = static_cast<u32>(h_);
    a.mode = static_cast<u32>(psm);
  };
  set(QeVMem::frame_0, 0, w, h, SCE_GS_PSMCT32);
  set(QeVMem::frame_1, 4480, w, h, SCE_GS_PSMCT24);
  set(QeVMem::z_buff, 8960, w, h, SCE_GS_PSMZ24);
  set(QeVMem::a_buff, 13440, w, h, SCE_GS_PSMCT32);
}

void run(const std::function<void(Rig&)>& body, int w = 640, int h = 448) {
  eetest::Scenario s;
  Rig rig;
  rendertest::captureWarnings();
  s.run([&] {
    QeInitHeaps();
    setLayout(w, h);
    LU_EnableGifTagTransfer();
    InitDMA();
    rig.dmac.setTrace(&rig.trace);
    body(rig);
    rig.dmac.setTrace(nullptr);
  });
  rendertest::releaseWarnings();
}

// Register values of the 640 x 448 layout.
constexpr u64 kFrame0 = 0x0A0000ull;                    // base 0, width 10, PSMCT32
constexpr u64 kZbuf = 0x31000118ull;                    // base 280, PSMZ24
constexpr u64 kXyOffset = 0x0000720000006C00ull;        // (2048 - 320) * 16, (2048 - 224) * 16
constexpr u64 kScissorFrame = 0x01BF0000027F0000ull;    // 0-639, 0-447

TEST(NormalFrameBuffer, RestoresContextTwoAtOnce) {
  run([](Rig& rig) {
    LU_SetNormalFrameBuffer();
    EXPECT_EQ(rig.regs(), (Regs{{0x48, 0x50000},
                                {0x4D, kFrame0},
                                {0x4F, kZbuf},
                                {0x19, kXyOffset},
                                {0x41, kScissorFrame}}));
    ASSERT_EQ(rig.trace.tags.size(), 1u);
    EXPECT_EQ(rig.trace.tags[0].channel, SCE_DMA_GIF);
    EXPECT_EQ(rig.trace.tags[0].id, SCE_DMA_ID_END);
    EXPECT_EQ(rig.trace.tags[0].qwc, 6);
    // Nothing went on the chain.
    EXPECT_EQ(chain_top.GetUsedAmount(), 0);
  });
}

}  // namespace
