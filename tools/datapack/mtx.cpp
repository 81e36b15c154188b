/*
 * Packs a texture description into a header, a DMA chain and the GIF packets it carries, in one
 * growing buffer. mtxChunk answers inconsistent input with an empty vector, reserves 48 zero bytes
 * for the header and the first tag, and lets transfer append the image and then each CLUT in the
 * same form. Header and first tag are filled in last, because they hold offsets and counts known
 * only once the packets are in place.
 */
#include "tools/datapack/mtx.h"

#include <algorithm>
#include <cstring>

#include "console/bytes/bytes.h"

namespace datapack {

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

void qw(std::vector<u8>& b, u64 lo, u64 hi) {
  le::append64(b, lo);
  le::append64(b, hi);
}

u64 gifTag(u32 nloop, bool eop, u32 flg, u32 nreg) {
  return u64{nloop & 0x7FFF} | u64{eop} << 15 | u64{flg} << 58 | u64{nreg} << 60;
}

// A+D set-up and IMAGE data for one host-to-local transfer of w x h pixels.
void transfer(std::vector<u8>& b, int psm, u32 dbw, u32 w, u32 h, const std::vector<u8>& data) {
  // A+D with four loops and EOP clear: exactly four register writes must follow, and the IMAGE tag
  // continues the same packet.
  qw(b, gifTag(4, false, 0, 1), 0xE);
  qw(b, u64{dbw & 0x3F} << 48 | u64(psm & 0x3F) << 56, 0x50);  // BITBLTBUF, DBP patched later
  qw(b, 0, 0x51);                                              // TRXPOS
  qw(b, u64{w} | u64{h} << 32, 0x52);                          // TRXREG
  qw(b, 0, 0x53);                                              // TRXDIR: host to local
  // IMAGE data counts whole quadwords: 100 bytes become 7 loops, and the resize leaves 12 zero
  // bytes behind them.
  const u32 nloop = static_cast<u32>((data.size() + 15) / 16);
  qw(b, gifTag(nloop, true, 2, 0), 0);
  const std::size_t off = b.size();
  b.resize(off + nloop * 16, 0);
  std::memcpy(b.data() + off, data.data(), data.size());
}

int pageHeight(int psm) {
  switch (psm) {
    case 0x14: return 128;
    case 0x13: case 0x02: return 64;
    default: return 32;
  }
}

}  // namespace

int mtxPsm(int bitmap_mode) {
  switch (bitmap_mode) {
    case 1: return 0x14;
    case 2: return 0x13;
    case 3: return 0x02;
    default: return 0x00;
  }
}
int mtxClutPsm(int clut_mode) { return clut_mode == 2 ? 0x00 : 0x02; }

