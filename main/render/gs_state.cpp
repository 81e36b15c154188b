/*
 * Sets GS registers by packing value and address pairs into one static buffer and sending it by
 * DMA. The setters work out a value and pass it to sendWrites, whose wait at the end is what lets
 * the next call reuse the buffer. SetTextureEnv also sends a block from another static area before
 * its own sendWrites call.
 */
#include "main/render/gs_state.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "console/ee/ee.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/gs_packet.h"
#include "main/render/vmem.h"

namespace {

constexpr int kMaxWrites = 0x1000 / 16 - 2;

// Builds the A+D packet in packet_buff, sends it on the GIF channel and waits for it.
void sendWrites(std::initializer_list<std::pair<u64, u64>> writes) {
  auto* q = reinterpret_cast<QeQword*>(LU_StaticArea(kLuStaticPacketBuff, 0x1000));
  if (!q || static_cast<int>(writes.size()) > kMaxWrites) return;
  const u32 n = static_cast<u32>(writes.size());
  // The count covers the GIF tag and the n writes but not the DMA tag itself: two writes give 3,
  // in a packet of four quadwords.
  const _sceDmaTag tag = LU_MakeTag(SCE_DMA_ID_END, static_cast<u16>(n + 1), 0);
  std::memcpy(&q[0], &tag, 16);
  const sceGifTag gif = sceGifTag::make(n, true, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
  q[1] = QeQword::Make(gif.tag, gif.regs);
  u32 i = 2;
  for (const auto& [data, reg] : writes) q[i++] = QeQword::Make(data, reg);
  // DMA reads main memory, not the data cache, so the packet must be written back after the last
  // store and before the send.
  FlushCache(0);
  if (!dmaGif) return;
  sceDmaSend(dmaGif, ee::addr(q) & 0x0FFFFFFFu);
  sceDmaSync(dmaGif, 0, 0);
}

// floor(log2 v) as the system computes it (double logs, truncated); 0 for v <= 0.
int log2Floor(int v) {
  if (v <= 0) return 0;
  return static_cast<int>(std::log(static_cast<double>(v)) / std::log(2.0));
}

u64 zbufValue(int zmsk) {
  const QeVMem& z = QeVMem::z_buff;
  // ZBP counts pages and a page is 32 blocks, so block 0x1180 becomes page 0x8C.
  return static_cast<u64>(z.BlockAddr() / 32) | u64{z.mode} << 24 | static_cast<u64>(zmsk & 1) << 32;
}

}  // namespace

// In this and the next two setters ctxt must be 0 or 1: it is added to the address, and each
// context 2 register directly follows its context 1 twin.
void SetAlpha(int ctxt, u64 alpha) { sendWrites({{alpha, lu_reg::ALPHA_1 + static_cast<u64>(ctxt)}}); }
void SetClamp(int ctxt, u64 clamp) { sendWrites({{clamp, lu_reg::CLAMP_1 + static_cast<u64>(ctxt)}}); }
void SetTEST(int ctxt, u64 test) { sendWrites({{test, lu_reg::TEST_1 + static_cast<u64>(ctxt)}}); }
void SetFogColor(u64 col) { sendWrites({{col, lu_reg::FOGCOL}}); }
void SetGsReg(u64 data, u64 reg) { sendWrites({{data, reg}}); }

// A zmsk of 1 stops depth writes and 0 allows them, the reverse of what the name suggests.
void SetZWrite(int, int zmsk) {
  const u64 v = zbufValue(zmsk);
  sendWrites({{v, lu_reg::ZBUF_1}, {v, lu_reg::ZBUF_2}});
}

void SetDthe(int dthe, int mode) {
  if (!qedb.is_interlace) dthe = 0;
  sendWrites({{static_cast<u64>(dthe & 1), lu_reg::DTHE},
              {1, lu_reg::COLCLAMP},
              {mode ? kLuDimxMode1 : kLuDimxMode0, lu_reg::DIMX}});
}

void SetTextureEnv(u32 tbp, u32 cbp, int w, int h) {
  const int tw = log2Floor(w), th = log2Floor(h);
  auto* env = reinterpret_cast<LU_TexEnv*>(LU_StaticArea(kLuStaticTexEnv, sizeof(LU_TexEnv)));
  if (env) {
    *env = {};
    sceGsSetDefTexEnv(&env->gs_tex, 1, static_cast<int>(tbp), w / 64, SCE_GS_PSMT8, tw, th, 0,
                      static_cast<int>(cbp), SCE_GS_PSMCT16, 1, 1);
    sceGsSetDefAlphaEnv(&env->gs_alpha, 0);
    env->giftag = sceGifTag::make(9, true, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
    // These assignments must follow the two library calls above, which fill the same structures
    // with defaults.
    env->gs_tex.clamp = 0;
    env->gs_test = 0x7050C;
    env->gs_test1addr = lu_reg::TEST_1;
    env->gs_alpha.alpha1 = 0x44;
    env->gs_alpha.texa = 0x000000800000807Full;
    FlushCache(0);
    if (dmaGif) sceDmaSendN(dmaGif, env, 10);
  }
  // The block above went out without a sceDmaSync, so this wait comes before sendWrites starts the
  // channel again.
  LU_WaitPath("lu_texture", __LINE__);
  sendWrites({{0xA2E3F8, lu_reg::FOGCOL},
              {0x60, lu_reg::TEX1_2},
              {0x0000008000000044ull, lu_reg::ALPHA_2},
              {0x0000008000008000ull, lu_reg::TEXA},
              {0x7060B, lu_reg::TEST_2},
              {5, lu_reg::CLAMP_2},
              {1, lu_reg::COLCLAMP}});
  LU_WaitPath("lu_texture", __LINE__);
}
