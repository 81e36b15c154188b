// Channels 4 (to the IPU) and 3 (from it): chains, counts, the scratchpad, suspend and resume.
#include <gtest/gtest.h>

#include <cstring>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "console/ipu/ipu.h"
#include "tests/console/ipu/ipu_fixture.h"
#include "tools/datapack/mpeg_intra.h"

namespace {

// Drives the IPU through the sceDma calls against a kernel, GS and DMA controller built anew for
// each test. The usual path is to encode src into EE memory, queue it on the toIPU channel with
// feed(), start sceIpuIDEC and drain RGB32 macroblocks through the fromIPU channel. Tests vary the
// order of these steps, so that a channel may be armed while DMA is suspended or the drain
// requested after the decode has begun.
class IpuDma : public ::testing::Test {
 protected:
  // Runs after the members are built, and the destructor body runs before they go, so both resets
  // find a live controller.
  IpuDma() { sceDmaReset(1); }
  ~IpuDma() override { sceDmaReset(1); }
  // Bump allocator without a free: sizes round up to 0x100 (100 bytes take 0x100, 0x401 take
  // 0x500). The memory comes back zeroed, which later checks rely on.
  u32 alloc(u32 bytes) {
    const u32 a = next_;
    next_ += (bytes + 0xFF) & ~0xFFu;
    std::memset(ee::ptr<u8>(a, bytes), 0, bytes);
    return a;
  }
  u32 put(const std::vector<u8>& bytes) {
    // The 16 spare zero bytes cover the tail of the last quadword, which feed() rounds up to.
    const u32 a = alloc(static_cast<u32>(bytes.size() + 16));
    std::memcpy(ee::ptr<u8>(a, bytes.size()), bytes.data(), bytes.size());
    return a;
  }
  void tag(u32 at, u16 qwc, u8 id, u32 addr) {
    _sceDmaTag t{qwc, 0, id, addr, {0, 0}};
    std::memcpy(ee::ptr<u8>(at, 16), &t, 16);
  }
  // The picture's bitstream fed through a chain of `pieces` ref tags (the last refe).
  void feed(const std::vector<u8>& stream, int pieces) {
    const u32 data = put(stream);
    const u32 qw = static_cast<u32>((stream.size() + 15) / 16);
    const u32 tags = alloc(16 * pieces);
    u32 done = 0;
    for (int i = 0; i < pieces; ++i) {
      // The last tag takes the remainder: 100 quadwords in 3 pieces go as 33, 33 and 34.
      const u32 n = i + 1 == pieces ? qw - done : qw / pieces;
      tag(tags + 16 * i, static_cast<u16>(n), i + 1 == pieces ? SCE_DMA_ID_REFE : SCE_DMA_ID_REF, data + 16 * done);
      done += n;
    }
    ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_toIPU), tags), 0);
  }

  // Declaration order matters: dmac holds a pointer to gs, so gs must be built first and destroyed
  // last.
  ee::Kernel kernel;
  console::gs::Gs gs;
  console::dma::Controller dmac{&gs};
  const datapack::RgbImage src = ipuTest::sourcePicture(64, 32);  // 8 macroblocks

 private:
  u32 next_ = 0x100000;
};

TEST_F(IpuDma, ChainedFeedDecodesIntoTheDrainCount) {
  for (int pieces : {1, 3}) {
    SCOPED_TRACE(pieces);
    sceIpuInit();
    feed(datapack::encodeIntraPicture(src, {}), pieces);
    sceIpuIDEC(0, 0, 0, 0, 1, 0);
    const u32 out = alloc(9 * 1024);
    std::memset(ee::ptr<u8>(out, 9 * 1024), 0x11, 9 * 1024);
    sceDmaChan* d3 = sceDmaGetChan(SCE_DMA_fromIPU);
    // A macroblock is 16 x 16 x 4 = 1024 bytes, or 64 quadwords.
    ASSERT_EQ(sceDmaRecvN(d3, out, 6 * 64), 0);  // six macroblocks of eight
    EXPECT_EQ(sceDmaSync(d3, 0, 0), 0);
    EXPECT_EQ(d3->madr, out + 6 * 1024);
    const u8* o = ee::ptr<u8>(out, 9 * 1024);
    EXPECT_EQ(o[6 * 1024], 0x11);  // not one byte past the count
    // Four macroblocks make a row, so only the first four of the six drained are compared.
    datapack::RgbImage top{64, 16, std::vector<u8>(src.rgb.begin(), src.rgb.begin() + 64 * 16 * 3)};
    EXPECT_GE(ipuTest::psnr(top, o), 30.0);
    EXPECT_EQ(sceDmaSync(sceDmaGetChan(SCE_DMA_toIPU), 1, 0), 0);  // the chain has ended
  }
}

