// Source chains: tag kinds, call depth, TTE, the scratchpad bit, and refused chains.
#include <cstring>

#include "tests/console/dma/dma_test_util.h"

namespace dmatest {
namespace {

using Regs = std::vector<std::pair<u8, u64>>;

// A frame's worth of VIF1 work in the shape the renderer builds it: an ordering table of
// calls to a program upload, a register packet and a draw record that calls the model's
// own stream (two calls deep), each record ending in ret.
TEST_F(DmaTest, RendererChainThroughVif1ReachesGsInProgramOrder) {
  // The program blob, and a native entry 0 that copies VU1 quadword 0 into FOGCOL by PATH1.
  const std::vector<u8> blob = console::dma::programBlob("MicroCode00", SCE_DMA_ID_RET);
  Writer blobW = writer();
  blobW.bytes(blob.data(), blob.size());
  std::vector<u32> tops;
  dmac.registerProgram(1, "MicroCode00", 0, [&](console::dma::VuRun& run) {
    tops.push_back(run.top);
    u8* q = run.unit.qword(100);
    const sceGifTag t = adTag(1);
    std::memcpy(q, &t, 16);
    std::memcpy(run.unit.qword(101), run.unit.qword(0), 8);
    const u64 fogcol = 0x3D;
    std::memcpy(run.unit.qword(101) + 8, &fogcol, 8);
    EXPECT_TRUE(run.xgkick(100));
  });

  Writer load = writer();  // LU_LoadMCDTag
  load.tag(0, SCE_DMA_ID_CALL, blobW.start()).tag(0, SCE_DMA_ID_RET, 0);

  Writer regp = writer();  // a register packet: ret QWC n + 2, FLUSHA, DIRECT n + 1
  regp.tag(4, SCE_DMA_ID_RET, 0, 0, 0)
      .words({vif(0), vif(0), vif(0x13), vif(0x50, 0, 3)})
      .gif(adTag(2))
      .ad(0x48, 0x5000D)
      .ad(0x09, 5);

  Writer model = writer();  // the model's stream: a sprite through DIRECT
  model.tag(5, SCE_DMA_ID_RET, 0, vif(0), vif(0x50, 0, 5))
      .gif(sceGifTag::make(2, true, true, 6, SCE_GIF_PACKED, 2, 0x51))
      .qw(0x10 | u64{0x20} << 32, 0x30 | u64{0x80} << 32)
      .qw(100 << 4 | u64{200 << 4} << 32, 7)
      .qw(0x40 | u64{0x50} << 32, 0x60 | u64{0x80} << 32)
      .qw(140 << 4 | u64{260 << 4} << 32, 7);

  Writer rec = writer();  // a draw record: call QWC 3 then the model
  rec.tag(3, SCE_DMA_ID_CALL, model.start())
      .words({vif(0x06, 0, 0x8000), vif(0x13), vif(0x01, 0, 0x0404), vif(0x6C, 1, 0)})
      .qw(0x1122334455667788ull, 0x99)
      .words({vif(0x14, 0, 0), vif(0x03, 0, 0), vif(0x02, 0, 0x1F0), vif(0x06, 0, 0)})
      .tag(0, SCE_DMA_ID_RET, 0);

  Writer ot = writer();
  ot.tag(0, SCE_DMA_ID_CALL, load.start())
      .tag(0, SCE_DMA_ID_CALL, regp.start())
      .tag(0, SCE_DMA_ID_CALL, rec.start())
      .tag(0, SCE_DMA_ID_END, 0);

  sceDmaChan* vif1 = sceDmaGetChan(SCE_DMA_VIF1);
  ASSERT_EQ(sceDmaSend(vif1, ee::ptr<u8>(ot.start())), 0) << dmac.lastError();
  EXPECT_EQ(dmac.errorCount(), 0u) << dmac.lastError();

  const Regs expected = {{0x48, 0x5000D},
                         {0x09, 5},
                         {0x3D, 0x1122334455667788ull},
                         {0x00, 6},
                         {0x01, 0x80302010 | u64{0x3F800000} << 32},
                         {0x05, 100 << 4 | u64{200 << 4} << 16 | u64{7} << 32},
                         {0x01, 0x80605040 | u64{0x3F800000} << 32},
                         {0x05, 140 << 4 | u64{260 << 4} << 16 | u64{7} << 32}};
  EXPECT_EQ(regs(), expected);

  std::vector<u8> ids;
  for (auto& t : trace.tags) ids.push_back(t.id);
  EXPECT_EQ(ids,
            (std::vector<u8>{0x50, 0x50, 0x60, 0x60, 0x50, 0x60, 0x50, 0x50, 0x60, 0x60, 0x70}));
  ASSERT_EQ(trace.programs.size(), 1u);
  EXPECT_EQ(trace.programs[0].program, "MicroCode00");
  EXPECT_EQ(trace.programs[0].entry, 0u);
  EXPECT_EQ(tops, std::vector<u32>{0});
  ASSERT_EQ(trace.prims.size(), 1u);
  EXPECT_EQ(trace.prims[0].type, 6u);
  EXPECT_EQ(trace.prims[0].v[1].x, 140u << 4);
  EXPECT_EQ(vif1->chcr.ASP, 0u);
  EXPECT_EQ(vif1->chcr.STR, 0u);
  // Every path is back between packets.
  EXPECT_EQ(trace.gifTags.size(), 3u);
}

// cnt, next, ref, refs and refe each deliver their data and lead on to the right tag.
TEST_F(DmaTest, EveryTagKindOnTheGifChannel) {
  Writer data = writer();
  data.gif(adTag(1)).ad(0x3D, 3);  // referenced data (ref)
  Writer data2 = writer();
  data2.gif(adTag(1)).ad(0x3D, 5);  // referenced data (refe)
  Writer far = writer();
  far.tag(0, SCE_DMA_ID_REF, data.start()).qw(0, 0);  // overwritten below
  Writer w(far.start());
  w.tag(2, SCE_DMA_ID_REF, data.start())
      .tag(2, SCE_DMA_ID_REFS, data.start())
      .tag(2, SCE_DMA_ID_REFE, data2.start());
  Writer head = writer();
  head.tag(2, SCE_DMA_ID_CNT, 0)
      .gif(adTag(1))
      .ad(0x3D, 1)
      .tag(2, SCE_DMA_ID_NEXT, far.start())
      .gif(adTag(1))
      .ad(0x3D, 2);

  ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), ee::ptr<u8>(head.start())), 0)
      << dmac.lastError();
  EXPECT_EQ(regs(), (Regs{{0x3D, 1}, {0x3D, 2}, {0x3D, 3}, {0x3D, 3}, {0x3D, 5}}));
}

