// The GIF: GIF tags in PACKED, REGLIST and IMAGE modes decoded into GS register writes and
// image data. Each path keeps its own packet state; all feed the one GS in program order.
#include <algorithm>

#include "console/bytes/bytes.h"
#include "console/dma/internal.h"
#include "console/gs/gs.h"

namespace console::dma {

// Drops half-read packets on all paths. 0x3F800000 is the bit pattern of 1.0f, so a colour written
// before any ST carries Q = 1.
void Gif::reset() {
  paths_ = {};
  q_ = 0x3F800000u;
}

// The trace entry is made even with no GS attached, so decoding can be checked without one.
[[gnu::always_inline]] inline void Gif::Sink::write(u8 address, u64 value) const {
  if (trace) trace->registers.push_back({path, address, value});
  if (gs) gs->writeRegister(address, value);
}

// Q arrives with ST (descriptor 2) but goes out with RGBAQ (descriptor 1), so q_ carries it
// between quadwords. A packet must list ST before RGBAQ for a vertex to get its own Q.
inline void Gif::packed(const Sink& out, u32 desc, u64 lo, u64 hi) {
  const u64 x = lo & 0xFFFF, y = (lo >> 32) & 0xFFFF;
  const bool adc = (hi >> 47) & 1;
  switch (desc) {
    case 0x0:
      out.write(0x00, lo & 0x7FF);
      break;
    case 0x1:
      out.write(0x01, (lo & 0xFF) | ((lo >> 32) & 0xFF) << 8 | (hi & 0xFF) << 16 | ((hi >> 32) & 0xFF) << 24 |
                          u64{q_} << 32);
      break;
    case 0x2:
      q_ = static_cast<u32>(hi);
      out.write(0x02, lo);
      break;
    case 0x3:
      out.write(0x03, (lo & 0x3FFF) | ((lo >> 32) & 0x3FFF) << 16);
      break;
    case 0x4:
    case 0xC:
      // With ADC set, descriptor 4 goes to 0x0C instead of 0x04: the vertex is queued without a
      // drawing kick.
      out.write(desc == 0xC || adc ? 0x0C : 0x04, x | y << 16 | ((hi >> 4) & 0xFFFFFF) << 32 | ((hi >> 36) & 0xFF) << 56);
      break;
    case 0x5:
    case 0xD:
      out.write(desc == 0xD || adc ? 0x0D : 0x05, x | y << 16 | (hi & 0xFFFFFFFF) << 32);
      break;
    case 0xA:
      out.write(0x0A, ((hi >> 36) & 0xFF) << 56);
      break;
    case 0xE:
      out.write(static_cast<u8>(hi & 0xFF), lo);
      break;
    case 0xB:
    case 0xF:
      break;  // reserved, NOP
    default:
      out.write(static_cast<u8>(desc), lo);
      break;  // TEX0, CLAMP
  }
}

// loops counts registers, except in IMAGE mode, where it counts quadwords. NLOOP 3 with NREG 2
// gives 6: six quadwords in PACKED, three in REGLIST. An NREG of 0 means 16.
void Gif::startTag(const Sink& out, Path& p, u64 lo, u64 hi) {
  p.tag = {lo, hi};
  if (out.trace) out.trace->gifTags.push_back({out.path, p.tag});
  p.flg = p.tag.flg() == 3 ? SCE_GIF_IMAGE : p.tag.flg();
  p.nreg = p.tag.nreg() ? p.tag.nreg() : 16;
  p.reg = 0;
  p.loops = p.flg == SCE_GIF_IMAGE ? p.tag.nloop() : p.tag.nloop() * p.nreg;
  if (p.flg == SCE_GIF_PACKED && p.tag.pre()) out.write(0x00, p.tag.prim());
  // A tag with NLOOP 0 has no data, so its EOP takes effect here and the next quadword is read as
  // a tag.
  p.inPacket = p.loops != 0;
  p.ended = !p.inPacket && p.tag.eop();
}

// Returns the quadwords consumed. Packet state stays in paths_, so a packet cut off by the end of
// one call resumes in the next on that path. With toEnd, reading stops after the packet whose tag
// has EOP.
std::size_t Gif::take(int path, const u8* q, std::size_t count, bool toEnd) {
  Path& p = paths_[static_cast<std::size_t>(path & 3)];
  Controller::Impl& im = c_.impl();
  const Sink out{im.trace, c_.gs(), path};
  const std::size_t total = count;
  while (count) {
    if (!im.charge(1)) break;  // the transfer's budget is spent: the rest is dropped
    if (!p.inPacket) {
      startTag(out, p, le::load64(q), le::load64(q + 8));
      q += 16;
      --count;
      if (toEnd && p.ended) break;
      continue;
    }
    if (p.flg == SCE_GIF_IMAGE) {
      const std::size_t k = std::min<std::size_t>(p.loops, count);
      image_.resize(2 * k);
      std::memcpy(image_.data(), q, 16 * k);
      if (out.trace) out.trace->imageData.insert(out.trace->imageData.end(), image_.begin(), image_.end());
      if (out.gs) out.gs->writeImageData(image_);
      q += 16 * k;
      count -= k;
      p.loops -= static_cast<u32>(k);
    } else if (p.flg == SCE_GIF_PACKED) {
      // The packet's quadwords while it lasts, each charged as it comes.
      for (;;) {
        packed(out, static_cast<u32>(p.tag.regs >> (4 * p.reg)) & 15, le::load64(q), le::load64(q + 8));
        if (++p.reg == p.nreg) p.reg = 0;
        q += 16;
        --count;
        // The charge comes last, so none is made for a quadword that will not be read; the outer
        // loop already paid for the first.
        if (--p.loops == 0 || count == 0 || !im.charge(1)) break;
      }
      if (p.loops != 0 && count != 0) break;  // the budget is spent
    } else {  // REGLIST: two registers per quadword; an odd count leaves padding
      for (int half = 0; half < 2 && p.loops; ++half) {
        const u32 desc = static_cast<u32>(p.tag.regs >> (4 * p.reg)) & 15;
        // Descriptors 0xE and 0xF write nothing but still use up their 64 bits and one count of
        // loops.
        if (desc < 0xE) out.write(static_cast<u8>(desc), le::load64(q + 8 * half));
        if (++p.reg == p.nreg) p.reg = 0;
        --p.loops;
      }
      q += 16;
      --count;
    }
    if (p.loops == 0) {
      p.inPacket = false;
      p.ended = p.tag.eop();
      if (toEnd && p.ended) break;
    }
  }
  return total - count;
}

}  // namespace console::dma
