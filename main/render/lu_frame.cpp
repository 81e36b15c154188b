#include "main/render/lu_frame.h"

#include <cstring>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "main/core/kernel_config.h"
#include "main/render/chain.h"
#include "main/render/vmem.h"

namespace lu_gs {

u64 Frame(const QeVMem& a, u32 mask) {
  return (a.addr / 16) | u64{(a.w / 64) & 0x3F} << 16 | u64{a.mode & 0x3F} << 24 | u64{mask} << 32;
}

u64 Zbuf(u32 zmsk) {
  const QeVMem& z = QeVMem::z_buff;
  return (z.addr / 16) | u64{z.mode} << 24 | u64{zmsk & 1} << 32;
}

u32 FrameX0() { return (2048 - QeVMem::frame_0.w / 2) * 16; }
u32 FrameY0() { return (2048 - QeVMem::frame_0.h / 2) * 16; }

}  // namespace lu_gs

namespace {

sceDmaChan* gifChannel() { return dma_vif ? dma_vif : sceDmaGetChan(SCE_DMA_GIF); }

}  // namespace

void LU_SetNormalFrameBuffer() {
  auto* q = static_cast<QeQword*>(GetSpadDB());
  if (!q) return;
  const QeVMem& f = QeVMem::frame_0;
  const _sceDmaTag tag = LU_MakeTag(SCE_DMA_ID_END, 6, 0);
  q[0] = QeQword{};
  std::memcpy(&q[0], &tag, 8);
  const sceGifTag gif = sceGifTag::make(5, true, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
  q[1] = QeQword::Make(gif.tag, gif.regs);
  q[2] = QeQword::Make(0x50000, lu_gs::TEST_2);
  q[3] = QeQword::Make(lu_gs::Frame(f), lu_gs::FRAME_2);
  q[4] = QeQword::Make(lu_gs::Zbuf(0), lu_gs::ZBUF_2);
  q[5] = QeQword::Make(lu_gs::XyOffset(lu_gs::FrameX0(), lu_gs::FrameY0()), lu_gs::XYOFFSET_2);
  q[6] = QeQword::Make(lu_gs::Scissor(0, f.w - 1, 0, f.h - 1), lu_gs::SCISSOR_2);
  sceDmaChan* ch = gifChannel();
  if (!ch) return;
  sceDmaSend(ch, 0x80000000u | (ee::addr(q) & 0x3FFFu));
  sceDmaSync(ch, 0, 0);
}
