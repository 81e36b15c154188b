// Drawing a model object: the parameter packet byte for byte, and the memory FIFO through
// which processor-built chains reach the GIF (an empty ring, wrap-around, a path that never
// becomes idle).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "main/motion/pa_object.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "tests/main/motion/pa_object_fixture.h"

namespace {

using motiontest::R;

using paobjtest::Object;

class PaDrawTest : public ::testing::Test {
 protected:
  PaDrawTest() {
    dmac.setTrace(&trace);
    sceDmaReset(1);
  }

  // An object on a skeleton of n elements in a chain.
  Object withSkeleton(int n) {
    Object o(new PaObject);
    o->ConnectSKD(paobjtest::openSkeleton(paobjtest::chainSkeleton(n)));
    return o;
  }

  // A GIF chain of `count` RGBAQ writes (values first, first + 1, ...) behind a DMA tag of
  // kind `id`, written into the scratchpad at byte offset `at`; its size in quadwords.
  static u32 packet(u32 at, u8 id, u32 count, u32 first) {
    u8* p = ee::scratchpad() + at;
    const u32 qwc = count + 1;
    const u64 tag = qwc | u64{id} << 24;
    const sceGifTag g = sceGifTag::make(count, true, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
    const u64 words[4] = {tag, 0, g.tag, g.regs};
    std::memcpy(p, words, 32);
    for (u32 i = 0; i < count; ++i) {
      const u64 ad[2] = {first + i, 0x01};
      std::memcpy(p + 32 + 16 * i, ad, 16);
    }
    return qwc + 1;
  }

  std::vector<u64> rgbaq() const {
    std::vector<u64> out;
    for (const auto& r : trace.registers)
      if (r.path == 3 && r.address == 0x01) out.push_back(r.value);
    return out;
  }

  console::gs::Gs gs;
  console::dma::Controller dmac{&gs};
  console::dma::Trace trace;
};

std::vector<u32> words(const QeQword* q, int n) {
  std::vector<u32> out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), q[i].w, q[i].w + 4);
  return out;
}
u32 f(float v) {
  u32 w;
  std::memcpy(&w, &v, 4);
  return w;
}

// The parameter packet: the program call, the 33-quadword "cnt" packet of both parameter
// blocks and TEX1, then the matrices by reference, 256 quadwords a tag at most.
TEST_F(PaDrawTest, ParameterPacketForSixtyFourAndSixtyFiveElements) {
  motiontest::run([&] {
    for (int n : {64, 65}) {
      SCOPED_TRACE(n);
      Object o = withSkeleton(n);
      MATRIX ws, lc, ll, ss;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
          ws.mat[r][c] = static_cast<float>(r * 4 + c);
          lc.mat[r][c] = 100.0f + r * 4 + c;
          ll.mat[r][c] = 200.0f + r * 4 + c;
          ss.mat[r][c] = 300.0f + r * 4 + c;
        }
      VECTOR cmax, cmin;
      cmax.x = 4000;
      cmax.w = 9;
      cmin.x = 100;
      cmin.w = 0.5f;
      qedb.camera_inv.Unit();
      qedb.camera_inv.mat[3][0] = 7.0f;
      std::vector<QeQword> buf(64);
      PaObjectDrawInfo info;
      info.ws = &ws;
      info.lc = &lc;
      info.ll = &ll;
      info.ss = &ss;
      info.cmax = &cmax;
      info.cmin = &cmin;
      info.pack = buf.data();
      info.cnt = 3;
      o->MakePacketParam(&info);

      const u32 code = ee::addr(LU_GetMicroCode(LU_OBJECTDRAW_VU1CODE)) & 0x0FFFFFFF;
      std::vector<u32> want = {0x50000000, code, 0x07000001, 0,           // call the program
                               0x10000021, 0, 0, 0x07000002,              // cnt, 33 quadwords
                               0x03000014, 0x020000F8, 0x01000101, 0x6C140000};
      for (int i = 0; i < 4; ++i) want.insert(want.end(), {f(-1), f(1), f(1), f(1)});
      for (const MATRIX* m : {&ws, &lc, &ll})
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c) want.push_back(f(m->mat[r][c]));
      want.insert(want.end(), 8, 0u);
      want.insert(want.end(), {f(4000), 0, 0, f(9), f(100), 0, 0, f(0.5f)});
      want.insert(want.end(), {0, 0, 0x07000002, 0x6C0803F8});
      want.insert(want.end(), {f(7), 0, 0, f(1), 0, 0, 0, 0});
      want.insert(want.end(), {0x00000001, 0x10000000, 0x0E, 0});  // GIF tag A+D, no EOP
      want.insert(want.end(), {0x80808080u, 0, 0x01, 0});          // RGBAQ
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) want.push_back(f(ss.mat[r][c]));
      want.insert(want.end(), {0, 0, 0x13000000, 0x50000002});
      want.insert(want.end(), {0x00008001, 0x10000000, 0x0E, 0});  // GIF tag A+D, EOP
      want.insert(want.end(), {0x61, 0, 0x14, 0});                 // TEX1_1
      const u32 m0 = ee::addr(&o->elempos[0]);
      want.insert(want.end(), {0x30000100, m0, 0, 0x6C000204});  // 256 quadwords: count 0
      if (n == 65) want.insert(want.end(), {0x30000004, m0 + 64 * 64, 0, 0x6C040304});
      EXPECT_EQ(info.cnt, 3 + 35 + (n == 65 ? 2 : 1));
      EXPECT_EQ(words(buf.data() + 3, info.cnt - 3), want);
    }
  });
}