// With TTE the tag's upper half is two VIF codes on VIF channels but is not sent to the
// GIF; a tag in the scratchpad (bit 31 of the address) is followed there.
TEST_F(DmaTest, TagUpperHalfAndScratchpadBit) {
  u8* spr = ee::scratchpad();
  Writer s(ee::kScratchpadBase + 0x100);
  s.tag(2, SCE_DMA_ID_END, 0, 0xFFFFFFFF, 0xFFFFFFFF).gif(adTag(1)).ad(0x3D, 9);
  Writer head = writer();
  head.tag(0, SCE_DMA_ID_NEXT, 0x80000100u);
  ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), head.start()), 0) << dmac.lastError();
  EXPECT_EQ(regs(), (Regs{{0x3D, 9}}));
  ASSERT_EQ(trace.tags.size(), 2u);
  EXPECT_TRUE(trace.tags[0].spr);
  (void)spr;

  // The same upper half on VIF1 is a MARK code, so the VIF sees it.
  trace.clear();
  Writer v = writer();
  v.tag(0, SCE_DMA_ID_END, 0, vif(0x07, 0, 0x1234), vif(0));
  ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_VIF1), ee::ptr<u8>(v.start())), 0);
  ASSERT_EQ(trace.vifCodes.size(), 2u);
  EXPECT_EQ(trace.vifCodes[0].code, vif(0x07, 0, 0x1234));

  // A scratchpad pointer is accepted as it is.
  trace.clear();
  Writer s2(ee::kScratchpadBase + 0x200);
  s2.tag(2, SCE_DMA_ID_END, 0).gif(adTag(1)).ad(0x3D, 4);
  ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), ee::ptr<u8>(s2.start())), 0);
  EXPECT_EQ(regs(), (Regs{{0x3D, 4}}));
}

