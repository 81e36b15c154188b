// The renderer's side of the graphics pipeline: the DMA chain and its records, GIF packets,
// immediate state writers, the display database's layouts, swap pacing and passes, and a
// chain of records through DMA -> VIF1 -> GIF to decoded GS registers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "main/core/core.h"
#include "main/core/diag.h"
#include "main/core/kernel_config.h"
#include "main/core/pad.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/gs_packet.h"
#include "main/render/gs_state.h"
#include "main/render/vmem.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/render/warnings.h"

namespace pipe_test {

using Regs = std::vector<std::pair<u8, u64>>;

using rendertest::warnings;

// A console (kernel, GS, DMA path) with the heaps, GS memory areas and DMA channels set up
// as start-up leaves them; body runs as the main EE thread.
struct Rig {
  console::gs::Gs gs;
  console::dma::Controller dmac{&gs};
  console::dma::Trace trace;

  Regs regs(int path = 0) const {
    Regs out;
    for (auto& r : trace.registers)
      if (!path || r.path == path) out.emplace_back(r.address, r.value);
    return out;
  }
};

void run(const std::function<void(Rig&)>& body) {
  eetest::Scenario s;
  Rig rig;
  rendertest::captureWarnings();
  is_playing = 0;
  is_netconnected = 0;
  s.run([&] {
    QeInitHeaps();
    QeInitVMem();
    LU_EnableGifTagTransfer();
    InitDMA();
    qedb = QeDB();
    QeDB::brightness = 128;
    QeDB::flicker_reduction_level = 20;
    pad = QePadPair{};
    rig.dmac.setTrace(&rig.trace);
    body(rig);
    rig.dmac.setTrace(nullptr);
  });
  rendertest::releaseWarnings();
}

u32 word(const void* p, u32 offset) {
  u32 w;
  std::memcpy(&w, static_cast<const u8*>(p) + offset, 4);
  return w;
}
u64 dword(const void* p, u32 offset) {
  u64 w;
  std::memcpy(&w, static_cast<const u8*>(p) + offset, 8);
  return w;
}
std::vector<u32> words(const void* p, u32 offset, int n) {
  std::vector<u32> out;
  for (int i = 0; i < n; ++i) out.push_back(word(p, offset + 4 * i));
  return out;
}
using W = std::vector<u32>;

// ---------------------------------------------------------------------------------------
// Records

TEST(ChainRecords, ByteImagesOfEveryRecord) {
  run([](Rig&) {
    chain_top.Clear();
    u8* data = static_cast<u8*>(chain_top.GetDmaBuff(64));
    const u32 da = ee::addr(data);

    auto* ai = static_cast<LU_AllocInfo*>(chain_top.GetDmaBuff(sizeof(LU_AllocInfo)));
    std::memset(static_cast<void*>(ai), 0xEE, sizeof *ai);
    ai->SetModelData(3, data);
    EXPECT_EQ(words(ai, 0, 4), (W{0x50000019, da, 0, 0}));
    for (u32 off = 16; off < 96; off += 4) EXPECT_EQ(word(ai, off), 0u) << off;
    EXPECT_EQ(words(ai, 96, 4), (W{0x06000001, 0x13000000, 0x01000404, 0x6C120000}));
    EXPECT_EQ(words(ai, 400, 4), (W{0x14000006, 0x03000000, 0x020001F0, 0x06000000}));
    EXPECT_EQ(words(ai, 416, 4), (W{0x60000000, 0, 0, 0}));
    ai->SetRegData(0x5060A, 0x8000000064, 0x123456);
    EXPECT_EQ(words(ai, 16, 4), (W{0, 0, 0x13000000, 0x50000004}));
    EXPECT_EQ(dword(ai, 32), 0x1000000000008003ull);
    EXPECT_EQ(dword(ai, 40), 14u);
    EXPECT_EQ(dword(ai, 48), 0x5060Au);
    EXPECT_EQ(dword(ai, 56), 0x48u);
    EXPECT_EQ(dword(ai, 64), 0x8000000064ull);
    EXPECT_EQ(dword(ai, 72), 0x43u);
    EXPECT_EQ(dword(ai, 80), 0x123456u);
    EXPECT_EQ(dword(ai, 88), 0x3Du);
    MATRIX m;
    m.Unit();
    m.mat[3][2] = 7.0f;
    ai->SetVector_LightMap(VECTOR(1, 2, 3, 4), 0xAABBCCDD11223344ull, VECTOR(5, 6, 7, 8));
    EXPECT_EQ(dword(ai, 384), 0xAABBCCDD11223344ull);
    EXPECT_EQ(dword(ai, 392), 7u);
    EXPECT_EQ(ai->LightVectorMat.mat[0][2], 7.0f);
    const float off[4] = {9, 9, 9, 9}, c0[4] = {1, 2, 3, 4}, c2[4] = {5, 6, 7, 8};
    ai->SetVector_Phong(off, c0, c2);
    EXPECT_EQ(ai->LightColorMat.mat[1][3], 2.0f);
    EXPECT_EQ(ai->LightColorMat.mat[2][0], 5.0f);
    EXPECT_EQ(ai->Offset.w, 9.0f);

    // MMD clears the register part, BMD keeps it.
    auto* mmd = static_cast<LU_MmdTag*>(chain_top.GetDmaBuff(448));
    auto* bmd = static_cast<LU_BmdTag*>(chain_top.GetDmaBuff(448));
    std::memset(static_cast<void*>(mmd), 0xEE, 448);
    std::memset(static_cast<void*>(bmd), 0xEE, 448);
    mmd->SetModelData(1, data);
    bmd->SetModelData(1, data);
    for (auto* r : {static_cast<LU_MorphTag*>(mmd), static_cast<LU_MorphTag*>(bmd)}) {
      EXPECT_EQ(words(r, 0, 4), (W{0x5000001A, da, 0, 0}));
      EXPECT_EQ(word(r, 108), 0x6C130000u);
      EXPECT_EQ(words(r, 416, 4), (W{0x14000002, 0x03000000, 0x020001F0, 0x06000000}));
      EXPECT_EQ(words(r, 432, 4), (W{0x60000000, 0, 0, 0}));
    }
    EXPECT_EQ(word(mmd, 16), 0u);
    EXPECT_EQ(word(bmd, 16), 0xEEEEEEEEu);

    auto* col = static_cast<LU_CollisionTag*>(chain_top.GetDmaBuff(208));
    col->SetModelData(data, 1);
    const float mat[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const float pos[4] = {1, 2, 3, 1};
    const int info[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {99, 99, 99, 99}};
    col->SetData(mat, pos, info);
    EXPECT_EQ(words(col, 0, 4), (W{0x5000000B, da, 0, 0}));
    EXPECT_EQ(words(col, 16, 4), (W{0x06000001, 0x13000000, 0x01000404, 0x6C090000}));
    EXPECT_EQ(words(col, 112, 4), (W{0xB8D1B717, 0xB8D1B717, 0xB8D1B717, 0}));  // -0.0001
    EXPECT_EQ(word(col, 172), 12u);
    EXPECT_EQ(words(col, 176, 4), (W{0x14000002, 0x03000000, 0x020001F0, 0x06000000}));
    EXPECT_EQ(word(col, 192), 0x60000000u);

    auto* com = static_cast<LU_Vu1CommonTag*>(chain_top.GetDmaBuff(80));
    com->SetRegData(VECTOR(0, 0, 0, 0.1f), VECTOR(4095, 4095, 0, 4095));
    EXPECT_EQ(words(com, 0, 4), (W{0x60000004, 0, 0, 0}));
    EXPECT_EQ(word(com, 28), 0x6C020000u);
    EXPECT_EQ(com->ClipMax.x, 4095.0f);
    EXPECT_EQ(com->ClipMin.w, 0.1f);
    EXPECT_EQ(words(com, 64, 4), (W{0x14000004, 0x03000000, 0x020001F0, 0x06000000}));

    auto* clamp = static_cast<LU_Vu1SetClampReg*>(chain_top.GetDmaBuff(64));
    clamp->SetRegData(5);
    EXPECT_EQ(words(clamp, 0, 8), (W{0x60000003, 0, 0, 0, 0, 0, 0x13000000, 0x50000002}));
    EXPECT_EQ(dword(clamp, 32), 0x1000000000008001ull);
    EXPECT_EQ(dword(clamp, 40), 14u);
    EXPECT_EQ(dword(clamp, 48), 5u);
    EXPECT_EQ(dword(clamp, 56), 9u);

    auto* cont = static_cast<LU_Vu1ContTag*>(chain_top.GetDmaBuff(32));
    cont->SetModelData(77, data);
    EXPECT_EQ(words(cont, 0, 8), (W{0x50000000, da, 0, 0, 0x60000000, 0, 0, 0}));

    auto* mcd = static_cast<LU_LoadMCDTag*>(chain_top.GetDmaBuff(32));
    std::memset(static_cast<void*>(mcd), 0, 32);
    EXPECT_FALSE(mcd->SetMicroCode(3));
    EXPECT_EQ(word(mcd, 0), 0u);
    ASSERT_TRUE(mcd->SetMicroCode(1));
    EXPECT_EQ(words(mcd, 0, 8),
              (W{0x50000000, ee::addr(LU_GetMicroCode(1)), 0, 0, 0x60000000, 0, 0, 0}));

    // Point lights: rows A0, B0, A1, B1, ... after the unpack to 0x3E0.
    float A[4][4], B[4][4];
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        A[i][j] = static_cast<float>(10 * i + j);
        B[i][j] = static_cast<float>(100 + 10 * i + j);
      }
    auto* light = static_cast<u8*>(LU_CreateLightPacket(A, B));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(words(light, 0, 8), (W{0x60000009, 0, 0, 0, 0x06000001, 0x13000000, 0x01000404, 0x6C0803E0}));
    EXPECT_EQ(LU_GetLastLightData(), reinterpret_cast<float*>(light + 32));
    EXPECT_EQ(LU_GetLastLightData()[4], 100.0f);   // B0.x
    EXPECT_EQ(LU_GetLastLightData()[29], 131.0f);  // B3.y
  });
}

TEST(ChainRecords, RegisterPacketsAndTheirFaults) {
  run([](Rig&) {
    chain_top.Clear();
    chain_top.RegSetStart();
    chain_top.SetReg(0, 0x09);
    chain_top.SetReg(0x5000D, 0x48);
    chain_top.RegSetEnd();
    const u8* p = chain_top.dma_buff;
    EXPECT_EQ(chain_top.no, 1);
    EXPECT_EQ(word(chain_top.ot, 4), ee::addr(p));
    EXPECT_EQ(words(p, 0, 8), (W{0x60000004, 0, 0, 0, 0, 0, 0x13000000, 0x50000003}));
    EXPECT_EQ(dword(p, 32), 0x1000000000008002ull);
    EXPECT_EQ(dword(p, 64), 0x5000Du);
    EXPECT_EQ(dword(p, 72), 0x48u);

    // No writes: DIRECT 1 carrying a GIF tag with NLOOP 0.
    chain_top.RegSetStart();
    chain_top.RegSetEnd();
    const u8* e = p + 80;
    EXPECT_EQ(words(e, 0, 8), (W{0x60000002, 0, 0, 0, 0, 0, 0x13000000, 0x50000001}));
    EXPECT_EQ(dword(e, 32), 0x1000000000008000ull);
    EXPECT_EQ(chain_top.no, 2);

    // Something reserved inside an open packet: the packet is not added.
    chain_top.RegSetStart();
    chain_top.SetReg(1, 0x3D);
    chain_top.GetDmaBuff(16);
    chain_top.SetReg(2, 0x3D);
    chain_top.RegSetEnd();
    EXPECT_EQ(chain_top.no, 2);

    // No room for the header: nothing is written past the buffer and nothing is added.
    chain_top.now_size = LU_DmaChain::kBuffSize - 32;
    chain_top.RegSetStart();
    chain_top.SetReg(1, 0x3D);
    chain_top.RegSetEnd();
    EXPECT_EQ(chain_top.no, 2);
    EXPECT_EQ(chain_top.now_size, LU_DmaChain::kBuffSize - 32);
  });
}

// ---------------------------------------------------------------------------------------
// Chain limits

TEST(ChainLimits, ReservationsHalvesAndTable) {
  run([](Rig&) {
    LU_DmaChain& c = chain_top;
    c.Clear();
    u8* a = static_cast<u8*>(c.GetDmaBuff(1));
    EXPECT_EQ(a, c.dma_buff);
    EXPECT_EQ(c.GetUsedAmount(), 16);
    c.GetDmaBuff(8);
    c.GetDmaBuff(8);
    EXPECT_EQ(c.GetUsedAmount(), 48);
    EXPECT_EQ(c.GetDmaBuff(-16), nullptr);

    // Swap mode: 0x3FFF0 fits, a request reaching 0x40000 is refused with the message.
    const s32 flip0 = c.flip;
    c.SwapDB();
    EXPECT_EQ(c.flip, 1 - flip0);
    EXPECT_EQ(c.buf_ofs, c.flip * 0x40000);
    EXPECT_EQ(c.ofs, c.flip * 1000);
    u8* h = static_cast<u8*>(c.GetDmaBuff(0x3FFF0));
    EXPECT_EQ(h, c.dma_buff + c.buf_ofs);
    EXPECT_EQ(c.GetUsedAmount(), 0x3FFF0);
    c.SwapDB();
    c.SwapDB();
    EXPECT_EQ(c.GetUsedAmount(), 0);
    warnings().clear();
    c.GetDmaBuff(0x3FFF0);
    EXPECT_EQ(c.GetDmaBuff(16), nullptr);
    EXPECT_EQ(c.GetUsedAmount(), 0x3FFF0);
    EXPECT_NE(warnings().find("[SWAP_MODE]"), std::string::npos);
    EXPECT_NE(warnings().find("3fff0"), std::string::npos);
    EXPECT_EQ(c.IsDangerous(), 1);

    // Whole mode: the limit is 0x80000, and the whole buffer is the chain's (the range over
    // 0x70000 included: the sound staging has its own buffer).
    c.Clear();
    EXPECT_EQ(c.flip, 1 - flip0);  // Clear leaves flip alone
    ASSERT_NE(c.GetDmaBuff(0x70000), nullptr);
    u8* over = static_cast<u8*>(c.GetDmaBuff(0xFFF0));
    EXPECT_EQ(over, c.dma_buff + 0x70000);
    EXPECT_EQ(c.GetDmaBuff(16), nullptr);
    c.SwapDB();  // the half other than the one before Clear
    EXPECT_EQ(c.flip, flip0);

    // 999 tags per half; the 1000th is dropped and the half still ends with "end".
    c.SwapDB();
    u8* pk = static_cast<u8*>(c.GetDmaBuff(16));
    for (int i = 0; i < 900; ++i) c.AddTag(pk);
    EXPECT_EQ(c.IsDangerous(), 0);
    c.AddTag(pk);
    EXPECT_EQ(c.IsDangerous(), 1);  // 901 tags
    for (int i = 0; i < 98; ++i) c.AddTag(pk);
    EXPECT_EQ(c.no, 999);
    c.AddTag(pk);
    EXPECT_EQ(c.no, 999);
    const _sceDmaTag* t = c.ot + c.ofs;
    EXPECT_EQ(t[998].id, SCE_DMA_ID_CALL);
    EXPECT_EQ(t[998].next, ee::addr(pk));
    EXPECT_EQ(t[999].id, SCE_DMA_ID_END);
    EXPECT_EQ(t[999].qwc, 0);
    c.SwapDB();
    c.AddTag(nullptr);  // a refused reservation's null is not called
    int local = 0;
    c.AddTag(&local);   // nor is host memory
    EXPECT_EQ(c.no, 0);
    EXPECT_EQ(c.ot[c.ofs].id, SCE_DMA_ID_END);

    // Whole-buffer danger at 0x7F000.
    c.Clear();
    c.GetDmaBuff(0x7EFF0);
    EXPECT_EQ(c.IsDangerous(), 0);
    c.GetDmaBuff(16);
    EXPECT_EQ(c.IsDangerous(), 1);
  });
}

// ---------------------------------------------------------------------------------------
// The pipeline

// A batch as the drawers build it: program upload, clip box, a full draw record with its
// register part calling a model stream, a continuation, a clamp record and a register packet,
// sent through VIF1 with TTE; the GS gets the registers in order and the program runs its
// entries with the per-draw block in unit memory.
TEST(Pipeline, ChainOfRecordsReachesTheGs) {
  run([](Rig& rig) {
    std::vector<std::pair<u32, float>> runs;  // entry, VU1 quadword 0's x at the start
    for (u32 e : {0u, 4u})
      rig.dmac.registerProgram(1, "MicroCode00", e, [&runs](console::dma::VuRun& r) {
        float x;
        std::memcpy(&x, r.unit.qword(0), 4);
        runs.emplace_back(r.entry, x);
      });
    LU_DmaChain& c = chain_top;
    c.SwapDB();
    // A model stream: ret tag carrying DIRECT, one sprite (PRIM, RGBAQ, XYZ2 x 2).
    auto* s = static_cast<QeQword*>(c.GetDmaBuff(16 * 6));
    const _sceDmaTag st = LU_MakeTag(SCE_DMA_ID_RET, 5, 0);
    std::memcpy(&s[0], &st, 16);
    s[0].w[2] = 0;
    s[0].w[3] = lu_vif::Direct(5);
    const sceGifTag g = sceGifTag::make(2, true, true, 6, SCE_GIF_PACKED, 2, 0x51);
    s[1] = QeQword::Make(g.tag, g.regs);
    s[2] = {{0x10, 0x20, 0x30, 0x80}};
    s[3] = {{100 << 4, 200 << 4, 7, 0}};
    s[4] = {{0x40, 0x50, 0x60, 0x80}};
    s[5] = {{140 << 4, 260 << 4, 7, 0}};

    auto* mcd = static_cast<LU_LoadMCDTag*>(c.GetDmaBuff(32));
    mcd->SetMicroCode(0);
    c.AddTag(mcd);
    auto* com = static_cast<LU_Vu1CommonTag*>(c.GetDmaBuff(80));
    com->SetRegData(VECTOR(0, 0, 0, 0.1f), VECTOR(4095, 4095, 0, 4095));
    c.AddTag(com);
    auto* ai = static_cast<LU_AllocInfo*>(c.GetDmaBuff(sizeof(LU_AllocInfo)));
    ai->SetModelData(0, s);
    ai->SetRegData(0x5060A, 0x44, 0xA2E3F8);
    MATRIX m;
    m.Unit();
    m.mat[0][0] = 3.5f;
    ai->SetMatrix(m, m, m, m);
    ai->SetVector(VECTOR(), VECTOR(0, 0, -20, 0));
    c.AddTag(ai);
    auto* cont = static_cast<LU_Vu1ContTag*>(c.GetDmaBuff(32));
    cont->SetModelData(0, s);
    c.AddTag(cont);
    auto* clamp = static_cast<LU_Vu1SetClampReg*>(c.GetDmaBuff(64));
    clamp->SetRegData(5);
    c.AddTag(clamp);
    c.RegSetStart();
    c.SetReg(0, 0x4A);
    c.RegSetEnd();

    c.SendDB(dmaVif1);
    EXPECT_EQ(rig.dmac.errorCount(), 0u) << rig.dmac.lastError();
    const u64 v0 = 100 << 4 | u64{200 << 4} << 16 | u64{7} << 32;
    const u64 v1 = 140 << 4 | u64{260 << 4} << 16 | u64{7} << 32;
    const u64 q1 = u64{0x3F800000} << 32;
    const Regs sprite = {{0x00, 6}, {0x01, 0x80302010 | q1}, {0x05, v0}, {0x01, 0x80605040 | q1}, {0x05, v1}};
    Regs want = {{0x48, 0x5060A}, {0x43, 0x44}, {0x3D, 0xA2E3F8}};
    want.insert(want.end(), sprite.begin(), sprite.end());
    want.insert(want.end(), sprite.begin(), sprite.end());
    want.push_back({0x09, 5});
    want.push_back({0x4A, 0});
    EXPECT_EQ(rig.regs(), want);
    // The clip box's program entry saw the box; the draw entry the model matrix.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], std::make_pair(4u, 4095.0f));
    EXPECT_EQ(runs[1], std::make_pair(0u, 3.5f));
    EXPECT_EQ(rig.trace.prims.size(), 2u);
    // Table call, record call, ret: the calls never went three deep.
    EXPECT_EQ(dmaVif1->chcr.ASP, 0u);
    ASSERT_FALSE(rig.trace.tags.empty());
    EXPECT_EQ(rig.trace.tags.back().id, SCE_DMA_ID_END);

    // The unit-0 program goes on VIF0 as one blob closed by "end".
    rig.trace.clear();
    Vu0LoadMicroCode();
    EXPECT_EQ(rig.dmac.errorCount(), 0u) << rig.dmac.lastError();
    ASSERT_EQ(rig.trace.tags.size(), 1u);
    EXPECT_EQ(rig.trace.tags[0].channel, SCE_DMA_VIF0);
    EXPECT_EQ(rig.trace.tags[0].id, SCE_DMA_ID_END);
  });
}

// A stalled path is reported with its status and source, the DMA is reset, and the caller
// carries on.
TEST(Pipeline, StalledPathIsReportedAndReset) {
  run([](Rig& rig) {
    rig.dmac.stallPaths(0x1234, 1);
    warnings().clear();
    EXPECT_LT(LU_WaitPath("lu_dma", 77), 0);
    EXPECT_NE(warnings().find("DmaTimeOut[1234:lu_dma:77]"), std::string::npos);
    EXPECT_NE(warnings().find("DMA\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6"), std::string::npos);
    EXPECT_EQ(dmaVif1, sceDmaGetChan(SCE_DMA_VIF1));
    EXPECT_EQ(dmaVif1->chcr.TTE, 1u);
    EXPECT_EQ(sceGsSyncPath(0, 0), 0);
  });
}

TEST(Pipeline, TextureListLinksValidTextures) {
  run([](Rig& rig) {
    InitTexLink();
    SendTexLink();  // nothing linked: nothing sent
    EXPECT_TRUE(rig.trace.tags.empty());
    // Two image uploads, each an IMAGE packet behind a cnt tag that leads on ("next" later).
    std::vector<_sceDmaTag*> tags;
    for (int i = 0; i < 2; ++i) {
      auto* q = static_cast<QeQword*>(QeGetMem(48, MEM_WORK));
      const _sceDmaTag t = LU_MakeTag(SCE_DMA_ID_CNT, 2, 0);
      std::memcpy(&q[0], &t, 16);
      const sceGifTag a = sceGifTag::make(1, true, false, 0, SCE_GIF_PACKED, 1, 0xE);
      q[1] = QeQword::Make(a.tag, a.regs);
      q[2] = QeQword::Make(static_cast<u64>(i + 1), 0x3D);
      tags.push_back(reinterpret_cast<_sceDmaTag*>(q));
    }
    u8 good[16], bad[16];
    std::memset(good, 'a', 16);
    std::memcpy(bad, good, 16);
    bad[5] = 0x80;
    warnings().clear();
    LinkTexTagNamed(bad, tags[0]);
    EXPECT_NE(warnings().find("\x96\xB3\x8C\xF8"), std::string::npos);
    EXPECT_EQ(current_tex_tag, top_tex_tag);
    LinkTexTagNamed(good, tags[0]);
    LinkTexTagNamed(good, tags[1]);
    EXPECT_EQ(top_tex_tag->id, SCE_DMA_ID_NEXT);
    EXPECT_EQ(top_tex_tag->next, ee::addr(tags[0]));
    SendTexLink();
    EXPECT_EQ(tags[1]->id, SCE_DMA_ID_END);
    EXPECT_EQ(rig.regs(), (Regs{{0x3D, 1}, {0x3D, 2}}));
  });
}

// ---------------------------------------------------------------------------------------
// GIF packets

TEST(GifPacket, TagsAndRegisters) {
  run([](Rig& rig) {
    QeGsTEST test;
    test.ate(1);
    test.atst(1);
    test.zte(1);
    test.ztst(1);
    test.SetAddress(QeGsTEST::kAddress);
    QeGsTEXA texa;
    texa.ta0(0x80);
    texa.aem(1);
    texa.ta1(0x80);
    texa.SetAddress(QeGsTEXA::kAddress);
    QeGsALPHA alpha;
    alpha.B(2);
    alpha.D(1);
    alpha.fix(0x80);
    alpha.SetAddress(QeGsALPHA::kAddress);
    {
      QeGifPacket p(1, 0, 0, 0, 0xE, 0);
      p << test << texa << alpha;
      QeQword* pk = p.packet;
      p.Send();
      EXPECT_EQ(pk[0].lo(), 0x70000004u);  // end, QWC 4
      const sceGifTag t{pk[1].lo(), pk[1].hi()};
      EXPECT_EQ(t.nloop(), 3u);
      EXPECT_EQ(t.nreg(), 1u);
      EXPECT_TRUE(t.eop());
      EXPECT_EQ(t.regs, 0xEu);
    }
    EXPECT_EQ(rig.regs(), (Regs{{0x47, 0x30003}, {0x3B, 0x8000008080ull}, {0x42, 0x8000000048ull}}));

    // A textured sprite: REGS0 UV, REGS1 RGBAQ, REGS2 XYZ2.
    rig.trace.clear();
    QeGsUV uv{16, 32};
    QeGsRGB c;
    const u8 col[4] = {1, 2, 3, 4};
    c = col;
    QeGsXYZ2 a, b;
    a.SetVector(10, 20, 5);
    EXPECT_EQ(a.x, 160);
    EXPECT_EQ(a.y, 320);
    b.SetGsVector(10, 20, 5);
    EXPECT_EQ(b.x, 10);
    EXPECT_EQ(b.z, 5u);
    b.SetVector(-1, 2300, 0);  // coordinates past 2047.9375 wrap into the register's 16 bits
    QeGifPacket p(1, 1, 0x156, 0, 5, 1, 3, 0);
    p << uv << c << a << uv << c << b;
    QeQword* pk = p.packet;
    p.Send();
    EXPECT_EQ(pk[0].lo(), 0x70000007u);
    const sceGifTag t{pk[1].lo(), pk[1].hi()};
    EXPECT_EQ(t.regs, 0x513u);
    EXPECT_EQ(t.nreg(), 3u);
    EXPECT_EQ(t.nloop(), 2u);
    EXPECT_EQ(t.prim(), 0x156u);
    EXPECT_TRUE(t.pre());
    ASSERT_EQ(rig.trace.prims.size(), 1u);
    EXPECT_EQ(rig.trace.prims[0].v[0].x, 160u);
    EXPECT_EQ(rig.trace.prims[0].v[1].x, 0xFFF0u);
    EXPECT_EQ(rig.trace.prims[0].v[1].y, (2300u * 16) & 0xFFFF);

    // 64-bit words: two fill one qword; a third is half a qword and not counted.
    QeGifPacket w(1, 0, 0, 0, 0xE, 0);
    w << 0x11UL << 0x3DUL << 0x22UL;
    EXPECT_EQ(w.buf - w.packet, 3);
    EXPECT_EQ(w.hi_low, 1);
    QeQword* wp = w.packet;
    w.Send();
    EXPECT_EQ(wp[0].lo(), 0x70000002u);
    EXPECT_EQ(sceGifTag({wp[1].lo(), wp[1].hi()}).nloop(), 1u);
  });
}

// A packet cannot run past its scratchpad half: writes beyond 510 data qwords are dropped.
TEST(GifPacket, OverlongPacketStaysInItsHalf) {
  run([](Rig& rig) {
    QeGifPacket p(1, 0, 0, 0, 0xE, 0);
    for (int i = 0; i < 600; ++i) p << 0x80UL << 0x3DUL;
    EXPECT_EQ(p.buf - p.packet, QeGifPacket::kHalfQwords);
    EXPECT_EQ(p.dropped(), 2 * 90);
    p.Send();
    EXPECT_EQ(rig.regs().size(), 510u);
  });
}

// ---------------------------------------------------------------------------------------
// State writers

TEST(GsState, RegisterValues) {
  run([](Rig& rig) {
    SetTextureEnv(0, 0, 256, 256);
    const u64 tex0 = u64{4} << 14 | u64{0x13} << 20 | u64{8} << 26 | u64{8} << 30 | u64{1} << 34 |
                     u64{2} << 51 | u64{1} << 61;
    EXPECT_EQ(rig.regs(), (Regs{{0x3F, 0},
                                {0x14, 0x60},
                                {0x06, tex0},
                                {0x08, 0},
                                {0x47, 0x7050C},
                                {0x42, 0x44},
                                {0x49, 0},
                                {0x3B, 0x000000800000807Full},
                                {0x4A, 0},
                                {0x3D, 0xA2E3F8},
                                {0x15, 0x60},
                                {0x43, 0x0000008000000044ull},
                                {0x3B, 0x0000008000008000ull},
                                {0x48, 0x7060B},
                                {0x09, 5},
                                {0x46, 1}}));

    struct Case {
      std::function<void()> call;
      Regs want;
    };
    qedb.InitFrameBuffer(QeDB::FBMODE_INGAME);  // Z buffer at page 0xC4, PSMZ24
    const u64 z = 0xC4 | u64{0x31} << 24;
    const Case cases[] = {
        {[] { SetDthe(1, 0); }, {{0x45, 0}, {0x46, 1}, {0x44, 0x6071243571603524ull}}},
        {[] { SetDthe(1, 1); }, {{0x45, 0}, {0x46, 1}, {0x44, 0x2030120230302312ull}}},
        {[] { qedb.is_interlace = 1; SetDthe(1, 0); qedb.is_interlace = 0; },
         {{0x45, 1}, {0x46, 1}, {0x44, 0x6071243571603524ull}}},
        {[] { SetZWrite(0, 1); }, {{0x4E, z | u64{1} << 32}, {0x4F, z | u64{1} << 32}}},
        {[] { SetZWrite(1, 1); }, {{0x4E, z | u64{1} << 32}, {0x4F, z | u64{1} << 32}}},
        {[] { SetZWrite(0, 0); }, {{0x4E, z}, {0x4F, z}}},
        {[] { SetAlpha(0, 0x48); }, {{0x42, 0x48}}},
        {[] { SetAlpha(1, 0x48); }, {{0x43, 0x48}}},
        {[] { SetClamp(1, 5); }, {{0x09, 5}}},
        {[] { SetTEST(1, 0x5000D); }, {{0x48, 0x5000D}}},
        {[] { SetFogColor(0x808080); }, {{0x3D, 0x808080}}},
        {[] { SetGsReg(0x1234, 0x4A); }, {{0x4A, 0x1234}}},
    };
    for (const Case& k : cases) {
      rig.trace.clear();
      k.call();
      EXPECT_EQ(rig.regs(), k.want);
    }
  });
}

// ---------------------------------------------------------------------------------------
// Display database

TEST(DisplayDb, FrameBufferLayouts) {
  struct Case {
    QeDB::FBMODE mode;
    int strips, base_neck, draw_w, draw_h, disp_w, disp_h;
    u32 disp_page, z_page, z_end, a_end;
    bool z_locked;
  };
  const Case cases[] = {
      {QeDB::FBMODE_INGAME, 14, 2, 448, 384, 512, 448, 0x54, 0xC4, 0x2300, 0x2D80, true},
      {QeDB::FBMODE_INMOVIE, 20, 1, 640, 448, 640, 448, 0x8C, 0x118, 0x3480, 0x4600, false},
      {QeDB::FBMODE_INROZEVA, 16, 2, 512, 448, 512, 448, 0x70, 0xE0, 0x2A00, 0x3800, true},
  };
  run([&](Rig&) {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.mode);
      qedb.InitFrameBuffer(k.mode);
      EXPECT_EQ(qedb.draw_width, k.draw_w);
      EXPECT_EQ(qedb.draw_height, k.draw_h);
      EXPECT_EQ(qedb.disp_width, k.disp_w);
      EXPECT_EQ(qedb.disp_height, k.disp_h);
      EXPECT_EQ(qedb.base_neck, k.base_neck);
      EXPECT_EQ(qedb.disp_env.dispfb & 0x1FF, k.disp_page);
      EXPECT_EQ(qedb.draw_env.env1.frame1 & 0x1FF, 0u);
      EXPECT_EQ(qedb.draw_env.env1.zbuf1 & 0x1FF, k.z_page);
      EXPECT_EQ(qedb.draw_env.env2.zbuf2 & 0x1FF, k.z_page);
      EXPECT_EQ((qedb.draw_env.env1.zbuf1 >> 32) & 1, k.z_locked ? 0u : 1u);  // movie: no Z writes
      EXPECT_EQ(qedb.disp_draw_env.env1.frame1 & 0x1FF, k.disp_page);
      EXPECT_EQ(qedb.disp_draw_env.env1.zbuf1, k.z_page | u64{1} << 32);
      EXPECT_EQ(qedb.disp_draw_env.gif_tag.nloop(), 15u);
      EXPECT_EQ(qedb.disp_draw_env.dma_tag.qwc, 16);
      EXPECT_EQ(qedb.disp_draw_env.dma_tag.id, SCE_DMA_ID_NEXT);
      EXPECT_EQ(qedb.disp_draw_env.dma_tag.next, ee::addr(qedb.frame_copy_tag));
      EXPECT_EQ(qedb.draw_env.gif_tag.nloop(), 22u);
      EXPECT_EQ(qedb.draw_env.dma_tag.qwc, 23);
      EXPECT_EQ(qedb.draw_env.dma_tag.id, SCE_DMA_ID_END);
      EXPECT_EQ(qedb.draw_env.clear.xyz2a, u64(2048 - k.draw_w / 2) * 16 | u64(2048 - k.draw_h / 2) * 16 << 16);
      EXPECT_EQ(qedb.draw_env.clear.xyz2b, u64(2048 + k.draw_w / 2) * 16 | u64(2048 + k.draw_h / 2) * 16 << 16);
      // GS memory areas: draw at 0, display after it, Z after that.
      EXPECT_EQ(QeVMem::frame_0.BlockAddr(), 0);
      EXPECT_EQ(QeVMem::frame_1.BlockAddr() / 32, static_cast<int>(k.disp_page));
      EXPECT_EQ(QeVMem::z_buff.BlockAddr() / 32, static_cast<int>(k.z_page));
      EXPECT_EQ(static_cast<u32>(QeVMem::z_buff.BlockAddr() + QeVMem::z_buff.Blocks()), k.z_end);
      EXPECT_EQ(static_cast<u32>(QeVMem::a_buff.BlockAddr() + QeVMem::a_buff.Blocks()), k.a_end);
      EXPECT_EQ(QeVMem::z_buff.mode, 0x31u);
      EXPECT_EQ(QeVMem::frame_1.mode, 1u);
      EXPECT_EQ(QeVMem::z_buff.locked, k.z_locked ? 1u : 0u);
      EXPECT_EQ(QeGetMemSize(qedb.frame_copy_tag), static_cast<u32>(2 * k.strips + 2) * 16);
      // The list: tag next -> draw_env's copy, REGLIST UV/XYZ2, first and last strip.
      const _sceDmaTag* t = qedb.frame_copy_tag;
      EXPECT_EQ(t->id, SCE_DMA_ID_NEXT);
      EXPECT_EQ(t->qwc, 2 * k.strips + 1);
      EXPECT_EQ(t->next, QeDB::DrawEnvTagAddress());
      const auto* q = reinterpret_cast<const QeQword*>(t);
      const sceGifTag g{q[1].lo(), q[1].hi()};
      EXPECT_EQ(g.nloop(), static_cast<u32>(2 * k.strips));
      EXPECT_EQ(g.flg(), SCE_GIF_REGLIST);
      EXPECT_EQ(g.nreg(), 2u);
      EXPECT_EQ(g.regs, 0x53u);
      const s64 w = k.disp_w, h = k.disp_h, W = k.draw_w, H = k.draw_h;
      const s64 ox = 32768 - 16 * (w / 2), oy = 32768 - 16 * (h / 2);
      EXPECT_EQ(q[2].lo(), u64{9} | u64{9} << 16);
      EXPECT_EQ(q[2].hi(), static_cast<u64>(ox) | static_cast<u64>(oy) << 16);
      const s64 xl = 512 * (k.strips - 1);
      const QeQword& last = q[2 * k.strips + 1];
      EXPECT_EQ(last.lo(), static_cast<u64>(xl + 520) | static_cast<u64>(16 * H + 8) << 16);
      EXPECT_EQ(last.hi(), static_cast<u64>(((xl + 512) * w / W + ox) & 0xFFFF) |
                               static_cast<u64>(16 * H * h / H + oy) << 16);
      EXPECT_EQ(last.hi() & 0xFFFF, static_cast<u64>(ox + 16 * w));  // the copy spans the display
    }
    // The same mode again reuses the list; another mode replaced it (sizes differ).
    _sceDmaTag* before = qedb.frame_copy_tag;
    qedb.InitFrameBuffer(QeDB::FBMODE_INROZEVA);
    EXPECT_EQ(qedb.frame_copy_tag, before);
  });
}