TEST_F(IpuDma, ScratchpadFlagAndGreyForWhatACommandDidNotPutOut) {
  sceIpuInit();
  DPUT_IPU_CTRL(IPU_CTRL_MP1);  // refused: no output at all
  feed(datapack::encodeIntraPicture(src, {}), 1);
  sceIpuIDEC(0, 0, 0, 0, 1, 0);
  EXPECT_TRUE(DGET_IPU_CTRL() & IPU_CTRL_ECD);
  std::memset(ee::scratchpad(), 0, 2048);
  // The address lands at scratchpad offset 0x400, and 64 quadwords fill it up to 0x7FF.
  ASSERT_EQ(sceDmaRecvN(sceDmaGetChan(SCE_DMA_fromIPU), 0x80000400u, 64), 0);
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(ee::scratchpad()[0x400 + i], 0x80) << i;
  EXPECT_EQ(ee::scratchpad()[0x3FF], 0);
  EXPECT_EQ(ee::scratchpad()[0x800], 0);
}

TEST_F(IpuDma, SuspendHoldsBothChannelsUntilRestart) {
  sceIpuInit();
  ASSERT_EQ(sceDmaSuspend(), 0);
  feed(datapack::encodeIntraPicture(src, {}), 2);
  sceIpuIDEC(0, 0, 0, 0, 1, 0);
  EXPECT_EQ(sceIpuSync(1, 0), 1);
  const u32 out = alloc(8 * 1024);
  sceDmaChan* d3 = sceDmaGetChan(SCE_DMA_fromIPU);
  ASSERT_EQ(sceDmaRecvN(d3, out, 8 * 64), 0);
  EXPECT_EQ(sceDmaSync(d3, 1, 0), 1);
  // The start bit stays set while the transfer is held.
  EXPECT_EQ(DGET_D3_CHCR() & 0x100, 0x100u);
  ASSERT_EQ(sceDmaRestart(), 1);
  EXPECT_EQ(sceIpuSync(0, 0), 0);
  EXPECT_EQ(sceDmaSync(d3, 0, 0), 0);
  EXPECT_GE(ipuTest::psnr(src, ee::ptr<u8>(out, 8 * 1024)), 30.0);
}

TEST_F(IpuDma, ClearingTheStartBitStopsTheDrainWhereItStands) {
  sceIpuInit();
  sceDmaSuspend();
  feed(datapack::encodeIntraPicture(src, {}), 1);
  sceIpuIDEC(0, 0, 0, 0, 1, 0);
  const u32 out = alloc(8 * 1024);
  ASSERT_EQ(sceDmaRecvN(sceDmaGetChan(SCE_DMA_fromIPU), out, 8 * 64), 0);
  // Must come before the restart, or the drain would run.
  DPUT_D3_CHCR(0);
  sceDmaRestart();
  EXPECT_EQ(DGET_D3_CHCR(), 0u);
  // Decoded red here would be near 125 (40 + 170 * 0.5), so zero proves the point.
  EXPECT_EQ(ee::ptr<u8>(out)[0], 0);  // nothing was written
  EXPECT_EQ(sceIpuSync(0, 0), 0);     // the decode itself ran on
}

TEST_F(IpuDma, BadTagsAndDestinationsAreRefused) {
  sceIpuInit();
  const u32 tags = alloc(32);
  tag(tags, 1, SCE_DMA_ID_CALL, 0x200000);
  // The send itself succeeds; the bad tag shows only in ECD and lastError().
  ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_toIPU), tags), 0);
  sceIpuIDEC(0, 0, 0, 0, 1, 0);
  EXPECT_TRUE(DGET_IPU_CTRL() & IPU_CTRL_ECD);  // the feed ended without a picture
  EXPECT_NE(dmac.lastError().find("toIPU"), std::string::npos);
  EXPECT_EQ(sceDmaRecvN(sceDmaGetChan(SCE_DMA_fromIPU), 0x100008u, 4), -1);          // unaligned
  // 0x3F00 + 64 * 16 = 0x4300, beyond the 0x4000 bytes there.
  EXPECT_EQ(sceDmaRecvN(sceDmaGetChan(SCE_DMA_fromIPU), 0x80003F00u, 64), -1);       // past the scratchpad
  EXPECT_EQ(sceDmaSendN(sceDmaGetChan(SCE_DMA_toIPU), ee::ptr<u8>(tags), 1), -1);    // chain only
}

}  // namespace