// A skeleton larger than the unit's matrix space sends the matrices that fit.
TEST_F(PaDrawTest, ParameterPacketSendsNoMoreMatricesThanTheUnitHolds) {
  motiontest::run([&] {
    Object o = withSkeleton(128);
    std::vector<QeQword> buf(64);
    PaObjectDrawInfo info;
    info.pack = buf.data();
    o->MakePacketParam(&info);
    ASSERT_EQ(info.cnt, 37);
    const u32 qwc = 4 * (PaObject::kMaxDrawElem - 64);
    EXPECT_EQ(buf[36].w[0], 0x30000000u | qwc);
    EXPECT_EQ(buf[36].w[3], 0x6C000304u | qwc << 16);
    EXPECT_LE(0x304 + qwc, 0x3F1u);  // the group parameters stay clear
  });
}

// With the ring empty a packet of 511 quadwords goes at once; the ring wraps; the drain stops
// at the end tag and the FIFO is switched off.
TEST_F(PaDrawTest, MemoryFifoKicksWrapsAndEnds) {
  motiontest::run([&] {
    const u32 ring = PaRingAddress();
    ASSERT_NE(ring, 0u);
    EXPECT_EQ(ring % kPaRingBytes, 0u);

    PaSetMFIFO(1);
    sceDmaEnv env;
    sceDmaGetEnv(&env);
    EXPECT_EQ(env.mfd, 3u);
    EXPECT_EQ(env.rbadr, ring);
    EXPECT_EQ(env.rbmsk, 0x1FF0u);
    const u32 big = packet(0, SCE_DMA_ID_CNT, 509, 0);
    ASSERT_EQ(big, 511u);
    PaKickSourceChannel(ee::kScratchpadBase, big, 1);
    EXPECT_EQ(rgbaq().size(), 509u);
    // Three more packets of 200 quadwords run the writer round the ring's end.
    for (u32 k = 0; k < 3; ++k) {
      packet(0, k == 2 ? SCE_DMA_ID_END : SCE_DMA_ID_CNT, 198, 1000 * (k + 1));
      PaKickSourceChannel(ee::kScratchpadBase, 200, 1);
    }
    EXPECT_EQ(sceDmaGetChan(SCE_DMA_fromSPR)->madr, ring + ((511 + 600) * 16) % kPaRingBytes);
    PaFreeMFIFO(1);
    sceDmaGetEnv(&env);
    EXPECT_EQ(env.mfd, 0u);

    const std::vector<u64> v = rgbaq();
    ASSERT_EQ(v.size(), 509u + 3 * 198);
    EXPECT_EQ(v[508], 508u);
    EXPECT_EQ(v[509], 1000u);
    EXPECT_EQ(v.back(), 3197u);
    EXPECT_EQ(dmac.errorCount(), 0u) << dmac.lastError();
    EXPECT_EQ(motiontest::printed(), "");

    // A packet the ring could never hold is refused, not waited for.
    PaSetMFIFO(1);
    PaKickSourceChannel(ee::kScratchpadBase, 512, 1);
    EXPECT_NE(motiontest::printed().find("does not fit the ring"), std::string::npos);
    PaFreeMFIFO(1);
  });
}

// A graphics path that stays busy is reported with the source and line, and the DMA is reset.
TEST_F(PaDrawTest, MemoryFifoTimeOutIsReported) {
  motiontest::run([&] {
    PaSetMFIFO(1);
    PaKickSourceChannel(ee::kScratchpadBase, packet(0, SCE_DMA_ID_END, 3, 1), 1);
    dmac.stallPaths(0x4, 1);
    PaFreeMFIFO(1);
    EXPECT_NE(motiontest::printed().find("DmaTimeOut[4:PaFreeMFIFO:"), std::string::npos)
        << motiontest::printed();
    sceDmaEnv env;
    sceDmaGetEnv(&env);
    EXPECT_EQ(env.mfd, 0u);
    EXPECT_EQ(sceGsSyncPath(0, 0), 0);  // drawing goes on
  });
}

}  // namespace
