// Vector unit 1's programs as a draw reaches them: a program blob in main memory, the common
// record, bytes placed for records to call, and a chain on VIF1 that calls each record in turn.
#pragma once

#include <array>
#include <vector>

#include "console/bytes/bytes.h"
#include "tests/console/dma/dma_test_util.h"

namespace vu1trace {

class Vu1ProgramTest : public dmatest::DmaTest {
 protected:
  using Vec4 = std::array<float, 4>;

  // The blob of `program`, ending in RET: calling it uploads the program.
  u32 blob(const char* program) {
    const std::vector<u8> b = console::dma::programBlob(program, SCE_DMA_ID_RET);
    dmatest::Writer w = writer();
    w.bytes(b.data(), b.size());
    return w.start();
  }
  // A record that calls the blob of `program` and returns, as the chain's program load does.
  u32 load(const char* program) {
    dmatest::Writer w = writer();
    w.tag(0, SCE_DMA_ID_CALL, blob(program)).tag(0, SCE_DMA_ID_RET, 0);
    return w.start();
  }
  // Bytes placed in main memory (a stream for a record to call).
  u32 place(const std::vector<u8>& bytes) {
    dmatest::Writer w = writer(static_cast<u32>(bytes.size()) + 16);
    w.bytes(bytes.data(), bytes.size());
    return w.start();
  }
  static void put(std::vector<u8>& out, const Vec4& v) {
    for (float f : v) console::le::appendF32(out, f);
  }

  // The common record: ClipMax and ClipMin to quadwords 0-1, MSCAL 4 (entry 2), BASE, OFFSET.
  u32 common(const Vec4& clipMax, const Vec4& clipMin) {
    using dmatest::vif;
    dmatest::Writer w = writer();
    w.tag(4, SCE_DMA_ID_RET, 0, vif(0), vif(0))
        .words({vif(0x06, 0, 0x8000), vif(0x13), vif(0x01, 0, 0x0404), vif(0x6C, 2, 0)});
    std::vector<u8> data;
    put(data, clipMax);
    put(data, clipMin);
    w.bytes(data.data(), data.size());
    w.words({vif(0x14, 0, 4), vif(0x03, 0, 0), vif(0x02, 0, 0x1F0), vif(0x06, 0, 0)});
    return w.start();
  }

  // A chain on VIF1 that calls `first` and then each of `calls`; the transfer ends cleanly.
  void sendCalls(u32 first, const std::vector<u32>& calls) {
    dmatest::Writer ot = writer();
    ot.tag(0, SCE_DMA_ID_CALL, first);
    for (u32 c : calls) ot.tag(0, SCE_DMA_ID_CALL, c);
    ot.tag(0, SCE_DMA_ID_END, 0);
    ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_VIF1), ee::ptr<u8>(ot.start())), 0) << dmac.lastError();
    EXPECT_EQ(dmac.errorCount(), 0u) << dmac.lastError();
  }
};

}  // namespace vu1trace
