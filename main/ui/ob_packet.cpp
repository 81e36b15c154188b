#include "main/ui/ob_packet.h"

#include <cstring>

#include "console/gs/packets.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/vmem.h"

void* ObPkt_pPacketBuf = nullptr;
u8* ObPkt_pNowPkt = nullptr;
u8* ObPkt_iEndAdr = nullptr;
char Activate_ObPkt = 0;

namespace {

static_assert(kObPktOffset + kObPktRegion + kObPktTail <= LU_DmaChain::kBuffSize,
              "the 2D packet and its closing block must fit the core's DMA buffer");

// One register write in PACKED A+D form: NLOOP 1, EOP, NREG 1.
constexpr u64 kRegGifTagLo = 0x1000000000008001ull;
constexpr u64 kRegGifTagHi = console::gs::gif::AD;

namespace gsreg = console::gs::reg;

void put(u8* p, u64 lo, u64 hi) {
  std::memcpy(p, &lo, 8);
  std::memcpy(p + 8, &hi, 8);
}

// ZBUF_1 of the depth buffer: its page, its whole 6-bit mode from bit 24 (the PSM field
// takes the low four bits), depth writes masked or not.
u64 zbuf(bool masked) {
  const QeVMem& z = QeVMem::z_buff;
  return static_cast<u64>(z.addr) * 128 / 2048 | u64{z.mode} << 24 | u64{masked} << 32;
}

u64 wholeScissor() {
  const QeVMem& f = QeVMem::frame_1;
  return u64{f.w} << 16 | u64{f.h} << 48;
}

// Appends at the packet's end without the end test (the closing block only).
void append(u64 lo, u64 hi) {
  put(ObPkt_pNowPkt, lo, hi);
  ObPkt_pNowPkt += 16;
}

}  // namespace

void ObPktCreatePacket() {}

void ObPktOpenPacket() {
  Activate_ObPkt = 1;
  if (!chain_top.dma_buff) {  // the core has no DMA buffer: nothing to draw into
    ObPkt_pPacketBuf = nullptr;
    ObPkt_pNowPkt = ObPkt_iEndAdr = nullptr;
    return;
  }
  u8* buf = chain_top.dma_buff + kObPktOffset;
  ObPkt_pPacketBuf = buf;
  ObPkt_iEndAdr = buf + kObPktRegion;
  ObPkt_pNowPkt = buf;
  if (u8* tag = static_cast<u8*>(ObPktGetPacket(16))) put(tag, 0x20000000, 0);
  if (u8* q = static_cast<u8*>(ObPktGetPacket(6 * 16))) {
    put(q, 0x1000000000008005ull, console::gs::gif::AD);
    put(q + 16, 0x0000008000008080ull, gsreg::TEXA);  // TA0 0x80, AEM, TA1 0x80
    put(q + 32, 0x3000F, gsreg::TEST_1);               // alpha NOTEQUAL 0, depth ALWAYS
    put(q + 48, zbuf(true), gsreg::ZBUF_1);
    put(q + 64, 0x61, gsreg::TEX1_1);  // LCM 1, bilinear both ways
    put(q + 80, 0, gsreg::CLAMP_1);     // repeat
  }
}

void* ObPktGetPacket(u32 size) {
  if (!ObPkt_pNowPkt || ObPkt_pNowPkt + size >= ObPkt_iEndAdr) return nullptr;
  void* p = ObPkt_pNowPkt;
  ObPkt_pNowPkt += size;
  return p;
}

char ObPktSetRegister(unsigned long reg, unsigned long data) {
  u8* q = static_cast<u8*>(ObPktGetPacket(32));
  if (!q) return 0;
  put(q, kRegGifTagLo, kRegGifTagHi);
  put(q + 16, data, reg);
  return 1;
}

char ObPktSetScissor(unsigned long value) {
  if (value == 0) value = wholeScissor();
  return ObPktSetRegister(gsreg::SCISSOR_1, value);
}

unsigned long ObPktScissorValue(int x0, int x1, int y0, int y1) {
  auto field = [](int v) { return static_cast<unsigned long>(v < 0 ? 0 : v > 0x7FF ? 0x7FF : v); };
  return field(x0) | field(x1) << 16 | field(y0) << 32 | field(y1) << 48;
}

void MakeDefaultPacket() {
  if (!ObPkt_pNowPkt) return;
  append(kRegGifTagLo, kRegGifTagHi);
  append(wholeScissor(), gsreg::SCISSOR_1);

  u32 colour;
  std::memcpy(&colour, qedb.screen_color, 4);
  if (colour != 0x80808080u) {
    // A sprite over the whole picture, textured by the display buffer itself and modulated
    // by the screen colour.
    const QeVMem& f = QeVMem::frame_1;
    const u64 w = f.w, h = f.h;
    append(0x608B400000008001ull, console::gs::gif::regList({gsreg::TEX0_1, gsreg::RGBAQ, gsreg::UV, gsreg::XYZ2,
                                                             gsreg::UV, gsreg::XYZ2}));
    const u64 tex0 = console::gs::Tex0{.tbp0 = static_cast<u32>(f.BlockAddr()), .tbw = static_cast<u32>(w / 64),
                                       .psm = f.mode, .tw = static_cast<u32>(QeLog2Ceil(static_cast<int>(w))),
                                       .th = static_cast<u32>(QeLog2Ceil(static_cast<int>(h))), .tcc = 1}
                         .pack();
    append(tex0, 0);
    append(u64{qedb.screen_color[0]} | u64{qedb.screen_color[1]} << 32, u64{qedb.screen_color[2]} | u64{0x80} << 32);
    append(9 | u64{9} << 32, 0);
    const u64 x0 = static_cast<u64>((2048 - qedb.disp_width / 2) * 16) & 0xFFFF;
    const u64 y0 = static_cast<u64>((2048 - qedb.disp_height / 2) * 16) & 0xFFFF;
    append(x0 | y0 << 32, 0);
    append(((w * 16 + 8) & 0x3FFF) | ((h * 16 + 8) & 0x3FFF) << 32, 0);
    append(((x0 + w * 16) & 0xFFFF) | ((y0 + h * 16) & 0xFFFF) << 32, 0);
  }

  append(kRegGifTagLo, kRegGifTagHi);
  append(zbuf(false), gsreg::ZBUF_1);
}

void ObPktClosePacket() {
  if (ObPkt_pPacketBuf && ObPkt_pNowPkt) {
    MakeDefaultPacket();
    auto* tag = static_cast<u8*>(ObPkt_pPacketBuf);
    const u32 qwc = static_cast<u32>((ObPkt_pNowPkt - tag) / 16 - 1);
    u32 word;
    std::memcpy(&word, tag, 4);
    word = (word & 0xFFFF0000u) | (qwc & 0xFFFF);
    std::memcpy(tag, &word, 4);
  }
  Activate_ObPkt = 0;
}
