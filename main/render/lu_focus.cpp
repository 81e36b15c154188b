/*
 * Blurs what lies beyond or before chosen distances by drawing the frame over itself, slightly
 * stretched, in layers. EnableFocus replaces the present layers with new sort elements, each with
 * its own depth and strength. When a layer's turn comes, OnDraw first binds the frame as texture
 * and then draws either the far form, in strips under a depth test, or the near form, which marks
 * pixels through their alpha. Every drawing step builds its packet in the scratchpad and waits for
 * the transfer to finish. LU_FillNoise uses the same texture setup for a pass of its own.
 */
#include "main/render/lu_focus.h"

#include <cstring>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/core/kernel_config.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/gs_packet.h"
#include "main/render/gs_state.h"
#include "main/render/lu_frame.h"
#include "main/render/vmem.h"

namespace {

// The order in which each vertex must be put into the packet: colour, texture coordinate,
// position. The sprites without texture leave out the middle one.
constexpr u64 kRegsTexSprite = lu_gif::regList({lu_reg::RGBAQ, lu_reg::UV, lu_reg::XYZF2});
constexpr u64 kRegsSprite = lu_gif::regList({lu_reg::RGBAQ, lu_reg::XYZF2});

sceDmaChan* gifChannel() { return dma_vif ? dma_vif : sceDmaGetChan(SCE_DMA_GIF); }

// An immediate GIF packet in a scratchpad half behind a DMA "end" tag. Every packet here is
// at most 3 + 6 x 64 quadwords (the widest frame has 64 strips), well inside a half.
class SpadPacket {
 public:
  static constexpr int kCap = 0x2000 / 16;
  SpadPacket() : q_(static_cast<QeQword*>(GetSpadDB())) {}
  SpadPacket& put(const QeQword& v) {
    // Quadwords past the 512 of a half are dropped silently, and without a buffer nothing is
    // stored.
    if (q_ && n_ < kCap) q_[n_++] = v;
    return *this;
  }
  // The tag promises nloop times nreg quadwords, and exactly that many must follow. A wrong count
  // would make the GIF read data as tags or tags as data.
  SpadPacket& tag(u32 nloop, bool eop, bool pre, u32 prim, u32 nreg, u64 regs) {
    const sceGifTag t = sceGifTag::make(nloop, eop, pre, prim, SCE_GIF_PACKED, nreg, regs);
    return put(QeQword::Make(t.tag, t.regs));
  }
  SpadPacket& adTag(u32 nloop, bool eop = false) { return tag(nloop, eop, false, 0, 1, SCE_GIF_PACKED_AD); }
  SpadPacket& ad(u64 data, u64 reg) { return put(QeQword::Make(data, reg)); }
  SpadPacket& rgba(u32 r, u32 g, u32 b, u32 a) { return put({{r, g, b, a}}); }
  SpadPacket& uv(u32 u, u32 v) { return put({{u, v, 0, 0}}); }
  SpadPacket& xyz(u32 x, u32 y, u32 z) { return put({{x, y, z, 0}}); }
  void Send() {
    if (!q_) return;
    // Slot 0 was kept free for this tag, which is why n_ starts at 1; the count leaves the tag
    // itself out.
    const _sceDmaTag t = LU_MakeTag(SCE_DMA_ID_END, static_cast<u16>(n_ - 1), 0);
    q_[0] = QeQword{};
    std::memcpy(&q_[0], &t, 8);
    sceDmaChan* ch = gifChannel();
    if (!ch) return;
    // Bit 31 tells the DMA controller that the address is a scratchpad offset, and the mask keeps
    // it within the 16 KB.
    sceDmaSend(ch, 0x80000000u | (ee::addr(q_) & 0x3FFFu));
    // Waits for the end of the transfer, so the buffer can be filled again as soon as Send
    // returns.
    sceDmaSync(ch, 0, 0);
  }

 private:
  QeQword* q_;
  int n_ = 1;
};

u32 frameW() { return QeVMem::frame_0.w; }
u32 frameH() { return QeVMem::frame_0.h; }

// The GS depth (XYZF2 Z word) of a point at distance z straight ahead.
u32 depthWord(float z) {
  sceVu0IVECTOR out;
  const sceVu0FVECTOR v = {0.0f, 0.0f, z, 1.0f};
  sceVu0RotTransPers(out, qedb.screen.mat, v, 0);
  return static_cast<u32>(out[2]);
}

}  // namespace

const QeRuntimeClass LU_Focus::classLU_Focus = {"LU_Focus", sizeof(LU_Focus), &QeSortElem::classQeSortElem};
const QeRuntimeClass* LU_Focus::GetRuntimeClass() const { return &classLU_Focus; }

void LU_Focus::EnableFocus(float near_, float far_, int near_num, int far_num) {
  // Layers of an earlier call go first, so calls replace each other; both counts at 0 simply
  // switch the effect off.
  Kill();
  auto make = [](float depth, int i, int far_near) {
    auto* f = new LU_Focus;
    if (!f) return;
    f->depth = depth < 0.1f ? 0.1f : depth;
    // Strength rises by 16 per layer and stops at 128: 64, 80, 96, 112, 128, 128.
    f->alpha = 64 + 16 * i > 128 ? 128 : 64 + 16 * i;
    f->far_near = far_near;
  };
  // Far layers lie 2 apart going away, near layers 1 apart coming closer. Near layers from 3.0 lie
  // at 3, 2, 1 and then 0.1, the smallest depth allowed.
  for (int i = 0; i < far_num; ++i) make(far_ + 2.0f * static_cast<float>(i), i, 0);
  for (int i = 0; i < near_num; ++i) make(near_ - static_cast<float>(i), i, 1);
}