struct BadChain {
  const char* name;
  const char* error;
};

// A chain that points outside memory, loops or nests too deep is stopped with a message;
// what was delivered before the fault stays delivered.
TEST_F(DmaTest, BadChainsAreStopped) {
  const BadChain cases[] = {
      {"tag-outside", "tag address 0x02000000 outside memory"},
      {"ref-outside", "outside memory"},
      {"loop", "a loop"},
      {"deep-call", "call nested deeper than two"},
      {"huge-loop", "a loop"},
  };
  for (const BadChain& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    Writer w = writer();
    const u32 at = w.start();
    w.tag(2, SCE_DMA_ID_CNT, 0).gif(adTag(1)).ad(0x3D, 1);  // delivered before the fault
    const std::string n = c.name;
    if (n == "tag-outside") {
      w.tag(0, SCE_DMA_ID_NEXT, ee::kMainMemorySize);
    } else if (n == "ref-outside") {
      w.tag(4, SCE_DMA_ID_REF, ee::kMainMemorySize - 32);
    } else if (n == "loop") {
      w.tag(0, SCE_DMA_ID_NEXT, w.here());
    } else if (n == "deep-call") {
      const u32 a = w.here();
      w.tag(0, SCE_DMA_ID_CALL, a + 16)
          .tag(0, SCE_DMA_ID_CALL, a + 32)
          .tag(0, SCE_DMA_ID_CALL, a + 48);
    } else {
      // Each pass moves data, so the quadword bound stops it before the tag bound.
      w.tag(0xFFFF, SCE_DMA_ID_REF, at + 16).tag(0, SCE_DMA_ID_NEXT, w.here() - 16);
    }
    sceDmaChan* gif = sceDmaGetChan(n == "huge-loop" ? SCE_DMA_toSPR : SCE_DMA_GIF);
    EXPECT_EQ(sceDmaSend(gif, ee::ptr<u8>(at)), -1);
    EXPECT_NE(dmac.lastError().find(c.error), std::string::npos) << dmac.lastError();
    if (n != "huge-loop") {
      EXPECT_EQ(regs(), (Regs{{0x3D, 1}}));
    }
  }
  // The channel still works afterwards.
  trace.clear();
  Writer ok = writer();
  ok.tag(2, SCE_DMA_ID_END, 0).gif(adTag(1)).ad(0x3D, 2);
  EXPECT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), ee::ptr<u8>(ok.start())), 0);
  EXPECT_EQ(regs(), (Regs{{0x3D, 2}}));
}

