#include "main/render/gs_packet.h"

#include <cstring>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "main/core/kernel_config.h"
#include "main/render/chain.h"

namespace {
sceDmaChan* gifChannel() { return dma_vif ? dma_vif : sceDmaGetChan(SCE_DMA_GIF); }
}  // namespace

QeGifPacket::QeGifPacket(int eop, int pre, unsigned prim, int flg, std::initializer_list<int> codes) {
  // The half handed out two constructions ago may still be read by its transfer; transfers
  // finish inside sceDmaSend here, but wait for the channel all the same.
  if (sceDmaChan* ch = gifChannel()) sceDmaSync(ch, 0, 0);
  packet = static_cast<QeQword*>(GetSpadDB());
  buf = packet + 2;
  hi_low = 0;
  u32 n = 0;
  u64 regs = 0;
  for (int c : codes) {
    if (c == 0) break;
    regs = regs << 4 | (static_cast<u64>(c) & 0xF);
    ++n;
  }
  nreg_ = n ? n : 1;
  if (!packet) return;
  packet[0] = QeQword{};
  const sceGifTag t = sceGifTag::make(0, eop != 0, pre != 0, prim, static_cast<u32>(flg), n, regs);
  packet[1] = QeQword::Make(t.tag, t.regs);
}

QeGifPacket& QeGifPacket::Put(const QeQword& q) {
  if (!packet) return *this;
  hi_low = 0;  // a half-written qword is overwritten
  if (Full()) {
    ++dropped_;
    return *this;
  }
  *buf++ = q;
  return *this;
}

QeGifPacket& QeGifPacket::operator<<(unsigned long v) {
  if (!packet) return *this;
  if (Full()) {
    ++dropped_;
    return *this;
  }
  if (!hi_low) {
    buf->w[0] = static_cast<u32>(v);
    buf->w[1] = static_cast<u32>(v >> 32);
    hi_low = 1;
  } else {
    buf->w[2] = static_cast<u32>(v);
    buf->w[3] = static_cast<u32>(v >> 32);
    hi_low = 0;
    ++buf;
  }
  return *this;
}

void QeGifPacket::Send() {
  hi_low = 0;
  if (!packet) return;
  const u32 qwords = static_cast<u32>(buf - packet);
  const _sceDmaTag tag = LU_MakeTag(SCE_DMA_ID_END, static_cast<u16>(qwords - 1), 0);
  std::memcpy(&packet[0], &tag, 8);  // the low 64 bits; the upper half stays clear
  u64 gif = packet[1].lo();
  gif = (gif & ~u64{0x7FFF}) | ((qwords - 2) / nreg_ & 0x7FFF);
  packet[1].w[0] = static_cast<u32>(gif);
  packet[1].w[1] = static_cast<u32>(gif >> 32);
  // The scratchpad form of the address: bit 31 set, offset in the low 14 bits.
  const u32 a = ee::addr(packet);
  if (sceDmaChan* ch = gifChannel()) sceDmaSend(ch, 0x80000000u | (a & 0x3FFFu));
}