// Golden values of the game layout's environments.
TEST(DisplayDb, GameLayoutEnvironments) {
  run([](Rig&) {
    qedb.InitFrameBuffer(QeDB::FBMODE_INGAME);
    EXPECT_EQ(qedb.disp_env.dispfb, 0x54u | 8u << 9 | 1u << 15);
    const sceGsTexEnv& t = qedb.disp_draw_env.gs_tex;
    EXPECT_EQ(t.tex1, 0x60u);
    EXPECT_EQ(t.tex0, u64{7} << 14 | u64{9} << 26 | u64{9} << 30 | u64{1} << 34);
    EXPECT_EQ(qedb.disp_draw_env.env1.test1, 0x30000u);
    EXPECT_EQ(qedb.disp_draw_env.gs_rgbaq, 0x3F80000080808080ull);
    EXPECT_EQ(qedb.disp_draw_env.gs_prim, 0x116u);
    EXPECT_EQ(qedb.disp_draw_env.gs_prmodecont_addr, 0x1Au);
    EXPECT_EQ(qedb.draw_env.clear.testa, 0x30000u);
    EXPECT_EQ(qedb.blur_col.a, 0);
    EXPECT_EQ(qedb.blur_scale, 1.0f);
    EXPECT_EQ(qedb.add_flare_color_noclear[3], 128);
  });
}