void LU_Focus::Kill() {
  for (QeSortElem* e = top; e;) {
    if (e->GetRuntimeClass() == &classLU_Focus) {
      delete e;
      // The deleted element's next pointer is gone, so the walk starts again at the top. This
      // relies on deletion taking the element out of the list.
      e = top;
    } else {
      e = e->next;
    }
  }
}

void LU_Focus::OnDraw() {
  // Must precede either drawing function, as both sample the texture bound here.
  _SetFocusEnv();
  SetZWrite(0, 1);
  if (far_near == 1) {
    _DrawFocusPolygonFront(depth, alpha);
  } else if (far_near == 0) {
    _DrawFocusPolygon(depth, static_cast<unsigned>(alpha));
  }
  SetZWrite(0, 0);
}

void _SetFocusEnv() {
  const QeVMem& f = QeVMem::frame_0;
  SpadPacket p;
  p.adTag(4)
      .ad(lu_gs::Tex0(f.addr * 2, f.w / 64, f.mode, 9, 9, 1, 0), lu_reg::TEX0_1)
      .ad(0x60, lu_reg::TEX1_1)
      .ad(5, lu_reg::CLAMP_1)
      .ad(0, lu_reg::FBA_1);  // near layers mark pixels through the alpha they write
  p.Send();
}

// All strips share one depth word, so the depth test decides pixel by pixel what lies behind the
// layer.
void _DrawFocusPolygon(float z, unsigned int alpha) {
  const u32 zs = depthWord(z);
  const u32 x0 = lu_gs::FrameX0(), y0 = lu_gs::FrameY0(), h = frameH();
  const u32 strips = frameW() / 32;
  SpadPacket p;
  p.adTag(2).ad(0x50000, lu_reg::TEST_1).ad(lu_gs::AlphaFix(alpha), lu_reg::ALPHA_1);
  p.tag(2 * strips, true, true, 0x156, 3, kRegsTexSprite);
  for (u32 k = 0; k < strips; ++k) {
    p.rgba(128, 128, 128, 128).uv(512 * k, 0).xyz(x0 + 512 * k, y0, zs);
    // Coordinates are in sixteenths, so 512 is 32 pixels. The extra 8 stretches each strip by half
    // a texel: strip 1 reads u from 512 to 1032 across 512 units of screen.
    p.rgba(128, 128, 128, 128).uv(512 * k + 520, 16 * h + 8).xyz(x0 + 512 * k + 512, y0 + 16 * h, zs);
  }
  p.Send();
}

// The strength argument is ignored; near layers blend at the fixed 0x60. The three passes depend
// on their order, since each reads or overwrites the alpha left by the one before.
void _DrawFocusPolygonFront(float z, int) {
  const u32 zs = depthWord(z);
  const u32 x0 = lu_gs::FrameX0(), y0 = lu_gs::FrameY0(), w = frameW(), h = frameH();
  const u32 x1 = x0 + 16 * w, y1 = y0 + 16 * h;
  SpadPacket p;
  // Every pixel's alpha to 0, then 128 where the frame lies behind the layer.
  p.adTag(2).ad(0x40000, lu_reg::TEST_1).ad(0x48, lu_reg::ALPHA_1);
  p.tag(2, false, true, 0x46, 2, kRegsSprite).rgba(0, 0, 0, 0).xyz(x0, y0, zs).rgba(0, 0, 0, 0).xyz(x1, y1, zs);
  p.adTag(2).ad(0x50000, lu_reg::TEST_1).ad(0x68 | u64{0x80} << 32, lu_reg::ALPHA_1);
  p.tag(2, false, true, 0x46, 2, kRegsSprite).rgba(0, 0, 0, 128).xyz(x0, y0, zs).rgba(0, 0, 0, 128).xyz(x1, y1, zs);
  // The stretched frame at three quarters into the pixels still at alpha 0 (in front).
  p.adTag(2).ad(0x44000, lu_reg::TEST_1).ad(lu_gs::AlphaFix(0x60), lu_reg::ALPHA_1);
  p.tag(2, false, true, 0x156, 3, kRegsTexSprite);
  p.rgba(128, 128, 128, 0).uv(0, 0).xyz(x0, y0, zs);
  p.rgba(128, 128, 128, 0).uv(16 * w + 8, 16 * h + 8).xyz(x1, y1, zs);
  // Puts back the test value of the second pass, which would otherwise stay changed for later
  // drawing, and closes the packet: the tags before it leave the end flag off.
  p.adTag(1, true).ad(0x50000, lu_reg::TEST_1);
  p.Send();
}

void LU_FillNoise() {
  _SetFocusEnv();
  const u32 x0 = lu_gs::FrameX0(), y0 = lu_gs::FrameY0(), h = frameH();
  const u32 strips = frameW() / 32;
  SpadPacket p;
  p.adTag(1).ad(0x51001, lu_reg::TEST_1);
  p.tag(2 * strips, true, true, 0x116, 3, kRegsTexSprite);
  for (u32 k = 0; k < strips; ++k) {
    // The left and top edges start one pixel in while the texture does not, so 32 texel columns
    // are squeezed into 31 pixels in each strip. The depth is a constant 16, not a projected
    // distance.
    p.rgba(128, 128, 128, 128).uv(512 * k, 0).xyz(x0 + 16 + 512 * k, y0 + 16, 16);
    p.rgba(128, 128, 128, 128).uv(512 * k + 512, 16 * h).xyz(x0 + 512 * k + 512, y0 + 16 * h, 16);
  }
  p.Send();
}
