// Frame-pass, depth-of-field and shadow tests: a console with the heaps, the DMA channels and
// a frame layout of known size, the chain's packets read back and sent through the GS.
#pragma once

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
#include "main/render/gs_packet.h"
#include "main/render/vmem.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/render/frame_layout.h"
#include "tests/main/render/warnings.h"

namespace frametest {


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

inline void run(const std::function<void(Rig&)>& body, int w = 640, int h = 448) {
  eetest::Scenario s;
  Rig rig;
  rendertest::captureWarnings();
  s.run([&] {
    QeInitHeaps();
    restest::resetResources();
    rendertest::setFrameLayout(w, h);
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

// The packet the last pass put on an emptied chain, as quadwords.
inline std::vector<QeQword> chainPacket() {
  const int n = chain_top.GetUsedAmount() / 16;
  std::vector<QeQword> out(static_cast<std::size_t>(n));
  std::memcpy(out.data(), chain_top.dma_buff, static_cast<std::size_t>(n) * 16);
  return out;
}

// Checks the chain packet's frame: "ret" tag of QWC n - 1, FLUSHA and DIRECT n - 3, the
// closing FLUSHA.
inline void expectFrame(const std::vector<QeQword>& q, std::size_t n) {
  ASSERT_EQ(q.size(), n);
  EXPECT_EQ(q[0].lo(), 0x60000000u | (n - 1));  // ret
  EXPECT_EQ(q[0].hi(), 0u);
  EXPECT_EQ(q[1].w[2], 0x13000000u);
  EXPECT_EQ(q[1].w[3], 0x50000000u + static_cast<u32>(n - 3));
  EXPECT_EQ(q.back().w[2], 0x13000000u);
  EXPECT_EQ(q.back().w[3], 0u);
}

// Sends chain_top on VIF1 (the GS decodes it) and returns the register writes it made.
inline Regs sendChain(Rig& rig) {
  rig.trace.clear();
  chain_top.Send(dmaVif1);
  sceDmaSync(dmaVif1, 0, 0);
  return rig.regs();
}

// GS values of the 640 x 448 layout's a_buff and Z buffer.
constexpr u64 kABuffFrame = 0x0A0000ull | 420;  // base 13440 / 32
constexpr u64 kZbufMasked = kZbuf | 1ull << 32;
constexpr u64 kTexa = 0x0000008000008080ull;
constexpr u64 kBlackQ1 = 0x3F80000000000000ull;  // RGBAQ 0, 0, 0, 0 with Q 1.0

}  // namespace frametest