// The swap chain decodes to the copy: the frame-copy environment, 14 sprite strips covering
// the display buffer, and the drawing environment with its clear.
TEST(DisplayDb, SwapSendsTheCopyChain) {
  run([](Rig& rig) {
    ee::writeT0Mode(0x83);
    qedb.InitFrameBuffer(QeDB::FBMODE_INGAME);
    QeDB::brightness = 100;
    rig.trace.clear();
    qedb.Swap();
    int sprites = 0;
    for (auto& p : rig.trace.prims) sprites += p.type == 6;
    EXPECT_EQ(sprites, 14 + 1);  // the strips and the clear
    const Regs r = rig.regs();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0], (std::pair<u8, u64>{0x4C, 0x54 | u64{8} << 16 | u64{1} << 24}));  // FRAME_1
    // The copy colour is darkened for this frame.
    bool found = false;
    for (auto& [a, v] : r)
      if (a == 0x01 && (v & 0xFFFFFFFF) == 0x80646464u) found = true;
    EXPECT_TRUE(found);
    EXPECT_EQ(r.back(), (std::pair<u8, u64>{0x47, 0x50000}));  // the clear's closing TEST_1
    EXPECT_EQ(rig.trace.prims[0].v[1].x, static_cast<u32>(32768 - 16 * 256 + 512 * 512 / 448));
    EXPECT_EQ(rig.dmac.errorCount(), 0u) << rig.dmac.lastError();

    // Flicker filter: both circuits, ALP 235, circuit 1 one line up.
    const u64 disp = qedb.disp_env.display;
    EXPECT_EQ(rig.gs.readPrivileged(console::gs::PrivReg::PMODE), 0x06u | 235u << 8 | 0x21u);
    EXPECT_EQ(rig.gs.readPrivileged(console::gs::PrivReg::DISPLAY1), disp - (1u << 12));
    EXPECT_EQ(rig.gs.readPrivileged(console::gs::PrivReg::DISPFB1), qedb.disp_env.dispfb);
    QeDB::flicker_reduction_level = 0;
    QeDB::FullScreenAnti(&qedb.disp_env, 0, 1);
    EXPECT_EQ(rig.gs.readPrivileged(console::gs::PrivReg::PMODE), 0x06u | 255u << 8 | 0x21u);
  });
}