// Chains that never end stop at the first bound they reach and report as the console's DMA
// time-out does: the send fails, the next path wait times out with the channel's bit in the
// path status, and after the game's DMA reset the paths work again. A loop drawing large
// triangles or starting programs stops at the work budget, long before its tag bound.
TEST_F(DmaTest, EndlessChainsStopAsTimeOuts) {
  struct Case {
    const char* name;
    int channel;
    const char* error;
  } cases[] = {
      {"triangles", SCE_DMA_GIF, "units of work"},
      {"programs", SCE_DMA_VIF1, "units of work"},
      {"empty tags", SCE_DMA_GIF, "runs past 262144 tags"},
  };
  dmac.setTrace(nullptr);  // a trace of the whole loop would take its time
  const std::vector<u8> blob = console::dma::programBlob("MicroCode00", SCE_DMA_ID_CNT);
  int programs = 0;
  dmac.registerProgram(1, "MicroCode00", 0, [&](console::dma::VuRun&) { ++programs; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string n = c.name;
    Writer w = writer();
    if (n == "triangles") {
      // A 2048-pixel-wide frame and scissor, then one looping tag: a sliver of a triangle from
      // corner to corner, whose bounds are the whole frame (cheap to draw, dear to count).
      w.tag(5, SCE_DMA_ID_CNT, 0)
          .gif(adTag(4))
          .ad(0x4C, u64{32} << 16)                         // FRAME_1: FBW 32, PSMCT32
          .ad(0x40, u64{2047} << 16 | u64{2047} << 48)     // SCISSOR_1
          .ad(0x18, 0)                                     // XYOFFSET_1
          .ad(0x1A, 1);                                    // PRMODECONT
      const u32 loop = w.here();
      w.tag(4, SCE_DMA_ID_NEXT, loop)
          .gif(sceGifTag::make(3, true, true, 3, SCE_GIF_PACKED, 1, 0x5))
          .qw(0, 0)
          .qw(2047 * 16 | u64{2047 * 16} << 32, 0)
          .qw(2047 * 16 | u64{2040 * 16} << 32, 0);
    } else if (n == "programs") {
      w.bytes(blob.data(), blob.size());
      const u32 loop = w.here();
      w.tag(1, SCE_DMA_ID_NEXT, loop).words({vif(0x14), vif(0x14), vif(0x14), vif(0x14)});
    } else {
      w.tag(0, SCE_DMA_ID_NEXT, w.here());
    }
    programs = 0;
    const u64 before = gs.work();
    EXPECT_EQ(sceDmaSend(sceDmaGetChan(c.channel), ee::ptr<u8>(w.start())), -1);
    EXPECT_NE(dmac.lastError().find(c.error), std::string::npos) << dmac.lastError();
    EXPECT_LE(gs.work() - before, Controller::kMaxWorkPerSend + (u64{2048} << 11));
    if (n == "programs") {
      EXPECT_GT(programs, 1000);
      EXPECT_LE(u64(programs), Controller::kMaxWorkPerSend / 1024);
    }
    EXPECT_LT(sceGsSyncPath(0, 0), 0);
    EXPECT_EQ(sceGsSyncPath(1, 0), 1 << c.channel);
    sceDmaReset(1);  // the game's reset after a time-out, which then sets TTE again
    for (int ch : {0, 1, 2}) sceDmaGetChan(ch)->chcr.TTE = 1;
    EXPECT_EQ(sceGsSyncPath(0, 0), 0);
    Writer ok = writer();
    ok.tag(2, SCE_DMA_ID_END, 0).gif(adTag(1)).ad(0x3D, 2);
    EXPECT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), ee::ptr<u8>(ok.start())), 0);
    EXPECT_EQ(gs.registerValue(0x3D), 2u);
  }
}

TEST_F(DmaTest, RejectsForeignPointersAndUnknownChannels) {
  alignas(16) u8 host[32] = {};
  EXPECT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), host), -1);
  EXPECT_EQ(sceDmaSendN(sceDmaGetChan(SCE_DMA_GIF), host, 1), -1);
  EXPECT_EQ(sceDmaGetChan(5), nullptr);
  sceDmaChan stray{};
  EXPECT_EQ(sceDmaSendN(&stray, ee::mainMemory() + 0x100000, 1), -1);
}

