// The frame's 2D menu packet: the bytes opening and closing write, the chain tag's count,
// and the refusals when the region has no room.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "main/core/mcb.h"
#include "main/ui/ob_packet.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/vmem.h"
#include "tests/main/core/res_fixture.h"

namespace {

using Qw = std::pair<u64, u64>;

Qw qwAt(const void* p) {
  Qw q;
  std::memcpy(&q.first, p, 8);
  std::memcpy(&q.second, static_cast<const u8*>(p) + 8, 8);
  return q;
}

std::vector<Qw> qws(const void* p, int n) {
  std::vector<Qw> out;
  for (int i = 0; i < n; ++i) out.push_back(qwAt(static_cast<const u8*>(p) + 16 * i));
  return out;
}

constexpr Qw kRegTag{0x1000000000008001ull, 0xE};

// A display of 640 x 448: the display buffer at block 4480 (24-bit), the depth buffer at
// block 8960 (24-bit Z); the core's DMA buffer from the work heap.
class ObPacketTest : public ::testing::Test {
 protected:
  void run(const std::function<void()>& body) {
    restest::run([&] {
      QeInitVMem();
      QeVMem::frame_1.addr = 4480 / 2;
      QeVMem::frame_1.w = 640;
      QeVMem::frame_1.h = 448;
      QeVMem::frame_1.mode = 0x01;
      QeVMem::z_buff.addr = 8960 / 2;
      QeVMem::z_buff.mode = 0x31;
      qedb.disp_width = 640;
      qedb.disp_height = 448;
      std::memset(qedb.screen_color, 0x80, 4);
      chain_top.dma_buff = static_cast<u8*>(QeGetMem(LU_DmaChain::kBuffSize, MEM_WORK, nullptr));
      ASSERT_NE(chain_top.dma_buff, nullptr);
      std::memset(chain_top.dma_buff, 0xCD, LU_DmaChain::kBuffSize);
      body();
      QeFreeMem(chain_top.dma_buff);
      chain_top.dma_buff = nullptr;
      ObPkt_pPacketBuf = nullptr;
      ObPkt_pNowPkt = ObPkt_iEndAdr = nullptr;
      Activate_ObPkt = 0;
      qedb = QeDB{};
    });
  }
  static u8* buf() { return static_cast<u8*>(ObPkt_pPacketBuf); }
};

TEST_F(ObPacketTest, OpeningWritesTheTagAndTheMenuState) {
  run([] {
    ObPktOpenPacket();
    EXPECT_EQ(Activate_ObPkt, 1);
    ASSERT_EQ(buf(), chain_top.dma_buff + 0x1B000);
    EXPECT_EQ(ObPkt_iEndAdr, buf() + 0x56D50);
    EXPECT_EQ(ObPkt_pNowPkt, buf() + 7 * 16);
    const std::vector<Qw> want = {
        {0x20000000, 0},
        {0x1000000000008005ull, 0xE},
        {0x0000008000008080ull, 0x3B},  // TEXA
        {0x3000F, 0x47},                // TEST_1
        {0x1'3100'0118ull, 0x4E},       // ZBUF_1: page 280, mode 0x31, no depth writes
        {0x61, 0x14},                   // TEX1_1
        {0, 0x08},                      // CLAMP_1
    };
    EXPECT_EQ(qws(buf(), 7), want);
  });
}

TEST_F(ObPacketTest, ClosingWritesTheDefaultTailAndTheCount) {
  const Qw scissor{0x01C0'0000'0280'0000ull, 0x40};  // 0..640, 0..448
  const Qw zbuf_on{0x3100'0118, 0x4E};
  struct Case {
    const char* what;
    u8 colour[4];
    std::vector<Qw> tail;
  };
  const Case cases[] = {
      {"neutral screen colour: scissor and depth writes", {0x80, 0x80, 0x80, 0x80}, {kRegTag, scissor, kRegTag, zbuf_on}},
      {"tinted: the display buffer drawn over itself in the colour",
       {0x40, 0x60, 0x20, 0x10},
       {kRegTag, scissor,
        {0x608B400000008001ull, 0x535316},
        // TEX0: block 4480, width 10, PSMCT24, 1024 x 512, colour with alpha
        {4480 | 10ull << 14 | 1ull << 20 | 10ull << 26 | 9ull << 30 | 1ull << 34, 0},
        {0x40 | 0x60ull << 32, 0x20 | 0x80ull << 32},
        {9 | 9ull << 32, 0},
        {27648 | 29184ull << 32, 0},  // (1728, 1824)
        {10248 | 7176ull << 32, 0},
        {37888 | 36352ull << 32, 0},  // (2368, 2272)
        kRegTag, zbuf_on}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run([&] {
      std::memcpy(qedb.screen_color, c.colour, 4);
      ObPktOpenPacket();
      u8* draw = static_cast<u8*>(ObPktGetPacket(32));  // one draw of two quadwords
      ASSERT_NE(draw, nullptr);
      ObPktClosePacket();
      EXPECT_EQ(Activate_ObPkt, 0);
      const int n = static_cast<int>(c.tail.size());
      EXPECT_EQ(ObPkt_pNowPkt, buf() + (9 + n) * 16);
      EXPECT_EQ(qws(buf() + 9 * 16, n), c.tail);
      // The tag counts every quadword after itself.
      EXPECT_EQ(qwAt(buf()), (Qw{0x20000000u | static_cast<u32>(8 + n), 0}));
    });
  }
}

TEST_F(ObPacketTest, RequestsMustEndBelowTheRegionsEnd) {
  run([] {
    ObPktOpenPacket();
    const u64 z_before = qwAt(buf() + 64).first;
    // Leave 48 bytes.
    ObPkt_pNowPkt = ObPkt_iEndAdr - 48;
    u8* const left = ObPkt_pNowPkt;
    EXPECT_EQ(ObPktGetPacket(48), nullptr);  // would reach the end exactly
    EXPECT_EQ(ObPkt_pNowPkt, left);
    EXPECT_EQ(ObPktGetPacket(32), left);
    EXPECT_EQ(ObPkt_pNowPkt, left + 32);

    // 16 bytes left: a register write (32 bytes) is refused and writes nothing.
    EXPECT_EQ(ObPktSetRegister(0x42, 0x44), 0);
    EXPECT_EQ(ObPktSetScissor(0), 0);
    EXPECT_EQ(ObPkt_pNowPkt, left + 32);
    EXPECT_EQ(qwAt(left + 32), (Qw{0xCDCDCDCDCDCDCDCDull, 0xCDCDCDCDCDCDCDCDull}));

    // With room: the register write and the scissor, a zero scissor meaning the whole buffer.
    ObPkt_pNowPkt = ObPkt_iEndAdr - 97;
    u8* const at = ObPkt_pNowPkt;
    EXPECT_EQ(ObPktSetRegister(0x42, 0x44), 1);
    EXPECT_EQ(ObPktSetScissor(0x0100'0010'0200'0020ull), 1);
    EXPECT_EQ(ObPktSetScissor(0), 1);
    EXPECT_EQ(qws(at, 6), (std::vector<Qw>{kRegTag, {0x44, 0x42}, kRegTag, {0x0100'0010'0200'0020ull, 0x40},
                                           kRegTag, {0x01C0'0000'0280'0000ull, 0x40}}));

    // A full region still closes: the tail lands past the end, inside the buffer.
    ObPkt_pNowPkt = ObPkt_iEndAdr - 16;
    std::memcpy(qedb.screen_color, "\x10\x20\x30\x40", 4);
    ObPktClosePacket();
    EXPECT_EQ(ObPkt_pNowPkt, ObPkt_iEndAdr - 16 + 176);
    EXPECT_LE(ObPkt_pNowPkt, chain_top.dma_buff + LU_DmaChain::kBuffSize);
    EXPECT_EQ(qwAt(buf()).first, 0x20000000u | ((0x56D50 - 16 + 176) / 16 - 1));
    EXPECT_EQ(qwAt(buf() + 64).first, z_before);
  });
}

TEST_F(ObPacketTest, WithoutTheCoresBufferNothingIsHandedOut) {
  run([] {
    QeFreeMem(chain_top.dma_buff);
    chain_top.dma_buff = nullptr;
    ObPktOpenPacket();
    EXPECT_EQ(Activate_ObPkt, 1);
    EXPECT_EQ(ObPkt_pPacketBuf, nullptr);
    EXPECT_EQ(ObPktGetPacket(16), nullptr);
    EXPECT_EQ(ObPktSetRegister(0x42, 0), 0);
    ObPktClosePacket();
    EXPECT_EQ(Activate_ObPkt, 0);
    chain_top.dma_buff = static_cast<u8*>(QeGetMem(16, MEM_WORK, nullptr));
  });
}

}  // namespace