// The movie layout: the swap draws nothing over the movie's two picture buffers (no strips,
// no clear, the frame's own contexts fully masked), and its 2D part goes to the buffer not
// shown, whichever that is. The stored environments stay as built.
TEST(DisplayDb, MovieSwapLeavesThePictureBuffers) {
  run([](Rig& rig) {
    ee::writeT0Mode(0x83);
    qedb.InitFrameBuffer(QeDB::FBMODE_INMOVIE);
    const QeDispDrawEnv dispBefore = qedb.disp_draw_env;
    const QeDrawEnv drawBefore = qedb.draw_env;
    for (u32 shown : {QeDB::kMoviePages[0], QeDB::kMoviePages[1]}) {
      SCOPED_TRACE(shown);
      qedb.disp_env.dispfb = (qedb.disp_env.dispfb & ~u64{0x1FF}) | shown;
      rig.trace.clear();
      qedb.Swap();
      EXPECT_TRUE(rig.trace.prims.empty());
      const Regs r = rig.regs();
      ASSERT_FALSE(r.empty());
      const u32 hidden = shown == QeDB::kMoviePages[0] ? QeDB::kMoviePages[1] : QeDB::kMoviePages[0];
      EXPECT_EQ(r[0], (std::pair<u8, u64>{0x4C, hidden | u64{10} << 16 | u64{1} << 24}));  // FRAME_1
      for (std::size_t i = 1; i < r.size(); ++i)  // the drawing contexts' FRAME_1 and FRAME_2
        if (r[i].first == 0x4C || r[i].first == 0x4D) EXPECT_EQ(r[i].second >> 32, 0xFFFFFFFFu) << i;
      EXPECT_NE(r.back().first, 0x47) << "no clear";
      EXPECT_EQ(rig.gs.readPrivileged(console::gs::PrivReg::DISPFB1) & 0x1FF, shown);
      EXPECT_EQ(rig.dmac.errorCount(), 0u) << rig.dmac.lastError();
    }
    EXPECT_EQ(std::memcmp(&qedb.disp_draw_env, &dispBefore, sizeof dispBefore), 0);
    EXPECT_EQ(std::memcmp(&qedb.draw_env, &drawBefore, sizeof drawBefore), 0);
  });
}