// Normal transfers, and the scratchpad channels both ways.
TEST_F(DmaTest, NormalTransfersAndScratchpadChannels) {
  Writer w = writer();
  w.gif(adTag(1)).ad(0x3D, 7);
  ASSERT_EQ(sceDmaSendN(sceDmaGetChan(SCE_DMA_GIF), ee::ptr<u8>(w.start()), 2), 0);
  EXPECT_EQ(regs(), (Regs{{0x3D, 7}}));

  sceDmaChan* to = sceDmaGetChan(SCE_DMA_toSPR);
  to->sadr = 0x40;
  ASSERT_EQ(sceDmaSendN(to, ee::ptr<u8>(w.start()), 2), 0);
  EXPECT_EQ(std::memcmp(ee::scratchpad() + 0x40, ee::ptr<u8>(w.start()), 32), 0);
  sceDmaChan* from = sceDmaGetChan(SCE_DMA_fromSPR);
  from->sadr = 0x40;
  const u32 back = alloc(32);
  ASSERT_EQ(sceDmaRecvN(from, ee::ptr<u8>(back), 2), 0);
  EXPECT_EQ(std::memcmp(ee::ptr<u8>(back), ee::ptr<u8>(w.start()), 32), 0);
  EXPECT_EQ(sceDmaSync(to, 0, 0), 0);

  sceDmaEnv env;
  env.rbadr = 0x200000;
  env.rbmsk = 0x1FF0;
  env.mfd = 3;
  ASSERT_EQ(sceDmaPutEnv(&env), 0);
  sceDmaEnv got;
  ASSERT_EQ(sceDmaGetEnv(&got), 0);
  EXPECT_EQ(got.rbmsk, 0x1FF0u);
  EXPECT_EQ(got.mfd, 3u);
}

}  // namespace
}  // namespace dmatest

namespace dmatest {
namespace {

// The memory FIFO: packets built in the scratchpad go into an 8 KiB ring and the GIF
// channel drains them as they arrive, across the ring's end, until an end tag.
TEST_F(DmaTest, MemoryFifoDrainsPacketsAcrossTheRingEnd) {
  const u32 ringAddr = 0x400000;  // aligned to the ring's size
  std::memset(ee::ptr<u8>(ringAddr, 8192), 0, 8192);
  sceDmaEnv env;
  sceDmaGetEnv(&env);
  env.mfd = 3;
  env.rbadr = ringAddr;
  env.rbmsk = 0x1FF0;
  ASSERT_EQ(sceDmaPutEnv(&env), 0);
  sceDmaChan* from = sceDmaGetChan(SCE_DMA_fromSPR);
  sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
  from->madr = ringAddr;
  ASSERT_EQ(sceDmaSend(gif, ringAddr), 0);
  EXPECT_TRUE(trace.registers.empty());

  // 200 packets of 3 quadwords: 600 quadwords through a ring of 512.
  Regs expected;
  for (u32 k = 0; k < 200; ++k) {
    Writer s(ee::kScratchpadBase + 0x1000);
    s.tag(2, SCE_DMA_ID_CNT, 0).gif(adTag(1)).ad(0x3D, k);
    from->sadr = 0x1000;
    ASSERT_EQ(sceDmaRecvN(from, from->madr, 3), 0) << dmac.lastError();
    expected.emplace_back(0x3D, k);
    // Free space as the game computes it: the ring is empty again after every kick.
    ASSERT_EQ(gif->tadr, from->madr);
  }
  EXPECT_EQ(regs(), expected);
  EXPECT_EQ(gif->chcr.STR, 1u);

  // A packet whose tag arrives before its data waits for the rest.
  Writer s(ee::kScratchpadBase + 0x1000);
  s.tag(2, SCE_DMA_ID_END, 0).gif(adTag(1)).ad(0x3D, 999);
  from->sadr = 0x1000;
  ASSERT_EQ(sceDmaRecvN(from, from->madr, 1), 0);
  EXPECT_EQ(regs().size(), 200u);
  ASSERT_EQ(sceDmaRecvN(from, from->madr, 2), 0);
  EXPECT_EQ(regs().back(), (std::pair<u8, u64>{0x3D, 999}));
  EXPECT_EQ(gif->chcr.STR, 0u);  // stopped at the end tag

  env.mfd = 0;
  sceDmaPutEnv(&env);
}

}  // namespace
}  // namespace dmatest