std::vector<u8> mtxChunk(const MtxTexture& t) {
  const int w = t.width, h = t.height;
  if (t.bitmap_mode < 1 || t.bitmap_mode > 4 || w < 1 || h < 1 || w > 1024 || h > 1024) return {};
  if (t.pixels.size() != static_cast<std::size_t>(w) * h) return {};
  const int psm = mtxPsm(t.bitmap_mode);
  // A width under 64 gives a buffer width of w / 64 = 0, so such an image must fit the height of
  // one page.
  if (w < 64 && h > pageHeight(psm)) return {};
  const bool indexed = t.bitmap_mode <= 2;
  const u32 entries = t.bitmap_mode == 1 ? 16 : 256;
  if (t.clut_mode < 0 || t.clut_mode > 2 || (t.clut_mode && !indexed)) return {};
  // The status word has five bits for the CLUT count, hence 31.
  if (t.clut_mode && (t.cluts.empty() || t.cluts.size() > 31)) return {};
  if (!t.clut_mode && !t.cluts.empty()) return {};
  for (const auto& c : t.cluts) {
    if (c.size() != entries) return {};
  }

  // Pixels as the host transfer carries them.
  std::vector<u8> image;
  switch (t.bitmap_mode) {
    case 1:
      image.assign((t.pixels.size() + 1) / 2, 0);
      // The even pixel takes the low nibble: indices 3 and 10 pack to 0xA3.
      for (std::size_t i = 0; i < t.pixels.size(); ++i) image[i / 2] |= static_cast<u8>((t.pixels[i] & 15) << (4 * (i & 1)));
      break;
    case 2:
      for (u32 p : t.pixels) image.push_back(static_cast<u8>(p));
      break;
    case 3:
      for (u32 p : t.pixels) le::append16(image, static_cast<u16>(p));
      break;
    default:
      for (u32 p : t.pixels) le::append32(image, p);
  }
  // NLOOP has 15 bits: 512 x 256 in 32-bit colour needs 32768 quadwords, one too many, and is
  // refused.
  if ((image.size() + 15) / 16 > 0x7FFF) return {};

  std::vector<u8> b(48, 0);
  std::memcpy(b.data(), t.name.data(), std::min<std::size_t>(t.name.size(), 16));
  transfer(b, psm, static_cast<u32>(w / 64), static_cast<u32>(w), static_cast<u32>(h), image);

  const u32 clut_start = static_cast<u32>(b.size());
  u32 packet_units = 0;
  for (const auto& c : t.cluts) {
    // CSM1: 8 x 2 for 16 entries; 16 x 16 for 256 with bits 3 and 4 of the index swapped.
    std::vector<u8> data;
    for (u32 p = 0; p < entries; ++p) {
      // Position 8 takes entry 16 and position 16 takes entry 8; positions 0 to 7 and 24 to 31
      // keep their own.
      const u32 i = entries == 256 ? ((p & ~0x18u) | ((p & 8) << 1) | ((p & 16) >> 1)) : p;
      const u32 v = c[i];
      if (t.clut_mode == 2)
        le::append32(data, v);
      else
        le::append16(data, static_cast<u16>(v));
    }
    const std::size_t before = b.size();
    transfer(b, mtxClutPsm(t.clut_mode), 1, entries == 256 ? 16 : 8, entries == 256 ? 16 : 2, data);
    // The CLUT packets are all of one size, so the last one measured stands for all: 6 + 64 = 70
    // quadwords for 256 32-bit entries.
    packet_units = static_cast<u32>((b.size() - before) / 16);
  }
  const u32 last = static_cast<u32>(b.size());
  if ((last - 48) / 16 > 0xFFFF) return {};
  qw(b, u64{0x70} << 24, 0);  // END

  const int image_bytes = t.bitmap_mode == 1 ? w * h / 2 : w * h * (t.bitmap_mode == 2 ? 1 : t.bitmap_mode == 3 ? 2 : 4);
  // The reader finds the CLUTs at clut_addr + 16 unless the last tag lies below the image size.
  const u32 clut_addr = t.clut_mode ? (last < static_cast<u32>(image_bytes) ? clut_start : clut_start - 16) : 0;
  const u32 status = static_cast<u32>(t.clut_mode) | static_cast<u32>(t.bitmap_mode) << 2 |
                     static_cast<u32>(t.mipmap_num & 7) << 5 | static_cast<u32>(t.cluts.size()) << 8 |
                     u32{t.menu_map} << 13;
  le::store32(&b[16], status);
  le::store32(&b[20], static_cast<u32>(w & 0xFFFF) | static_cast<u32>(h & 0xFFFF) << 16);
  le::store32(&b[24], (clut_addr & 0xFFFFFF) | (packet_units & 0xFF) << 24);
  le::store32(&b[28], last);
  // The count covers what lies between this tag and END: a 128 x 128 8-bit image with one such
  // CLUT gives 1030 + 70 = 1100 quadwords, and last is 17648.
  le::store64(&b[32], u64{(last - 48) / 16} | u64{0x10} << 24);  // CNT
  return b;
}

}  // namespace datapack