// Frame pacing on the stepped clock: a frame shorter than base_neck fields waits; a long one
// gives its length, capped at 10 in qedb.neck.
TEST(DisplayDb, SwapPacing) {
  struct Case {
    int frame_fields;  // the field in which the frame's work ends and Swap begins
    u64 fields;        // fields from one swap to the next
    s32 neck, sys_neck;
  };
  const Case cases[] = {{1, 2, 2, 2}, {2, 2, 2, 2}, {5, 5, 5, 5}, {30, 30, 10, 30}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.frame_fields);
    run([&](Rig&) {
      ee::writeT0Mode(0x83);  // count horizontal blanks
      qedb.InitFrameBuffer(QeDB::FBMODE_INGAME);
      qedb.Swap();
      const u64 start = ee::fieldNow();
      for (int i = 1; i < k.frame_fields; ++i) sceGsSyncV(0);
      const s64 when0 = when;
      qedb.Swap();
      EXPECT_EQ(ee::fieldNow() - start, k.fields);
      EXPECT_EQ(qedb.neck, k.neck);
      EXPECT_EQ(qedb.sys_neck, k.sys_neck);
      EXPECT_EQ(neck, k.sys_neck);
      EXPECT_EQ(when - when0, k.sys_neck);
      EXPECT_EQ(qedb.sqrt_neck, k.neck * k.neck);
      EXPECT_EQ(qedb.dbid, 2);
    });
  }
}

// The debug time control on the first pad, off while playing on line.
TEST(DisplayDb, DebugTimeControl) {
  run([](Rig&) {
    ee::writeT0Mode(0x83);
    qedb.InitFrameBuffer(QeDB::FBMODE_INGAME);
    qedb.Swap();
    QePad& p = pad.pad[0];
    struct Step {
      u64 key, just;
      u8 online;
      s32 neck;
    };
    const Step steps[] = {
        {0x02, 0, 0, 18},      // R2 without pressure: nine times
        {0x02, 0, 1, 2},       // on line: untouched
        {0, 0x100, 0, 0},      // SELECT pauses: time stands still
        {0x08, 0, 0, 1},       // paused with R1: half a frame, slowly
        {0, 0x100, 0, 5},      // SELECT again resumes; the slow frame's 4 fields count here
    };
    for (const Step& s : steps) {
      p.key = s.key;
      p.just = s.just;
      is_playing = is_netconnected = s.online;
      qedb.Swap();
      EXPECT_EQ(qedb.neck, s.neck) << s.key << " " << s.just;
    }
    is_playing = is_netconnected = 0;
  });
}

TEST(DisplayDb, BrightnessFlareAndBlur) {
  run([](Rig& rig) {
    ee::writeT0Mode(0x83);
    qedb.InitFrameBuffer(QeDB::FBMODE_INGAME);
    // Neutral: nothing is drawn.
    rig.trace.clear();
    qedb.DrawBlur();
    EXPECT_TRUE(rig.trace.registers.empty());

    QeDB::brightness = 160;
    qedb.Swap();
    EXPECT_EQ(std::vector<u8>(qedb.add_flare_color, qedb.add_flare_color + 4), (std::vector<u8>{32, 32, 32, 128}));
    qedb.add_flare_color_noclear[0] = 240;
    qedb.Swap();
    EXPECT_EQ(qedb.add_flare_color[0], 255);
    EXPECT_EQ(qedb.add_flare_color[1], 32);
    const u8 more[4] = {10, 250, 0, 0};
    qedb.AddFlareCol(more);
    EXPECT_EQ(qedb.add_flare_color[1], 255);
    EXPECT_EQ(qedb.add_flare_color[3], 128);

    // Flare only: additive sprite over the draw area, Z writes masked then restored.
    rig.trace.clear();
    qedb.DrawBlur();
    const u64 zb = 0xC4 | u64{0x31} << 24;
    Regs r = rig.regs();
    ASSERT_GE(r.size(), 9u);
    EXPECT_EQ(r[0], (std::pair<u8, u64>{0x4E, zb | u64{1} << 32}));
    EXPECT_EQ(r[1], (std::pair<u8, u64>{0x42, 0x48}));
    EXPECT_EQ(r[3], (std::pair<u8, u64>{0x47, 0x30003}));
    EXPECT_EQ(r.back(), (std::pair<u8, u64>{0x4E, zb}));
    ASSERT_EQ(rig.trace.prims.size(), 1u);
    EXPECT_EQ(rig.trace.prims[0].v[0].x, (2048u - 224) * 16);
    EXPECT_EQ(rig.trace.prims[0].v[1].y, (2048u + 192) * 16);
    EXPECT_EQ(rig.trace.prims[0].v[1].r, 255);

    // Blur at scale 0.5 over the 512 x 448 display buffer.
    std::memset(qedb.add_flare_color, 0, 3);
    QeSetRGB(qedb.blur_col, 128, 128, 128, 64);
    qedb.blur_scale = 0.5f;
    rig.trace.clear();
    qedb.DrawBlur();
    ASSERT_EQ(rig.trace.prims.size(), 1u);
    const auto& p = rig.trace.prims[0];
    EXPECT_EQ(p.v[1].a, 64);
    r = rig.regs();
    Regs uv;
    for (auto& w : r)
      if (w.first == 0x03) uv.push_back(w);
    EXPECT_EQ(uv, (Regs{{0x03, 128u * 16 | u64{112 * 16} << 16}, {0x03, 384u * 16 | u64{336 * 16} << 16}}));
    EXPECT_EQ(r[1], (std::pair<u8, u64>{0x42, 0x44}));
    const u64 tex0 = (0xA80u) | u64{8} << 14 | u64{1} << 20 | u64{9} << 26 | u64{9} << 30 | u64{1} << 34 |
                     u64{2} << 61;
    bool texSet = false;
    for (auto& [a, v] : r) texSet |= a == 0x06 && v == tex0;
    EXPECT_TRUE(texSet);
    EXPECT_EQ(r.back(), (std::pair<u8, u64>{0x4E, zb}));
  });
}

TEST(DisplayDb, ProjectionAndCamera) {
  run([](Rig&) {
    qedb.InitFrameBuffer(QeDB::FBMODE_INGAME);
    for (auto mode : {QeDB::TV_NORMAL, QeDB::TV_WIDE}) {
      qedb.SetViewScreen(mode);
      EXPECT_EQ(qedb.aspect_x, mode == QeDB::TV_WIDE ? 0.8475f : 1.0f);
      EXPECT_NEAR(qedb.aspect_y, 1.10694f, 1e-5);
      EXPECT_EQ(qedb.scrz, 350.0f);
      EXPECT_EQ(qedb.near_z, 1u);
      EXPECT_EQ(qedb.far_z, 0xFFFFFFu);
      // Depth: z = nearz maps to zmax, z = farz to zmin, after the division by w.
      for (auto [z, depth] : {std::pair{0.1f, 16777215.0f}, std::pair{65536.0f, 0.1f}}) {
        const float* m[4] = {qedb.screen.mat[0], qedb.screen.mat[1], qedb.screen.mat[2], qedb.screen.mat[3]};
        float out[4];
        for (int j = 0; j < 4; ++j) out[j] = 0 * m[0][j] + 0 * m[1][j] + z * m[2][j] + m[3][j];
        EXPECT_NEAR(out[2] / out[3], depth, depth * 1e-3 + 0.01);
        EXPECT_NEAR(out[0] / out[3], 2048.0f, 1e-3);
      }
    }
    MATRIX cam;
    cam.Unit();
    cam.mat[3][0] = 10;
    cam.mat[3][1] = -5;
    qedb.SetCamera(cam);
    EXPECT_EQ(qedb.camera_inv.mat[3][0], -10.0f);
    EXPECT_EQ(qedb.camera_rot.mat[3][0], 0.0f);
    EXPECT_EQ(qedb.camera_inv_rot.mat[3][1], 0.0f);
    EXPECT_EQ(qedb.nama_camera.mat[3][1], -5.0f);
    float x = 0, y = 0;
    qedb.Translate3Dto2D(x, y, 2048 + 448, 2048 + 384);
    EXPECT_EQ(x, 512.0f + 256.0f);
    EXPECT_EQ(y, 448.0f + 224.0f);
  });
}

}  // namespace pipe_test
